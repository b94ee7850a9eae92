/*
 * Checks how the background turns game state into pictures. UpdateBackgroundScroll advances the
 * scroll, pan and zoom. BuildBackgroundPlan reads the stage index, zoom, section, scroll, frame
 * counter, star count and the player's x, and returns the plan: blits, an optional tinted overlay
 * and cloud planes. BackgroundParallax and BackgroundShake give the offsets. Each test writes the
 * global state first and then calls the function under test, and the fixture resets that state and
 * registers every stage's scenery before each test.
 */
#include "game/play/stage_background.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/play/stage_dispatch.h"
#include "game/shell/play_state.h"
#include "tests/game/play/scenery_fixture.h"

namespace {

// Every test writes straight into the global game state, so values carry over from one call to the
// next within a test unless a case resets them.
GameState& G() { return g_GameState; }

// Compares the four edges one by one, so a failed check on a source rectangle shows up as a plain
// true or false.
bool SameRect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The second and last stages' overlays take their own rectangles of the
// "black" texture.
constexpr Rect kStage2OverlaySource{128, 128, 150, 150};
constexpr Rect kStage5OverlaySource{192, 128, 222, 158};

// Sets up each test from a clean state with the stages' sceneries registered and no enemy content.
class BackgroundTest : public ::testing::Test {
protected:
    // The dispatch is reset before the sceneries are registered, so each test starts from one
    // fresh set of registrations. A player x of 320 gives a parallax of 0, which the tests that
    // follow the player count from.
    void SetUp() override {
        ResetGameState();
        ResetStageDispatch();
        play_test::RegisterSceneries();
        g_PlayerState[0].x = 320.0f;
    }
    // Clears the registrations so they do not reach the camera test, which runs outside this
    // fixture.
    void TearDown() override { ResetStageDispatch(); }
    // Sets only the stage index and the zoom; the section and the scroll keep their current
    // values.
    void Stage(i32 stage, f32 zoom) {
        G().StageIndex = stage;
        G().BackgroundZoom = zoom;
    }
    // The third stage's overlay colour at that section and scroll (0 when it
    // draws none).
    u32 Stage3Overlay(i32 section, i32 scrollY) {
        // Stage index 2 at zoom 2. An overlay that is drawn with colour 0 and no overlay at all
        // both read as 0 here.
        Stage(2, 2.0f);
        G().BackgroundSection = section;
        G().BackgroundScrollY = scrollY;
        const BackgroundPlan plan = BuildBackgroundPlan();
        if (!plan.overlay) return 0;
        // The third stage's overlay always takes the shared black rectangle, whatever its section.
        EXPECT_TRUE(SameRect(plan.overlaySource, kBlackOverlaySource));
        return plan.overlayColour;
    }
    // (surface F, surface G) of the plan's first pair.
    static std::pair<i32, i32> Pair(const BackgroundPlan& plan, size_t first = 0) {
        // at() throws on a plan with too few blits, and gtest reports that as a failure instead of
        // reading past the end.
        return {plan.blits.at(first).surface, plan.blits.at(first + 1).surface};
    }
};

// ---- scroll ----

TEST_F(BackgroundTest, ScrollStepsAndWrapsPerStageAndSection) {
    // step is what one update adds to a scroll of 0, and wrap is the scroll value that folds back.
    struct Case {
        i32 stage, section, step, wrap;
    };
    const Case cases[] = {{0, 0, 1, 480},  {0, 5, 1, 480},  {1, 0, 2, 960},  {1, 2, 2, 960},  {1, 3, 1, 960},
                          {3, 0, 1, 480},  {4, 0, 3, 960},  {4, 1, 5, 960},  {4, 2, 4, 960},  {4, 3, 1, 960},
                          {4, 4, 2, 960},  {4, 5, 3, 960},  {4, 6, 4, 960},  {4, 7, 6, 960},  {4, 8, 8, 960},
                          {4, 9, 12, 960}, {4, 10, 1, 960}, {2, 19, 6, 480}, {2, 35, 6, 480}, {2, 43, 6, 480},
                          {2, 49, 6, 480}, {2, 34, 5, 480}, {2, 42, 5, 480}, {2, 32, 3, 480}, {2, 44, 7, 480},
                          {2, 45, 8, 480}, {2, 0, 4, 480},  {2, 33, 4, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage index " << c.stage << ", section " << c.section);
        // Resets the state for each case, so every case starts at a scroll of 0.
        ResetGameState();
        Stage(c.stage, 2.0f);
        G().BackgroundSection = c.section;
        UpdateBackgroundScroll();
        EXPECT_EQ(G().BackgroundScrollY, c.step);
        // Landing exactly on the wrap value gives 0, so the wrap happens on reaching the value,
        // not only on passing it.
        G().BackgroundScrollY = c.wrap - c.step;
        UpdateBackgroundScroll();
        EXPECT_EQ(G().BackgroundScrollY, 0) << "wraps on reaching " << c.wrap;
        // The wrap subtracts the period and does not reset to 0. For example, stage index 1 with
        // step 2 and wrap 960 goes from 959 to 961 and then to 1.
        G().BackgroundScrollY = c.wrap - 1;
        UpdateBackgroundScroll();
        EXPECT_EQ(G().BackgroundScrollY, c.step - 1);
    }
}

TEST_F(BackgroundTest, Stage3PansAndZoomsByPhase) {
    Stage(2, 2.0f);
    // Phase 16 up to frame 400: the zoom follows the pan, which stays.
    G().StageScriptPhase = 16;
    G().BackgroundScrollX = 320;
    G().FrameCounter = 400;
    UpdateBackgroundScroll();
    EXPECT_EQ(G().BackgroundScrollX, 320);
    // zoom = 2 + 320 * 0.003125 = 3.0. The zoom follows the pan even while the pan stays still.
    EXPECT_EQ(G().BackgroundZoom, 3.0f);
    // After frame 400 (and in 18, 20, 24) the view pans right up to 640.
    G().FrameCounter = 401;
    UpdateBackgroundScroll();
    EXPECT_EQ(G().BackgroundScrollX, 321);
    EXPECT_EQ(G().BackgroundZoom, 2.0f + 321 * 0.003125f);
    // The frame counter is still 401. At the 640 limit the zoom is 2 + 640 * 0.003125 = 4.0.
    for (i32 phase : {18, 20, 24}) {
        G().StageScriptPhase = phase;
        G().BackgroundScrollX = 640;
        UpdateBackgroundScroll();
        EXPECT_EQ(G().BackgroundScrollX, 640);
        EXPECT_EQ(G().BackgroundZoom, 4.0f);
    }
    // 23 pans back to 0 with the zoom held at 3.
    G().StageScriptPhase = 23;
    G().BackgroundScrollX = 1;
    // Two updates starting from 1 leave 0: the pan stops at 0 and does not go below it.
    UpdateBackgroundScroll();
    UpdateBackgroundScroll();
    EXPECT_EQ(G().BackgroundScrollX, 0);
    EXPECT_EQ(G().BackgroundZoom, 3.0f);
    // 21 and 22 move one step toward 320 from either side.
    G().StageScriptPhase = 21;
    G().BackgroundScrollX = 100;
    UpdateBackgroundScroll();
    EXPECT_EQ(G().BackgroundScrollX, 101);
    G().StageScriptPhase = 22;
    G().BackgroundScrollX = 500;
    UpdateBackgroundScroll();
    EXPECT_EQ(G().BackgroundScrollX, 499);
    G().BackgroundScrollX = 320;
    UpdateBackgroundScroll();
    EXPECT_EQ(G().BackgroundScrollX, 320);
    // 25 holds 3; 29 zooms out to 2 and stops there.
    G().StageScriptPhase = 25;
    UpdateBackgroundScroll();
    EXPECT_EQ(G().BackgroundZoom, 3.0f);
    G().StageScriptPhase = 29;
    // A thousand updates is more than enough to reach the floor. The zoom settles at 2 or less
    // than one step below it, never above.
    for (int i = 0; i < 1000; ++i) UpdateBackgroundScroll();
    EXPECT_LE(G().BackgroundZoom, 2.0f);
    EXPECT_GT(G().BackgroundZoom, 2.0f - 0.0025f);
}

// ---- parallax and shake ----

TEST_F(BackgroundTest, ParallaxFollowsThePlayerByTheStageZoom) {
    Stage(0, 4.0f);
    EXPECT_EQ(BackgroundParallax(), 0);
    g_PlayerState[0].x = 120.0f;
    // The parallax is (x - 320) / zoom: (120 - 320) / 4 = -50, and (520 - 320) / 4 = 50.
    EXPECT_EQ(BackgroundParallax(), -50);
    g_PlayerState[0].x = 520.0f;
    EXPECT_EQ(BackgroundParallax(), 50);
    Stage(4, 300.0f);
    g_PlayerState[0].x = 120.0f;
    // At zoom 300, -200 / 300 truncates toward zero.
    EXPECT_EQ(BackgroundParallax(), 0) << "200 / 300 truncates";
}

TEST_F(BackgroundTest, ShakeSwitchesSidesEveryThreeFramesAndShrinks) {
    // Right after the reset the shake timer is 0, and so is the shake.
    EXPECT_EQ(BackgroundShake(), 0);
    G().ScreenShakeTimer = 50;
    // The sign depends on the frame counter alone: frames 0 to 2 are positive, 3 to 5 negative,
    // and 6 positive again.
    const i32 expected[] = {16, 16, 16, -16, -16, -16, 16};
    for (int f = 0; f < 7; ++f) {
        G().FrameCounter = f;
        EXPECT_EQ(BackgroundShake(), expected[f]) << f;
    }
    // A smaller timer gives a smaller size: 50 gives 16, while 5 gives 1.
    G().ScreenShakeTimer = 5;
    G().FrameCounter = 0;
    EXPECT_EQ(BackgroundShake(), 1);
}

// ---- section pictures ----

TEST_F(BackgroundTest, VerticalPairFillsTheFieldFromTwoImages) {
    Stage(0, 4.0f);
    G().BackgroundSection = 1;
    G().BackgroundScrollY = 100;
    g_PlayerState[0].x = 120.0f;  // P = -50
    // With a scroll of 100 and P = -50, the top image is drawn at y = 100 from its rows 0 to 380.
    // The second image fills the top 100 rows from its rows 380 to 480. Both take columns 70 to
    // 470, which is 120 + P for a width of 400.
    const BackgroundPlan plan = BuildBackgroundPlan();
    ASSERT_GE(plan.blits.size(), 2u);
    EXPECT_EQ(plan.blits[0].surface, 0);
    EXPECT_EQ(plan.blits[0].x, 120);
    EXPECT_EQ(plan.blits[0].y, 100);
    EXPECT_TRUE(SameRect(plan.blits[0].source, Rect{70, 0, 470, 380}));
    EXPECT_EQ(plan.blits[1].surface, 1);
    EXPECT_EQ(plan.blits[1].y, 0);
    EXPECT_TRUE(SameRect(plan.blits[1].source, Rect{70, 380, 470, 480}));
}

TEST_F(BackgroundTest, SectionsChooseTheImagesOfEachStage) {
    struct Case {
        i32 stage, section, f, g;
    };
    // f and g are the surfaces of the first pair. Sections past a stage's last one keep its last
    // images: stage index 0 section 9 gives (2, 2), and stage index 4 section 12 gives (4, 4).
    const Case cases[] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 2, 1, 1}, {0, 3, 1, 2}, {0, 4, 2, 2}, {0, 9, 2, 2},
                          {1, 0, 0, 0}, {1, 1, 0, 1}, {1, 2, 1, 2}, {1, 3, 2, 2}, {1, 4, 2, 3}, {1, 5, 3, 3},
                          {1, 6, 0, 0}, {3, 7, 0, 0}, {4, 0, 0, 0}, {4, 1, 0, 1}, {4, 2, 1, 2}, {4, 3, 2, 2},
                          {4, 4, 2, 2}, {4, 5, 2, 3}, {4, 6, 3, 4}, {4, 7, 4, 4}, {4, 12, 4, 4}};
    for (const Case& c : cases) {
        Stage(c.stage, 4.0f);
        G().BackgroundSection = c.section;
        EXPECT_EQ(Pair(BuildBackgroundPlan()), std::make_pair(c.f, c.g)) << c.stage << "/" << c.section;
    }
}

TEST_F(BackgroundTest, HalvedScrollInStages2And5) {
    for (i32 stage : {1, 4}) {
        Stage(stage, 5.0f);
        G().BackgroundScrollY = 601;
        const BackgroundPlan plan = BuildBackgroundPlan();
        // The scroll is halved with truncation: 601 becomes 300.
        EXPECT_EQ(plan.blits[0].y, 300) << stage;
    }
}

TEST_F(BackgroundTest, Stage3StripHasALeftAndARightColumn) {
    Stage(2, 2.0f);
    // o is the scroll x plus the parallax. The left column is drawn from source columns 420 to
    // 640, which is 120 + o. The right column starts at x = 640 - o and is 180 wide, so the two
    // columns make 400.
    G().BackgroundScrollX = 300;  // o = 300
    G().BackgroundScrollY = 0;
    G().BackgroundSection = 31;
    BackgroundPlan plan = BuildBackgroundPlan();
    ASSERT_EQ(plan.blits.size(), 4u);
    EXPECT_EQ(Pair(plan), std::make_pair(0, 0));
    EXPECT_TRUE(SameRect(plan.blits[0].source, Rect{420, 0, 640, 480}));
    EXPECT_EQ(Pair(plan, 2), std::make_pair(2, 3));
    EXPECT_EQ(plan.blits[2].x, 340);
    EXPECT_TRUE(SameRect(plan.blits[2].source, Rect{0, 0, 180, 480}));

    // Far right: the right column starts left of the screen.
    G().BackgroundScrollX = 640;
    // P = (120 - 320) / 2 = -100. Scroll x values of 700 and 800 then give o = 600 and o = 700.
    g_PlayerState[0].x = 120.0f;  // P = -100 at zoom 2 -> o = 540
    G().BackgroundScrollX = 700;  // o = 600
    plan = BuildBackgroundPlan();
    EXPECT_EQ(plan.blits[2].x, 40);
    G().BackgroundScrollX = 800;  // o = 700
    plan = BuildBackgroundPlan();
    // At o = 700 the right column's x would be 640 - 700 = -60. It is held at 0, and the 60 hidden
    // pixels are taken off its source left edge.
    EXPECT_EQ(plan.blits[2].x, 0);
    EXPECT_EQ(plan.blits[2].source.left, 60);
    EXPECT_EQ(plan.blits[2].source.right, 580);

    // No pan: only the left column.
    g_PlayerState[0].x = 320.0f;
    G().BackgroundScrollX = 0;
    plan = BuildBackgroundPlan();
    // With o = 0 the right column has no width, so only the left pair is drawn.
    EXPECT_EQ(plan.blits.size(), 2u);

    struct Case {
        i32 section, lf, lg, rf, rg;
    };
    // Each case gives the left pair (lf, lg) and the right pair (rf, rg) for one section.
    const Case cases[] = {{40, 8, 6, 1, 1}, {41, 6, 7, 1, 1}, {44, 7, 7, 1, 1}, {50, 0, 8, 1, 1}, {51, 8, 8, 1, 1},
                          {30, 0, 0, 1, 2}, {32, 0, 0, 3, 3}, {33, 0, 0, 3, 4}, {34, 0, 0, 4, 5}, {35, 0, 0, 5, 5}};
    G().BackgroundScrollX = 300;
    for (const Case& c : cases) {
        G().BackgroundSection = c.section;
        plan = BuildBackgroundPlan();
        ASSERT_EQ(plan.blits.size(), 4u);
        EXPECT_EQ(Pair(plan), std::make_pair(c.lf, c.lg)) << c.section;
        EXPECT_EQ(Pair(plan, 2), std::make_pair(c.rf, c.rg)) << c.section;
    }
}

TEST_F(BackgroundTest, Stage4PanIsClampedAndTheFieldDarkensWithTheStreaks) {
    Stage(3, 10.0f);
    G().BackgroundScrollX = -500;
    BackgroundPlan plan = BuildBackgroundPlan();
    EXPECT_EQ(plan.blits[0].source.left, 0);
    G().BackgroundScrollX = 500;
    plan = BuildBackgroundPlan();
    // At zoom 10 the pan's source left edge is held between 0 and 240, whatever the scroll x.
    EXPECT_EQ(plan.blits[0].source.left, 240);
    ASSERT_TRUE(plan.overlay);
    // With StarCount at 0 the overlay is still drawn, but with alpha 0. The alpha rises with the
    // star count: 100 gives 75, and 200 gives 150.
    EXPECT_EQ(plan.overlayColour, 0x00C8C8C8u);
    G().StarCount = 200;
    plan = BuildBackgroundPlan();
    EXPECT_EQ(plan.overlayColour, (150u << 24) | 0xC8C8C8u);
    G().StarCount = 100;
    plan = BuildBackgroundPlan();
    EXPECT_EQ(plan.overlayColour >> 24, 75u);
}

// ---- overlays ----

TEST_F(BackgroundTest, Stage1FadesInFromBlackOver130Frames) {
    Stage(0, 4.0f);
    struct Case {
        i32 frame;
        u32 alpha;
    };
    // Black stays fully opaque up to frame 4 and has faded to 0 by frame 130. The overlay stays in
    // the plan, at alpha 0, until frame 499 and is gone from frame 500.
    for (const Case c : {Case{0, 255}, Case{4, 255}, Case{5, 245}, Case{129, 5}, Case{130, 0}, Case{499, 0}}) {
        G().FrameCounter = c.frame;
        const BackgroundPlan plan = BuildBackgroundPlan();
        ASSERT_TRUE(plan.overlay) << c.frame;
        EXPECT_EQ(plan.overlayColour >> 24, c.alpha) << c.frame;
        EXPECT_TRUE(SameRect(plan.overlaySource, kBlackOverlaySource));
    }
    G().FrameCounter = 500;
    EXPECT_FALSE(BuildBackgroundPlan().overlay);
}

TEST_F(BackgroundTest, Stage2DarkensInSections4And5ByScroll) {
    Stage(1, 5.0f);
    G().BackgroundSection = 3;
    EXPECT_FALSE(BuildBackgroundPlan().overlay);
    G().BackgroundSection = 4;
    struct Case {
        i32 scroll;
        u32 alpha;
    };
    // The alpha is 40 plus 40 for each full 240 of scroll. Section 5 holds the 160 that section 4
    // reaches at a scroll of 720.
    for (const Case c : {Case{0, 40}, Case{239, 40}, Case{240, 80}, Case{480, 120}, Case{720, 160}}) {
        G().BackgroundScrollY = c.scroll;
        const BackgroundPlan plan = BuildBackgroundPlan();
        EXPECT_EQ(plan.overlayColour >> 24, c.alpha) << c.scroll;
        EXPECT_TRUE(SameRect(plan.overlaySource, kStage2OverlaySource));
    }
    G().BackgroundSection = 5;
    G().BackgroundScrollY = 0;
    EXPECT_EQ(BuildBackgroundPlan().overlayColour >> 24, 160u);
}

TEST_F(BackgroundTest, Stage5DarkensSlowlyUpTo150) {
    Stage(4, 300.0f);
    G().FrameCounter = 0;
    // The alpha is 50 at the start, has risen to 150 by frame 8000, and stays there however long
    // the stage runs.
    EXPECT_EQ(BuildBackgroundPlan().overlayColour >> 24, 50u);
    G().FrameCounter = 8000;
    EXPECT_EQ(BuildBackgroundPlan().overlayColour >> 24, 150u);
    G().FrameCounter = 100000;
    EXPECT_EQ(BuildBackgroundPlan().overlayColour >> 24, 150u);
    EXPECT_TRUE(SameRect(BuildBackgroundPlan().overlaySource, kStage5OverlaySource));
}

TEST_F(BackgroundTest, Stage3Section34OverlayFallsIn15Steps) {
    // Across a section's scroll the alpha falls from 195 to 45. That is 150 over 15 steps, or 10
    // per step. Section 30 draws no overlay.
    EXPECT_EQ(Stage3Overlay(34, 0), (195u << 24) | 0xFFFFF0u);
    EXPECT_EQ(Stage3Overlay(34, 479) >> 24, 45u);
    EXPECT_EQ(Stage3Overlay(30, 100), 0u);
}

TEST_F(BackgroundTest, Stage3Section33DarkeningRisesToFullBlackWithoutWrapping) {
    EXPECT_EQ(Stage3Overlay(33, 240), 0u) << "nothing up to scroll 240";
    EXPECT_EQ(Stage3Overlay(33, 241), 0u) << "starts from clear";
    // The alpha stops at 255 and does not wrap around to a small value.
    EXPECT_EQ(Stage3Overlay(33, 479), 0xFF000000u) << "ends fully dark";
    u32 previous = 0;
    for (i32 y = 241; y < 480; ++y) {
        const u32 c = Stage3Overlay(33, y);
        EXPECT_EQ(c & 0xFFFFFFu, 0u);
        EXPECT_GE(c >> 24, previous >> 24) << "never falls back at " << y;
        // The colour stays black, and the alpha moves in steps of 12 apart from the final 255.
        EXPECT_EQ((c >> 24) % 12 == 0 || (c >> 24) == 255, true) << y;
        previous = c;
    }
    // The overlay is drawn from the plan in section 33 past the middle.
    Stage(2, 2.0f);
    G().BackgroundSection = 33;
    G().BackgroundScrollY = 400;
    // The overlay appears only past a scroll of 240, which is the middle of the 480 period.
    EXPECT_TRUE(BuildBackgroundPlan().overlay);
    G().BackgroundScrollY = 200;
    EXPECT_FALSE(BuildBackgroundPlan().overlay);
}

// ---- clouds ----

TEST_F(BackgroundTest, CloudPlanesBySection) {
    struct Case {
        i32 stage, section;
        std::vector<i32> planes;
    };
    // Order matters: in stage index 4 from section 5 on, plane 1 is listed before plane 0.
    const Case cases[] = {{0, 0, {0}}, {0, 1, {0, 1}}, {0, 3, {0}}, {0, 4, {}},     {0, 5, {0}},    {1, 3, {}},
                          {1, 4, {0}}, {1, 5, {0}},    {2, 0, {}},  {3, 0, {}},     {4, 0, {0}},    {4, 1, {0}},
                          {4, 2, {}},  {4, 3, {}},     {4, 4, {0}}, {4, 5, {1, 0}}, {4, 6, {1, 0}}, {4, 9, {1, 0}}};
    for (const Case& c : cases) {
        Stage(c.stage, 4.0f);
        G().BackgroundSection = c.section;
        std::vector<i32> planes;
        for (const CloudDraw& d : BuildBackgroundPlan().clouds) planes.push_back(d.plane);
        EXPECT_EQ(planes, c.planes) << c.stage << "/" << c.section;
    }
}

TEST_F(BackgroundTest, CloudOffsetsDriftScrollAndFollowThePlayer) {
    Stage(0, 4.0f);
    G().BackgroundSection = 1;
    G().FrameCounter = 960;
    G().BackgroundScrollY = 240;
    BackgroundPlan plan = BuildBackgroundPlan();
    ASSERT_EQ(plan.clouds.size(), 2u);
    EXPECT_FLOAT_EQ(plan.clouds[0].u, 0.25f);
    // v = 240 / 480, the scroll as a fraction of the field. Only plane 0 sets v.
    EXPECT_FLOAT_EQ(plan.clouds[0].v, 0.5f);
    EXPECT_TRUE(plan.clouds[0].setV);
    EXPECT_EQ(plan.clouds[0].y, 0.0f);
    EXPECT_FALSE(plan.clouds[1].setV) << "plane B keeps its V offset";
    EXPECT_EQ(plan.clouds[1].u, 0.0f);
    EXPECT_EQ(plan.clouds[1].y, -480.0f);

    g_PlayerState[0].x = 0.0f;  // (320 - 0) / 4 / 640 = 0.125
    plan = BuildBackgroundPlan();
    EXPECT_FLOAT_EQ(plan.clouds[0].u, 0.125f);
    // Both planes move by the same -0.125: plane 0 from 0.25 to 0.125, and plane 1 from 0 to
    // -0.125.
    EXPECT_FLOAT_EQ(plan.clouds[1].u, -0.125f);

    G().BackgroundSection = 3;
    G().BackgroundScrollY = 101;
    plan = BuildBackgroundPlan();
    EXPECT_EQ(plan.clouds[0].v, 0.0f);
    EXPECT_EQ(plan.clouds[0].y, -50.0f);

    Stage(4, 300.0f);
    g_PlayerState[0].x = 320.0f;
    G().BackgroundSection = 5;
    G().BackgroundScrollY = 400;
    G().FrameCounter = 1800;
    plan = BuildBackgroundPlan();
    ASSERT_EQ(plan.clouds.size(), 2u);
    // 1800 / 3600 = 0.5. Plane 1 comes first here.
    EXPECT_FLOAT_EQ(plan.clouds[0].u, 0.5f);  // B, period 3600
    EXPECT_EQ(plan.clouds[0].v, 0.0f);
    EXPECT_EQ(plan.clouds[0].y, 140.0f);
    // The remainder of 1800 divided by 960 is 840, and v is 400 / 960.
    EXPECT_FLOAT_EQ(plan.clouds[1].u, 840.0f / 960.0f);  // A, period 960
    EXPECT_FLOAT_EQ(plan.clouds[1].v, 400.0f / 960.0f);
}

// ---- camera ----

TEST(StageCamera, ReleasedOnceAndASecondReleaseDoesNothing) {
    // This runs outside the fixture. A release when no camera exists, and a second release, both
    // leave no camera.
    ReleaseStageCamera();
    EXPECT_FALSE(StageCameraExists());
    ReleaseStageCamera();
    EXPECT_FALSE(StageCameraExists());
}

}  // namespace
