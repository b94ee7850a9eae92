// The soak runner counts what it ran: a program that ends before the frames
// asked for is a finding, unless it left by the game's own end (the title's
// "end" entry), after which the runner starts it again for the frames still
// to play. A stand-in program prints what the game prints (a frame hash and a
// status line every 100 frames and for the last frame) and ends where a test
// tells it to; the built game shows the same on a stage whose random input
// loses every life early.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRunner = fs::path(TOLVARIN_BUILD_DIR) / "tools" / "soak" / "soak_runner";

// Ends after frame END_AT with scene END_SCENE when END_AT is below the frames
// asked for (on the first start only when ENDS is "once"); else plays them
// all, its last scene the play scene (2). Every start appends the frames it
// was asked for to STARTS.
constexpr char kStandIn[] = R"sh(#!/bin/sh
frames=0
while [ $# -gt 0 ]; do
  [ "$1" = --frames ] && frames=$2
  shift
done
starts=0
[ -f "$STARTS" ] && starts=$(wc -l < "$STARTS")
echo "$frames" >> "$STARTS"
last=$frames
scene=2
if [ -n "$END_AT" ] && [ "$END_AT" -lt "$frames" ] && { [ "$ENDS" != once ] || [ "$starts" -eq 0 ]; }; then
  last=$END_AT
  scene=$END_SCENE
fi
f=100
while [ $f -le "$last" ]; do
  echo "frame $f $(printf '%016x' "$f")"
  echo "status $f scene 2 stage 0 stage-frame $f phase 0 script-frame 0 lives 3 points 0 score 0"
  f=$((f + 100))
done
[ $((last % 100)) -ne 0 ] && echo "frame $last $(printf '%016x' "$last")"
echo "status $last scene $scene stage 0 stage-frame $last phase 0 script-frame 0 lives 0 points 0 score 0"
exit 0
)sh";

struct Soak {
    testing_support::ProgramResult result;
    std::vector<long long> starts;  // the frames each start was asked for
};

Soak RunStandIn(const std::vector<std::pair<std::string, std::string>>& env) {
    testing_support::TempDir dir;
    const fs::path program = dir.path() / "tolvarin";
    std::ofstream(program) << kStandIn;
    fs::permissions(program, fs::perms::owner_all);
    testing_support::ProgramRun run;
    run.program = kRunner;
    run.args = {"--frames", "2000", "--stage", "0", "--difficulty", "0", "--stall", "60", program.string()};
    run.env = env;
    run.env.emplace_back("STARTS", (dir.path() / "starts.txt").string());
    Soak soak;
    soak.result = testing_support::RunProgram(run);
    std::ifstream in(dir.path() / "starts.txt");
    for (long long frames = 0; in >> frames;) soak.starts.push_back(frames);
    return soak;
}

TEST(SoakRunner, ARunThatPlaysItsFramesFindsNothing) {
    const Soak soak = RunStandIn({});
    EXPECT_EQ(soak.result.exitCode, 0) << soak.result;
    EXPECT_NE(soak.result.out.find("stage 0, difficulty 0: 2000 of 2000 frames in "), std::string::npos) << soak.result;
    EXPECT_NE(soak.result.out.find("nothing found"), std::string::npos) << soak.result;
    EXPECT_EQ(soak.starts.size(), 1u);
}

// A program that stops early on its own, not by the game's end (its last
// scene is the title, 3): a finding that says where it stopped.
TEST(SoakRunner, AProgramThatEndsBeforeItsFramesIsAFinding) {
    const Soak soak = RunStandIn({{"END_AT", "1500"}, {"END_SCENE", "3"}});
    EXPECT_EQ(soak.result.exitCode, 1) << soak.result;
    ASSERT_EQ(soak.starts.size(), 1u);
    EXPECT_NE(soak.result.out.find("FOUND"), std::string::npos) << soak.result;
    EXPECT_NE(soak.result.out.find("the program ended after frame 1500 of " + std::to_string(soak.starts[0]) +
                                   " without the game's own end (its last scene was 3)"),
              std::string::npos)
        << soak.result;
    EXPECT_NE(soak.result.out.find("1 runs, 1 with findings"), std::string::npos) << soak.result;
}

// The game's own end: started again through the menus with the random frames
// still to play, so that all 2,000 are played; the summary says where it
// left.
TEST(SoakRunner, TheGamesOwnEndIsStartedAgainUntilEveryFrameIsPlayed) {
    const Soak soak = RunStandIn({{"END_AT", "1500"}, {"END_SCENE", "1"}, {"ENDS", "once"}});
    EXPECT_EQ(soak.result.exitCode, 0) << soak.result;
    ASSERT_EQ(soak.starts.size(), 2u) << soak.result;
    // The first start asked for the menus and 2,000 frames and played 1,500
    // of them: the second plays the menus and the rest.
    const long long menus = soak.starts[0] - 2000;
    EXPECT_EQ(soak.starts[1], menus + 2000 - (1500 - menus));
    EXPECT_NE(soak.result.out.find("stage 0, difficulty 0: 2000 of 2000 frames in 2 starts (the game left by its own "
                                   "end, the title's \"end\" entry, after frame 1500 of start 1; started again each "
                                   "time)"),
              std::string::npos)
        << soak.result;
    EXPECT_NE(soak.result.out.find("nothing found"), std::string::npos) << soak.result;
}

// A game that leaves by its own end before the menus are through would never
// play a frame of its stage: a finding, not a start again.
TEST(SoakRunner, TheGamesOwnEndDuringTheMenusIsAFinding) {
    const Soak soak = RunStandIn({{"END_AT", "100"}, {"END_SCENE", "1"}});
    EXPECT_EQ(soak.result.exitCode, 1) << soak.result;
    EXPECT_EQ(soak.starts.size(), 1u);
    EXPECT_NE(soak.result.out.find("the game left by its own end during the menus"), std::string::npos) << soak.result;
}

// The built game: on the third stage on the hardest difficulty the random
// input of the first seed loses every life and takes the title's "end" entry
// well before 10,000 frames; every frame is played all the same.
TEST(SoakRunner, TheBuiltGamePlaysEveryFrameAsked) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "10,000 frames take minutes in the sanitizer build; its Soak tests run the runner there";
#endif
    testing_support::ProgramRun run;
    run.program = kRunner;
    run.args = {"--frames", "10000",        "--stage",
                "2",        "--difficulty", "2",
                "--stall",  "60",           (fs::path(TOLVARIN_BUILD_DIR) / "tolvarin").string()};
    run.timeLimit = std::chrono::seconds(300);
    const testing_support::ProgramResult r = testing_support::RunProgram(run);
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_NE(r.out.find("stage 2, difficulty 2: 10000 of 10000 frames in "), std::string::npos) << r;
    EXPECT_NE(r.out.find("nothing found"), std::string::npos) << r;
}

}  // namespace
