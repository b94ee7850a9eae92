// The built program, headless, driven by a scripted input file through the
// logo and the title's menus to the end of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/screenshot.h"
#include "game/shell/input.h"
#include "game/shell/replay.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(TitleRunner, ScriptedInputSkipsTheLogoAndQuitsFromTheTitle) {
    testing_support::ProgramFolder folder;
    // Z skips the logos at frame 150; the title is open from frame 344; the
    // difficulty menu opens and closes, then Up and Z choose the last entry.
    std::vector<u16> words(2000, 0);
    words[150] = kInputZ;
    words[400] = kInputZ;
    words[420] = kInputX;
    words[440] = kInputUp;
    words[460] = kInputZ;
    testing_support::WriteInputWords(folder.dir() / "input.bin", words);
    const fs::path shots = folder.dir() / "shots";
    const testing_support::ProgramResult r = folder.Run({"--frames", "2000", "--input", "input.bin", "--screenshot-at",
                                                         "410,540,600", "--screenshot-dir", shots.string()});
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_TRUE(fs::exists(ScreenshotPath(shots.string(), 410))) << r;
    // The closing wipe ends at frame 460 + 96: the program has ended by 600.
    EXPECT_TRUE(fs::exists(ScreenshotPath(shots.string(), 540))) << r;
    EXPECT_FALSE(fs::exists(ScreenshotPath(shots.string(), 600))) << r;
}

// A demonstration whose input ends early plays as before (the missing frames
// as no input), and says so in one line, however often it plays.
TEST(TitleRunner, ADemonstrationThatEndsEarlyIsSaidOnce) {
    testing_support::ProgramFolder folder({kDemoReplayFile});
    const fs::path demo = folder.dir() / kDemoReplayFile;
    std::vector<u8> bytes = testing_support::ReadWholeFile(demo);
    ReplayHeader header;
    ASSERT_TRUE(DecodeReplayHeader(bytes.data(), bytes.size(), "demo.rpl", header));
    u64 before = 0;  // the words of the streams before the demonstration's
    for (int s = 0; s < kDemoStageIndex; ++s) before += header.inputCount[s];
    const u64 kept = 300;
    ASSERT_GT(header.inputCount[kDemoStageIndex], kept);
    bytes.resize(kReplayHeaderSize + 2 * (before + kept));
    // The folder's file is a link to the build's: replace, never edit.
    fs::remove(demo);
    testing_support::WriteWholeFile(demo, bytes);
    // Z skips the logo at frame 150; the idle title starts the demonstration
    // some 1,000 frames later; Z at 1800 ends it, and the title starts it
    // again 1,000 frames after that.
    std::vector<u16> words(3600, 0);
    words[150] = kInputZ;
    words[1800] = kInputZ;
    testing_support::WriteInputWords(folder.dir() / "input.bin", words);
    const testing_support::ProgramResult r =
        folder.Run({"--no-draw", "--frames", "3600", "--input", "input.bin", "--status-every", "10"});
    ASSERT_EQ(r.exitCode, 0) << r;
    // It played twice.
    int starts = 0;
    int scene = -1;
    for (const testing_support::RunStatus& status : testing_support::ParseStatusLines(r.out)) {
        if (status.scene == 2 && scene != 2) ++starts;
        scene = status.scene;
    }
    EXPECT_EQ(starts, 2) << r;
    EXPECT_EQ(r.err, "tolvarin: the demonstration: \"demo.rpl\": input ends early in stage 1 (300 of " +
                         std::to_string(header.inputCount[kDemoStageIndex]) +
                         " words); the missing frames play as no input\n")
        << r;
}

}  // namespace
