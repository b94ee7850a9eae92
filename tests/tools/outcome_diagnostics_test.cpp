// What a recorded run's test says when the run moved: against its expected
// file, the first checkpoint whose state hash differs and the parts of the
// state that differ there; against its playback, the first playback frame
// that is not the recording's and its differing parts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/expected_file.h"
#include "tests/support/program.h"
#include "tests/support/run_outcome.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::FrameHash;

// Six parts whose hashes are `base` with the named parts' last digit bumped.
std::string Parts(const std::vector<std::string>& moved = {}) {
    // Each of the six names gets one of two fixed hashes, the "b1" one when it is named in `moved`
    // and the "a0" one otherwise; for example Parts({"shots"}) gives "player 00000000000000a0
    // enemies 00000000000000a0 shots 00000000000000b1 effects ...", ending with "script
    // 00000000000000a0".
    std::string text;
    // The names come out in this fixed order whatever order `moved` lists them in, so the tests
    // can expect names in the order the program prints them.
    for (const char* name : {"player", "enemies", "shots", "effects", "generators", "script"}) {
        bool bumped = false;
        // A plain scan over `moved`: a name listed twice or a name that is not a part changes
        // nothing.
        for (const std::string& m : moved) bumped = bumped || m == name;
        // The space goes before every entry except the first, so the text has no leading or
        // trailing space.
        if (!text.empty()) text += ' ';
        text += name;
        text += bumped ? " 00000000000000b1" : " 00000000000000a0";
    }
    return text;
}

// DifferingParts compares two parts texts name by name, and DifferingPartNames gives the same
// names as a list.
TEST(OutcomeDiagnostics, ThePartsThatDifferAreNamed) {
    struct Case {
        std::string a, b, named;
    };
    // In the third case, player and script are bumped in `a` and shots in `b`, so all three differ
    // and are named in print order. In the fourth case, an empty `b` gives the note instead of
    // names.
    const Case cases[] = {
        {Parts(), Parts(), "no part"},
        {Parts(), Parts({"enemies"}), "enemies"},
        {Parts({"player", "script"}), Parts({"shots"}), "player, shots, script"},
        {Parts(), "", "(no parts printed for one of the two)"},
    };
    // Streaming `c.b` shows the second text when a case fails.
    for (const Case& c : cases) EXPECT_EQ(testing_support::DifferingParts(c.a, c.b), c.named) << c.b;
    // The arguments bump script before player, yet the result is {"player", "script"}: it follows
    // the texts' order.
    EXPECT_EQ(testing_support::DifferingPartNames(Parts({"script", "player"}), Parts()),
              (std::vector<std::string>{"player", "script"}));
}

TEST(OutcomeDiagnostics, TheProgramsLinesParseIntoCheckpointsWithTheirParts) {
    // The output mixes in a "status" line, a frame with no parts line, and a "parts 9" line that
    // has no frame line of its own, so the parse has to pair each parts line with its frame line.
    const std::string out = "frame 1 00000000000000f1\nparts 1 " + Parts() +
                            "\nstatus 1 scene 3\nframe 2 00000000000000f2\nframe 3 00000000000000f3\nparts 3 " +
                            Parts({"shots"}) + "\nparts 9 " + Parts() + "\n";
    const std::vector<FrameHash> hashes = testing_support::ParseFrameHashes(out);
    // Only the three "frame" lines become entries; the status line and the lone "parts 9" line add
    // none.
    ASSERT_EQ(hashes.size(), 3u);
    EXPECT_EQ(hashes[0].parts, Parts());
    EXPECT_EQ(hashes[1].parts, "");  // frame 2 printed none; frame 9's line has no frame line
    EXPECT_EQ(hashes[2].parts, Parts({"shots"}));
    // Every second frame and the last, each with its parts when it has them.
    EXPECT_EQ(testing_support::CheckpointLines(hashes, 2),
              "frame 2 00000000000000f2\nframe 3 00000000000000f3\nparts 3 " + Parts({"shots"}) + "\n");
}

// Each test gets its own temporary directory, which lasts as long as the fixture.
class ExpectedOutcome : public ::testing::Test {
protected:
    const std::filesystem::path& Dir() const { return dir_.path(); }
    // Every call writes the same file name, replacing what was there, so each message the tests
    // expect starts with "run_expected.txt: ".
    std::filesystem::path Write(const std::string& text) {
        std::filesystem::path file = dir_.path() / "run_expected.txt";
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(file) << text;
        return file;
    }
    static std::string Outcome(const std::vector<std::string>& movedAt2000, const std::string& hash2000,
                               bool withParts = true) {
        std::string text = "frame 1000 00000000000000c1\n";
        if (withParts) text += "parts 1000 " + Parts() + "\n";
        text += "frame 2000 " + hash2000 + "\n";
        if (withParts) text += "parts 2000 " + Parts(movedAt2000) + "\n";
        return text + "stage 1 score 4200\n";
    }

private:
    testing_support::TempDir dir_;
};

TEST_F(ExpectedOutcome, AMovedRunNamesTheFirstCheckpointThatDiffersAndItsParts) {
    // While updating, a moved outcome is held back instead of failing (see the updating test
    // below), so this test's expectations cannot hold then.
    if (testing_support::UpdatingOutcomes()) GTEST_SKIP() << "the files are being rewritten";
    // The kept file starts with a comment line, and the match at the next line still succeeds, so
    // comment lines are not part of the outcome being compared.
    const auto file = Write("# a comment\n" + Outcome({}, "00000000000000c2"));
    EXPECT_TRUE(testing_support::MatchesExpectedFile(file, Outcome({}, "00000000000000c2")));

    const ::testing::AssertionResult moved =
        testing_support::MatchesExpectedFile(file, Outcome({"enemies", "generators"}, "00000000000000d2"));
    ASSERT_FALSE(moved);
    const std::string message = moved.message();
    // A find that returns 0 means the message begins with this text.
    EXPECT_EQ(message.find("run_expected.txt: the state first differs at the checkpoint of frame 2000 "
                           "(frame 1000 agrees; 00000000000000d2, expected 00000000000000c2); "
                           "the parts that differ there: enemies, generators; 1 of the kept 2 checkpoints moved, "
                           "the parts that moved at any of them: enemies, generators."),
              0u)
        << message;
    // The message also points to the script that rewrites the outcomes.
    EXPECT_NE(message.find("tools/update_outcomes.sh"), std::string::npos) << message;
}

// After the first moved checkpoint the state has parted: the message counts
// the checkpoints that moved and names every part that moved at any of them,
// in the order the program prints them.
TEST_F(ExpectedOutcome, AMovedRunCountsItsMovedCheckpointsAndTheirParts) {
    if (testing_support::UpdatingOutcomes()) GTEST_SKIP() << "the files are being rewritten";
    // Builds three checkpoints, or four with `longer`. A checkpoint's hash ends in d instead of c
    // whenever any part moved there, so its hash and its parts move together.
    const auto outcome = [](const std::vector<std::string>& at2000, const std::vector<std::string>& at3000,
                            bool longer) {
        std::string text = "frame 1000 00000000000000c1\nparts 1000 " + Parts() + "\n";
        text += "frame 2000 00000000000000" + std::string(at2000.empty() ? "c2" : "d2") + "\nparts 2000 " +
                Parts(at2000) + "\n";
        text += "frame 3000 00000000000000" + std::string(at3000.empty() ? "c3" : "d3") + "\nparts 3000 " +
                Parts(at3000) + "\n";
        if (longer) text += "frame 3500 00000000000000c4\nparts 3500 " + Parts() + "\n";
        return text + "stage 1 score 4200\n";
    };
    // The kept file is the unmoved three-checkpoint run, and every case below is compared against
    // it.
    const auto file = Write(outcome({}, {}, false));
    struct Case {
        const char* what;
        std::vector<std::string> at2000, at3000;
        bool longer;
        std::string message;  // what the message starts with, after the file's name
    };
    // In "two moved", shots moved at 2000 and script, player and shots at 3000, so the union reads
    // "player, shots, script". In "moved and longer", only the kept file's three checkpoints are
    // counted, and "(the run has 4)" adds the extra one.
    const Case cases[] = {
        {"two moved",
         {"shots"},
         {"script", "player", "shots"},
         false,
         "the state first differs at the checkpoint of frame 2000 (frame 1000 agrees; 00000000000000d2, expected "
         "00000000000000c2); the parts that differ there: shots; 2 of the kept 3 checkpoints moved, the parts that "
         "moved at any of them: player, shots, script."},
        {"the last moved",
         {},
         {"effects"},
         false,
         "the state first differs at the checkpoint of frame 3000 (frame 2000 agrees; 00000000000000d3, expected "
         "00000000000000c3); the parts that differ there: effects; 1 of the kept 3 checkpoints moved, the parts "
         "that moved at any of them: effects."},
        {"moved and longer",
         {"generators"},
         {"generators"},
         true,
         "the state first differs at the checkpoint of frame 2000 (frame 1000 agrees; 00000000000000d2, expected "
         "00000000000000c2); the parts that differ there: generators; 2 of the kept 3 checkpoints moved (the run "
         "has 4), the parts that moved at any of them: generators."},
    };
    for (const Case& c : cases) {
        // The case's name is attached to any failure inside this iteration.
        SCOPED_TRACE(c.what);
        const ::testing::AssertionResult moved =
            testing_support::MatchesExpectedFile(file, outcome(c.at2000, c.at3000, c.longer));
        ASSERT_FALSE(moved);
        EXPECT_EQ(std::string(moved.message()).find("run_expected.txt: " + c.message), 0u) << moved.message();
    }
}

TEST_F(ExpectedOutcome, AFileWithoutPartsStillNamesTheFrame) {
    if (testing_support::UpdatingOutcomes()) GTEST_SKIP() << "the files are being rewritten";
    // Without parts lines, the message still names the frame and both hashes, says there are no
    // parts to compare, and leaves out the clause about the parts that moved.
    const auto file = Write(Outcome({}, "00000000000000c2", false));
    const ::testing::AssertionResult moved =
        testing_support::MatchesExpectedFile(file, Outcome({}, "00000000000000d2", false));
    ASSERT_FALSE(moved);
    EXPECT_NE(std::string(moved.message())
                  .find("checkpoint of frame 2000 (frame 1000 agrees; 00000000000000d2, expected 00000000000000c2); "
                        "the file keeps no parts of that frame's hash to compare; 1 of the kept 2 checkpoints moved."),
              std::string::npos)
        << moved.message();
}

TEST_F(ExpectedOutcome, ALongerOrShorterRunAndOtherLinesAreNamed) {
    if (testing_support::UpdatingOutcomes()) GTEST_SKIP() << "the files are being rewritten";
    const auto file = Write(Outcome({}, "00000000000000c2"));
    std::string longer = Outcome({}, "00000000000000c2");
    // Adds a third checkpoint (frame 2400, with no parts line) before the stage line, so the run
    // is longer than the kept file.
    longer.insert(longer.find("stage"), "frame 2400 00000000000000c3\n");
    const ::testing::AssertionResult longerResult = testing_support::MatchesExpectedFile(file, longer);
    ASSERT_FALSE(longerResult);
    EXPECT_NE(std::string(longerResult.message()).find("checkpoint 3 is frame 2400, expected none (frame 2000 agrees)"),
              std::string::npos)
        << longerResult.message();

    std::string score = Outcome({}, "00000000000000c2");
    // Only the score changes, so every checkpoint agrees and the message names the differing line
    // by its number in the outcome (5).
    score.replace(score.find("4200"), 4, "4300");
    const ::testing::AssertionResult scoreResult = testing_support::MatchesExpectedFile(file, score);
    ASSERT_FALSE(scoreResult);
    EXPECT_NE(std::string(scoreResult.message()).find("line 5 of the outcome is \"stage 1 score 4300\""),
              std::string::npos)
        << scoreResult.message();
}

// An environment variable set to `value` (unset for nullptr) for the
// object's life.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
        // The old value is copied into a string at once, because a later setenv or unsetenv may
        // invalidate the pointer getenv returned.
        if (const char* was = std::getenv(name_.c_str())) was_ = was;
        if (value) {
            setenv(name_.c_str(), value, 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    // Puts back the value seen at construction, or unsets the variable if it was unset then.
    ~ScopedEnv() {
        if (was_) {
            setenv(name_.c_str(), was_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    // Copying is deleted so that only one object restores the variable; a copy would restore it a
    // second time.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> was_;
};

// While updating, the new outcome waits for the end of its test: a run that
// failed its own checks keeps the outcome it had, and the report names the
// run, the file and how the outcome moved (its first moved checkpoint and the
// parts that differ there); a run that passed has its outcome written, the
// file's comments kept, and the report says how it moved.
TEST_F(ExpectedOutcome, WhileUpdatingOnlyARunThatPassesItsOwnChecksIsRewritten) {
    const std::string kept = "# a comment\n" + Outcome({}, "00000000000000c2");
    const auto file = Write(kept);
    // Reads the whole file as raw bytes, so the tests compare its exact content.
    const auto read = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The update mode is on for the rest of this test and is turned off again when `updating` is
    // destroyed.
    ScopedEnv updating("TOLVARIN_UPDATE_OUTCOMES", "1");
    ASSERT_TRUE(testing_support::UpdatingOutcomes());

    // While updating, a moved outcome passes its match and waits for SettleOutcomes; the file is
    // still the kept one afterwards.
    EXPECT_TRUE(testing_support::MatchesExpectedFile(file, Outcome({"shots"}, "00000000000000d2")));
    EXPECT_EQ(read(), kept) << "written before the run's own checks ended";
    std::ostringstream refused;
    // `false` means the run failed its own checks, so the pending outcome is dropped, the file
    // stays as it was, and the report describes how the run moved.
    testing_support::SettleOutcomes("Runs/SomeRun.FliesAndPlaysBack", false, refused);
    EXPECT_EQ(read(), kept);
    const std::string moved =
        "the state first differs at the checkpoint of frame 2000 (frame 1000 agrees; 00000000000000d2, expected "
        "00000000000000c2); the parts that differ there: shots; 1 of the kept 2 checkpoints moved, the parts that "
        "moved at any of them: shots\n";
    EXPECT_EQ(refused.str(), "outcome not rewritten: " + file.string() +
                                 ": the run Runs/SomeRun.FliesAndPlaysBack fails its own checks; against the kept "
                                 "outcome, " +
                                 moved);

    // A run that fails its checks without moving its outcome says so.
    EXPECT_TRUE(testing_support::MatchesExpectedFile(file, Outcome({}, "00000000000000c2")));
    std::ostringstream unmoved;
    // Matched against an unmoved outcome, a failing run is still reported, but it says the outcome
    // is the kept one.
    testing_support::SettleOutcomes("Runs/SomeRun.FliesAndPlaysBack", false, unmoved);
    EXPECT_EQ(unmoved.str(), "outcome not rewritten: " + file.string() +
                                 ": the run Runs/SomeRun.FliesAndPlaysBack fails its own checks; its outcome is the "
                                 "kept one\n");

    EXPECT_TRUE(testing_support::MatchesExpectedFile(file, Outcome({"shots"}, "00000000000000d2")));
    std::ostringstream written;
    // A passing run has its pending outcome written. The expected content at the next lines shows
    // the comment line kept and the rest replaced.
    testing_support::SettleOutcomes("Runs/SomeRun.FliesAndPlaysBack", true, written);
    EXPECT_EQ(written.str(), "outcome rewritten: " + file.string() + ": " + moved);
    EXPECT_EQ(read(), "# a comment\n" + Outcome({"shots"}, "00000000000000d2"));

    // An outcome that did not move is written without a line; settled once,
    // a later test's end writes nothing of this one's.
    EXPECT_TRUE(testing_support::MatchesExpectedFile(file, Outcome({"shots"}, "00000000000000d2")));
    std::ostringstream same;
    // The outcome equals the file now, so it is written without any report line.
    testing_support::SettleOutcomes("Runs/SomeRun.FliesAndPlaysBack", true, same);
    EXPECT_EQ(same.str(), "");
    // The file is restored by hand. The later settle must not write this test's outcome again,
    // because settling cleared what was pending.
    std::ofstream(file, std::ios::trunc) << kept;
    testing_support::SettleOutcomes("Later.Test", true, same);
    EXPECT_EQ(read(), kept);
}

// The report's lines go to the output, and are added to the file that
// TOLVARIN_OUTCOME_REPORT names (tools/update_outcomes.sh reads it), after
// what the file holds: every test program adds its own.
TEST_F(ExpectedOutcome, TheReportGoesToTheOutputAndToTheReportFile) {
    const std::filesystem::path report = Dir() / "report.txt";
    const auto read = [&] {
        std::ifstream in(report, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string first = "outcome rewritten: a_expected.txt: ...\n";
    const std::string second = "outcome not rewritten: b_expected.txt: ...\n";
    {
        // With the variable unset, the report goes only to the stream and no file is created.
        ScopedEnv none("TOLVARIN_OUTCOME_REPORT", nullptr);
        std::ostringstream output;
        testing_support::ReportOutcomes(first, output);
        EXPECT_EQ(output.str(), first);
        EXPECT_FALSE(std::filesystem::exists(report));
    }
    ScopedEnv named("TOLVARIN_OUTCOME_REPORT", report.c_str());
    std::ostringstream output;
    testing_support::ReportOutcomes(first, output);
    // An empty report adds nothing to either place.
    testing_support::ReportOutcomes("", output);  // a test with nothing to say
    testing_support::ReportOutcomes(second, output);
    EXPECT_EQ(output.str(), first + second);
    // The file did not exist before, so it holds exactly the two reports, appended in call order.
    EXPECT_EQ(read(), first + second);
}

// Frame numbers count up from `first`, each hash is the given two characters after fourteen zeros,
// and "ee" alone gets a bumped player part. So the stray "ee" frame differs from any recorded
// frame in its player part only.
std::vector<FrameHash> Frames(const std::vector<std::string>& hashes, long long first = 1) {
    std::vector<FrameHash> frames;
    for (const std::string& h : hashes) {
        frames.push_back(FrameHash{first++, "00000000000000" + h,
                                   Parts(h == "ee" ? std::vector<std::string>{"player"} : std::vector<std::string>{})});
    }
    return frames;
}

TEST(PlaybackDiagnostics, APlaybackFollowsItsRecordingOrNamesItsFirstStrayFrame) {
    struct Case {
        const char* what;
        std::vector<std::string> recorded, played;
        bool holds;
        std::string failure;  // a part of the message; empty: it follows
        std::vector<std::size_t> matched;
    };
    // The run's six states become frames 1 to 6.
    const std::vector<std::string> run = {"01", "02", "03", "04", "05", "06"};
    // `matched` holds 0-based recording indices, while messages give 1-based frame numbers: "03"
    // matches index 2, which is "its frame 3". A held "03" fails without `holds`; after "06"
    // nothing is left to match; "ee" matches nothing and is compared with the recording's next
    // frame (4) to name its parts; "02" after "04" fails because matching never goes back.
    const Case cases[] = {
        {"one to one", run, {"03", "04", "05", "06"}, false, "", {2, 3, 4, 5}},
        {"states left out", run, {"02", "05", "06"}, false, "", {1, 4, 5}},
        {"a held state", run, {"03", "03", "04"}, true, "", {2, 2, 3}},
        // clang-format off
        {"a held state without holds", run, {"03", "03"}, false,
         "playback frame 2 is not a state of the recording after its frame 3", {2}},
        {"past the end", run, {"06", "01"}, false, "playback frame 2 goes on after the recording's last state (frame 6)",
         {5}},
        {"a stray first frame", run, {"ff"}, false, "the playback's first frame 1 (00000000000000ff)", {}},
        {"a stray frame", run, {"02", "03", "ee"}, true,
         "playback frame 3 is not a state of the recording after its frame 3 (matched by playback frame 2): "
         "playback frame 3 (00000000000000ee) is not the recording's frame 4 (0000000000000004); "
         "the parts that differ: player",
         {1, 2}},
        // clang-format on
        {"a state from before", run, {"04", "02"}, false, "is not a state of the recording after its frame 4", {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testing_support::PlaybackMatch m =
            testing_support::FollowRecording(Frames(c.recorded), Frames(c.played), c.holds);
        EXPECT_EQ(m.ok(), c.failure.empty());
        EXPECT_NE(m.failure.find(c.failure), std::string::npos) << m.failure;
        // `matched` stops at the last frame that matched, so a stray first frame leaves it empty.
        EXPECT_EQ(m.matched, c.matched);
    }
}

}  // namespace
