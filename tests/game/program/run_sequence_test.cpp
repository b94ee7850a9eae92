// Runs played one after another in one program, every way a run starts and
// ends (tools/runsequence chooses the input as the game goes on, from a seed),
// each with its replay saved by the result scene as a player saves it. Every
// saved replay must play back to the states of its run, frame by frame: in a
// new program (--play) and from the same program's replay browser, where one
// playback is retried from its pause menu and must play its stage again from
// the run's states at the stage's start. The idle
// demonstration, shown between runs, must play as its replay does.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/shell/replay.h"
#include "game/shell/save_files.h"
#include "tests/support/program.h"
#include "tests/support/run_outcome.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FrameHash;
using testing_support::ProgramFolder;
using testing_support::ProgramResult;

// One line of the sequence's plan (tools/runsequence/main.cpp).
struct PlanItem {
    std::string kind;  // "run", "playback", "demo"
    std::string start, end, replay;
    int difficulty = -1;
    int stage = -1;
    long long first = 0;
    long long last = 0;
};

struct Plan {
    std::vector<PlanItem> items;
    std::map<long long, std::string> hashes;  // the driver's state hash after these frames
    long long frames = 0;
};

Plan ReadPlan(const fs::path& file) {
    Plan plan;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "hash") {
            long long frame = 0;
            std::string hash;
            words >> frame >> hash;
            plan.hashes[frame] = hash;
        } else if (kind == "frames") {
            words >> plan.frames;
        } else if (kind == "run" || kind == "playback" || kind == "demo") {
            PlanItem item;
            item.kind = kind;
            std::string number;  // a run's number
            if (kind == "run") words >> number;
            if (kind == "playback") words >> item.replay;
            std::string key;
            while (words >> key) {
                if (key == "start") words >> item.start;
                else if (key == "end") words >> item.end;
                else if (key == "replay") words >> item.replay;
                else if (key == "difficulty") words >> item.difficulty;
                else if (key == "stage") words >> item.stage;
                else if (key == "frames") words >> item.first >> item.last;
            }
            plan.items.push_back(item);
        }
    }
    return plan;
}

// A progress file on which the stage select offers every stage.
void OpenEveryStage(const fs::path& folder) {
    SystemData progress = DefaultSystemData();
    for (auto& row : progress.StageProgress) {
        for (u8& s : row) s = 1;
    }
    fs::create_directories(folder / "system");
    const std::vector<u8> bytes = EncodeSystemData(progress);
    std::ofstream(folder / "system" / "system.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The frames first..last of a run's hashes (frame n is element n - 1).
std::vector<FrameHash> Frames(const std::vector<FrameHash>& all, long long first, long long last) {
    if (first < 1 || last < first || static_cast<std::size_t>(last) > all.size()) return {};
    return std::vector<FrameHash>(all.begin() + (first - 1), all.begin() + last);
}

// Every frame of `played` is a state of `recorded` in order (a stage report
// may last longer), and with `toTheEnd` it ends in the recording's last state.
void ExpectFollows(const std::vector<FrameHash>& recorded, const std::vector<FrameHash>& played, bool toTheEnd,
                   const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(recorded.empty());
    ASSERT_FALSE(played.empty());
    const testing_support::PlaybackMatch match = testing_support::FollowRecording(recorded, played, true);
    EXPECT_TRUE(match.Result());
    if (match.ok() && toTheEnd) {
        EXPECT_EQ(played.back().hash, recorded.back().hash) << "the playback ends at its frame " << played.back().frame
                                                            << ", the run at frame " << recorded.back().frame;
    }
}

struct SequenceCase {
    const char* name;
    std::uint64_t seed;
    bool clearFirst;      // the first run clears a stage (sequence_clear_input.txt)
    bool underSanitizer;  // played by the sanitizer build too
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class RunSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(RunSequence, EveryRunsReplayPlaysBackAsItWasPlayed) {
    const SequenceCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    if (!c.underSanitizer) GTEST_SKIP() << "the sanitizer build plays one sequence; the normal build plays them all";
#endif
    ProgramFolder folder({kDemoReplayFile});
    OpenEveryStage(folder.dir());
    // The driver plays the sequence in a folder of its own that starts as the
    // program's does.
    ProgramFolder driver({kDemoReplayFile}, "driver");
    OpenEveryStage(driver.dir());
    testing_support::ProgramRun run = driver.HeadlessRun({});
    run.program = fs::path(TOLVARIN_BUILD_DIR) / "tools" / "runsequence" / "run_sequence";
    run.args = {"--seed",   std::to_string(c.seed),
                "--folder", driver.dir().string(),
                "--words",  (folder.dir() / "words.bin").string(),
                "--plan",   (folder.dir() / "plan.txt").string()};
    if (c.clearFirst) {
        run.args.push_back("--first");
        run.args.push_back((fs::path(TOLVARIN_SOURCE_DIR) / "tests/game/program/sequence_clear_input.txt").string());
    }
    run.timeLimit = std::chrono::seconds(120 * testing_support::kSanitizerSlowdown);
    const ProgramResult driven = testing_support::RunProgram(run);
    ASSERT_EQ(driven.exitCode, 0) << driven;
    const Plan plan = ReadPlan(folder.dir() / "plan.txt");
    ASSERT_GT(plan.frames, 0);

    // The sequence holds what it is for: every start and end of a run, every
    // difficulty, replays saved, a playback from the browser among the runs
    // and the demonstration.
    std::set<std::string> starts, ends, saved, playbackEnds;
    std::set<int> difficulties;
    int runs = 0, playbacks = 0, demos = 0;
    for (const PlanItem& item : plan.items) {
        if (item.kind == "run") {
            ++runs;
            starts.insert(item.start);
            ends.insert(item.end);
            difficulties.insert(item.difficulty);
            if (item.replay != "-") saved.insert(item.replay);
        }
        if (item.kind == "playback") {
            ++playbacks;
            playbackEnds.insert(item.end);
        }
        if (item.kind == "demo") ++demos;
    }
    EXPECT_GE(runs, 6);
    for (const char* s : {"title", "stage-select", "retry"}) {
        EXPECT_TRUE(starts.count(s)) << "no run starts by " << s;
    }
    for (const char* e : {"lives-lost", "continue-declined", "continue-taken", "quit", "retry"}) {
        EXPECT_TRUE(ends.count(e)) << "no run ends by " << e;
    }
    EXPECT_EQ(ends.count("cleared"), c.clearFirst ? 1u : 0u);
    EXPECT_EQ(difficulties.size(), 3u);
    EXPECT_GE(saved.size(), 3u);
    EXPECT_GT(playbacks, static_cast<int>(saved.size()));  // one among the runs, then each saved replay
    EXPECT_TRUE(playbackEnds.count("retry")) << "no playback is retried from its pause menu";
    EXPECT_EQ(demos, 1);

    // The program plays the sequence from its words.
    const ProgramResult recorded = folder.Run({"--no-draw", "--frames", std::to_string(plan.frames), "--input",
                                               "words.bin", "--hash-every", "1", "--hash-parts", "1"},
                                              std::chrono::seconds(120 * testing_support::kSanitizerSlowdown));
    ASSERT_EQ(recorded.exitCode, 0) << recorded;
    const std::vector<FrameHash> hashes = testing_support::ParseFrameHashes(recorded.out);
    ASSERT_EQ(hashes.size(), static_cast<std::size_t>(plan.frames));
    for (const auto& [frame, hash] : plan.hashes) {
        ASSERT_EQ(hashes[static_cast<std::size_t>(frame - 1)].hash, hash)
            << "the program did not play the sequence as the driver did, at frame " << frame;
    }

    std::map<std::string, std::vector<FrameHash>> runOf;  // each saved replay's run
    for (const PlanItem& item : plan.items) {
        if (item.kind != "run" || item.replay == "-") continue;
        const std::vector<FrameHash> frames = Frames(hashes, item.first, item.last);
        runOf[item.replay] = frames;
        ASSERT_TRUE(fs::exists(folder.dir() / item.replay)) << item.replay;
        // (a) In a new program.
        ProgramFolder fresh({}, "play-" + fs::path(item.replay).stem().string());
        fs::copy_file(folder.dir() / item.replay, fresh.dir() / "run.rpl");
        const ProgramResult played = fresh.Run({"--no-draw", "--play", "run.rpl", "--hash-every", "1"},
                                               std::chrono::seconds(60 * testing_support::kSanitizerSlowdown));
        ASSERT_EQ(played.exitCode, 0) << played;
        ExpectFollows(frames, testing_support::ParseFrameHashes(played.out), true,
                      item.replay + " (run " + item.start + " to " + item.end + ") played in a new program");
    }
    for (const PlanItem& item : plan.items) {
        if (item.kind != "playback") continue;
        // (b) From the replay browser of the program that played the runs.
        ASSERT_TRUE(runOf.count(item.replay)) << item.replay;
        ExpectFollows(runOf[item.replay], Frames(hashes, item.first, item.last), item.end == "played",
                      item.replay + " played from the replay browser at frames " + std::to_string(item.first) + ".." +
                          std::to_string(item.last));
    }
    for (const PlanItem& item : plan.items) {
        if (item.kind != "demo") continue;
        // The demonstration plays as its replay plays in a new program.
        ProgramFolder fresh({kDemoReplayFile}, "demo");
        const ProgramResult played = fresh.Run({"--no-draw", "--play", kDemoReplayFile, "--hash-every", "1"},
                                               std::chrono::seconds(60 * testing_support::kSanitizerSlowdown));
        ASSERT_EQ(played.exitCode, 0) << played;
        ExpectFollows(testing_support::ParseFrameHashes(played.out), Frames(hashes, item.first, item.last), false,
                      "the demonstration at frames " + std::to_string(item.first) + ".." + std::to_string(item.last));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RunSequence,
                         ::testing::Values(SequenceCase{"Seed3WithAClear", 3, true, false},
                                           SequenceCase{"Seed2", 2, false, true},
                                           SequenceCase{"Seed4", 4, false, false}),
                         [](const ::testing::TestParamInfo<SequenceCase>& param) { return param.param.name; });

}  // namespace
