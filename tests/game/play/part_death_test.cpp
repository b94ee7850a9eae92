/*
 * Checks what a part's death does through SpawnPartDeathEffects and what an enemy's end does
 * through DestroyEnemy. A part's death varies by sprite kind: the death mode written to action,
 * how many explosions appear and how far they spread, which of two sounds plays, and extras such
 * as screen shake, talk events, counters, armour plates, a split into new parts and kill counts.
 * The DestroyEnemy side builds a five-part boss and checks per spawn id that remaining roots die
 * first, then bonuses, talk, state changes, ring effects and part release. Table cases reset the
 * shared globals with Clean() between rows.
 */
#include <gtest/gtest.h>

#include "engine/core/radians.h"
#include "engine/core/random.h"
#include "game/play/effects.h"
#include "game/play/enemy_runtime.h"
#include "game/play/part_death.h"
#include "game/shell/game_math.h"
#include "game/shell/sound_names.h"
#include "tests/game/play/enemyrt_fixture.h"

namespace {

using enemyrt_test::PlayFixture;

class PartDeathTest : public PlayFixture {
protected:
    // Kills a lone part of that sprite kind at (100, 100) on enemy 0.
    i32 Kill(i32 kind, i32 action = 77) {
        // hp 0 and a preset action of 77 let a kind that leaves the death mode alone show 77
        // afterwards; the enemy is made only when the list is empty, so later kills in one case
        // share enemy 0.
        const i32 p = MakePart(kind, 0);
        g_EnemyPartPool[p].action = action;
        if (g_EnemyList.empty()) MakeEnemy(0, 100, 100, {p});
        const f32 pos[2] = {100, 100};
        const f32 angle = 0;
        SpawnPartDeathEffects(0, &g_EnemyPartPool[p], pos, &angle);
        return p;
    }
};

// One kind's expected death: the resulting action, the number of kind-10 explosions, the largest x
// and y distance of each from (100, 100), and the sound that must play.
struct DeathCase {
    i32 kind;
    i32 mode;  // 77: unchanged
    int count;
    f32 spreadX;
    f32 spreadY;
    i32 sound;
};

// Unlisted kinds such as 530 and 0 get mode 0 and six explosions within 50 with Bom35; kind 180
// gets the widest burst, 30 explosions within 150 by 100.
TEST_F(PartDeathTest, DeathModesBurstsAndSoundsBySpriteKind) {
    const DeathCase cases[] = {
        {10, 77, 10, 50, 50, kSoundBom35},       {22, 11, 10, 50, 50, kSoundSenGeBom05},
        {111, 13, 10, 50, 50, kSoundBom35},      {110, 0, 10, 50, 50, kSoundSenGeBom05},
        {141, 77, 10, 50, 50, kSoundBom35},      {180, 11, 30, 150, 100, kSoundSenGeBom05},
        {257, 13, 10, 20, 50, kSoundBom35},      {366, 380, 20, 50, 50, kSoundSenGeBom05},
        {390, 11, 15, 50, 50, kSoundBom35},      {410, 11, 10, 80, 80, kSoundBom35},
        {451, 77, 10, 50, 50, kSoundSenGeBom05}, {497, 14, 10, 50, 50, kSoundBom35},
        {536, 14, 10, 80, 30, kSoundBom35},      {1004, 11, 20, 100, 100, kSoundSenGeBom05},
        {1005, 15, 10, 50, 50, kSoundBom35},     {1008, 13, 15, 20, 20, kSoundBom35},
        {530, 0, 6, 50, 50, kSoundBom35},        {0, 0, 6, 50, 50, kSoundBom35},
    };
    for (const DeathCase& c : cases) {
        Clean();
        g_GameState.StoryFlags[13] = 1;  // no talk
        SCOPED_TRACE(testing::Message() << "sprite kind " << c.kind);
        const i32 p = Kill(c.kind);
        EXPECT_EQ(g_EnemyPartPool[p].state, -1);
        EXPECT_EQ(g_EnemyPartPool[p].action, c.mode);
        ASSERT_EQ(CountEffects(10), c.count);
        for (int k = 0; k < c.count; ++k) {
            const Effect& e = g_EffectList[static_cast<std::size_t>(k)];
            // Explosion k starts at age -2k, so the burst unfolds two frames apart: 0, -2, -4 and
            // so on.
            EXPECT_EQ(e.age, -2 * k);
            EXPECT_LE(std::abs(e.x - 100.0f), c.spreadX);
            EXPECT_LE(std::abs(e.y - 100.0f), c.spreadY);
        }
        EXPECT_TRUE(Played(c.sound));
        // Exactly one of the two death sounds may play.
        EXPECT_FALSE(Played(c.sound == kSoundSenGeBom05 ? kSoundBom35 : kSoundSenGeBom05));
    }
}

// Each explosion takes three draws in order, x offset, y offset, then angle, so with the same seed
// the second explosion's x offset is the fourth draw; kind 1 gives six explosions.
TEST_F(PartDeathTest, TheBurstDrawsThreeNumbersPerExplosionInOrder) {
    RandomSeed(777);
    const f32 dx = RandomFloat(-50, 50);
    const f32 dy = RandomFloat(-50, 50);
    const f32 a = RandomFloat(-kPi, kPi);
    const f32 dx2 = RandomFloat(-50, 50);
    RandomSeed(777);
    Kill(1);
    ASSERT_EQ(g_EffectList.size(), 6u);
    EXPECT_EQ(g_EffectList[0].x, 100.0f + dx);
    EXPECT_EQ(g_EffectList[0].y, 100.0f + dy);
    EXPECT_EQ(g_EffectList[0].param, a);
    EXPECT_EQ(g_EffectList[1].x, 100.0f + dx2);
}

TEST_F(PartDeathTest, ExtrasOfParticularKinds) {
    // 451 shakes the screen; 20 starts talk 11 until story flag 13 is set.
    Kill(451);
    EXPECT_EQ(g_GameState.ScreenShakeTimer, 50);
    Clean();
    Kill(20);
    EXPECT_EQ(g_TalkState.eventId, 11);
    Clean();
    // With StageScriptPhase at 10, kind 141 starts talk 120 instead.
    g_GameState.StageScriptPhase = 10;
    Kill(141);
    EXPECT_EQ(g_TalkState.eventId, 120);
    Clean();
    // 361 counts on its enemy, and in state 1304 gets action 1308.
    const i32 other = MakePart(1, 10);
    MakeEnemy(0, 0, 0, {other});
    g_EnemyList[0].state = 1304;
    // Kill reuses the enemy made above: kind 361 raises its counter to 1 and, because that enemy
    // is in state 1304, gets action 1308.
    const i32 p = Kill(361);
    EXPECT_EQ(g_EnemyList[0].counter, 1);
    EXPECT_EQ(g_EnemyPartPool[p].action, 1308);
}

// The plate is a root other than root 0 at y 149: its death sets action 339 and resets its timer
// from 40 to 0.
TEST_F(PartDeathTest, ArmourPlatesHighUpSwitchToActionThreeThirtyNineUnlessCore) {
    const i32 core = MakePart(1, 10);
    const i32 plate = MakePart(344, 0);
    MakeEnemy(0, 100, 100, {core, plate}, 0);
    g_EnemyPartPool[plate].timer = 40;
    const f32 high[2] = {100, 149};
    const f32 angle = 0;
    SpawnPartDeathEffects(0, &g_EnemyPartPool[plate], high, &angle);
    EXPECT_EQ(g_EnemyPartPool[plate].action, 339);
    EXPECT_EQ(g_EnemyPartPool[plate].timer, 0);
    // The core itself, or a plate at 150 or below, keeps death mode 11.
    g_EnemyList[0].rootParts[0] = plate;
    SpawnPartDeathEffects(0, &g_EnemyPartPool[plate], high, &angle);
    EXPECT_EQ(g_EnemyPartPool[plate].action, 11);
    g_EnemyList[0].rootParts[0] = core;
    const f32 low[2] = {100, 150};
    SpawnPartDeathEffects(0, &g_EnemyPartPool[plate], low, &angle);
    EXPECT_EQ(g_EnemyPartPool[plate].action, 11);
}

// Kinds 317 to 319 do not die: the part comes back at state 1 as kind 308 with action 1325 and
// 4000 hp, and gains two new children 25 above and below at the case's x offset, each with 1200
// hp, 2 coins and 500 points; only 318 gives the lower child timer 50. Sound 9 plays.
TEST_F(PartDeathTest, KindThreeSeventeenSplitsIntoTwoNewParts) {
    struct Case {
        i32 kind;
        i32 newKind;
        i32 newAction;
        f32 x;
        i32 timerB;
    };
    const Case cases[] = {{317, 357, 1313, -18, 0}, {318, 356, 1312, -18, 50}, {319, 351, 1311, -13, 0}};
    for (const Case& c : cases) {
        Clean();
        SCOPED_TRACE(testing::Message() << "sprite kind " << c.kind);
        const i32 p = Kill(c.kind);
        const EnemyPart& part = g_EnemyPartPool[p];
        EXPECT_EQ(part.state, 1);
        EXPECT_EQ(part.spriteKind, 308);
        EXPECT_EQ(part.action, 1325);
        EXPECT_EQ(part.hp, 4000);
        EXPECT_EQ(part.maxHp, 4000);
        const EnemyPart* a = PartAt(part.children[0]);
        const EnemyPart* b = PartAt(part.children[1]);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->spriteKind, c.newKind);
        EXPECT_EQ(b->action, c.newAction);
        EXPECT_EQ(a->hp, 1200);
        EXPECT_EQ(a->coinValue, 2);
        EXPECT_EQ(b->scoreValue, 500);
        EXPECT_EQ(a->offsetX, c.x);
        EXPECT_EQ(a->offsetY, -25.0f);
        EXPECT_EQ(b->offsetX, c.x);
        EXPECT_EQ(b->offsetY, 25.0f);
        EXPECT_EQ(a->timer, 0);
        EXPECT_EQ(b->timer, c.timerB);
        EXPECT_EQ(a->children[0], kNoPart);
        EXPECT_TRUE(Played(9));
    }
    // Killed again it dies as kind 308: mode 11, ten explosions, sound 14.
    const i32 p = g_EnemyList[0].rootParts[0];
    g_EffectList.clear();
    RearmSoundEffectGates();
    const f32 pos[2] = {100, 100};
    const f32 angle = 0;
    SpawnPartDeathEffects(0, &g_EnemyPartPool[p], pos, &angle);
    EXPECT_EQ(g_EnemyPartPool[p].state, -1);
    EXPECT_EQ(g_EnemyPartPool[p].action, 11);
    EXPECT_EQ(CountEffects(10), 10);
    EXPECT_TRUE(Played(14));
}

// With the pool drained the part still turns into kind 308 but gets no child; children[0] is set
// to kNoPart beforehand so any link made would show.
TEST_F(PartDeathTest, ASplitInAFullPoolMakesNoChildren) {
    const i32 p = MakePart(317, 0);
    MakeEnemy(0, 100, 100, {p});
    g_EnemyPartPool[p].children[0] = kNoPart;
    while (AllocateEnemyPart() >= 0) {}
    const f32 pos[2] = {100, 100};
    const f32 angle = 0;
    SpawnPartDeathEffects(0, &g_EnemyPartPool[p], pos, &angle);
    EXPECT_EQ(g_EnemyPartPool[p].spriteKind, 308);
    EXPECT_EQ(g_EnemyPartPool[p].children[0], kNoPart);
}

// At the first death one child still has 5 hp, so KillCountB stays 0, while the core part still
// set gives KillCountA 1. Once that child is at 0 and corePart is cleared, KillCountB rises to 1
// and ten kind-16 effects appear at the part's x of 50, plus one kind-66 effect at y 60 - 30 = 30.
TEST_F(PartDeathTest, KindThousandThreeCountsOnlyWhatTheRulesSay) {
    const i32 hub = MakePart(1003, 0);
    const i32 kids[4] = {MakePart(1, 0), MakePart(1, 0), MakePart(1, 0), MakePart(1, 5)};
    for (i32 k : kids) AddChild(hub, k);
    MakeEnemy(0, 100, 100, {hub}, 0);
    const f32 pos[2] = {50, 60};
    const f32 angle = 0;
    SpawnPartDeathEffects(0, &g_EnemyPartPool[hub], pos, &angle);
    EXPECT_EQ(g_GameState.KillCountB, 0);  // one child still has hit points
    EXPECT_EQ(g_GameState.KillCountA, 1);
    EXPECT_EQ(CountEffects(16), 0);
    g_EnemyPartPool[kids[3]].hp = 0;
    g_EnemyList[0].corePart = kNoPart;
    SpawnPartDeathEffects(0, &g_EnemyPartPool[hub], pos, &angle);
    EXPECT_EQ(g_GameState.KillCountB, 1);
    EXPECT_EQ(g_GameState.KillCountA, 1);  // no core part any more
    EXPECT_EQ(CountEffects(16), 10);
    ASSERT_EQ(CountEffects(66), 1);
    for (const Effect& e : g_EffectList) {
        if (e.kind == 16) {
            EXPECT_EQ(e.x, 50.0f);
        }
        if (e.kind == 66) {
            EXPECT_EQ(e.y, 30.0f);
        }
    }
}

// --- DestroyEnemy ------------------------------------------------------------------

class DestroyEnemyTest : public PlayFixture {
protected:
    // A boss of the spawn id with three dead-able root parts and a child.
    i32 Boss(i32 spawnId, i32 hp = 0) {
        // In a fresh pool these take slots 0 to 4: roots 0, 1 and 2, and children 3 and 4 under
        // root 0.
        const i32 r0 = MakePart(1, hp);
        const i32 r1 = MakePart(1, hp);
        const i32 r2 = MakePart(1, hp);
        const i32 c0 = MakePart(1, hp);
        const i32 c1 = MakePart(1, hp);
        AddChild(r0, c0);
        AddChild(r0, c1);
        return MakeEnemy(spawnId, 300, 200, {r0, r1, r2}, 0);
    }
};

// With 10 hp each all five parts die: 5 x 6 kind-1 explosions make 30, then every slot is freed,
// yet corePart still reads 0.
TEST_F(DestroyEnemyTest, RemainingRootPartsAreKilledFirst) {
    Boss(999, 10);
    DestroyEnemy(0);
    // Roots die with their subtrees (kind 1: 6 explosions each, five parts).
    EXPECT_EQ(CountEffects(10), 30);
    for (i32 i = 0; i < 5; ++i) EXPECT_EQ(g_EnemyPartPool[i].state, -1);
    for (i32 i = 0; i < 5; ++i) EXPECT_EQ(g_EnemyPartPool[i].inUse, 0);  // then released
    EXPECT_EQ(g_EnemyList[0].corePart, 0);
}

TEST_F(DestroyEnemyTest, BossBonusOfSpawnIdThreeNinety) {
    // m = 16 (level 8), n = 20, L = 2: (320 + 1600 + 300) x 2 + 2500 = 6940.
    g_PlayerState[0].shotLevel = 8;
    g_PlayerState[0].lives = 2;
    for (int i = 0; i < 20; ++i) g_EnemyBulletList.push_back(EnemyBullet{});
    Boss(390);
    g_EnemyList[0].speed = 3;
    DestroyEnemy(0);
    // The twenty cleared bullets pay 10 x m each, 20 x 10 x 16 = 3200, besides the 6940 bonus;
    // rank 138 matches 6940 alone at one point per 50.
    EXPECT_EQ(g_PlayerState[0].StageScorePoints, 20 * 10 * 16 + 6940);  // the clear pays first
    EXPECT_EQ(g_GameState.RankPoints, 138);
    EXPECT_EQ(CountEffects(1000 + 6940), 1);
    EXPECT_EQ(CountEffects(64), 1);
    EXPECT_EQ(CountEffects(16), 10);  // all three roots were spent
    EXPECT_EQ(g_EnemyList[0].corePart, kNoPart);
    // The boss moves to state 102 with age and speed zeroed and keeps its parts.
    EXPECT_EQ(g_EnemyList[0].state, 102);
    EXPECT_EQ(g_EnemyList[0].age, 0);
    EXPECT_EQ(g_EnemyList[0].speed, 0.0f);
    EXPECT_EQ(g_GameState.BossActiveFlag, 1);
    EXPECT_TRUE(g_EnemyBulletList.empty());  // cleared
    EXPECT_EQ(g_EnemyPartPool[0].inUse, 1);  // a boss phase keeps its parts
}

// For spawn id 302 the ring (ten kind-16 effects and sound 9) needs every part in its list spent:
// child 1 alive does not stop it, child 0 alive does, and the enemy then goes to state 312.
TEST_F(DestroyEnemyTest, TheRingNeedsEveryListedPartSpent) {
    Boss(302);
    g_EnemyPartPool[4].hp = 1;  // child 1 of root 0 is not in 302's list
    DestroyEnemy(0);
    EXPECT_EQ(CountEffects(16), 10);
    EXPECT_TRUE(Played(9));
    Clean();
    Boss(302);
    g_EnemyPartPool[3].hp = 1;  // child 0 is
    DestroyEnemy(0);
    EXPECT_EQ(CountEffects(16), 0);
    EXPECT_FALSE(Played(9));
    EXPECT_EQ(g_EnemyList[0].state, 312);
}

// Spawn id 120 adds to KillCountA and 203 to KillCountB; both free all five parts while corePart
// stays 0.
TEST_F(DestroyEnemyTest, KillCountRowsReleaseTheirParts) {
    for (i32 id : {120, 203}) {
        Clean();
        Boss(id);
        DestroyEnemy(0);
        EXPECT_EQ(g_GameState.KillCountA, id == 120 ? 1 : 0);
        EXPECT_EQ(g_GameState.KillCountB, id == 203 ? 1 : 0);
        EXPECT_EQ(g_EnemyList[0].corePart, 0);
        for (i32 i = 0; i < 5; ++i) EXPECT_EQ(g_EnemyPartPool[i].inUse, 0) << id;
    }
}

// Spawn id 111 alone picks a talk other than 108 and moves to state 113; with a second enemy
// present it picks 108. Spawn id 10 starts talk 10, goes to state 52 and shows one kind-61 effect.
TEST_F(DestroyEnemyTest, TalkChoicesBySpawnId) {
    Boss(111);
    DestroyEnemy(0);
    EXPECT_NE(g_TalkState.eventId, 108);  // 107 (which the talk table lacks)
    EXPECT_EQ(g_EnemyList[0].state, 113);
    Clean();
    Boss(111);
    MakeEnemy(5, 0, 0, {});
    DestroyEnemy(0);
    EXPECT_EQ(g_TalkState.eventId, 108);
    Clean();
    Boss(10);
    DestroyEnemy(0);
    EXPECT_EQ(g_TalkState.eventId, 10);
    EXPECT_EQ(g_EnemyList[0].state, 52);
    EXPECT_EQ(CountEffects(61), 1);
}

// Spawn id 1001 goes to state 1099, its first root dies with mode 11, the stage script jumps to
// phase 14 and sound 9 plays.
TEST_F(DestroyEnemyTest, TheLastBossStopsTheMusicAndMovesTheScript) {
    Boss(1001);
    DestroyEnemy(0);
    EXPECT_EQ(g_EnemyList[0].state, 1099);
    EXPECT_EQ(g_EnemyPartPool[0].action, 11);
    EXPECT_EQ(g_GameState.StageScriptPhase, 14);
    EXPECT_TRUE(Played(9));
}

// Spawn id 150 clears the action and hit radius of the other enemy's first root, starts talk 134
// and goes to state 152.
TEST_F(DestroyEnemyTest, EveryEnemysFirstRootLosesItsShapeAtSpawnIdOneFifty) {
    Boss(150);
    const i32 escortPart = MakePart(1, 10);
    g_EnemyPartPool[escortPart].action = 5;
    MakeEnemy(5, 0, 0, {escortPart});
    DestroyEnemy(0);
    EXPECT_EQ(g_EnemyPartPool[escortPart].action, 0);
    EXPECT_EQ(g_EnemyPartPool[escortPart].hitShape.radius, 0.0f);
    EXPECT_EQ(g_TalkState.eventId, 134);
    EXPECT_EQ(g_EnemyList[0].state, 152);
}

// The first call finds no enemy at all and must change nothing; an enemy of id 390 with no parts
// still reaches state 102 and shows the ring.
TEST_F(DestroyEnemyTest, AnEnemyWithoutPartsOrOutOfRangeIsHarmless) {
    DestroyEnemy(0);
    MakeEnemy(390, 0, 0, {});
    DestroyEnemy(0);
    EXPECT_EQ(g_EnemyList[0].state, 102);
    EXPECT_EQ(CountEffects(16), 10);  // missing parts count as spent
}

}  // namespace
