// The attack patterns of stage index 4: firing frames, bullet and shell counts
// and headings per difficulty, the draws they make, the values they keep and
// the parts' own changes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/radians.h"
#include "engine/core/random.h"
#include "game/patterns/part_step.h"
#include "game/patterns/pattern_content.h"
#include "game/play/stage_random.h"
#include "game/shell/game_math.h"
#include "tests/game/enemy/enemy_fixture.h"

namespace {

using enemy_test::DrawsSince;
using enemy_test::EnemyFrameTest;
using enemy_test::TableKind;
using enemy_test::TablePart;

using enemy_test::StepPartOnce;
using enemy_test::VolleysUntil;
using Shot = enemy_test::Volley;

// Drives single parts of a stage-index-4 enemy through kSteps, one frame at a time. It checks
// which timers fire and how many bullets and shells each firing frame emits, along with their
// kinds, speeds and headings. It also counts the random draws made and checks side effects such as
// target markers, effects, hit shapes and timer wraps. Gun builds one enemy per case, and Step,
// Steps or Log then advance its part. Fresh clears the frame state and reruns SetUp, so each pass
// of a difficulty loop starts from the same seeds, player position and an empty ActionsStage5
// store.
constexpr StepPartFn kSteps = StepStageParts<RunPartActionStage5>;

// Fixes the stage index at 4, the player at (300, 420) and the three default hit shapes, and seeds
// the stage generator with 0 so stage draws repeat from case to case.
class Stage5PatternsTest : public EnemyFrameTest {
protected:
    // The base setup runs first, so the stage values set after it are the ones the steps see.
    void SetUp() override {
        EnemyFrameTest::SetUp();
        g_GameState.StageIndex = 4;
        g_PlayerState[0].x = 300.0f;
        g_PlayerState[0].y = 420.0f;
        DefaultHitShapes[0] = {5, 3, 0};
        DefaultHitShapes[1] = {0, 0, 5};
        DefaultHitShapes[2] = {0, 0, 12};
        // Seeding with 0 here lets a test replay a stage draw exactly, by reseeding with 0 and
        // drawing again, as the action 410 test does.
        StageRandomSeed(&g_StageRandomState, 0);
        // Empties the values the stage's actions keep between frames, such as the stored aims of
        // 413, 420 and 421.
        ActionsStage5().reset();
    }
    void TearDown() override {
        // Reset before the base teardown, so no kept aim survives into the next test.
        ActionsStage5().reset();
        EnemyFrameTest::TearDown();
    }
    // A part with the action on an enemy at (300, 200) facing down; `extra`
    // further root parts (no action) after it, `children` children under it.
    EnemyPart& Gun(i32 action, i32 extra = 0, i32 children = 0, f32 x = 300.0f, f32 y = 200.0f) {
        std::vector<PartSpec> parts;
        std::vector<i32> kids;
        // Children take indices 0..children-1, so the gun lands at index `children` and its kid
        // list names them in order.
        for (i32 c = 0; c < children; ++c) {
            parts.push_back(TablePart(0, 0, 0));
            kids.push_back(c);
        }
        parts.push_back(TablePart(101, 0, 0, kids));
        // The gun is always the first root; extra roots follow at children+1+r. For example,
        // Gun(414, 2) puts the gun at 0 and the extra roots at 1 and 2, which Part(2) then
        // reaches.
        std::vector<i32> roots = {children};
        for (i32 r = 0; r < extra; ++r) {
            parts.push_back(TablePart(0, 0, 0));
            roots.push_back(children + 1 + r);
        }
        // kHalfPi is the facing the tests treat as straight down, toward the player's larger y.
        enemy_ = Build(TableKind(parts, roots), x, y, kHalfPi);
        part_ = &Part(children);
        // The action is set on the built part itself, after Build, so each test picks it freely.
        part_->action = action;
        return *part_;
    }
    // enemy_ indexes g_EnemyList and is only meaningful after Gun or a direct Build.
    Enemy& Owner() { return g_EnemyList[static_cast<std::size_t>(enemy_)]; }
    // One frame of the part at the difficulty; what it fired.
    Shot Step(i32 difficulty) { return StepPartOnce(kSteps, difficulty, enemy_, part_); }
    // Drops what fired. From a fresh part, Steps(d, 699) leaves the timer at 699, so the next Step
    // is frame 700.
    void Steps(i32 difficulty, i32 n) {
        for (i32 i = 0; i < n; ++i) Step(difficulty);
    }
    // Every frame that fired while the timer runs up to `last`.
    std::vector<Shot> Log(i32 difficulty, i32 last) { return VolleysUntil(kSteps, difficulty, enemy_, part_, last); }
    // The first Shot of each frame in `log` as a list of timers.
    static std::vector<i32> Timers(const std::vector<Shot>& log) {
        std::vector<i32> t;
        for (const Shot& s : log) t.push_back(s.t);
        return t;
    }
    // Gives a loop pass the state of a new test; Gun must be called again afterwards, since part_
    // still names the old build.
    void Fresh() {
        enemy_test::ResetEnemyFrameState();
        SetUp();
    }
    // Set by Gun, or by hand when a test builds its own kind, as the action 201 test does.
    i32 enemy_ = 0;
    EnemyPart* part_ = nullptr;
};

// ---- The fortress ----

TEST_F(Stage5PatternsTest, Action200MarksAtTimer100AndFiresRocketsInItsWindows) {
    // Timers of the first three rockets per difficulty, all after the mark made at 100.
    const std::vector<i32> first[3] = {{360, 380, 400}, {280, 300, 320}, {260, 280, 300}};
    for (i32 d = 0; d < 3; ++d) {
        SCOPED_TRACE(testing::Message() << "difficulty " << d);
        Fresh();
        Gun(200);
        // The owner starts inactive, so the test sees action 200 set it to 1 by frame 100.
        Owner().active = 0;
        Steps(d, 100);
        EXPECT_EQ(Owner().active, 1);
        EXPECT_EQ(g_TargetMarkerList.size(), 1u);
        // Log continues from timer 100 up to 420 and keeps only the firing frames.
        const auto log = Log(d, 420);
        EXPECT_EQ(Timers(log), first[d]);
        for (const Shot& s : log) EXPECT_EQ(s.shells, 1);
        const EnemyShell& rocket = g_EnemyShellList.back();
        EXPECT_EQ(rocket.kind, 1200);
        EXPECT_EQ(rocket.hp, 9999);
        // The speed is drawn, so only its range of 4 to 7 is checked.
        EXPECT_GE(rocket.speed, 4.0f);
        EXPECT_LE(rocket.speed, 7.0f);
        EXPECT_EQ(g_EffectList.size(), 3u * 13u);  // 8 of kind 9 and 5 of kind 10 each
    }
}

TEST_F(Stage5PatternsTest, Action201ShellGroupsAndBulletsOnceTheMainGunIsGone) {
    // Shots read {timer, bullets, shells}. For example, difficulty 1 fires four shells at each of
    // 900, 950, 1100 and 1150.
    const std::vector<Shot> groups[3] = {
        {{1100, 0, 2}, {1150, 0, 2}},
        {{900, 0, 4}, {950, 0, 4}, {1100, 0, 4}, {1150, 0, 4}},
        {{900, 0, 4}, {940, 0, 4}, {980, 0, 4}, {1100, 0, 4}, {1140, 0, 4}, {1180, 0, 4}},
    };
    for (i32 d = 0; d < 3; ++d) {
        SCOPED_TRACE(testing::Message() << "difficulty " << d);
        Fresh();
        // Root 0 stands in for the main gun; the core is root 1.
        enemy_ = Build(TableKind({TablePart(1203, 0, 0), TablePart(1201, 0, 0)}, {0, 1}), 300, 200, kHalfPi);
        part_ = &Part(1);
        part_->action = 201;
        // No marker up to 699; frame 700 adds one and sets the core's hit half-height.
        Steps(d, 699);
        EXPECT_TRUE(g_TargetMarkerList.empty());
        Step(d);  // 700
        EXPECT_EQ(g_TargetMarkerList.size(), 1u);
        EXPECT_FLOAT_EQ(part_->hitShape.halfHeight, 65.0f);
        // Continues from 700; the shell groups all fall before 1200.
        EXPECT_EQ(Log(d, 1199), groups[d]);
        // The main gun destroyed: pairs of bullets at t mod 40 = 0, 2, .., 8.
        Part(0).state = -1;
        // The timer is set to 1198 so the log covers 1199..1210. 1210 mod 40 is 10, past the last
        // pair frame at 8, so five frames fire. On HARD each frame fires 2 × 4 = 8 bullets.
        part_->timer = 1198;
        const i32 pairs[3] = {1, 2, 4};
        EXPECT_EQ(Log(d, 1210), (std::vector<Shot>{{1200, 2 * pairs[d], 0},
                                                   {1202, 2 * pairs[d], 0},
                                                   {1204, 2 * pairs[d], 0},
                                                   {1206, 2 * pairs[d], 0},
                                                   {1208, 2 * pairs[d], 0}}));
    }
}

TEST_F(Stage5PatternsTest, Action202AlternatesItsVolleys) {
    for (i32 d = 0; d < 3; ++d) {
        SCOPED_TRACE(testing::Message() << "difficulty " << d);
        Fresh();
        Gun(202);
        // From a fresh part, frames fire every 5 from 150 through 170.
        EXPECT_EQ(Timers(Log(d, 170)), (std::vector<i32>{150, 155, 160, 165, 170}));
        Fresh();
        // A timer of 149 makes the next step frame 150.
        Gun(202).timer = 149;
        Step(d);  // 150: volley B, speed 2.5
        ASSERT_EQ(g_EnemyBulletList.size(), 5u);
        for (const EnemyBullet& b : g_EnemyBulletList) EXPECT_FLOAT_EQ(b.speed, 2.5f);
        part_->timer = 299;
        // Reseeding with 8 lets DrawsSince count the five draws of volley A alone.
        RandomSeed(8);
        Step(d);  // 300: volley A
        // Volley A's speed depends on difficulty: 2.0 on EASY, 2.5 otherwise.
        EXPECT_FLOAT_EQ(g_EnemyBulletList.back().speed, d == 0 ? 2.0f : 2.5f);
        EXPECT_EQ(DrawsSince(8), 5);
        // The muzzle turns with each bullet: 20 pixels along its heading.
        const EnemyBullet& b = g_EnemyBulletList.back();
        // The muzzle offset follows each bullet's own heading, so the position is checked against
        // that heading rather than the facing.
        EXPECT_NEAR(b.x, 300.0f + 20.0f * std::cos(b.heading), 1e-3);
        EXPECT_NEAR(b.y, 200.0f + 20.0f * std::sin(b.heading), 1e-3);
    }
}

// ---- Small enemies ----

TEST_F(Stage5PatternsTest, Action401FiresFiveFansAtThePlayer) {
    // The spacing between fans shrinks with difficulty: 180 on EASY, 150 on NORMAL, 120 on HARD.
    // HARD also gets a third fan at 310 and 15 bullets per fan.
    const std::vector<Shot> want[3] = {
        {{100, 13, 0}, {280, 13, 0}}, {{80, 13, 0}, {230, 13, 0}}, {{70, 15, 0}, {190, 15, 0}, {310, 15, 0}}};
    for (i32 d = 0; d < 3; ++d) {
        SCOPED_TRACE(testing::Message() << "difficulty " << d);
        Fresh();
        Gun(401);
        EXPECT_EQ(Log(d, 320), want[d]);
    }
    // EASY's fans: the aim (straight down), -+0.02, then -+1.2 with two bullets.
    Fresh();
    // A timer of 99 makes the step frame 100, EASY's first fan.
    Gun(401).timer = 99;
    Step(0);
    ASSERT_EQ(g_EnemyBulletList.size(), 13u);
    const f32 headings[13] = {kHalfPi,         kHalfPi,         kHalfPi,         kHalfPi - 0.02f, kHalfPi - 0.02f,
                              kHalfPi - 0.02f, kHalfPi + 0.02f, kHalfPi + 0.02f, kHalfPi + 0.02f, kHalfPi - 1.2f,
                              kHalfPi - 1.2f,  kHalfPi + 1.2f,  kHalfPi + 1.2f};
    // The three-bullet fans step down 3, 2.8, 2.6; the two-bullet fans at ±1.2 use 3 and 2.5.
    const f32 speeds[13] = {3, 2.8f, 2.6f, 3, 2.8f, 2.6f, 3, 2.8f, 2.6f, 3, 2.5f, 3, 2.5f};
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_NEAR(g_EnemyBulletList[i].heading, headings[i], 1e-5) << i;
        EXPECT_FLOAT_EQ(g_EnemyBulletList[i].speed, speeds[i]) << i;
        EXPECT_FLOAT_EQ(g_EnemyBulletList[i].y, 216.0f) << i;  // the nose, 16 ahead
    }
    // Inactive or outside the field: nothing.
    Fresh();
    Gun(401).timer = 99;
    // Same frame, owner inactive: the gate is on the enemy, not the part.
    Owner().active = 0;
    EXPECT_EQ(Step(0).bullets, 0);
    Fresh();
    // x = 560 puts the enemy outside the field, so frame 100 fires nothing.
    Gun(401, 0, 0, 560.0f).timer = 99;
    EXPECT_EQ(Step(0).bullets, 0);
}

TEST_F(Stage5PatternsTest, Action402ShellsBackwardAndFans) {
    // A frame can fire both, as NORMAL's {380, 10, 1} shows; shell and fan timers run on separate
    // beats.
    const std::vector<Shot> want[3] = {
        {{60, 0, 1}, {80, 6, 0}, {180, 0, 1}, {230, 6, 0}, {300, 0, 1}, {380, 6, 0}},
        {{60, 0, 1}, {80, 10, 0}, {140, 0, 1}, {220, 0, 1}, {230, 10, 0}, {300, 0, 1}, {380, 10, 1}},
        {{50, 0, 1}, {80, 21, 0}, {120, 0, 1}, {190, 0, 1}, {230, 21, 0}, {260, 0, 1}, {330, 0, 1}, {380, 21, 0}},
    };
    for (i32 d = 0; d < 3; ++d) {
        SCOPED_TRACE(testing::Message() << "difficulty " << d);
        Fresh();
        Gun(402);
        EXPECT_EQ(Log(d, 380), want[d]);
        // Checked on the last shell of the log; every difficulty gives the same kind, speed and
        // headings.
        const EnemyShell& s = g_EnemyShellList.back();
        EXPECT_EQ(s.kind, 401);
        EXPECT_FLOAT_EQ(s.speed, -5.0f);
        EXPECT_FLOAT_EQ(s.heading, kHalfPi + kPi);
        EXPECT_FLOAT_EQ(s.angle, kHalfPi + kPi);
    }
}

TEST_F(Stage5PatternsTest, Action405SpraysShellsOnRandomHeadings) {
    const std::vector<i32> want[3] = {{90, 95, 100}, {80, 85, 90, 95, 100}, {80, 84, 88, 92, 96, 100}};
    // Draws per shell. HARD's six shells make 2 × 6 = 12 draws.
    const i32 draws[3] = {1, 1, 2};
    for (i32 d = 0; d < 3; ++d) {
        SCOPED_TRACE(testing::Message() << "difficulty " << d);
        Fresh();
        Gun(405);
        RandomSeed(2);
        EXPECT_EQ(Timers(Log(d, 200)), want[d]);
        EXPECT_EQ(DrawsSince(2), draws[d] * static_cast<i32>(want[d].size()));
        const EnemyShell& s = g_EnemyShellList.back();
        EXPECT_EQ(s.kind, 410);
        EXPECT_FLOAT_EQ(s.angle, 1.5708f);
        // The speed is checked on EASY and NORMAL only.
        if (d < 2) {
            EXPECT_FLOAT_EQ(s.speed, -4.0f);
        }
        EXPECT_GE(s.heading, -2.0f);
        EXPECT_LE(s.heading, 2.0f);
    }
}

TEST_F(Stage5PatternsTest, Action406TurnsAlwaysAndFiresInItsWindow) {
    // Firing frames within one period; HARD's shorter period holds 16.
    const i32 perPeriod[3] = {6, 6, 16};
    const i32 period[3] = {160, 120, 120};
    for (i32 d = 0; d < 3; ++d) {
        SCOPED_TRACE(testing::Message() << "difficulty " << d);
        Fresh();
        Gun(406);
        // With the player right of the enemy, the part's angle falls from kHalfPi below 0 within
        // one period.
        g_PlayerState[0].x = 400.0f;  // to the right: the part turns
        const auto log = Log(d, period[d]);
        EXPECT_EQ(static_cast<i32>(log.size()), perPeriod[d]);
        EXPECT_LT(part_->angle, 0.0f);  // toward smaller angles: from down toward the right
        // Outside the field it still turns.
        Fresh();
        // Outside the field with the player to the left, the angle rises above 0 while nothing
        // fires.
        Gun(406, 0, 0, 560.0f);
        g_PlayerState[0].x = 100.0f;
        EXPECT_EQ(Log(d, period[d]).size(), 0u);
        EXPECT_GT(part_->angle, 0.0f);
    }
}

// ---- The gate boss and the mid-boss ----

TEST_F(Stage5PatternsTest, Action410DropsShellsFromAboveTheField) {
    struct Case {
        i32 t;
        bool sound;
    };
    for (i32 d = 0; d < 3; ++d) {
        SCOPED_TRACE(testing::Message() << "difficulty " << d);
        Fresh();
        Gun(410);
        // One firing frame every 10, 8 or 5 frames, so 40 frames give 4, 5 or 8 firing frames.
        const i32 every[3] = {10, 8, 5};
        const auto log = Log(d, 40);
        EXPECT_EQ(static_cast<i32>(log.size()), 40 / every[d]);
    }
    // A draw of the engine's generator, then one of the stage's.
    Fresh();
    // A timer of 9 makes the step frame 10, EASY's first drop.
    Gun(410).timer = 9;
    RandomSeed(6);
    StageRandomSeed(&g_StageRandomState, 0);
    Step(0);
    ASSERT_EQ(g_EnemyShellList.size(), 1u);
    // Both generators are reseeded to their earlier states and drawn in the action's order: the
    // speed from the engine's generator, then x from the stage's.
    RandomSeed(6);
    StageRandomSeed(&g_StageRandomState, 0);
    const f32 speed = 3.0f + RandomFloat(0.0f, 5.0f);
    const f32 x = static_cast<f32>(120 + static_cast<i32>(StageRandomBelow(&g_StageRandomState, 400)));
    const EnemyShell& s = g_EnemyShellList[0];
    EXPECT_FLOAT_EQ(s.speed, speed);
    EXPECT_FLOAT_EQ(s.x, x);
    EXPECT_FLOAT_EQ(s.y, -100.0f);
    EXPECT_EQ(s.kind, 402);
    EXPECT_EQ(s.hp, 200);
    EXPECT_FLOAT_EQ(s.heading, kHalfPi);  // the parent's angle
}

TEST_F(Stage5PatternsTest, Action411VolleysOnTheEnemysAge) {
    // This action keys on the owner's age, not the part timer, so age is set directly before each
    // step.
    Gun(411);
    Owner().age = 400;
    EXPECT_EQ(Step(0).bullets, 5);
    // EASY at age 400 fires five bullets with speeds 4.0, 3.9, 3.8, 3.7, 3.6.
    for (i32 i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(g_EnemyBulletList[static_cast<std::size_t>(i)].speed, 4.0f - 0.1f * i);
    Owner().age = 401;
    // Age 401 misses the beat.
    EXPECT_EQ(Step(0).bullets, 0);
    Fresh();
    Gun(411);
    Owner().age = 200;
    // HARD at ages 200 and 300 fires twelve bullets, with the last one's heading on opposite sides
    // of the facing.
    EXPECT_EQ(Step(2).bullets, 12);
    EXPECT_FLOAT_EQ(g_EnemyBulletList.back().heading, kHalfPi + 0.2f);
    Owner().age = 300;
    EXPECT_EQ(Step(2).bullets, 12);
    EXPECT_FLOAT_EQ(g_EnemyBulletList.back().heading, kHalfPi - 0.2f);
    Owner().age = 350;
    EXPECT_EQ(Step(1).bullets, 12);
    // Outside the field the beat is missed.
    Fresh();
    // y = -40 is above the field.
    Gun(411, 0, 0, 300.0f, -40.0f);
    Owner().age = 400;
    EXPECT_EQ(Step(0).bullets, 0);
}

TEST_F(Stage5PatternsTest, Action412ScattersShellsUpwardInItsWindow) {
    Gun(412);
    // Timer 299 makes the step frame 300, which is outside the window.
    part_->timer = 299;
    EXPECT_EQ(Step(0).shells, 0);  // 300 is not above 300
    part_->timer = 599;
    EXPECT_EQ(Step(0).shells, 1);  // 600
    part_->timer = 649;
    EXPECT_EQ(Step(0).shells, 1);  // 650, the window's last frame
    // Timer 654 makes the step frame 655, past the window that ends at 650.
    part_->timer = 654;
    EXPECT_EQ(Step(0).shells, 0);
    const EnemyShell& s = g_EnemyShellList.back();
    EXPECT_EQ(s.kind, 407);
    EXPECT_FLOAT_EQ(s.angle, 1.5708f);
    // The heading lies within ±2.0944 of -1.5708.
    EXPECT_GE(s.heading, -2.0944f - 1.5708f);
    EXPECT_LE(s.heading, 2.0944f - 1.5708f);
}

// The stored aim of 413 is taken at t mod 180 = 100 and kept, shared by
// every part of one difficulty, until the stage's next load sets it back.
TEST_F(Stage5PatternsTest, Action413SweepsFromItsStoredAim) {
    Gun(413);
    g_PlayerState[0].x = 500.0f;  // off to the side
    // Timer 99 makes the step frame 100, where the aim is taken.
    part_->timer = 99;
    Step(0);  // 100: the aim is taken, the fan fires
    ASSERT_EQ(g_EnemyBulletList.size(), 5u);
    // The centre of the five-bullet fan carries the aim.
    const f32 aim = g_EnemyBulletList[2].heading;
    EXPECT_NEAR(aim, std::atan2(420.0 - 216.0, 500.0 - 300.0), 1e-5);  // from the nose
    // The fan spans ±1.5 about the aim.
    EXPECT_NEAR(g_EnemyBulletList[0].heading, aim - 1.5f, 1e-5);
    g_PlayerState[0].x = 100.0f;  // the aim is not taken again
    // By 170 the sweep has turned 7 radians, 70 frames at 0.1 each; bullet 4 then sits at aim + 7
    // + 1.5.
    part_->timer = 169;
    Step(0);  // 170: turned 7 radians on
    EXPECT_NEAR(g_EnemyBulletList.back().heading, aim + 7.0f + 1.5f, 1e-4);
    // Another part under EASY starting inside a window uses the same aim.
    Gun(413).timer = 109;
    Step(0);
    // size() - 3 is the centre of the last five-bullet fan.
    EXPECT_NEAR(g_EnemyBulletList[g_EnemyBulletList.size() - 3].heading, aim + 1.0f, 1e-4);
    // Each difficulty keeps its own; the stage load sets all back to 0.
    Step(1);
    ActionsStage5().reset();
    Gun(413).timer = 109;
    Step(0);
    // After the reset, EASY's aim is 0, so the centre at 110 is 0 + 1.0.
    EXPECT_NEAR(g_EnemyBulletList[g_EnemyBulletList.size() - 3].heading, 1.0f, 1e-5);
}

TEST_F(Stage5PatternsTest, Action414StreamsScatterOnceAWingIsLost) {
    const std::vector<i32> want[3] = {
        {30, 35, 40, 45, 60}, {30, 33, 36, 39, 42, 45, 48, 60}, {21, 24, 27, 42, 45, 48, 51, 54, 57, 60}};
    for (i32 d = 0; d < 3; ++d) {
        SCOPED_TRACE(testing::Message() << "difficulty " << d);
        Fresh();
        // Two extra roots: the gun is at 0 and the wings at 1 and 2.
        Gun(414, 2);
        RandomSeed(4);
        const auto log = Log(d, 60);
        EXPECT_EQ(Timers(log), want[d]);
        // Wings whole: one draw (two on HARD) per stream.
        EXPECT_EQ(DrawsSince(4), static_cast<i32>(log.size()) * (d == 2 ? 2 : 1));
        if (d < 2) {
            // With both wings whole, EASY and NORMAL streams go straight down.
            for (const EnemyBullet& b : g_EnemyBulletList) EXPECT_FLOAT_EQ(b.heading, kHalfPi);
        }
        // A wing lost: one more draw, the stream within 1 of the facing.
        Part(2).state = -1;
        // Timer 89 makes the step frame 90; the list is cleared so index 0 is the new stream's
        // first bullet.
        part_->timer = 89;
        RandomSeed(4);
        g_EnemyBulletList.clear();
        Step(d);  // 90
        EXPECT_EQ(DrawsSince(4), d == 2 ? 3 : 2);
        EXPECT_NE(g_EnemyBulletList[0].heading, kHalfPi);
        EXPECT_NEAR(g_EnemyBulletList[0].heading, kHalfPi, 1.0f);
    }
}

TEST_F(Stage5PatternsTest, Action415LaysHeavyShells) {
    Gun(415);
    // EASY lays one shell every 300 frames.
    EXPECT_EQ(Log(0, 600), (std::vector<Shot>{{300, 0, 1}, {600, 0, 1}}));
    Fresh();
    Gun(415);
    EXPECT_EQ(Log(2, 300), (std::vector<Shot>{{300, 0, 2}}));
    // HARD lays two shells, 100 to either side of the enemy's x of 300.
    EXPECT_FLOAT_EQ(g_EnemyShellList[0].x, 200.0f);
    EXPECT_FLOAT_EQ(g_EnemyShellList[1].x, 400.0f);
    EXPECT_FLOAT_EQ(g_EnemyShellList[1].speed, -4.0f);
    EXPECT_EQ(g_EnemyShellList[1].hp, 500);
}

TEST_F(Stage5PatternsTest, Action416SpinsItsStarOnlyLateInTheMidBossesStar) {
    Gun(416);
    // Fires only while the owner's state is 413 and its age is above 1000.
    Owner().state = 413;
    Owner().age = 1000;
    part_->timer = 309;
    EXPECT_EQ(Step(0).bullets, 0);  // age not above 1000
    Owner().age = 1001;
    part_->timer = 309;
    EXPECT_EQ(Step(0).bullets, 4);  // 310: odd cycle, m = 10
    // Headings step by -1.5708 from 0.55: 0.55 - 1.5708 = -1.0208, and so on. Even cycles start at
    // -0.45 and step by +1.5708.
    const f32 want[4] = {0.55f, -1.0208f, -2.5916f, -4.1624f};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(g_EnemyBulletList[i].heading, kHalfPi + want[i], 1e-4) << i;
    EXPECT_EQ(g_EnemyBulletList[0].kind, 401);
    g_EnemyBulletList.clear();
    part_->timer = 9;
    Step(0);  // 10: even cycle
    const f32 even[4] = {-0.45f, 1.1208f, 2.6916f, 4.2624f};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(g_EnemyBulletList[i].heading, kHalfPi + even[i], 1e-4) << i;
    // 210 mod 300 is 210, inside the last 100 frames of the cycle.
    part_->timer = 209;
    EXPECT_EQ(Step(0).bullets, 0);  // the last 100 frames of each 300
    // In state 414 the star does not fire.
    Owner().state = 414;
    part_->timer = 309;
    EXPECT_EQ(Step(1).bullets, 0);
}

TEST_F(Stage5PatternsTest, Actions417And418ThrowShellsToTheirSidesAndFanOnHard) {
    for (const i32 action : {417, 418}) {
        SCOPED_TRACE(testing::Message() << "action " << action);
        Fresh();
        Gun(action);
        Owner().state = 413;
        Owner().age = 1001;
        // EASY throws one shell every 10 frames from 500 through 550.
        EXPECT_EQ(Timers(Log(0, 600)), (std::vector<i32>{500, 510, 520, 530, 540, 550}));
        const EnemyShell& s = g_EnemyShellList.back();
        EXPECT_EQ(s.kind, action == 417 ? 408 : 409);
        // 417 throws to kHalfPi - 1.5708 and 418 to kHalfPi + 1.5708, with mirrored ranges of
        // -0.4..1.4 and -1.4..0.4.
        const f32 base = action == 417 ? kHalfPi - 1.5708f : kHalfPi + 1.5708f;
        EXPECT_GE(s.heading, base + (action == 417 ? -0.4f : -1.4f));
        EXPECT_LE(s.heading, base + (action == 417 ? 1.4f : 0.4f));
        // HARD: the aimed fan at 350, the first shell at 501.
        Fresh();
        Gun(action);
        Owner().state = 413;
        Owner().age = 1001;
        const auto hard = Log(2, 501);
        EXPECT_EQ(hard.front(), (Shot{50, 5, 0}));
        EXPECT_EQ(hard.back(), (Shot{501, 0, 1}));
        // Only one aimed fan falls at 350 within the log.
        EXPECT_EQ(std::count(hard.begin(), hard.end(), Shot{350, 5, 0}), 1);
    }
}

// 420 and 421 sweep their fans apart from the same aim.
TEST_F(Stage5PatternsTest, Actions420And421SweepMirroredFans) {
    // 420 runs first; its five bullets are indices 0..4, and the centre carries the aim.
    Gun(420).timer = 99;
    Step(0);  // 100: the aim is taken
    ASSERT_EQ(g_EnemyBulletList.size(), 5u);
    const f32 aim420 = g_EnemyBulletList[2].heading;
    // 420's fan is tight: ±0.05 about the aim.
    EXPECT_NEAR(g_EnemyBulletList[0].heading, aim420 - 0.05f, 1e-5);
    Gun(421).timer = 99;
    Step(0);
    // 421's fan follows at indices 5..9, so index 7 is its centre.
    const f32 aim421 = g_EnemyBulletList[7].heading;
    part_->timer = 109;
    Step(0);
    EXPECT_NEAR(g_EnemyBulletList.back().heading, aim421 - 1.0f + 0.1f, 1e-4);  // aim - sweep + 2 d
    // EASY fires every 10 in 100..179; HARD every 3 in 80..199 of 200.
    Fresh();
    Gun(420);
    // EASY fires at 100, 110, .., 170: eight frames.
    EXPECT_EQ(Log(0, 180).size(), 8u);
    Fresh();
    Gun(420);
    // HARD fires on 120 / 3 = 40 frames in 80..199.
    EXPECT_EQ(Log(2, 200).size(), 40u);
}

// Under HARD the window's first firing frame takes the aim.
TEST_F(Stage5PatternsTest, HardWingFansAimAtTheStartOfTheirWindow) {
    // Timer 80 makes the step frame 81, the first firing frame of HARD's window.
    Gun(420).timer = 80;
    g_PlayerState[0].x = 500.0f;
    Step(2);  // 81
    const f32 centre = g_EnemyBulletList[2].heading;
    // The muzzle offset (-20, -50) is rotated by the facing before the aim is taken from it.
    f32 muzzle[2] = {-20.0f, -50.0f};
    RotateVector2(muzzle, kHalfPi);
    const f64 aim = std::atan2(420.0 - (200.0 + muzzle[1]), 500.0 - (300.0 + muzzle[0]));
    EXPECT_NEAR(centre, aim + 0.125f, 1e-4);
}

// ---- The carrier ----

TEST_F(Stage5PatternsTest, Action430FiresInTheUpperFieldOnly) {
    // Firing frames per period; the period shortens and the count grows with difficulty.
    const i32 perPeriod[3] = {11, 16, 21};
    const i32 period[3] = {240, 200, 150};
    for (i32 d = 0; d < 3; ++d) {
        SCOPED_TRACE(testing::Message() << "difficulty " << d);
        Fresh();
        Gun(430);
        EXPECT_EQ(static_cast<i32>(Log(d, period[d]).size()), perPeriod[d]);
        Fresh();
        // y = 290 puts the enemy in the lower field, where it does not fire.
        Gun(430, 0, 0, 300.0f, 290.0f);
        g_PlayerState[0].x = 100.0f;
        EXPECT_TRUE(Log(d, 240).empty());
        EXPECT_GT(part_->angle, 0.0f);  // it still turns toward the player
    }
}

TEST_F(Stage5PatternsTest, Action431StringsTurnTheirArms) {
    // Timer 19 makes the step frame 20.
    Gun(431).timer = 19;
    Step(0);  // 20: phase A, three arms of three
    ASSERT_EQ(g_EnemyBulletList.size(), 9u);
    // Within each arm the speed drops by 0.02 per bullet, and each arm starts 0.04 below the last:
    // 2, then 1.96, then 1.92.
    const f32 speeds[9] = {2, 1.98f, 1.96f, 1.96f, 1.94f, 1.92f, 1.92f, 1.9f, 1.88f};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(g_EnemyBulletList[i].speed, speeds[i], 1e-5) << i;
    // Phase A strings turn -0.015 per bullet, and each bullet's rotation is the first bullet's
    // heading.
    EXPECT_NEAR(g_EnemyBulletList[1].heading, g_EnemyBulletList[0].heading - 0.015f, 1e-5);
    EXPECT_FLOAT_EQ(g_EnemyBulletList[1].rotation, g_EnemyBulletList[0].heading);
    Fresh();
    Gun(431).timer = 14;
    Step(2);  // 15 on HARD: five arms of four
    ASSERT_EQ(g_EnemyBulletList.size(), 20u);
    // Only the first eight of HARD's twenty speeds are checked.
    const f32 hard[8] = {2, 1.98f, 1.96f, 3, 3, 2.98f, 2.96f, 3};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(g_EnemyBulletList[i].speed, hard[i], 1e-5) << i;
    // Phase B strings turn the other way; from 600 on nothing.
    Fresh();
    // Timer 209 makes the step frame 210, in phase B.
    Gun(431).timer = 209;
    Step(0);
    EXPECT_NEAR(g_EnemyBulletList[1].heading, g_EnemyBulletList[0].heading + 0.015f, 1e-5);
    // The log from 600 to 900 is empty.
    part_->timer = 599;
    EXPECT_EQ(Log(0, 900).size(), 0u);
}

// ---- The craft ----

TEST_F(Stage5PatternsTest, Action435ShellPairsAndBursts) {
    // Timer 139 makes the step frame 140: a shell pair on HARD.
    Gun(435).timer = 139;
    EXPECT_EQ(Step(2), (Shot{140, 0, 2}));
    part_->timer = 159;
    EXPECT_EQ(Step(2), (Shot{160, 0, 2}));
    // The pair goes to ±2 about the facing.
    EXPECT_FLOAT_EQ(g_EnemyShellList[0].heading, kHalfPi - 2.0f);
    EXPECT_FLOAT_EQ(g_EnemyShellList[1].heading, kHalfPi + 2.0f);
    // The bursts are five bullets: speed 3 at 80 and 6 at 110.
    part_->timer = 79;
    EXPECT_EQ(Step(2), (Shot{80, 5, 0}));
    EXPECT_FLOAT_EQ(g_EnemyBulletList.back().speed, 3.0f);
    part_->timer = 109;
    Step(2);
    EXPECT_FLOAT_EQ(g_EnemyBulletList.back().speed, 6.0f);
    Fresh();
    Gun(435);
    // EASY fires a three-bullet burst at 140, 145, 150 and one shell pair at 180.
    EXPECT_EQ(Log(0, 200), (std::vector<Shot>{{140, 3, 0}, {145, 3, 0}, {150, 3, 0}, {180, 0, 2}}));
}

TEST_F(Stage5PatternsTest, Action436AimsItsBurst) {
    Gun(436);
    // EASY fires three aimed bursts of three bullets, five frames apart.
    EXPECT_EQ(Log(0, 100), (std::vector<Shot>{{50, 3, 0}, {55, 3, 0}, {60, 3, 0}}));
    Fresh();
    Gun(436);
    g_PlayerState[0].x = 400.0f;
    const auto hard = Log(2, 100);
    // HARD fires seven frames by 100, the first with seven bullets.
    EXPECT_EQ(hard.size(), 7u);
    EXPECT_EQ(hard[0], (Shot{40, 7, 0}));
    // Bullet 1 carries the aim (offset 0); the aim is taken from 40 ahead of the enemy at (300,
    // 200).
    const f32 aim = g_EnemyBulletList[1].heading;
    EXPECT_NEAR(aim, std::atan2(420.0 - 240.0, 400.0 - 300.0), 1e-5);
    const f32 offsets[7] = {-0.05f, 0, 0.05f, 0.8f, 1.2f, -0.8f, -1.2f};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(g_EnemyBulletList[i].heading, aim + offsets[i], 1e-5) << i;
}

// ---- The wheel ----

TEST_F(Stage5PatternsTest, Action480OpensAfterItsLampIsDestroyed) {
    // One child: the lamp is at 0 and the gun at 1. Timer 1998 makes the step frame 1999, which
    // wraps the timer to -1.
    Gun(480, 0, 1).timer = 1998;
    Step(0);  // 1999 wraps
    EXPECT_EQ(part_->timer, -1);
    Step(0);
    EXPECT_EQ(part_->timer, 0);
    // Once the lamp's state is -1, the next step jumps the timer to 2000.
    Part(0).state = -1;
    Step(0);
    EXPECT_EQ(part_->timer, 2000);
    // 199 more steps reach 2199 with no marker; the step to 2200 opens the part.
    Steps(0, 199);
    EXPECT_TRUE(g_TargetMarkerList.empty());
    Step(0);  // 2200
    EXPECT_FLOAT_EQ(part_->hitShape.radius, 60.0f);
    EXPECT_FLOAT_EQ(part_->hitShape.halfWidth, 0.0f);
    EXPECT_EQ(g_TargetMarkerList.size(), 1u);
    // A part without children counts its lamp as destroyed.
    Fresh();
    // Built with no children, the part jumps to 2000 on its first step.
    Gun(480);
    Step(0);
    EXPECT_EQ(part_->timer, 2000);
}

TEST_F(Stage5PatternsTest, Action490RingsByItsPodsAndOpensWhenTheyAreGone) {
    // Five pod children at 0..4; the gun is at 5.
    Gun(490, 0, 5);
    std::vector<Shot> rings;
    // Only frames that fired shells are kept: rings of 32 shells every 500.
    for (i32 f = 0; f < 1999; ++f) {
        const Shot s = Step(0);
        if (s.shells != 0) rings.push_back(s);
    }
    EXPECT_EQ(rings, (std::vector<Shot>{{500, 0, 32}, {1000, 0, 32}, {1500, 0, 32}}));
    // After 1999 frames the timer has wrapped and stands at 99.
    EXPECT_EQ(part_->timer, 99);  // 1999 wrapped
    EXPECT_EQ(g_EnemyShellList[0].kind, 490);
    EXPECT_EQ(g_EnemyShellList[1].kind, 491);
    EXPECT_FLOAT_EQ(g_EnemyShellList[0].y, 100.0f);
    // Two pods left: every 200.
    for (const i32 c : {0, 1, 2}) Part(c).state = -1;
    EXPECT_EQ(Timers(Log(0, 700)), (std::vector<i32>{200, 400, 600}));
    // Pod 3 does not hold the opening back.
    Part(4).state = -1;
    Step(0);
    // The jump to 2000 and, 200 frames later, the opening with radius 90 mirror action 480.
    EXPECT_EQ(part_->timer, 2000);
    Steps(0, 200);
    EXPECT_FLOAT_EQ(part_->hitShape.radius, 90.0f);
    EXPECT_EQ(g_TargetMarkerList.size(), 1u);
}

TEST_F(Stage5PatternsTest, Actions481And491FireOnAbsoluteHeadings) {
    // Timer 299 makes the step frame 300; NORMAL fires 15 bullets.
    Gun(481).timer = 299;
    EXPECT_EQ(Step(1).bullets, 15);
    for (const EnemyBullet& b : g_EnemyBulletList) EXPECT_NEAR(b.heading, kPi, 1e-4);  // 300 / 600 of a turn
    // The first bullet's speed is 3.5 - 0.3 - 0.1 = 3.1.
    EXPECT_FLOAT_EQ(g_EnemyBulletList[0].speed, 3.5f - 0.3f - 0.1f);
    Fresh();
    // 18 bullets in groups of three per heading; six headings spaced kPi / 3, starting at -kPi.
    Gun(491).timer = 399;
    EXPECT_EQ(Step(0).bullets, 18);
    EXPECT_NEAR(g_EnemyBulletList[0].heading, -kPi, 1e-4);
    EXPECT_NEAR(g_EnemyBulletList[3].heading, -kPi + kPi / 3.0f, 1e-4);
    // Timer 519 makes the step frame 520; 520 mod 400 is 120, past the window.
    part_->timer = 519;
    EXPECT_EQ(Step(0).bullets, 0);  // outside 0..100 of 400
}

}  // namespace
