/*
 * Compares a playback's per-frame state hashes with a recording's and words the results for
 * failure messages. Part lists are split into named hashes to say which parts differ. Recorded
 * checkpoints are thinned for expected files. FollowRecording walks both hash lists forward and
 * reports the first playback frame that leaves the recording.
 */
#include "tests/support/run_outcome.h"

#include <sstream>
#include <utility>

namespace testing_support {

namespace {

std::vector<std::pair<std::string, std::string>> NamedHashes(const std::string& parts) {
    std::vector<std::pair<std::string, std::string>> named;
    std::istringstream in(parts);
    std::string name, hash;
    while (in >> name >> hash) named.emplace_back(name, hash);
    return named;
}

}  // namespace

// Parts are compared by position, name and hash together. A position that only one side has counts
// as differing and takes its name from that side: "player a enemies b" against "player a enemies c
// shots d" gives enemies and shots.
std::vector<std::string> DifferingPartNames(const std::string& a, const std::string& b) {
    const auto x = NamedHashes(a), y = NamedHashes(b);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < x.size() || i < y.size(); ++i) {
        const bool same = i < x.size() && i < y.size() && x[i] == y[i];
        if (!same) names.push_back(i < x.size() ? x[i].first : y[i].first);
    }
    return names;
}

std::string DifferingParts(const std::string& a, const std::string& b) {
    // With no parts on one side there is nothing to compare.
    if (a.empty() || b.empty()) return "(no parts printed for one of the two)";
    std::string names;
    for (const std::string& name : DifferingPartNames(a, b)) names += (names.empty() ? "" : ", ") + name;
    return names.empty() ? "no part" : names;
}

std::string CheckpointLines(const std::vector<FrameHash>& hashes, long long every) {
    std::ostringstream out;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        const FrameHash& h = hashes[i];
        // Frames off the `every` grid are kept only when last, so the end state is always written:
        // with every 60, frames 60, 120 and a final 150 remain. `every` must not be 0.
        if (h.frame % every != 0 && i + 1 != hashes.size()) continue;
        out << "frame " << h.frame << " " << h.hash << "\n";
        if (!h.parts.empty()) out << "parts " << h.frame << " " << h.parts << "\n";
    }
    return out.str();
}

std::string FrameMismatch(const FrameHash& played, const FrameHash& recorded) {
    std::ostringstream out;
    out << "playback frame " << played.frame << " (" << played.hash << ") is not the recording's frame "
        << recorded.frame << " (" << recorded.hash
        << "); the parts that differ: " << DifferingParts(played.parts, recorded.parts);
    return out.str();
}

::testing::AssertionResult PlaybackMatch::Result() const {
    if (ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failure;
}

// Matching only moves forward: each playback hash is sought from the frame after the last match,
// so playback may skip recorded states but never go back.
PlaybackMatch FollowRecording(const std::vector<FrameHash>& recorded, const std::vector<FrameHash>& played,
                              bool holds) {
    PlaybackMatch m;
    std::size_t next = 0;  // the recording's frame after the last one matched
    for (std::size_t p = 0; p < played.size(); ++p) {
        // With holds, a playback frame that equals the last matched state counts as a hold and is
        // matched to that state again. The p > 0 test ensures some state has been matched by then.
        if (holds && p > 0 && recorded[next - 1].hash == played[p].hash) {
            ++m.holds;
            m.matched.push_back(next - 1);
            continue;
        }
        std::size_t r = next;
        while (r < recorded.size() && recorded[r].hash != played[p].hash) ++r;
        if (r < recorded.size()) {
            m.matched.push_back(r);
            next = r + 1;
            continue;
        }
        // The first frame that matches nothing ends the walk. Its reason is told apart by case: no
        // match at the start, a run past the recording's end, or a departure in between.
        std::ostringstream out;
        if (p == 0) {
            out << "the playback's first frame " << played[p].frame << " (" << played[p].hash
                << ") is not a state of the recording";
        } else if (next == recorded.size()) {
            out << "playback frame " << played[p].frame << " goes on after the recording's last state (frame "
                << recorded.back().frame << ")";
        } else {
            out << "playback frame " << played[p].frame << " is not a state of the recording after its frame "
                << recorded[next - 1].frame << " (matched by playback frame " << played[p - 1].frame
                << "): " << FrameMismatch(played[p], recorded[next]);
        }
        m.failure = out.str();
        return m;
    }
    return m;
}

}  // namespace testing_support
