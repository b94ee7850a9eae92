#include "tests/support/expected_file.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "tests/support/run_outcome.h"

namespace testing_support {

namespace fs = std::filesystem;

bool UpdatingOutcomes() {
    const char* flag = std::getenv("TOLVARIN_UPDATE_OUTCOMES");
    return flag && flag[0] == '1';
}

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The checkpoints of an outcome: its "frame <n> <hash>" lines in order, and
// the parts of each ("parts <n> ..." lines) by frame.
struct Checkpoints {
    std::vector<std::pair<long long, std::string>> hashes;
    std::map<long long, std::string> parts;
};

Checkpoints ReadCheckpoints(const std::vector<std::string>& lines) {
    Checkpoints c;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string word, rest;
        long long frame = 0;
        if (!(fields >> word >> frame)) continue;
        std::getline(fields >> std::ws, rest);
        if (word == "frame") c.hashes.emplace_back(frame, rest);
        if (word == "parts") c.parts[frame] = rest;
    }
    return c;
}

// The checkpoints from the `first`th on whose hashes differ, at frames both
// outcomes have: how many, and the parts that differ at any of them.
std::string LaterMoves(const Checkpoints& want, const Checkpoints& have, std::size_t first) {
    std::size_t moved = 0;
    std::vector<std::string> parts;
    std::string order;  // a parts text, for the parts' own order
    for (std::size_t i = first; i < want.hashes.size() && i < have.hashes.size(); ++i) {
        const long long frame = want.hashes[i].first;
        if (have.hashes[i].first != frame || want.hashes[i].second == have.hashes[i].second) continue;
        ++moved;
        const auto kept = want.parts.find(frame);
        const auto now = have.parts.find(frame);
        if (kept == want.parts.end() || now == have.parts.end()) continue;
        if (order.empty()) order = kept->second;
        for (const std::string& name : DifferingPartNames(now->second, kept->second)) {
            if (std::find(parts.begin(), parts.end(), name) == parts.end()) parts.push_back(name);
        }
    }
    std::ostringstream out;
    out << "; " << moved << " of the kept " << want.hashes.size() << " checkpoints moved";
    if (have.hashes.size() != want.hashes.size()) out << " (the run has " << have.hashes.size() << ")";
    if (!parts.empty()) {
        // In the order the program prints the parts.
        std::string names;
        std::istringstream in(order);
        for (std::string name, hash; in >> name >> hash;) {
            if (std::find(parts.begin(), parts.end(), name) != parts.end()) names += (names.empty() ? "" : ", ") + name;
        }
        out << ", the parts that moved at any of them: " << names;
    }
    return out.str();
}

// Where the checkpoints of two outcomes part: the first checkpoint whose hash
// differs (the one before it agrees), the parts that differ there, and how
// many checkpoints moved with which parts; or the first checkpoint that the
// runs do not share. Empty when the checkpoints agree.
std::string CheckpointDifference(const std::vector<std::string>& expectedLines,
                                 const std::vector<std::string>& gotLines) {
    const Checkpoints want = ReadCheckpoints(expectedLines), have = ReadCheckpoints(gotLines);
    std::ostringstream out;
    for (std::size_t i = 0; i < want.hashes.size() || i < have.hashes.size(); ++i) {
        const std::string before =
            i == 0 ? "no checkpoint before it" : "frame " + std::to_string(want.hashes[i - 1].first) + " agrees";
        if (i >= want.hashes.size() || i >= have.hashes.size() || want.hashes[i].first != have.hashes[i].first) {
            out << "the run's checkpoint " << i + 1 << " is ";
            out << (i < have.hashes.size() ? "frame " + std::to_string(have.hashes[i].first) : "missing");
            out << ", expected ";
            out << (i < want.hashes.size() ? "frame " + std::to_string(want.hashes[i].first) : "none");
            out << " (" << before << "): the run is longer or shorter than the kept one";
            return out.str();
        }
        if (want.hashes[i].second == have.hashes[i].second) continue;
        const long long frame = want.hashes[i].first;
        const auto kept = want.parts.find(frame);
        const auto now = have.parts.find(frame);
        out << "the state first differs at the checkpoint of frame " << frame << " (" << before << "; "
            << have.hashes[i].second << ", expected " << want.hashes[i].second << "); ";
        if (kept == want.parts.end() || now == have.parts.end()) {
            out << "the file keeps no parts of that frame's hash to compare";
        } else {
            out << "the parts that differ there: " << DifferingParts(now->second, kept->second);
        }
        out << LaterMoves(want, have, i);
        return out.str();
    }
    return "";
}

// How an outcome moved from the kept one, empty when it did not: where their
// checkpoints part (CheckpointDifference), else their first other line that
// differs.
std::string OutcomeDifference(const std::vector<std::string>& expected, const std::vector<std::string>& got) {
    if (expected.empty()) return "no outcome was kept before";
    std::string checkpoint = CheckpointDifference(expected, got);
    if (!checkpoint.empty()) return checkpoint;
    for (std::size_t i = 0; i < expected.size() || i < got.size(); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(nothing)";
        const std::string have = i < got.size() ? got[i] : "(nothing)";
        if (want != have)
            return "line " + std::to_string(i + 1) + " of the outcome is \"" + have + "\", expected \"" + want + "\"";
    }
    return "";
}

// The outcomes kept while updating, in the order the test gave them, until
// the test ends.
struct PendingOutcome {
    fs::path file;
    std::string text;
    std::string moved;  // how it moved from the kept one (OutcomeDifference)
};
std::vector<PendingOutcome>& Pending() {
    static std::vector<PendingOutcome> pending;
    return pending;
}

// Settles the kept outcomes at the end of every test.
class OutcomeWriter : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& test) override {
        std::ostringstream report;
        SettleOutcomes(std::string(test.test_suite_name()) + "." + test.name(), !test.result()->Failed(), report);
        ReportOutcomes(report.str(), std::cout);
    }
};

// Keeps `text` for `file` until the test ends; the first call puts the writer
// among the test runner's listeners (which own it).
void Keep(const fs::path& file, std::string text, std::string moved) {
    static const bool listening = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new OutcomeWriter);
        return true;
    }();
    (void)listening;
    Pending().push_back({file, std::move(text), std::move(moved)});
}

}  // namespace

void ReportOutcomes(const std::string& lines, std::ostream& output) {
    output << lines << std::flush;
    const char* file = std::getenv("TOLVARIN_OUTCOME_REPORT");
    if (lines.empty() || file == nullptr || file[0] == '\0') return;
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << lines << std::flush;
    if (!out) output << "cannot add to the outcome report " << file << "\n";
}

void SettleOutcomes(const std::string& run, bool passed, std::ostream& report) {
    std::vector<PendingOutcome> pending;
    pending.swap(Pending());
    for (const PendingOutcome& p : pending) {
        if (!passed) {
            report << "outcome not rewritten: " << p.file.string() << ": the run " << run << " fails its own checks; "
                   << (p.moved.empty() ? "its outcome is the kept one" : "against the kept outcome, " + p.moved)
                   << "\n";
            continue;
        }
        std::ofstream out(p.file, std::ios::binary | std::ios::trunc);
        out << p.text;
        out.close();
        if (!out) {
            report << "outcome not rewritten: cannot write " << p.file.string() << " (the run " << run << ")\n";
        } else if (!p.moved.empty()) {
            report << "outcome rewritten: " << p.file.string() << ": " << p.moved << "\n";
        }
    }
    report.flush();
}

::testing::AssertionResult MatchesExpectedFile(const fs::path& file, const std::string& actual) {
    std::string kept;
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        kept = text.str();
    }
    std::string comments;
    std::vector<std::string> expected;
    for (const std::string& line : Lines(kept)) {
        if (!line.empty() && line[0] == '#') {
            comments += line + "\n";
        } else {
            expected.push_back(line);
        }
    }
    const std::vector<std::string> got = Lines(actual);
    const std::string moved = OutcomeDifference(expected, got);
    if (UpdatingOutcomes()) {
        // A file that cannot be written fails the test now; the text is
        // written when the test ends, if it passes. How the outcome moved is
        // said now, before whatever else the test finds.
        if (fs::exists(file) && !std::ofstream(file, std::ios::binary | std::ios::app)) {
            return ::testing::AssertionFailure() << "cannot write " << file;
        }
        if (!moved.empty()) std::cout << "outcome moved: " << file.string() << ": " << moved << "\n" << std::flush;
        std::string text = comments;
        for (const std::string& line : got) text += line + "\n";
        Keep(file, std::move(text), moved);
        return ::testing::AssertionSuccess();
    }
    if (expected.empty()) {
        return ::testing::AssertionFailure()
               << "no expected outcome in " << file << " (run with TOLVARIN_UPDATE_OUTCOMES=1 to record it)";
    }
    if (moved.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << file.filename().string() << ": " << moved
           << ". If the change of the run is meant, rewrite the file with tools/update_outcomes.sh (or "
              "TOLVARIN_UPDATE_OUTCOMES=1) and commit it with the change.";
}

}  // namespace testing_support
