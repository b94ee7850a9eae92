// The attack patterns of stage index 0: firing frames, bullet and shell counts
// per difficulty, and the parts' own changes (turns, transformations).
#include <cmath>
#include <vector>

#include "engine/core/radians.h"
#include "game/patterns/part_step.h"
#include "game/play/talk.h"
#include "tests/game/enemy/enemy_fixture.h"
#include "tests/game/patterns/pattern_fixture.h"

namespace {

using enemy_test::TableKind;
using enemy_test::TablePart;
using pattern_test::Shot;

// Each test drives RunPartActionStage1 through the pattern fixture. Gun sets enemy_ and part_, and
// later calls such as Part, Step and Log, plus direct timer edits, act on what it left there.
// Log's second argument is the part timer to stop at, not a frame count: a second call picks up
// from the timer the first call left. That is why Log(2, 800) followed by Log(2, 803) can only
// report frame 803.
class Stage1PatternsTest : public pattern_test::PatternTest<RunPartActionStage1> {
protected:
    // A part with the action (and two children with no action when asked)
    // on an enemy at (300, 200) facing down, placed `index` in the list.
    EnemyPart& Gun(i32 action, i32 index = 0, bool children = false, i32 spriteKind = 101) {
        // Each filler is a one-part enemy that is built first, so the gun's enemy lands at list
        // position `index`. Action 102 depends on that position.
        for (i32 i = 0; i < index; ++i) Build(TableKind({TablePart(0, 0, 0)}, {0}), 300, 200, kHalfPi);
        // In this layout part 2 is the only root and lists parts 0 and 1 as its children. Tests
        // can then kill the turrets through Part(0) and Part(1) while part_ keeps pointing at the
        // gun.
        if (children) {
            enemy_ = Build(
                TableKind({TablePart(111, 0, -50), TablePart(111, 0, 50), TablePart(spriteKind, 0, 0, {0, 1})}, {2}),
                300, 200, kHalfPi);
            part_ = &Part(2);
        } else {
            enemy_ = Build(TableKind({TablePart(spriteKind, 0, 0)}, {0}), 300, 200, kHalfPi);
            part_ = &Part(0);
        }
        // The action is assigned after Build, so the table parts themselves carry none and only
        // part_ runs a pattern.
        part_->action = action;
        return *part_;
    }
};

// The expected periods are 70, 50 and 30 frames for EASY, NORMAL and HARD over 150 frames: two,
// three and five single bullets. Each bullet is kind 103, heads along the enemy's downward facing,
// moves at speed 3 and has radius 5.
TEST_F(Stage1PatternsTest, Action101FiresAlongItsAngleEveryKFrames) {
    const std::vector<Shot> want[3] = {
        {{70, 1, 0}, {140, 1, 0}},
        {{50, 1, 0}, {100, 1, 0}, {150, 1, 0}},
        {{30, 1, 0}, {60, 1, 0}, {90, 1, 0}, {120, 1, 0}, {150, 1, 0}},
    };
    for (i32 d = 0; d < 3; ++d) {
        SCOPED_TRACE(testing::Message() << "difficulty " << d);
        // The lists are reset each round so Gun's enemy is again at index 0, and back() then sees
        // only this difficulty's last bullet.
        ResetPlayLists();
        Gun(101);
        EXPECT_EQ(Log(d, 150), want[d]);
        const EnemyBullet& b = g_EnemyBulletList.back();
        EXPECT_EQ(b.kind, 103);
        EXPECT_FLOAT_EQ(b.heading, kHalfPi);
        EXPECT_FLOAT_EQ(b.speed, 3.0f);
        EXPECT_FLOAT_EQ(b.hitShape.radius, 5.0f);
    }
}

// From the cases, EASY fires for list positions 0 and 3 but not 1, NORMAL for 0 and 2 but not 1,
// and HARD for position 1. Frames are 40 on EASY, every 80 from 20 on NORMAL, and every 50 from 20
// on HARD.
TEST_F(Stage1PatternsTest, Action102FiresOnlyFromEveryMthEnemyInTheUpperField) {
    struct Case {
        i32 difficulty, index;
        std::vector<i32> frames;  // up to t 200
    };
    const Case cases[] = {
        // clang-format off
        {0, 0, {40}}, {0, 1, {}}, {0, 3, {40}}, {1, 0, {20, 100, 180}}, {1, 1, {}}, {1, 2, {20, 100, 180}},
        // clang-format on
        {2, 1, {20, 70, 120, 170}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << ", index " << c.index);
        ResetPlayLists();
        Gun(102, c.index);
        std::vector<i32> frames;
        for (const Shot& s : Log(c.difficulty, 200)) frames.push_back(s.t);
        EXPECT_EQ(frames, c.frames);
    }
    ResetPlayLists();
    Gun(102);
    // Firing also needs the enemy above y 300. At exactly 300 nothing comes out even on HARD.
    g_EnemyList[0].y = 300.0f;  // not above 300
    EXPECT_TRUE(Log(2, 200).empty());
    // Aimed at the player (straight below).
    g_EnemyList[0].y = 100.0f;
    // This call continues from timer 200, so 220 leaves a window where a shot can still fall.
    Log(2, 220);
    ASSERT_FALSE(g_EnemyBulletList.empty());
    EXPECT_NEAR(g_EnemyBulletList.back().heading, kHalfPi, 1e-6);
    EXPECT_FLOAT_EQ(g_EnemyBulletList.back().speed, 3.5f);
}

TEST_F(Stage1PatternsTest, Action106StaysSilentUntilDamagedOr800Frames) {
    // hp is left untouched, so only the frame count can arm the gun.
    Gun(106);
    EXPECT_TRUE(Log(2, 800).empty());
    // Armed from t 801: the HARD burst window (period 40) fires at r = 3.
    EXPECT_EQ(Log(2, 803), (std::vector<Shot>{{803, 2, 0}}));
}

// Expected on EASY: a burst of three every 4 frames, one shell at 40, then a four-shot burst at
// 160. NORMAL brings the second burst forward to 100. HARD fires bursts of six every 3 frames,
// shells at 30 and 60, and bursts from 80 and 160.
TEST_F(Stage1PatternsTest, Action106BurstsAndShellsPerDifficulty) {
    struct Case {
        i32 difficulty;
        std::vector<Shot> shots;  // t 1..180, damaged from the start
    };
    const Case cases[] = {
        {0, {{4, 2, 0}, {8, 2, 0}, {12, 2, 0}, {40, 0, 1}, {160, 2, 0}, {164, 2, 0}, {168, 2, 0}, {172, 2, 0}}},
        {1, {{4, 2, 0}, {8, 2, 0}, {12, 2, 0}, {40, 0, 1}, {100, 2, 0}, {104, 2, 0}, {108, 2, 0}, {112, 2, 0}}},
        {2, {{3, 2, 0},   {6, 2, 0},   {9, 2, 0},   {12, 2, 0},  {15, 2, 0},  {18, 2, 0}, {30, 0, 1}, {60, 0, 1},
             {80, 2, 0},  {83, 2, 0},  {86, 2, 0},  {89, 2, 0},  {92, 2, 0},  {95, 2, 0}, {98, 2, 0}, {160, 2, 0},
             {163, 2, 0}, {166, 2, 0}, {169, 2, 0}, {172, 2, 0}, {175, 2, 0}, {178, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
        ResetPlayLists();
        // Setting hp to 50 counts as damage, which arms 106 at once instead of after 800 frames.
        Gun(106).hp = 50;
        EXPECT_EQ(Log(c.difficulty, 180), c.shots);
    }
    // An inactive enemy's guns are silent.
    ResetPlayLists();
    Gun(106).hp = 50;
    // hp is still 50 here, so the silence comes from the enemy being inactive alone.
    g_EnemyList[0].active = 0;
    EXPECT_TRUE(Log(2, 180).empty());
}

// EASY fires a single 3-bullet fan at 380. NORMAL fires pairs 20 frames apart in two periods. HARD
// keeps NORMAL's frames but widens each fan to 5.
TEST_F(Stage1PatternsTest, TurretFansOf131) {
    struct Case {
        i32 difficulty;
        std::vector<Shot> shots;  // t 1..400
    };
    const Case cases[] = {
        {0, {{380, 3, 0}}},                                         // q = t / 90 even, r 20, t > 200
        {1, {{170, 3, 0}, {190, 3, 0}, {330, 3, 0}, {350, 3, 0}}},  // p 80: r 10 and 30
        {2, {{170, 5, 0}, {190, 5, 0}, {330, 5, 0}, {350, 5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
        ResetPlayLists();
        Gun(131);
        EXPECT_EQ(Log(c.difficulty, 400), c.shots);
    }
}

// With either turret alive, 132 lays mine pairs of kind 102 (shells 2 per shot). Once both are
// gone it fires single aimed shells of kind 103 every k frames. For example, HARD with k 15 gives
// 60 / 15 = 4 shells, at 15, 30, 45 and 60.
TEST_F(Stage1PatternsTest, HullMinesWhileATurretLivesThenAimedShells) {
    struct Case {
        i32 difficulty;
        std::vector<i32> mineFrames;  // t 1..600, turrets alive
        i32 aimedEvery;
    };
    const Case cases[] = {{0, {300, 600}, 30}, {1, {200, 400, 600}, 20}, {2, {200, 240, 400, 440, 600}, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
        ResetPlayLists();
        Gun(132, 0, true);
        std::vector<i32> frames;
        for (const Shot& s : Log(c.difficulty, 600)) {
            EXPECT_EQ(s.shells, 2);
            frames.push_back(s.t);
        }
        EXPECT_EQ(frames, c.mineFrames);
        EXPECT_EQ(g_EnemyShellList.back().kind, 102);
        // One turret down: still mines. Both down: aimed shells every k frames.
        Part(0).state = -1;
        // The timer goes back to 0 so the 60-frame window counts from frame 1 and not from 600.
        part_->timer = 0;
        EXPECT_EQ(Log(c.difficulty, 60).size(), 0u);  // t <= T: nothing
        Part(1).state = -1;
        part_->timer = 0;
        const auto aimed = Log(c.difficulty, 60);
        // The count check relies on 60 being a multiple of each k (30, 20, 15).
        EXPECT_EQ(static_cast<i32>(aimed.size()), 60 / c.aimedEvery);
        EXPECT_EQ(aimed[0].t, c.aimedEvery);
        EXPECT_EQ(g_EnemyShellList.back().kind, 103);
        EXPECT_FLOAT_EQ(g_EnemyShellList.back().playerHitShape.halfWidth, 20.0f);
    }
}

// Action 134 fires rings of 8 bullets while a turret lives. After both turrets die, a fresh
// 60-frame window gives 2 aimed shots on EASY and 6 on NORMAL and HARD.
TEST_F(Stage1PatternsTest, SecondMidBossCoreRingsThenAimedShells) {
    struct Case {
        i32 difficulty;
        i32 rings;  // t 1..600 with both turrets alive
        i32 aimedIn60;
    };
    // Rings in t % 300 <= w every s frames after t 200: E w 20 s 4 -> 300..320: 6;
    // N s 3 -> 300..318: 7; H w 40 s 3 -> 300..339: 14.
    const Case cases[] = {{0, 6, 2}, {1, 7, 6}, {2, 14, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
        ResetPlayLists();
        Gun(134, 0, true);
        i32 rings = 0;
        // Stopping at 599 keeps the ring window that opens at t 600 out of the count.
        for (const Shot& s : Log(c.difficulty, 599)) {
            EXPECT_EQ(s.bullets, 8);
            ++rings;
        }
        EXPECT_EQ(rings, c.rings);
        Part(0).state = -1;
        Part(1).state = -1;
        part_->timer = 0;
        EXPECT_EQ(static_cast<i32>(Log(c.difficulty, 60).size()), c.aimedIn60);
    }
}

// Expected: EASY 2 fans of 3 and 3 shells, NORMAL 5 fans of 3 and 5 shells, HARD 5 fans of 5 and 5
// shells.
TEST_F(Stage1PatternsTest, Action133FansThenShellStreams) {
    struct Case {
        i32 difficulty;
        i32 fans, fanSize, shells;  // t 1..500
    };
    // Fans at q = t / 60 even, r listed, t > 200 and t % 500 < 400 (240..299, 360..399 and 500);
    // shells every k frames in 400..499.
    const Case cases[] = {{0, 2, 3, 3}, {1, 5, 3, 5}, {2, 5, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
        ResetPlayLists();
        Gun(133);
        i32 fans = 0;
        i32 shells = 0;
        for (const Shot& s : Log(c.difficulty, 500)) {
            // Shell-only entries carry bullets 0, so they add to the shell total but are not
            // counted as fans.
            if (s.bullets > 0) {
                EXPECT_EQ(s.bullets, c.fanSize);
                ++fans;
            }
            shells += s.shells;
        }
        EXPECT_EQ(fans, c.fans);
        EXPECT_EQ(shells, c.shells);
    }
}

// Actions 141 and 144 fire three-shot bursts, 4 frames apart on EASY and NORMAL and 3 apart on
// HARD. The cases differ only in which windows open before t 160.
TEST_F(Stage1PatternsTest, NoseGunBurstWindows) {
    struct Case {
        i32 action, difficulty;
        std::vector<i32> frames;
    };
    const Case cases[] = {
        {141, 0, {120, 124, 128}},                          // t > 50, q = t / 60 even: 120..131 (60..71 is odd)
        {141, 1, {50, 54, 58, 150, 154, 158}},              // q odd
        {141, 2, {30, 33, 36, 90, 93, 96, 150, 153, 156}},  // u = t - 30
        {144, 0, {}},                                       // t > 290
        {144, 1, {150, 154, 158}},
        {144, 2, {150, 153, 156}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << ", difficulty " << c.difficulty);
        ResetPlayLists();
        Gun(c.action);
        std::vector<i32> frames;
        for (const Shot& s : Log(c.difficulty, 160)) frames.push_back(s.t);
        EXPECT_EQ(frames, c.frames);
    }
    // Kind 101 bullets from the muzzle (35, 0), heading the parent angle.
    ASSERT_FALSE(g_EnemyBulletList.empty());
    EXPECT_EQ(g_EnemyBulletList.back().kind, 101);
    EXPECT_NEAR(g_EnemyBulletList.back().y, 235.0f, 1e-3);
    EXPECT_FLOAT_EQ(g_EnemyBulletList.back().speed, 3.5f);
}

// Action 142 launches single shells every 150, 100 or 70 frames. Action 143 fires rings of 12, 16
// or 24 bullets: only at 300 on EASY, every 120 otherwise.
TEST_F(Stage1PatternsTest, RocketsAndRings) {
    struct Case {
        i32 action, difficulty;
        std::vector<Shot> shots;
    };
    const Case cases[] = {
        {142, 0, {{150, 0, 1}, {300, 0, 1}}},
        {142, 1, {{100, 0, 1}, {200, 0, 1}, {300, 0, 1}}},
        {142, 2, {{70, 0, 1}, {140, 0, 1}, {210, 0, 1}, {280, 0, 1}}},
        {143, 0, {{300, 12, 0}}},
        {143, 1, {{120, 16, 0}, {240, 16, 0}}},
        {143, 2, {{120, 24, 0}, {240, 24, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << ", difficulty " << c.difficulty);
        ResetPlayLists();
        Gun(c.action);
        EXPECT_EQ(Log(c.difficulty, 300), c.shots);
    }
}

// Sprite 155 with timer 150: the first volley comes at 250 (EASY, NORMAL) or 200 (HARD). It
// carries 18 or 27 bullets and one shell with hp 800, and it sets the enemy's speed to 3.
TEST_F(Stage1PatternsTest, BossCannonVolleysAndTheHardSecondPhase) {
    struct Case {
        i32 difficulty;
        i32 firstShot;  // t of the first volley from timer 150
        i32 bullets;
    };
    const Case cases[] = {{0, 250, 18}, {1, 250, 27}, {2, 200, 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
        ResetPlayLists();
        Gun(180, 0, false, 155).timer = 150;
        const auto shots = Log(c.difficulty, c.firstShot);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0], (Shot{c.firstShot, c.bullets, 1}));
        i32 smoke = 0;
        i32 blasts = 0;
        // The effects are counted over the whole list, which the reset left empty. So all 8 smoke
        // (kind 9) and 10 blast (kind 10) effects come from this run.
        for (const Effect& e : g_EffectList) {
            smoke += e.kind == 9 ? 1 : 0;
            blasts += e.kind == 10 ? 1 : 0;
        }
        EXPECT_EQ(smoke, 8);
        EXPECT_EQ(blasts, 10);
        EXPECT_FLOAT_EQ(g_EnemyList[0].speed, 3.0f);
        EXPECT_EQ(g_EnemyShellList.back().hp, 800);
        // Running on to 760 crosses timer 750. Only HARD turns into 182 there.
        Log(c.difficulty, 760);
        EXPECT_EQ(part_->action, c.difficulty == 2 ? 182 : 180);
    }
    // HARD: 182 from the next frame, its timer from 1.
    ResetPlayLists();
    Gun(180, 0, false, 155).timer = 750;
    // One step from timer 750 lands on 751, where HARD switches to 182 and restarts its timer at
    // 0. The following Log therefore counts from 1.
    Step(2);  // t 751: turns into 182
    EXPECT_EQ(part_->action, 182);
    EXPECT_EQ(part_->timer, 0);
    const auto shots = Log(2, 150);
    ASSERT_EQ(shots.size(), 1u);
    // The 182 volley is larger (40 bullets), and its shell has hp 500 instead of 800.
    EXPECT_EQ(shots[0], (Shot{150, 40, 1}));
    EXPECT_EQ(g_EnemyShellList.back().hp, 500);
    // EASY and NORMAL have no 182.
    ResetPlayLists();
    // Gun(182) is built straight at 182 and run on NORMAL, which has no branch for it.
    Gun(182);
    EXPECT_TRUE(Log(1, 300).empty());
}

// Action 181 fires 30-bullet fans: on EASY every 200 from 600 and at 1100, on NORMAL every 150
// from 450 and at 1125. HARD widens each fan to 34.
TEST_F(Stage1PatternsTest, BodyTwinFans) {
    struct Case {
        i32 difficulty;
        std::vector<Shot> shots;  // t 1..1100
    };
    const Case cases[] = {
        {0, {{600, 30, 0}, {800, 30, 0}, {1000, 30, 0}, {1100, 30, 0}}},
        {1, {{450, 30, 0}, {600, 30, 0}, {750, 30, 0}, {900, 30, 0}, {1050, 30, 0}, {1125, 30, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
        ResetPlayLists();
        Gun(181);
        // NORMAL runs to 1125 so its final fan at 1125 is included. EASY stops at 1100, its own
        // last fan.
        EXPECT_EQ(Log(c.difficulty, c.difficulty == 0 ? 1100 : 1125), c.shots);
    }
    ResetPlayLists();
    Gun(181);
    const auto hard = Log(2, 660);
    // 360, 480, 600 (p 120 after 300), then 655 (o 55 after 600).
    ASSERT_EQ(hard.size(), 4u);
    EXPECT_EQ(hard[0], (Shot{360, 34, 0}));
    EXPECT_EQ(hard[3], (Shot{655, 34, 0}));
}

TEST_F(Stage1PatternsTest, PhaseGunsFiringFrames) {
    struct Case {
        i32 action, difficulty, last;
        std::vector<Shot> shots;
    };
    const Case cases[] = {
        // 185: bullets every 8 (N 5, H 4) in t % 300 <= 80 and 100..180, from t 200.
        {185, 0, 320, {{304, 1, 0}, {312, 1, 0}, {320, 1, 0}}},
        {185, 2, 260, {{252, 1, 0}, {256, 1, 0}, {260, 1, 0}}},
        // 186: shells in the first 50 frames of each period.
        {186, 0, 260, {{200, 0, 1}, {220, 0, 1}, {240, 0, 1}}},
        {186, 1, 180, {{150, 0, 1}, {165, 0, 1}, {180, 0, 1}}},
        {186, 2, 210, {{180, 0, 1}, {190, 1, 1}, {200, 0, 1}, {210, 1, 1}}},
        // 187: mines.
        {187, 0, 340, {{320, 0, 1}}},
        {187, 2, 150, {{100, 0, 1}, {125, 0, 1}, {150, 0, 1}}},
        // 188: volleys of 3 (HARD 5).
        {188, 0, 700, {{600, 3, 0}, {700, 3, 0}}},
        {188, 1, 480, {{400, 3, 0}, {480, 3, 0}}},
        {188, 2, 350, {{300, 5, 0}, {350, 5, 0}}},
        // 191: mine pairs from t 300 (HARD every 40 and the twin fans).
        {191, 0, 450, {{300, 0, 2}, {350, 0, 2}, {400, 0, 2}}},
        {191, 1, 500, {{300, 0, 2}, {350, 0, 2}, {400, 0, 2}, {450, 0, 2}}},
        {191, 2, 600, {{320, 0, 2}, {360, 0, 2}, {400, 0, 2}, {440, 0, 2}, {480, 0, 2}, {600, 30, 2}}},
    };
    // `last` bounds each window. A shot after it would not be logged, and one before it that is
    // missing from the list fails the match.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << ", difficulty " << c.difficulty);
        ResetPlayLists();
        Gun(c.action);
        EXPECT_EQ(Log(c.difficulty, c.last), c.shots);
    }
}

// In the first half, aimed triples come every 100, 60 or 40 frames. After timer 1000 the gun
// swings fans of 5, 5 or 7. The cases fix the first fan at 1210, 1120 and 1140.
TEST_F(Stage1PatternsTest, PhaseOneGunsCycleBetweenAimedTriplesAndSwingingFans) {
    struct Case {
        i32 difficulty;
        std::vector<Shot> firstHalf;  // t 1..300
        i32 fanSize, firstFan;        // second half from t 1000
    };
    const Case cases[] = {
        {0, {{100, 3, 0}, {200, 3, 0}, {300, 3, 0}}, 5, 1210},
        {1, {{60, 3, 0}, {120, 3, 0}, {180, 3, 0}, {240, 3, 0}, {300, 3, 0}}, 5, 1120},
        {2, {{40, 3, 0}, {80, 3, 0}, {120, 3, 0}, {160, 3, 0}, {200, 3, 0}, {240, 3, 0}, {280, 3, 0}}, 7, 1140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
        ResetPlayLists();
        Gun(190);
        EXPECT_EQ(Log(c.difficulty, 300), c.firstHalf);
        // Jumping the timer to 1000 skips straight to the fan half. Log then runs from 1001 to
        // 1250.
        part_->timer = 1000;
        const auto fans = Log(c.difficulty, 1250);
        ASSERT_FALSE(fans.empty());
        EXPECT_EQ(fans[0], (Shot{c.firstFan, c.fanSize, 0}));
    }
}

TEST_F(Stage1PatternsTest, TheMidBossCoreTalksWhenAloneAndTransforms) {
    // A core with two guns and a third child that becomes the new core.
    enemy_ = Build(
        TableKind({TablePart(154, 0, -50), TablePart(154, 0, 50), TablePart(0, 20, 0), TablePart(152, 0, 0, {0, 1, 2})},
                  {3}),
        300, 200, kHalfPi);
    // Part 3 is the only root, and its children are two guns and a sprite-0 part at (20, 0).
    part_ = &Part(3);
    part_->action = 152;
    Step(1);
    EXPECT_EQ(g_TalkState.active, 0);  // guns alive
    Part(0).state = -1;
    Part(1).state = -1;
    // The sprite-0 child must die too. Any living child keeps the core from starting the talk.
    Part(2).state = -1;
    Step(1);
    EXPECT_EQ(g_TalkState.eventId, 122);
    // While the talk runs, the enemy is inactive, which silences its guns as in the inactive-enemy
    // check above.
    EXPECT_EQ(g_EnemyList[0].active, 0);
    // The cue: line 1, frame 150.
    g_TalkState.lineIndex = 1;
    g_TalkState.lineFrame = 150;
    const i32 freeBefore = CountFreePartSlots();
    Step(1);
    EXPECT_EQ(part_->action, 0);
    EXPECT_EQ(g_EnemyList[0].active, 1);
    EXPECT_EQ(g_GameState.StoryFlags[15], 1);
    // Two free slots fewer means the transform took two new parts from the pool for the guns.
    EXPECT_EQ(CountFreePartSlots(), freeBefore - 2);
    // The dead third child is reused as the new core: its state goes from -1 to 1, it gets hp 5000
    // and action 153, and its offset flips from 20 to -20.
    const EnemyPart& core = Part(2);
    EXPECT_EQ(core.spriteKind, 155);
    EXPECT_EQ(core.action, 153);
    EXPECT_EQ(core.hp, 5000);
    EXPECT_EQ(core.state, 1);
    EXPECT_FLOAT_EQ(core.offsetX, -20.0f);
    const EnemyPart& g0 = g_EnemyPartPool[core.children[0]];
    const EnemyPart& g1 = g_EnemyPartPool[core.children[1]];
    EXPECT_EQ(g0.action, 143);
    EXPECT_EQ(g1.spriteKind, 103);
    EXPECT_FLOAT_EQ(g0.offsetY, -50.0f);
    EXPECT_FLOAT_EQ(g1.offsetY, 50.0f);
    i32 blasts = 0;
    for (const Effect& e : g_EffectList) blasts += e.kind == 10 ? 1 : 0;
    // The 15 kind-10 effects are counted over the whole list, which includes nothing from earlier
    // steps.
    EXPECT_EQ(blasts, 15);
}

TEST_F(Stage1PatternsTest, TheMidBossCoreWaitsWhileOthersAreAbout) {
    Gun(152);
    // This second enemy at (100, 100) has no link to the core. Its presence in the list alone
    // keeps the childless core from talking.
    Build(TableKind({TablePart(0, 0, 0)}, {0}), 100, 100);
    Step(0);
    EXPECT_EQ(g_TalkState.active, 0);
}

// Each of actions 11, 12 and 13 leaves 3 effects after 45 steps, one every 15 frames. The lists
// are reset per action so the counts don't add up.
TEST_F(Stage1PatternsTest, SmokeEvery15Frames) {
    for (const i32 action : {11, 12, 13}) {
        ResetPlayLists();
        Gun(action);
        for (i32 i = 0; i < 45; ++i) Step(0);
        EXPECT_EQ(g_EffectList.size(), 3u) << action;
    }
}

}  // namespace
