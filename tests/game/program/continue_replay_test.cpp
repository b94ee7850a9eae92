// The built program and the continue prompt's runs: the replay of a run that
// declined the continue follows the run every frame (the prompt's frames are
// not in the replay; the playback holds its stage where the recorded stage
// stood still under the prompt), and --record refuses a run that took one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/play/play_overlays.h"
#include "game/shell/game_main.h"
#include "tests/support/program.h"
#include "tests/support/run_outcome.h"
#include "tools/sampledata/input_script.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FrameHash;
using testing_support::ParseFrameHashes;
using testing_support::ParseStatusLines;
using testing_support::ProgramFolder;
using testing_support::ProgramResult;
using testing_support::RunStatus;

// tests/game/program/<name> written into the folder as input words.
void WriteScript(const ProgramFolder& folder, const std::string& name) {
    const fs::path path = fs::path(TOLVARIN_SOURCE_DIR) / "tests" / "game" / "program" / name;
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<u16> words;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, words, error)) << path << ": " << error;
    testing_support::WriteInputWords(folder.dir() / "input.bin", words);
}

// A new game lost with every life and the continue declined: the closing
// transition starts on the answer, the prompt slides out over the frozen
// stage, then the stage plays the transition's remaining frames. Its replay,
// played in a new program, holds its stage for the prompt's closing frames
// at the game over and follows the run to its stage's last frame.
TEST(ContinueReplay, ADeclinedContinuesReplayFollowsItsRunEveryFrame) {
    ProgramFolder folder;
    WriteScript(folder, "continue_declined_input.txt");
    std::vector<std::string> args = {"--no-draw", "--frames", "2450", "--input", "input.bin", "--record", "run.rpl"};
    args.insert(args.end(), testing_support::kHashEveryFrame.begin(), testing_support::kHashEveryFrame.end());
    const ProgramResult recorded = folder.Run(args);
    ASSERT_EQ(recorded.exitCode, 0) << recorded;

    args = {"--no-draw", "--play", "run.rpl", "--status-every", "1"};
    args.insert(args.end(), testing_support::kHashEveryFrame.begin(), testing_support::kHashEveryFrame.end());
    const ProgramResult played = folder.Run(args);
    ASSERT_EQ(played.exitCode, 0) << played;

    const std::vector<FrameHash> run = ParseFrameHashes(recorded.out);
    const std::vector<FrameHash> playback = ParseFrameHashes(played.out);
    const testing_support::PlaybackMatch match = testing_support::FollowRecording(run, playback, true);
    EXPECT_TRUE(match.Result());

    // The playback's stage stands still at the game over for the prompt's
    // closing frames, and nowhere else in the stage.
    const std::vector<RunStatus> status = ParseStatusLines(played.out);
    int held = 0;
    int stalls = 0;
    bool wasStill = false;
    for (std::size_t i = 1; i < status.size(); ++i) {
        const RunStatus& s = status[i];
        const bool still = s.scene == kScenePlay && status[i - 1].scene == kScenePlay &&
                           s.stageFrame == status[i - 1].stageFrame && s.stageFrame > 0;
        held += still ? 1 : 0;
        stalls += still && !wasStill ? 1 : 0;
        wasStill = still;
    }
    EXPECT_EQ(held, kPromptClosingFrames);
    EXPECT_EQ(stalls, 1);
}

// A run that took a continue recorded its input only up to the prompt (and
// the continue emptied the run's record): --record writes nothing and fails.
TEST(ContinueReplay, RecordRefusesARunThatTookAContinue) {
    ProgramFolder folder;
    WriteScript(folder, "continue_taken_input.txt");
    const ProgramResult r =
        folder.Run({"--no-draw", "--frames", "3400", "--input", "input.bin", "--record", "run.rpl"});
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_NE(r.err.find("the run used a continue"), std::string::npos) << r;
    EXPECT_NE(r.err.find("was not written"), std::string::npos) << r;
    EXPECT_FALSE(fs::exists(folder.dir() / "run.rpl"));
}

}  // namespace
