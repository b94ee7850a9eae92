/*
 * Tests the play overlays: mission timer, stage rank, pause menu, continue prompt, stage banner,
 * HUD, gauge and mission panels. Fixture tests reset the shared game, prompt, play-list and
 * transition state, then drive the overlay functions frame by frame. They check the globals those
 * functions change or the quads they collect. Menu steps take a 16-bit key word that Step turns
 * into the two input bytes the step functions read, one call per frame. Tests that register stage
 * rules or sceneries call ResetStageDispatch before they end.
 */
#include "game/play/play_overlays.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/angle.h"
#include "game/play/records.h"
#include "game/play/stage_dispatch.h"
#include "game/shell/input.h"
#include "game/shell/play_state.h"
#include "game/shell/transition.h"
#include "tests/game/play/scenery_fixture.h"

namespace {

using play_test::RegisterSceneries;

GameState& G() { return g_GameState; }
PlayerState& P() { return g_PlayerState[0]; }

bool SameRect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameState();
        ResetPlayPrompts();
        ResetPlayLists();
        TransitionState = Transition{};
    }
    void TearDown() override { TransitionState = Transition{}; }

    // Feeds one frame of input: InputBytes splits the key word into the two bytes the step
    // function reads.
    static void Step(void (*step)(const u8*), u16 word) {
        u8 bits[2];
        InputBytes(word, bits);
        step(bits);
    }
};

// ---- mission timer ----

TEST_F(OverlayTest, MissionOfFFramesFailsOnItsFthFrame) {
    // A 3-frame timer: each update takes one off remaining, and the update that brings it to 0
    // fails the mission without counting a bonus.
    SetMissionTimer(3, 500);
    EXPECT_EQ(G().MissionTimer.total, 3);
    EXPECT_EQ(G().MissionTimer.remaining, 3);
    EXPECT_EQ(G().MissionTimer.bonus, 500);
    UpdateMissionTimer();
    EXPECT_EQ(G().MissionTimer.remaining, 2);
    UpdateMissionTimer();
    EXPECT_EQ(G().MissionTimer.remaining, 1);
    UpdateMissionTimer();
    EXPECT_EQ(G().MissionTimer.remaining, 0) << "failed on the third update";
    EXPECT_EQ(G().BonusCount, 0);
    // A completion after the failure does nothing.
    CompleteMission();
    EXPECT_EQ(G().BonusCount, 0);
}

// With no timer set, completion counts nothing. After one update of a 100-frame timer it counts a
// bonus and zeroes remaining, and after that neither FailMission nor a second CompleteMission
// changes anything.
TEST_F(OverlayTest, CompletionCountsABonusOnlyWhileTheMissionRuns) {
    CompleteMission();
    EXPECT_EQ(G().BonusCount, 0);
    SetMissionTimer(100, 0);
    UpdateMissionTimer();
    CompleteMission();
    EXPECT_EQ(G().BonusCount, 1);
    EXPECT_EQ(G().MissionTimer.remaining, 0);
    FailMission();  // late: nothing
    EXPECT_EQ(G().MissionTimer.remaining, 0);
    CompleteMission();
    EXPECT_EQ(G().BonusCount, 1);
}

TEST_F(OverlayTest, MissionPanelSlidesInLightsItsLabelThenSlidesOutAndFades) {
    SetMissionTimer(1000, 0);
    // The panel slides in 5 per update, reaching 200 after 40 updates. The label alpha only rises
    // from 205 on, 1 per update, so 60 more updates cap the slide at 240 and the alpha at 25.
    for (int i = 0; i < 40; ++i) UpdateMissionTimer();
    EXPECT_EQ(G().MissionTimer.panelSlide, 200);
    EXPECT_EQ(G().MissionTimer.alpha, 0) << "the label lights once the panel is past 200";
    UpdateMissionTimer();
    EXPECT_EQ(G().MissionTimer.panelSlide, 205);
    EXPECT_EQ(G().MissionTimer.alpha, 1);
    for (int i = 0; i < 60; ++i) UpdateMissionTimer();
    EXPECT_EQ(G().MissionTimer.panelSlide, 240);
    EXPECT_EQ(G().MissionTimer.alpha, 25);

    // The closing phase slides the panel out while the mission still runs.
    G().StageScriptPhase = kClosingPhase;
    // In the closing phase the panel moves out 3 per update, from 240 to 237, while the alpha
    // holds.
    UpdateMissionTimer();
    EXPECT_EQ(G().MissionTimer.panelSlide, 237);
    EXPECT_EQ(G().MissionTimer.alpha, 25);
    G().StageScriptPhase = 0;

    FailMission();
    // After a failure the alpha falls 1 per update, from 25 to 15 in ten updates. It reaches 0
    // within a hundred more, with the panel slid to 0 or below.
    for (int i = 0; i < 10; ++i) UpdateMissionTimer();
    EXPECT_EQ(G().MissionTimer.alpha, 15);
    for (int i = 0; i < 100; ++i) UpdateMissionTimer();
    EXPECT_EQ(G().MissionTimer.alpha, 0);
    EXPECT_LE(G().MissionTimer.panelSlide, 0);
}

// ---- stage rank ----

// The rank rows of every stage's rules (stage index 2 has a second row for
// route A's road).
TEST_F(OverlayTest, StageRankTableByStageWithStrictBounds) {
    RegisterSceneries();
    struct Row {
        i32 stage;
        bool flag49;
        i32 a, b;
        i32 bounds[4];
    };
    // Each row gives the stage index, whether story flag 49 is set, the cost of a miss and of a
    // boss-phase miss, and four bounds from rank 5 down.
    const Row rows[] = {{0, false, 200, 150, {3200, 2700, 2200, 1800}}, {1, false, 200, 150, {3300, 2800, 2400, 1900}},
                        {2, true, 200, 150, {2700, 2300, 2000, 1500}},  {2, false, 200, 150, {3100, 2700, 2300, 1900}},
                        {3, false, 250, 150, {2900, 2400, 2000, 1500}}, {4, false, 350, 250, {4700, 4000, 3000, 2000}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "stage index " << r.stage
                                        << (r.flag49 ? ", flag 49 set" : ", flag 49 clear"));
        G().StageIndex = r.stage;
        G().StoryFlags[49] = r.flag49 ? 1 : 0;
        G().MissCount = 0;
        G().BossPhaseMissCount = 0;
        // Rank 5 - i needs points strictly above bounds[i]. For stage 0, 3200 ranks 4 and 3201
        // ranks 5, while 1800 ranks 1 and 1801 ranks 2.
        for (int i = 0; i < 4; ++i) {
            G().RankPoints = r.bounds[i];
            EXPECT_EQ(GetStageRank(), 4 - i) << "a bound itself is not enough";
            G().RankPoints = r.bounds[i] + 1;
            EXPECT_EQ(GetStageRank(), 5 - i);
        }
        G().RankPoints = -100;
        EXPECT_EQ(GetStageRank(), 1);
        // Misses weigh a, hits in boss phases b.
        G().RankPoints = r.bounds[0] + 1 + r.a;
        G().MissCount = 1;
        EXPECT_EQ(GetStageRank(), 5);
        G().BossPhaseMissCount = 1;
        EXPECT_EQ(GetStageRank(), 4);
    }
    // An index with no registered rules ranks 1, even with 100000 points.
    G().StageIndex = 7;
    G().RankPoints = 100000;
    EXPECT_EQ(GetStageRank(), 1);
    ResetStageDispatch();
}

// A stage whose rules name no rank row ranks every run 1, however many
// points it made; a road's row counts only while its flag is set.
TEST_F(OverlayTest, StageRankOfRulesWithoutRowsIsOneAndARoadsRowNeedsItsFlag) {
    const StageRules unranked{};
    // Rules left at their defaults name no rank row, so even the largest i32 ranks 1.
    RegisterStageRules(1, &unranked);
    G().StageIndex = 1;
    G().MissCount = 0;
    G().BossPhaseMissCount = 0;
    for (const i32 points : {0, 5000, 2147483647}) {
        G().RankPoints = points;
        EXPECT_EQ(GetStageRank(), 1) << points;
    }
    // Without flag 23 the plain row applies: 250 is above 200 but not 300, so the rank is 3. With
    // the flag the route row applies and 250 is above 40, so the rank is 5. Its miss cost of 1000
    // leaves -750 after one miss, which ranks 1.
    const StageRules road{.rank = {.bound = {400, 300, 200, 100}},
                          .rankRouteFlag = 23,
                          .rankOnRoute = {.missCost = 1000, .bound = {40, 30, 20, 10}}};
    RegisterStageRules(1, &road);
    G().RankPoints = 250;
    EXPECT_EQ(GetStageRank(), 3);
    G().StoryFlags[23] = 1;
    EXPECT_EQ(GetStageRank(), 5);
    G().MissCount = 1;
    EXPECT_EQ(GetStageRank(), 1) << "the road's miss cost";
    ResetStageDispatch();
}

// ---- pause menu ----

TEST_F(OverlayTest, PauseMenuOpensSlidesInAndTakesTheDecisionBeforeTheCursorMoves) {
    // The V key held before opening is saved. The slide-in takes 30 steps before the menu takes
    // input, in state 10.
    P().keys[kKeyV] = kKeyHeld;
    OpenPauseMenu();
    EXPECT_EQ(g_PauseMenu.PauseActive, 1);
    EXPECT_EQ(g_PauseMenu.slideTimer, 30);
    EXPECT_EQ(g_PauseMenu.savedKeys[kKeyV], kKeyHeld);
    for (int i = 0; i < 29; ++i) Step(StepPauseMenu, 0);
    EXPECT_EQ(g_PauseMenu.state, 0);
    Step(StepPauseMenu, 0);
    EXPECT_EQ(g_PauseMenu.state, 10);

    // Z and Up in one frame: resume (cursor 0) is decided, then the cursor wraps.
    Step(StepPauseMenu, kInputZ | kInputUp);
    // State 90 is the closing slide. Resuming sets no closing phase.
    EXPECT_EQ(g_PauseMenu.state, 90);
    EXPECT_EQ(g_PauseMenu.cursor, 2);
    EXPECT_EQ(G().StageScriptPhase, 0);
    EXPECT_FALSE(TransitionRunning()) << "resume starts no transition";

    // The saved keys are written back on the step that clears PauseActive.
    for (int i = 0; i < 30; ++i) Step(StepPauseMenu, 0);
    EXPECT_EQ(g_PauseMenu.PauseActive, 1);
    Step(StepPauseMenu, 0);
    EXPECT_EQ(g_PauseMenu.PauseActive, 0) << "closing takes 31 frames";
    EXPECT_EQ(P().keys[kKeyV], kKeyHeld) << "the keys of the opening are put back";
    EXPECT_EQ(P().keys[kKeyT], kKeyHeld);
    EXPECT_EQ(P().liveKeys[kKeyT], kKeyHeld);
}

TEST_F(OverlayTest, PauseMenuRetryAndQuitCloseTheStage) {
    struct Case {
        int downs;
        i32 kind;
    };
    // Cursor 1 is retry and 2 is quit. Choosing either sets the play-end kind, starts the closing
    // phase and a transition, and slides the menu out.
    for (const Case c : {Case{1, kPlayEndRetry}, Case{2, kPlayEndQuit}}) {
        ResetGameState();
        TransitionState = Transition{};
        OpenPauseMenu();
        // State 10 with slideTimer 0 skips the 30-step slide-in, so input is read at once.
        g_PauseMenu.state = 10;
        g_PauseMenu.slideTimer = 0;
        for (int i = 0; i < c.downs; ++i) {
            Step(StepPauseMenu, kInputDown);
            Step(StepPauseMenu, 0);
        }
        EXPECT_EQ(g_PauseMenu.cursor, c.downs);
        Step(StepPauseMenu, kInputZ);
        EXPECT_EQ(G().PlayEndKind, c.kind);
        EXPECT_EQ(G().StageScriptPhase, kClosingPhase);
        EXPECT_TRUE(TransitionRunning());
        EXPECT_EQ(g_PauseMenu.state, 90);
    }
    // Down wraps from the last row to the first, X cancels.
    ResetGameState();
    OpenPauseMenu();
    g_PauseMenu.state = 10;
    g_PauseMenu.cursor = 2;
    // Down from row 2 wraps to 0. X closes the menu like resume, with no closing phase.
    Step(StepPauseMenu, kInputDown);
    EXPECT_EQ(g_PauseMenu.cursor, 0);
    Step(StepPauseMenu, kInputX);
    EXPECT_EQ(g_PauseMenu.state, 90);
    EXPECT_EQ(G().StageScriptPhase, 0);
}

TEST_F(OverlayTest, PauseMenuRowsSlideInFromTheRightWithTheCursorRowLit) {
    OpenPauseMenu();
    g_PauseMenu.cursor = 1;
    std::vector<OverlayQuad> quads;
    CollectPauseMenuQuads(quads);
    ASSERT_EQ(quads.size(), 3u);
    // 450 is SlideOffset(30), since the menu has just opened with slideTimer 30. Rows are 360 wide
    // and 40 high, and row 1 sits at y 125, taken from source y 40.
    const i32 cx = 300 + 450;
    EXPECT_TRUE(SameRect(quads[1].destination, Rect{cx - 180, 125, cx + 180, 165}));
    EXPECT_TRUE(SameRect(quads[1].source, Rect{0, 40, 359, 79}));
    // The cursor row is white and the others dim. A closed menu collects nothing.
    EXPECT_EQ(quads[0].colour, kOverlayDim);
    EXPECT_EQ(quads[1].colour, kOverlayWhite);
    g_PauseMenu.PauseActive = 0;
    quads.clear();
    CollectPauseMenuQuads(quads);
    EXPECT_TRUE(quads.empty());
}

// ---- continue prompt ----

TEST_F(OverlayTest, ContinueYesRestoresTheRunAndNoClosesTheStage) {
    // Z on "yes" (cursor 0) spends a continue, from 3 to 2, and gives 3 lives and 100 frames of
    // blinking. It closes without ending the stage, and the prompt is gone after 31 more steps.
    G().Continues = 3;
    P().lives = 0;
    OpenContinuePrompt();
    for (int i = 0; i < 30; ++i) Step(StepContinuePrompt, 0);
    ASSERT_EQ(g_ContinuePrompt.state, 10);
    Step(StepContinuePrompt, kInputZ);
    EXPECT_EQ(G().Continues, 2);
    EXPECT_EQ(P().lives, 3);
    EXPECT_EQ(P().blinkTimer, 100);
    EXPECT_EQ(g_ContinuePrompt.state, 90);
    EXPECT_NE(G().StageScriptPhase, kClosingPhase);
    EXPECT_FALSE(TransitionRunning());
    for (int i = 0; i < 31; ++i) Step(StepContinuePrompt, 0);
    EXPECT_EQ(g_ContinuePrompt.ContinuePromptActive, 0);

    OpenContinuePrompt();
    for (int i = 0; i < kPromptSlideFrames; ++i) Step(StepContinuePrompt, 0);
    // Right moves the cursor to "no" (1), and Left moves it back to "yes" (0).
    Step(StepContinuePrompt, kInputRight);
    EXPECT_EQ(g_ContinuePrompt.cursor, 1);
    Step(StepContinuePrompt, kInputLeft);
    EXPECT_EQ(g_ContinuePrompt.cursor, 0);
    Step(StepContinuePrompt, kInputRight);
    // "No" closes the stage on the frame it is chosen: the closing transition
    // runs while the prompt slides out over the frozen stage.
    Step(StepContinuePrompt, kInputZ);
    EXPECT_EQ(G().StageScriptPhase, kClosingPhase);
    EXPECT_EQ(G().PlayEndKind, kPlayEndStageOver);
    EXPECT_TRUE(TransitionRunning());
    EXPECT_EQ(G().Continues, 2);
    EXPECT_EQ(g_ContinuePrompt.state, 90);
    for (int i = 0; i < kPromptClosingFrames - 1; ++i) Step(StepContinuePrompt, 0);  // slideTimer -1 .. -30
    EXPECT_EQ(g_ContinuePrompt.ContinuePromptActive, 1);
    Step(StepContinuePrompt, 0);
    // Once closed its fields are cleared (nothing reads them), as a playback,
    // which never shows the prompt, has them.
    EXPECT_EQ(g_ContinuePrompt.ContinuePromptActive, 0);
    EXPECT_EQ(g_ContinuePrompt.state, 0);
    EXPECT_EQ(g_ContinuePrompt.cursor, 0);
    EXPECT_EQ(g_ContinuePrompt.slideTimer, 0);
}

// The prompt reads the live keys into the player's, frame by frame, and gives
// back nothing when it closes: a key held when it opened and let go while it
// showed reads as up afterwards; "yes" sets every key up before reading on.
TEST_F(OverlayTest, ThePromptLeavesThePlayersKeysAsItsLiveReadingLeavesThem) {
    struct Case {
        const char* what;
        u16 answer;        // the key that moves to the answer, or Z alone for "yes"
        i32 zOnTheAnswer;  // "yes" resets the player, keys all up
    };
    // On "yes" the reset leaves Z up. On "no", answered with Right and then Z, the live reading
    // leaves Z pressed.
    const Case cases[] = {
        {"yes", kInputZ, kKeyUpState},
        {"no", kInputRight, kKeyPressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlayPrompts();
        G().Continues = 3;
        P().lives = 0;
        P().keys[kKeyX] = kKeyHeld;
        P().keys[kKeyZ] = kKeyHeld;
        OpenContinuePrompt();
        Step(StepContinuePrompt, kInputX);
        EXPECT_EQ(P().keys[kKeyX], kKeyHeld);
        EXPECT_EQ(P().keys[kKeyZ], kKeyReleased) << "read live: Z was let go when the prompt opened";
        // X stays down through step 9, then nothing is held until the slide-in ends.
        for (int i = 1; i < 10; ++i) Step(StepContinuePrompt, kInputX);
        for (int i = 10; i < kPromptSlideFrames; ++i) Step(StepContinuePrompt, 0);
        ASSERT_EQ(g_ContinuePrompt.state, 10);
        Step(StepContinuePrompt, c.answer);
        if (c.answer != kInputZ) {
            Step(StepContinuePrompt, 0);
            Step(StepContinuePrompt, kInputZ);
        }
        EXPECT_EQ(P().keys[kKeyZ], c.zOnTheAnswer);
        // The closing steps keep reading live input, with only Up held.
        for (int i = 0; i < kPromptClosingFrames; ++i) Step(StepContinuePrompt, kInputUp);
        ASSERT_EQ(g_ContinuePrompt.ContinuePromptActive, 0);
        // X, held when the prompt opened and let go while it showed, and Z,
        // let go after the answer, are up; Up, held to its end, is held.
        EXPECT_EQ(P().keys[kKeyX], kKeyUpState);
        EXPECT_EQ(P().keys[kKeyZ], kKeyUpState);
        EXPECT_EQ(P().keys[kKeyUp], kKeyHeld);
    }
}

TEST_F(OverlayTest, ContinuePromptShowsTheContinuesLeftAndTheChosenAnswer) {
    G().Continues = 2;
    OpenContinuePrompt();
    g_ContinuePrompt.slideTimer = 0;
    g_ContinuePrompt.cursor = 1;
    std::vector<OverlayQuad> quads;
    CollectContinuePromptQuads(quads);
    // The third quad is the continues digit: 2 picks source x 40 to 59, at 20 pixels per digit.
    // The last two quads are the answers, with "no" (cursor 1) lit white.
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_EQ(quads[2].image, kOverlayPicture);
    EXPECT_TRUE(SameRect(quads[2].source, Rect{40, 300, 59, 324}));
    EXPECT_TRUE(SameRect(quads[2].destination, Rect{385, 186, 405, 210}));
    EXPECT_EQ(quads[3].colour, kOverlayDim);
    EXPECT_EQ(quads[4].colour, kOverlayWhite);
}

// ---- banner ----

// A stage shows its own band of "stage_title" unless its rules name another.
TEST_F(OverlayTest, BannerShowsTheBandOfItsRulesOrItsOwn) {
    const StageRules own{};
    const StageRules second{.titleBand = 1};
    struct Case {
        i32 stage;
        const StageRules* rules;
        i32 top;
    };
    // The band's source top is 40 times the band. Stage 3 with no rules or default rules uses its
    // own band, 120. titleBand 1 gives 40 on any stage, and kStageCount with no rules gives 40 *
    // kStageCount.
    for (const Case& c : {Case{3, nullptr, 120}, Case{3, &own, 120}, Case{3, &second, 40}, Case{0, &second, 40},
                          Case{kStageCount, nullptr, 40 * kStageCount}}) {
        ResetStageDispatch();
        RegisterStageRules(c.stage, c.rules);
        G().StageIndex = c.stage;
        G().StageBannerTimer = 100;
        std::vector<OverlayQuad> quads;
        CollectStageBannerQuads(quads);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_TRUE(SameRect(quads[0].source, Rect{0, c.top, 399, c.top + 39})) << c.stage << " " << c.top;
    }
    ResetStageDispatch();
}

TEST_F(OverlayTest, BannerEntersRestsAndLeavesToTheRightAndWaitsWhilePaused) {
    G().StageIndex = 3;
    struct Case {
        i32 t, x;
    };
    // The banner centre's x by timer: 945 at 0, off to the right, 320 from 50 to 400, and back to
    // 945 at 450.
    for (const Case c : {Case{0, 945}, Case{50, 320}, Case{400, 320}, Case{450, 945}}) {
        G().StageBannerTimer = c.t;
        std::vector<OverlayQuad> quads;
        CollectStageBannerQuads(quads);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_TRUE(SameRect(quads[0].destination, Rect{c.x - 200, 130, c.x + 200, 170})) << c.t;
        EXPECT_TRUE(SameRect(quads[0].source, Rect{0, 120, 399, 159}));
    }
    // Advancing from 450 ends the banner at -1, which collects no quads and stays -1.
    G().StageBannerTimer = 450;
    AdvanceStageBanner();
    EXPECT_EQ(G().StageBannerTimer, -1);
    std::vector<OverlayQuad> none;
    CollectStageBannerQuads(none);
    EXPECT_TRUE(none.empty());
    AdvanceStageBanner();
    EXPECT_EQ(G().StageBannerTimer, -1);

    G().StageBannerTimer = 10;
    // The pause menu stops the timer but the continue prompt does not: 10 stays 10, then goes to
    // 11.
    g_PauseMenu.PauseActive = 1;
    AdvanceStageBanner();
    EXPECT_EQ(G().StageBannerTimer, 10);
    g_PauseMenu.PauseActive = 0;
    g_ContinuePrompt.ContinuePromptActive = 1;
    AdvanceStageBanner();
    EXPECT_EQ(G().StageBannerTimer, 11);
}

// ---- HUD and panels ----

TEST_F(OverlayTest, ScoreShowsSevenDigitsWithLeadingOnesGreyed) {
    // The shown score is RunScore plus the 345 stage points, 12000345. Its last seven digits are
    // drawn right to left from x 320 in 16-pixel steps, each glyph 20 source pixels wide.
    P().RunScore = 12000000;
    P().stagePointsShown = 345;
    P().StageScorePoints = 345;
    P().lives = 3;
    std::vector<OverlayQuad> quads;
    CollectHudQuads(quads);
    // The score digits follow the score label (120, 240)-(199, 264).
    size_t label = 0;
    while (label < quads.size() && !SameRect(quads[label].source, Rect{120, 240, 199, 264})) ++label;
    ASSERT_LT(label + 7, quads.size());
    const i32 expected[7] = {5, 4, 3, 0, 0, 0, 2};  // 12000345: the last seven digits
    for (int k = 0; k < 7; ++k) {
        const OverlayQuad& q = quads[label + 1 + k];
        EXPECT_EQ(q.source.left, 20 * expected[k]) << k;
        EXPECT_EQ(q.destination.left, 320 - 16 * k);
        EXPECT_EQ(q.colour, kOverlayWhite) << "an eight-digit score greys nothing";
    }
    // For a score of 40, the digits 0 and 4 are white and the leading zeros from the third digit
    // on are grey.
    P().RunScore = 0;
    P().stagePointsShown = 40;
    P().StageScorePoints = 40;
    quads.clear();
    CollectHudQuads(quads);
    EXPECT_EQ(quads[label + 1].colour, kOverlayWhite);
    EXPECT_EQ(quads[label + 2].colour, kOverlayWhite);
    EXPECT_EQ(quads[label + 3].colour, kOverlayGrey);
    // Lives: one digit of lives - 1, 0 when none are left.
    const OverlayQuad& lives = quads.back();
    EXPECT_TRUE(SameRect(lives.source, Rect{40, 300, 60, 324}));
    P().lives = 0;
    quads.clear();
    CollectHudQuads(quads);
    EXPECT_TRUE(SameRect(quads.back().source, Rect{0, 300, 20, 324}));
}

TEST_F(OverlayTest, MissileSlotsShowStockChargeAndEmptyFrames) {
    P().missileStock = 2;
    P().missileCharge = 15;  // q = 15 / 15 = 1
    std::vector<OverlayQuad> quads;
    CollectHudQuads(quads);
    // Panel, two stocked slots, then the next slot's frame and fill, then two empty frames.
    ASSERT_GE(quads.size(), 7u);
    EXPECT_TRUE(SameRect(quads[0].destination, Rect{110, 445, 246, 485}));
    EXPECT_TRUE(SameRect(quads[3].source, Rect{40, 240, 79, 299}));
    EXPECT_TRUE(SameRect(quads[3].destination, Rect{180 - 18, 479 - 34, 180 + 18, 479}));
    EXPECT_TRUE(SameRect(quads[4].source, Rect{80, 240, 119, 299}));
    EXPECT_TRUE(SameRect(quads[4].destination, Rect{162, 479 - 35 + 1, 198, 479}));
    EXPECT_TRUE(SameRect(quads[5].source, Rect{40, 240, 79, 299}));
    EXPECT_TRUE(SameRect(quads[6].source, Rect{40, 240, 79, 299}));

    // Fully charged first slot alternates two pictures every two frames.
    P().missileChargeUp = 30;
    // With missileChargeUp at 30, the first slot is drawn at double size, 72 by 70 around x 130.
    // Its picture is source x 80 at FrameCounter 1 and x 0 at 2.
    G().FrameCounter = 1;
    quads.clear();
    CollectHudQuads(quads);
    EXPECT_TRUE(SameRect(quads[1].source, Rect{80, 240, 119, 299}));
    EXPECT_TRUE(SameRect(quads[1].destination, Rect{130 - 36, 479 - 70, 130 + 36, 479}));
    G().FrameCounter = 2;
    quads.clear();
    CollectHudQuads(quads);
    EXPECT_TRUE(SameRect(quads[1].source, Rect{0, 240, 39, 299}));

    // Cooldown pushes slots 0..3 right and slot 4 down.
    P().missileCooldown = 5;
    quads.clear();
    CollectHudQuads(quads);
    EXPECT_EQ(quads[1].destination.left, 130 + 10 - 36);
    EXPECT_EQ(quads.size() >= 7 ? quads[6].destination.bottom : 0, 479 + 15);
}

TEST_F(OverlayTest, DemonstrationLabelBlinksEveryTenFrames) {
    // GameMode 20 shows the demonstration label as the last quad: FrameCounter 9 and 20 show it,
    // and 10 hides it.
    G().GameMode = 20;
    auto labelShown = [] {
        std::vector<OverlayQuad> quads;
        CollectHudQuads(quads);
        return SameRect(quads.back().source, Rect{180, 310, 399, 349});
    };
    G().FrameCounter = 9;
    EXPECT_TRUE(labelShown());
    G().FrameCounter = 10;
    EXPECT_FALSE(labelShown());
    G().FrameCounter = 20;
    EXPECT_TRUE(labelShown());
    G().GameMode = 0;
    EXPECT_FALSE(labelShown());
}

TEST_F(OverlayTest, GaugePanelDigitBossLabelAndAnEmptyLevelTimer) {
    // Level 7 picks the glyph at source (308, 380). LevelDigitHeight 10 draws it 20 high, from y
    // 55 to 75, and a zero levelTimerMax leaves the dial quad at angle 0.
    P().shotLevel = 7;  // column 1, row 1
    P().levelTimer = 50;
    P().levelTimerMax = 0;  // no division by zero: the dial stands still
    G().LevelDigitHeight = 10;
    G().GaugePanelSlide = 125;
    std::vector<OverlayQuad> quads;
    CollectPlayerGaugeQuads(quads);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_TRUE(quads[1].rotated);
    EXPECT_EQ(quads[1].angle, 0);
    EXPECT_TRUE(SameRect(quads[2].source, Rect{308, 380, 356, 419}));
    EXPECT_TRUE(SameRect(quads[2].destination, Rect{-9, 55, 39, 75}));
    // levelTimer 50 of 100 turns the dial half a turn the negative way. StageClearFade 10 adds a
    // fourth quad at (-65, 15)-(65, 35).
    P().levelTimerMax = 100;
    G().StageClearFade = 10;
    quads.clear();
    CollectPlayerGaugeQuads(quads);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[1].angle, -RadianToAngle(0.5f * 6.2831855f));  // half a turn, truncated
    EXPECT_TRUE(SameRect(quads[3].destination, Rect{-65, 15, 65, 35}));
}

TEST_F(OverlayTest, MissionPanelIsDrawnMirrored) {
    SetMissionTimer(100, 0);
    G().MissionTimer.panelSlide = 240;
    std::vector<OverlayQuad> quads;
    CollectMissionTimerQuads(quads);
    ASSERT_EQ(quads.size(), 2u);
    // The panel is centred at (525, 45) with half-size 104, and its left and right are swapped,
    // which mirrors it. Alpha 5 adds a third quad.
    EXPECT_TRUE(SameRect(quads[0].destination, Rect{525 + 104, 45 - 104, 525 - 104, 45 + 104}));
    EXPECT_GT(quads[1].destination.left, quads[1].destination.right);
    G().MissionTimer.alpha = 5;
    quads.clear();
    CollectMissionTimerQuads(quads);
    EXPECT_EQ(quads.size(), 3u);
}

TEST(OverlaySlide, OffsetIsHalfTheSignedSquare) {
    // 30 gives 900 / 2 = 450, 3 gives 9 / 2 = 4 after truncation, and -1 gives 0.
    EXPECT_EQ(SlideOffset(30), 450);
    EXPECT_EQ(SlideOffset(-30), -450);
    EXPECT_EQ(SlideOffset(-1), 0);
    EXPECT_EQ(SlideOffset(0), 0);
    EXPECT_EQ(SlideOffset(3), 4);
}

}  // namespace
