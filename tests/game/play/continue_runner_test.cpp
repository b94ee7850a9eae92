// The continue prompt in the whole game, played in this process from the
// title: a new game on EASY lost with every life, the prompt answered "no"
// (tests/game/program/continue_declined_input.txt) or "yes"
// (continue_taken_input.txt). "No" starts the closing transition and the
// closing phase on the frame it is chosen; the prompt slides out over the
// frozen stage under the falling transition, and the stage leaves when the
// transition has ended. "Yes" resets the player and leaves the keys as the
// prompt's live reading leaves them.
#include <gtest/gtest.h>

#include <vector>

#include "game/play/play_overlays.h"
#include "game/shell/game_main.h"
#include "game/shell/input.h"
#include "game/shell/play_state.h"
#include "tests/game/play/runner_support.h"

namespace {

using namespace runner_test;

// Frame n of a run reads input word n - 1.
bool ZPressedOn(const std::vector<u16>& words, i64 frame) {
    auto z = [&](i64 f) { return f >= 1 && f <= static_cast<i64>(words.size()) && (words[f - 1] & kInputZ) != 0; };
    return z(frame) && !z(frame - 1);
}

// The frame the prompt opened and the frame Z answered it.
struct PromptFrames {
    i64 opened = 0;
    i64 answered = 0;
};

PromptFrames FindPrompt(const RunResult& r, const std::vector<u16>& words) {
    PromptFrames p;
    const FrameRow* open = FindRow(r.rows, [](const FrameRow& row) { return row.continuePrompt != 0; });
    if (!open) {
        ADD_FAILURE() << "the prompt never opened";
        return p;
    }
    p.opened = open->frame;
    // Z is read once the prompt has slid in.
    for (i64 f = p.opened + kPromptSlideFrames + 1; f <= static_cast<i64>(words.size()); ++f) {
        if (ZPressedOn(words, f)) {
            p.answered = f;
            break;
        }
    }
    EXPECT_GT(p.answered, 0) << "no Z after the prompt opened";
    return p;
}

// A run of tests/game/program/<script> from the title on the default
// progress, without drawing.
RunSpec ScriptRun(const char* script, i64 frames) {
    RunSpec spec;
    spec.unlockAll = false;
    spec.input = ProgramInputScript(script);
    spec.frameLimit = frames;
    spec.noDraw = true;
    return spec;
}

// Frames from the answer "no" to the frame the play scene is left: the
// closing transition's whole length, whether or not a prompt slides out over
// its first frames.
constexpr i64 kClosingFrames = 96;

TEST(ContinueRunner, NoStartsTheClosingOnItsFrameAndTheStageLeavesWhenTheTransitionEnds) {
    const RunSpec spec = ScriptRun("continue_declined_input.txt", 2500);
    const RunResult r = RunGame(spec);
    const PromptFrames p = FindPrompt(r, spec.input);
    ASSERT_GT(p.answered, 0);
    ASSERT_EQ(p.answered, 2341) << "the script's answer";

    const FrameRow& opened = RowAt(r, p.opened);
    EXPECT_EQ(RowAt(r, p.answered - 1).phase, opened.phase);
    const FrameRow& answered = RowAt(r, p.answered);
    EXPECT_EQ(answered.phase, kClosingPhase) << "the closing phase starts on the frame \"no\" is chosen";
    EXPECT_EQ(answered.continuePrompt, 1);
    // The stage stands still from the prompt's opening until it has slid out.
    const i64 closed = p.answered + kPromptClosingFrames;
    for (i64 f = p.opened; f <= closed; ++f) {
        ASSERT_EQ(RowAt(r, f).frameCounter, opened.frameCounter) << "frame " << f;
    }
    EXPECT_EQ(RowAt(r, closed - 1).continuePrompt, 1);
    EXPECT_EQ(RowAt(r, closed).continuePrompt, 0);
    EXPECT_EQ(RowAt(r, closed + 1).frameCounter, opened.frameCounter + 1);
    // The stage runs on under the transition and leaves when it ends.
    const FrameRow* left = FindRow(
        r.rows, [](const FrameRow& row) { return row.sceneAfter != kScenePlay; }, p.answered);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->frame - p.answered, kClosingFrames);
    EXPECT_EQ(left->sceneAfter, kSceneStageReport);
}

// A key held through the prompt's opening and let go before "yes" (X and Z
// from the aircraft's last fall, T from the prompt's first frame, as T before
// it would pause the game): the prompt reads it live and the answer resets
// the keys, so the play after the release is that of the same run without
// the key, frame by frame.
TEST(ContinueRunner, AKeyLetGoDuringThePromptLeavesNothingBehindYes) {
    const RunSpec plain = ScriptRun("continue_taken_input.txt", 3400);
    const RunResult a = RunGame(plain);
    const PromptFrames p = FindPrompt(a, plain.input);
    ASSERT_GT(p.answered, 0);

    struct Case {
        const char* what;
        u16 key;
        i64 from;  // frames after the prompt opened
    };
    for (const Case& c : {Case{"X", kInputX, -297}, Case{"Z", kInputZ, -297}, Case{"T", kInputT, 1}}) {
        SCOPED_TRACE(c.what);
        RunSpec held = plain;
        Script script(held.input.size());
        script.words = held.input;
        const i64 release = p.opened + 23;
        script.Hold(p.opened + c.from, release, c.key);
        held.input = script.words;
        const RunResult b = RunGame(held);
        ASSERT_EQ(a.rows.size(), b.rows.size());
        EXPECT_EQ(RowAt(b, p.answered).lives, 3) << "the continue was taken";
        int differ = 0;
        i64 first = 0;
        for (std::size_t i = 0; i < a.rows.size(); ++i) {
            if (a.rows[i].frame <= release + 1) continue;
            if (a.rows[i].stateHash == b.rows[i].stateHash) continue;
            ++differ;
            if (first == 0) first = a.rows[i].frame;
        }
        EXPECT_EQ(differ, 0) << "frames after the release that differ; the first " << first;
    }
}

// The prompt sliding out to the left under the closing transition's falling
// bricks, over the frozen stage, as the whole program draws it.
TEST(ContinueRunner, ThePromptSlidesOutUnderTheClosingTransition) {
    constexpr i64 kAnswer = 2341;  // the script's "no"
    RunSpec spec = ScriptRun("continue_declined_input.txt", kAnswer + 30);
    spec.noDraw = false;
    spec.shotFrames = {kAnswer + 16, kAnswer + 24};
    const RunResult r = RunGame(spec);
    ASSERT_EQ(RowAt(r, kAnswer).phase, kClosingPhase);
    EXPECT_TRUE(ShotMatches(r, kAnswer + 16, "runner_continue_declined_16"));
    EXPECT_TRUE(ShotMatches(r, kAnswer + 24, "runner_continue_declined_24"));
}

}  // namespace
