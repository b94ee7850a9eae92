/*
 * Turns the death of an enemy part, and then of a whole enemy, into effects, score, talk events
 * and new actions. SpawnPartDeathEffects marks a part dead and finds its row in a kind table
 * sorted into disjoint ranges. It sets the part's action from the row's death mode and runs a
 * fixed sequence: kind extras, a burst of delayed sparks, more extras, the row's sound, then the
 * last extras. DestroyEnemy kills each of the enemy's live root parts, then looks up the enemy's
 * spawn id in a second sorted table. It either runs that id's EnemyDefeat routine or just releases
 * the enemy's parts. Both paths read and update the shared g_GameState counters, g_EnemyList and
 * g_EnemyPartPool.
 */
#include "game/play/part_death.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <span>

#include "engine/core/radians.h"
#include "engine/core/random.h"
#include "game/play/effects.h"
#include "game/play/enemy_runtime.h"
#include "game/play/kind_table.h"
#include "game/play/shots.h"
#include "game/play/talk.h"
#include "game/shell/game_math.h"
#include "game/shell/music.h"
#include "game/shell/play_state.h"
#include "game/shell/sound_effects.h"
#include "game/shell/sound_names.h"
#include "game/shell/story_flags.h"

namespace {

// What a dying part's action becomes, its death mode: the wreck its stage's
// action table runs for it from then on.
enum class DeathMode : i32 {
    // kKeepAction is the one mode that SpawnPartDeathEffects does not write into the part's
    // action. Its value differs from every other mode, each of which becomes the part's action
    // number as it stands.
    kKeepAction = -0x7FFFFFFF,  // the part's action stays as it is
    kStill = 0,                 // no action: the wreck does nothing more
    kSmokeCloud = 11,           // WreckSmoke11, every stage's: dark clouds
    kSmokePuffs = 13,           // WreckSmoke13, every stage's: small dark puffs
    kStageWreck14 = 14,         // the stage's own Wreck14 (the fourth and the last stage)
    kStageWreck15 = 15,         // the last stage's Wreck15
    kWobblingWreck = 380,       // the third stage's action 380: the wreck wobbles and smokes
};

// The burst of delayed explosions: `count` of them, spread over +-spreadX
// and +-spreadY around the part.
struct DeathBurst {
    // A count of 0 spawns no explosions. Each spread is a half-width: an offset is drawn from
    // -spread to +spread.
    i32 count;
    f32 spreadX;
    f32 spreadY;
};
// With this default burst, 10 explosions land within 50 units of the part on each axis.
constexpr DeathBurst kBurst{10, 50, 50};  // most kinds'

// The death of the sprite kinds firstKind..lastKind: death mode, burst and
// sound.
struct DeathRow {
    // The range is inclusive at both ends, and firstKind must not exceed lastKind; SortedAndApart
    // checks both.
    i32 firstKind;
    i32 lastKind;
    DeathMode mode;
    DeathBurst burst;
    i32 sound;
};

using enum DeathMode;

// Sorted by kind; a kind without a row dies as kOtherDeath.
constexpr DeathRow kDeathRows[] = {
    // clang-format off
    {10, 10, kKeepAction, kBurst, kSoundBom35},
    {20, 24, kSmokeCloud, kBurst, kSoundSenGeBom05},
    {103, 103, kSmokePuffs, kBurst, kSoundBom35},
    {106, 106, kSmokeCloud, kBurst, kSoundBom35},
    {110, 110, kStill, kBurst, kSoundSenGeBom05},
    {111, 111, kSmokePuffs, kBurst, kSoundBom35},
    {112, 112, kSmokeCloud, kBurst, kSoundSenGeBom05},
    {141, 141, kKeepAction, kBurst, kSoundBom35},
    {151, 153, kSmokePuffs, kBurst, kSoundSenGeBom05},
    {155, 155, kSmokeCloud, kBurst, kSoundSenGeBom05},
    {180, 180, kSmokeCloud, {30, 150, 100}, kSoundSenGeBom05},
    {181, 184, kSmokePuffs, kBurst, kSoundSenGeBom05},
    {203, 203, kSmokeCloud, kBurst, kSoundBom35},
    {215, 215, kStill, kBurst, kSoundSenGeBom05},
    {220, 220, kSmokeCloud, kBurst, kSoundBom35},
    {222, 222, kSmokeCloud, kBurst, kSoundBom35},
    {251, 256, kSmokeCloud, kBurst, kSoundSenGeBom05},
    {257, 258, kSmokePuffs, {10, 20, 50}, kSoundBom35},
    {261, 261, kSmokePuffs, {10, 20, 50}, kSoundBom35},
    {301, 303, kSmokeCloud, kBurst, kSoundSenGeBom05},
    {305, 306, kSmokeCloud, kBurst, kSoundBom35},
    {308, 308, kSmokeCloud, kBurst, kSoundBom35},
    {317, 319, kKeepAction, kBurst, kSoundSenGeBom05},
    {338, 338, kSmokePuffs, {10, 20, 50}, kSoundBom35},
    {341, 343, kSmokeCloud, kBurst, kSoundBom35},
    {344, 347, kSmokeCloud, kBurst, kSoundBom35},
    {360, 361, kSmokeCloud, kBurst, kSoundSenGeBom05},
    {362, 365, kSmokePuffs, kBurst, kSoundBom35},
    {366, 366, kWobblingWreck, {20, 50, 50}, kSoundSenGeBom05},
    {380, 380, kSmokeCloud, kBurst, kSoundBom35},
    {390, 390, kSmokeCloud, {15, 50, 50}, kSoundBom35},
    {391, 394, kSmokePuffs, kBurst, kSoundBom35},
    {410, 410, kSmokeCloud, {10, 80, 80}, kSoundBom35},
    {412, 413, kSmokePuffs, kBurst, kSoundBom35},
    {415, 415, kSmokeCloud, {10, 80, 80}, kSoundBom35},
    {416, 416, kSmokePuffs, {10, 30, 30}, kSoundBom35},
    {438, 439, kSmokePuffs, {10, 20, 20}, kSoundBom35},
    {441, 441, kSmokeCloud, {20, 80, 80}, kSoundSenGeBom05},
    {442, 445, kSmokeCloud, kBurst, kSoundSenGeBom05},
    {446, 449, kSmokePuffs, {10, 20, 20}, kSoundBom35},
    {451, 451, kKeepAction, kBurst, kSoundSenGeBom05},
    {452, 452, kSmokePuffs, kBurst, kSoundBom35},
    {493, 496, kSmokePuffs, kBurst, kSoundBom35},
    {497, 497, kStageWreck14, kBurst, kSoundBom35},
    {501, 506, kSmokePuffs, kBurst, kSoundBom35},
    {510, 510, kSmokeCloud, kBurst, kSoundSenGeBom05},
    {511, 512, kSmokeCloud, kBurst, kSoundBom35},
    {513, 513, kSmokeCloud, kBurst, kSoundSenGeBom05},
    {514, 515, kSmokeCloud, kBurst, kSoundBom35},
    {516, 516, kSmokeCloud, kBurst, kSoundSenGeBom05},
    {517, 517, kSmokeCloud, kBurst, kSoundBom35},
    {518, 518, kSmokeCloud, kBurst, kSoundSenGeBom05},
    {519, 519, kSmokeCloud, kBurst, kSoundBom35},
    {531, 532, kSmokeCloud, kBurst, kSoundSenGeBom05},
    {533, 533, kSmokeCloud, kBurst, kSoundBom35},
    {535, 535, kSmokeCloud, kBurst, kSoundSenGeBom05},
    {536, 536, kStageWreck14, {10, 80, 30}, kSoundBom35},
    {591, 593, kSmokeCloud, kBurst, kSoundSenGeBom05},
    {1003, 1003, kSmokeCloud, {15, 80, 80}, kSoundSenGeBom05},
    {1004, 1004, kSmokeCloud, {20, 100, 100}, kSoundSenGeBom05},
    {1005, 1005, kStageWreck15, kBurst, kSoundBom35},
    {1006, 1006, kSmokePuffs, {10, 20, 20}, kSoundBom35},
    {1007, 1007, kStageWreck15, {15, 80, 80}, kSoundSenGeBom05},
    {1008, 1008, kSmokePuffs, {15, 20, 20}, kSoundBom35},
    {1201, 1201, kSmokeCloud, kBurst, kSoundBom35},
    {1202, 1203, kSmokePuffs, kBurst, kSoundBom35},
    // clang-format on
};

// Every other kind.
constexpr DeathRow kOtherDeath{0, 0, kStill, {6, 50, 50}, kSoundBom35};

// DeathRowOf's binary search needs every range to be non-empty, and each range must start after
// the previous one ends. For example, {20,24} followed by {103,103} passes, but {20,24} followed
// by {24,30} fails because 24 >= 24.
constexpr bool SortedAndApart(std::span<const DeathRow> rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].firstKind > rows[i].lastKind) return false;
        if (i > 0 && rows[i - 1].lastKind >= rows[i].firstKind) return false;
    }
    return true;
}
// Checked at compile time, so a row added out of order or overlapping another row breaks the
// build, not the lookup.
static_assert(SortedAndApart(kDeathRows));

// lower_bound finds the first row whose lastKind is at least the kind, and it counts only if that
// row's firstKind is not above the kind. Kind 22 lands on {20,24} and hits. Kind 25 lands on
// {103,103}, whose 103 > 25, so it falls back to kOtherDeath. A kind past 1203 reaches the end and
// also falls back.
const DeathRow& DeathRowOf(i32 kind) {
    const auto* end = std::end(kDeathRows);
    const auto* at =
        std::lower_bound(std::begin(kDeathRows), end, kind, [](const DeathRow& r, i32 k) { return r.lastKind < k; });
    return at != end && at->firstKind <= kind ? *at : kOtherDeath;
}

// Inclusive at both ends: In(20, 20, 24) is true.
bool In(i32 v, i32 lo, i32 hi) { return v >= lo && v <= hi; }

// N explosions of kind 10 spread around pos, delayed 0, 2, 4 ... frames.
void DebrisBurst(const f32 pos[2], i32 count, f32 rx, f32 ry) {
    // Each explosion gets its own random offset inside the box and a random heading in [-pi, pi].
    // A failed spawn, with a negative index, is just dropped, so a full effect list shortens the
    // burst.
    for (i32 k = 0; k < count; ++k) {
        const f32 dx = RandomFloat(-rx, rx);
        const f32 dy = RandomFloat(-ry, ry);
        const f32 a = RandomFloat(-kPi, kPi);
        const f32 at[2] = {pos[0] + dx, pos[1] + dy};
        const i32 e = SpawnEffect(kEffectSpark, at, a, -1);
        // The k-th explosion starts at age -2k; with count 10, the last one starts at -18.
        if (e >= 0) g_EffectList[static_cast<std::size_t>(e)].age = -2 * k;
    }
}

// Ten smoke puffs of kind 16 flying out of `centre` and the wreck label 66 at
// `label`.
void Ring(const f32 centre[2], const f32 label[2]) {
    for (i32 i = 0; i < 10; ++i) {
        // The ten puffs are spaced evenly, at i/10 of a full turn (0, 36, 72 ... 324 degrees). The
        // angle is worked in double, then narrowed to f32.
        const f32 param = static_cast<f32>(static_cast<f64>(i) * 0.1 * static_cast<f64>(kTwoPi));
        SpawnEffect(kEffectWreckSpark, centre, param, -1);
    }
    // One label follows the ten puffs; it can sit at a different point from them.
    SpawnEffect(kEffectWreckLabel, label, 0.0f, -1);
}

// The pool index of the enemy's root part r, -1 when it has none.
i32 RootOf(const Enemy& enemy, int r) {
    // A slot outside 0..kPartLinks-1 gives kNoPart instead of reading past rootParts.
    if (r < 0 || r >= kPartLinks) return kNoPart;
    return enemy.rootParts[r];
}

// The pool index of child c of the part at `index`, -1 when there is none.
i32 ChildOf(i32 index, int c) {
    // When PartAt gives null, as for kNoPart, the result is kNoPart. So ChildOf(RootOf(...), c) on
    // a missing root yields kNoPart instead of failing.
    const EnemyPart* part = PartAt(index);
    if (part == nullptr || c < 0 || c >= kPartLinks) return kNoPart;
    return part->children[c];
}

// The split of sprite kinds 317..319: the part comes back as kind 308 with two
// new children.
void SplitPart(EnemyPart* part) {
    // The dying part is brought back to life: state 1, full 4000 hp, kind 308 and a new action.
    // Its old kind is saved first because spriteKind is overwritten on the next lines.
    part->state = 1;
    part->action = 1325;
    const i32 dying = part->spriteKind;
    part->spriteKind = 308;
    part->maxHp = 4000;
    part->hp = 4000;
    // These defaults serve kind 319; kinds 317 and 318 choose another kind and action and move
    // both new parts to x = -18.
    i32 newKind = 351;
    i32 newAction = 1311;
    f32 x = -13.0f;
    if (dying == 317) {
        newKind = 357;
        newAction = 1313;
        x = -18.0f;
    } else if (dying == 318) {
        newKind = 356;
        newAction = 1312;
        x = -18.0f;
    }
    // Both new parts or neither: a full pool leaves the part as it is.
    const i32 a = AllocateEnemyPart();
    if (a < 0) return;
    const i32 b = AllocateEnemyPart();
    // If the second allocation fails, the first slot goes back to the pool through inUse = 0, so
    // no half-built pair is left behind.
    if (b < 0) {
        g_EnemyPartPool[a].inUse = 0;
        return;
    }
    EnemyPart& pa = g_EnemyPartPool[a];
    // Every field the new part relies on is written here, and its children are cleared so it
    // carries no parts of its own.
    pa.state = 1;
    pa.spriteKind = newKind;
    pa.action = newAction;
    pa.coinValue = 2;
    pa.scoreValue = 500;
    pa.timer = 0;
    pa.angle = 0.0f;
    pa.restAngle = 0.0f;
    pa.hitTimer = 0;
    pa.hitShape = HitShape{};
    pa.maxHp = 1200;
    pa.hp = 1200;
    for (i32& child : pa.children) child = kNoPart;
    EnemyPart& pb = g_EnemyPartPool[b];
    // The second part starts as a full copy of the first; only its timer (for kind 318) and its
    // offsets are changed afterwards.
    pb = pa;
    // For kind 318 the second new part starts with its timer at 50, so the two parts run out of
    // step.
    if (dying == 318) pb.timer = 50;
    // The offsets are written after the copy so each part keeps its own. The two sit at the same
    // x, mirrored at y = -25 and y = +25.
    pa.offsetX = x;
    pa.offsetY = -25.0f;
    pb.offsetX = x;
    pb.offsetY = 25.0f;
    // Child slots 0 and 1 are overwritten, replacing whatever links they held.
    part->children[0] = a;
    part->children[1] = b;
}

// The puffs start at the enemy's position, and the label sits 30 units higher (y - 30).
void RingAtEnemy(const Enemy& e) {
    const f32 centre[2] = {e.x, e.y};
    const f32 label[2] = {e.x, e.y - 30.0f};
    Ring(centre, label);
}

// ring(list): when every listed part has no hit points left.
bool AllSpent(std::initializer_list<i32> parts) {
    // Stops at the first part that is not spent; an empty list counts as spent.
    for (i32 p : parts)
        if (!PartSpent(p)) return false;
    return true;
}

// An unknown enemy index is ignored. Otherwise the core link is cleared, the new state is set and
// age restarts from 0.
void Defeat(i32 enemy, i32 state) {
    Enemy* e = EnemyAt(enemy);
    if (e == nullptr) return;
    e->corePart = kNoPart;
    e->state = state;
    e->age = 0;
}

void Banner() {
    // The same fixed point (320, 220) is used for the mission effects in play_overlays.cpp.
    const f32 at[2] = {320.0f, 220.0f};
    SpawnEffect(kEffectDefeatBonus, at, 0.0f, -1);
}

void Release(i32 enemy) { ReleaseEnemyParts(enemy); }

// Only player 0's shot level sets the multiplier.
i32 Multiplier() { return GetScoreMultiplier(g_PlayerState[0].shotLevel); }
i32 Lives() { return g_PlayerState[0].lives; }

bool TalkAt(i32 event, i32 maxLine) {
    return g_TalkState.active != 0 && g_TalkState.eventId == event && g_TalkState.lineIndex <= maxLine;
}

// Does nothing if either the enemy or its root part in slot r is missing.
void SetRootAction(i32 enemy, int r, i32 action) {
    const Enemy* e = EnemyAt(enemy);
    if (e == nullptr) return;
    EnemyPart* part = PartAt(RootOf(*e, r));
    if (part != nullptr) part->action = action;
}

void SetSpeed(i32 enemy, f32 speed) {
    Enemy* e = EnemyAt(enemy);
    if (e != nullptr) e->speed = speed;
}

// What the defeat of an enemy does once its parts are killed, by the spawn id
// it was made with: one routine per spawn id (ids that end alike share one).
class EnemyDefeat {
public:
    // The constructor does not check the index; DestroyEnemy builds an EnemyDefeat only after
    // EnemyAt has accepted it. Root 0's pool index is read once here as r0.
    explicit EnemyDefeat(i32 index)
        : enemy(index), en(g_EnemyList[static_cast<std::size_t>(index)]), r0(RootOf(en, 0)) {}

    void Spawn10();
    void Spawn110();
    void Spawn111();
    void Spawn120();
    void Spawn150();
    void Spawn201();
    void Spawn202();
    void Spawn203();
    void Spawn210();
    void Spawn301();
    void Spawn302();
    void Spawn303();
    void Spawn306();
    void Spawn311To313();
    void Spawn380();
    void Spawn390();
    void Spawn411();
    void Spawn420();
    void Spawn421();
    void Spawn430();
    void Spawn490();
    void Spawn499And1001();
    void Spawn506();
    void Spawn507();
    void Spawn510To513();
    void Spawn580();
    void Spawn581();
    void Spawn582();
    void Spawn1051();
    void Spawn1071();

private:
    i32 root(int r) const { return RootOf(en, r); }

    const i32 enemy;
    // Routines read the enemy's position and spawnId through this reference.
    const Enemy& en;
    const i32 r0;
    // The screen point where Spawn10 and Spawn210 place the mission-complete effect.
    const f32 at240[2] = {320.0f, 240.0f};
};

void EnemyDefeat::Spawn10() {
    Defeat(enemy, 52);
    SpawnEffect(kEffectMissionComplete, at240, 0.0f, -1);
    StartTalkEvent(10);
    PlaySoundEffect(kSoundSenGeBom05);
}

void EnemyDefeat::Spawn110() {
    if (TalkAt(101, 3)) {
        StartTalkEvent(102);
        g_GameState.BonusCount += 1;
    } else {
        StartTalkEvent(103);
    }
    Defeat(enemy, 111);
    Banner();
    // Bullets must be cleared before the score, because the cleared count n feeds into it.
    const i32 n = ClearEnemyBulletsAndShells();
    const i32 m = Multiplier();
    // With m = 2, 3 lives and n = 40: (2 + 3 + 10) * 300 + 2 * 40 = 4580.
    AddScore((m + Lives() + 10) * 300 + m * n);
}

void EnemyDefeat::Spawn111() {
    // The ring appears only when roots 0-2 and root 0's first two children are all spent.
    if (AllSpent({root(0), root(1), root(2), ChildOf(r0, 0), ChildOf(r0, 1)})) RingAtEnemy(en);
    // Talk 107 if this enemy is the only one in the list, 108 otherwise.
    StartTalkEvent(g_EnemyList.size() == 1 ? 107 : 108);
    Defeat(enemy, 113);
    Banner();
    const i32 n = ClearEnemyBulletsAndShells();
    const i32 m = Multiplier();
    AddScore((m + Lives() + 10) * 300 + m * n);
}

void EnemyDefeat::Spawn120() {
    g_GameState.KillCountA += 1;
    Release(enemy);
}

void EnemyDefeat::Spawn150() {
    Defeat(enemy, 152);
    PlaySoundEffect(kSoundSenGeBom05);
    // When other enemies remain, every enemy's root 0, this one's included if it is still there,
    // loses its hit shape and gets action 0.
    if (g_EnemyList.size() >= 2) {
        for (const Enemy& other : g_EnemyList) {
            EnemyPart* part = PartAt(other.rootParts[0]);
            if (part == nullptr) continue;
            part->hitShape = HitShape{};
            part->action = 0;
        }
        StartTalkEvent(134);
    } else {
        // With no other enemy, the talk event depends on the story flag kStoryBossFled.
        StartTalkEvent(g_GameState.StoryFlags[kStoryBossFled] != 0 ? 133 : 131);
    }
}

void EnemyDefeat::Spawn201() {
    StartTalkEvent(205);
    Release(enemy);
    g_GameState.BonusCount += 1;
    PlaySoundEffect(kSoundSenGeBom05);
}

void EnemyDefeat::Spawn202() {
    if (AllSpent({root(0), root(1), root(2)})) {
        RingAtEnemy(en);
        PlaySoundEffect(kSoundSenGeBom05);
    }
    if (TalkAt(210, 1)) {
        StartTalkEvent(212);
        g_GameState.BonusCount += 1;
    } else {
        StartTalkEvent(211);
    }
    Defeat(enemy, 111);
    Banner();
    const i32 n = ClearEnemyBulletsAndShells();
    const i32 m = Multiplier();
    // With m = 2, n = 40 and 3 lives: 80 + 800 + 900 + 1000 = 2780.
    AddScore(m * n + 400 * m + 300 * Lives() + 1000);
}

void EnemyDefeat::Spawn203() {
    g_GameState.KillCountB += 1;
    Release(enemy);
}

void EnemyDefeat::Spawn210() {
    Defeat(enemy, 299);
    SpawnEffect(kEffectMissionComplete, at240, 0.0f, -1);
    PlaySoundEffect(kSoundSenGeBom05);
}

void EnemyDefeat::Spawn301() {
    Defeat(enemy, 305);
    PlaySoundEffect(kSoundSenGeBom05);
}

void EnemyDefeat::Spawn302() {
    if (AllSpent({root(0), root(1), root(2), ChildOf(r0, 0)})) {
        RingAtEnemy(en);
        PlaySoundEffect(kSoundSenGeBom05);
    }
    Defeat(enemy, 312);
    SetSpeed(enemy, 0.0f);
}

void EnemyDefeat::Spawn303() {
    Defeat(enemy, 363);
    SetSpeed(enemy, 0.0f);
}

void EnemyDefeat::Spawn306() {
    Release(enemy);
    g_GameState.KillCountA += 1;
}

void EnemyDefeat::Spawn311To313() {
    const i32 r5 = root(5);
    bool spent =
        AllSpent({root(0), root(1), root(2), root(3), root(4), root(5), root(6), root(7), root(8), ChildOf(r5, 0)});
    // Spawn 312 skips root 5's second child; for 311 and 313 that child must also be spent before
    // the ring appears.
    if (en.spawnId != 312 && !PartSpent(ChildOf(r5, 1))) spent = false;
    if (spent) {
        // The ring and its label share one point, 130 units above the enemy.
        const f32 centre[2] = {en.x, en.y - 130.0f};
        Ring(centre, centre);
    }
    Defeat(enemy, 305);
    PlaySoundEffect(kSoundSenGeBom05);
}

void EnemyDefeat::Spawn380() {
    Banner();
    const i32 n = ClearEnemyBulletsAndShells();
    const i32 m = Multiplier();
    AddScore((m + Lives() + 10) * 300 + m * n);
    StartTalkEvent(311);
    Defeat(enemy, 111);
}

void EnemyDefeat::Spawn390() {
    if (AllSpent({root(0), root(1), root(2)})) RingAtEnemy(en);
    Defeat(enemy, 102);
    SetSpeed(enemy, 0.0f);
    Banner();
    const i32 n = ClearEnemyBulletsAndShells();
    const i32 m = Multiplier();
    // With m = 2, n = 40 and 3 lives: 2 * (80 + 200 + 450) + 2500 = 3960.
    AddScore(2 * (m * n + 100 * m + 150 * Lives()) + 2500);
    PlaySoundEffect(kSoundSenGeBom05);
    g_GameState.BossActiveFlag = 1;
}

void EnemyDefeat::Spawn411() {
    Defeat(enemy, 409);
    SetSpeed(enemy, 0.0f);
    SetRootAction(enemy, 0, 11);
}

void EnemyDefeat::Spawn420() {
    if (AllSpent({root(0), root(1), root(2), root(3)})) RingAtEnemy(en);
    Defeat(enemy, 441);
    SetSpeed(enemy, 0.0f);
    PlaySoundEffect(kSoundSenGeBom05);
    // Bullets are cleared here, but the count is not used and no score is added.
    ClearEnemyBulletsAndShells();
}

void EnemyDefeat::Spawn421() {
    if (AllSpent({root(0), root(1), root(2), root(3), root(4)})) RingAtEnemy(en);
    Defeat(enemy, 433);
    SetSpeed(enemy, 0.0f);
    PlaySoundEffect(kSoundSenGeBom05);
}

void EnemyDefeat::Spawn430() {
    if (AllSpent({root(0), root(1), root(2)})) {
        RingAtEnemy(en);
        PlaySoundEffect(kSoundSenGeBom05);
    }
    StartTalkEvent400(406);
    Defeat(enemy, 111);
    Banner();
    const i32 n = ClearEnemyBulletsAndShells();
    const i32 m = Multiplier();
    // With m = 2, n = 40 and 3 lives: (2 + 3 + 24) * 250 + 80 = 7330.
    AddScore((m + Lives() + 24) * 250 + m * n);
}

void EnemyDefeat::Spawn490() {
    Defeat(enemy, 419);
    SetRootAction(enemy, 0, 11);
    PlaySoundEffect(kSoundSenGeBom05);
}

void EnemyDefeat::Spawn499And1001() {
    // Spawn ids 499 and 1001 share this routine: defeat state 1099, root 0's action set to 11,
    // music request 0 and script phase 14.
    Defeat(enemy, 1099);
    SetRootAction(enemy, 0, 11);
    PlaySoundEffect(kSoundSenGeBom05);
    RequestMusic(0);
    g_GameState.StageScriptPhase = 14;
}

void EnemyDefeat::Spawn506() {
    Defeat(enemy, 537);
    SetSpeed(enemy, 0.0f);
}

void EnemyDefeat::Spawn507() {
    if (AllSpent({root(0), root(1), root(2), root(3), root(4), root(5)})) RingAtEnemy(en);
    Release(enemy);
}

// Spawn ids 510 to 513 only change state; their parts are not released here.
void EnemyDefeat::Spawn510To513() { Defeat(enemy, 511); }

void EnemyDefeat::Spawn580() { Defeat(enemy, 542); }

void EnemyDefeat::Spawn581() {
    StartTalkEvent500(537);
    Defeat(enemy, 542);
    g_GameState.BossActiveFlag = 1;
}

void EnemyDefeat::Spawn582() {
    StartTalkEvent500(538);
    Defeat(enemy, 542);
    g_GameState.BossActiveFlag = 1;
}

void EnemyDefeat::Spawn1051() {
    if (AllSpent({r0, ChildOf(r0, 0), ChildOf(r0, 1)})) RingAtEnemy(en);
    Release(enemy);
}

void EnemyDefeat::Spawn1071() {
    PlaySoundEffect(kSoundSenGeBom05);
    if (AllSpent({r0, ChildOf(r0, 0), ChildOf(r0, 1)})) RingAtEnemy(en);
    Release(enemy);
}

// Each run takes the EnemyDefeat that DestroyEnemy builds for the enemy being destroyed.
struct EnemyDefeatStep {
    i32 kind;  // the spawn id
    void (*run)(EnemyDefeat&);
};

// Every spawn id whose defeat does more than release the enemy, in ascending order.
constexpr EnemyDefeatStep kEnemyDefeatSteps[] = {
    {10, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn10>},
    {110, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn110>},
    {111, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn111>},
    {120, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn120>},
    {150, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn150>},
    {201, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn201>},
    {202, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn202>},
    {203, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn203>},
    {210, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn210>},
    {301, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn301>},
    {302, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn302>},
    {303, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn303>},
    {306, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn306>},
    {311, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn311To313>},
    {312, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn311To313>},
    {313, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn311To313>},
    {380, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn380>},
    {390, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn390>},
    {411, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn411>},
    {420, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn420>},
    {421, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn421>},
    {430, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn430>},
    {490, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn490>},
    {499, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn499And1001>},
    {506, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn506>},
    {507, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn507>},
    {510, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn510To513>},
    {511, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn510To513>},
    {512, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn510To513>},
    {513, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn510To513>},
    {580, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn580>},
    {581, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn581>},
    {582, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn582>},
    {1001, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn499And1001>},
    {1051, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn1051>},
    {1071, &CallMemberVoid<EnemyDefeat, &EnemyDefeat::Spawn1071>},
};

// The steps must stay in ascending spawn-id order, and this check makes an entry out of order fail
// the build.
static_assert(SortedByKind(kEnemyDefeatSteps));

}  // namespace

// The angle argument is not used. A null part or position does nothing. The steps run in a fixed
// order, so kind extras that write the part's action or state override the row's death mode.
void SpawnPartDeathEffects(i32 enemy, EnemyPart* part, const f32 pos[2], const f32* angle) {
    (void)angle;
    if (part == nullptr || pos == nullptr) return;
    // State -1 is set first; SplitPart later resets it to 1 for kinds 317..319.
    part->state = -1;
    const i32 kind = part->spriteKind;
    const DeathRow& row = DeathRowOf(kind);
    // The mode's number becomes the action: kind 366 gets action 380, and kinds without a row get
    // 0.
    if (row.mode != kKeepAction) part->action = static_cast<i32>(row.mode);

    // If the enemy index is unknown, owner is null and the extras that depend on the owner are
    // skipped.
    const Enemy* owner = EnemyAt(enemy);

    // Extras that come before the burst.
    if (kind == 215 && owner != nullptr) {
        const i32 r0 = RootOf(*owner, 0);
        if (AllSpent({r0, RootOf(*owner, 1), RootOf(*owner, 2), RootOf(*owner, 3), ChildOf(r0, 0), ChildOf(r0, 1)}))
            RingAtEnemy(*owner);
    }
    if (kind == 1003) {
        // Kind 1003 counts as spent only with its own hp at 0 or below and all four of its
        // children spent. It then adds one to KillCountB and places a ring at the part with the
        // label 30 units higher.
        bool spent = part->hp <= 0;
        for (int c = 0; c < 4; ++c)
            if (!PartSpent(part->children[c])) spent = false;
        if (spent) {
            const f32 label[2] = {pos[0], pos[1] - 30.0f};
            Ring(pos, label);
            g_GameState.KillCountB += 1;
        }
    }

    // Parts without a row burst with 6 explosions within 50 units on each axis.
    DebrisBurst(pos, row.burst.count, row.burst.spreadX, row.burst.spreadY);

    // Extras after the burst, before the sound.
    if (In(kind, 20, 24) || In(kind, 301, 303)) {
        // Talk event 11 starts only while that story flag is still 0.
        if (g_GameState.StoryFlags[kStoryTalk11PartDowned] == 0) StartTalkEvent(11);
    }
    if (kind == 141) {
        if (g_GameState.StageScriptPhase == 10 && g_GameState.StoryFlags[kStoryBossEscortDowned] == 0)
            StartTalkEvent(120);
    }
    if (kind == 451) g_GameState.ScreenShakeTimer = 50;
    // The split runs after the burst and before the sound. The row was read for the dying kind, so
    // the sound is still the old kind's, not kind 308's.
    if (In(kind, 317, 319)) SplitPart(part);

    PlaySoundEffect(row.sound);

    // Extras after the sound.
    if (In(kind, 344, 347) && owner != nullptr) {
        // corePart is a root slot, not a pool index, so the core part is looked up through
        // rootParts. Once Defeat has set corePart to kNoPart, this branch no longer applies.
        const EnemyPart* core = nullptr;
        if (owner->corePart >= 0 && owner->corePart < kPartLinks) core = PartAt(owner->rootParts[owner->corePart]);
        // A part of kinds 344..347 that dies above y = 150, while the owner still has a core and
        // is not that core, switches to action 339 with its timer reset. This replaces the row's
        // smoke cloud.
        if (pos[1] < 150.0f && owner->corePart != kNoPart && part != core) {
            part->timer = 0;
            part->action = 339;
        }
    }
    if (kind == 361) {
        Enemy* e = EnemyAt(enemy);
        if (e != nullptr) {
            // Every death of kind 361 adds to the enemy's counter. Only while the enemy is in
            // state 1304 does the part switch to action 1308.
            e->counter += 1;
            if (e->state == 1304) {
                part->action = 1308;
                part->timer = 0;
            }
        }
    }
    if (kind == 1003) {
        // This count is separate from the KillCountB check above: it needs only the owner's core
        // to be set and this part's hp at 0 or below.
        if (owner != nullptr && owner->corePart != kNoPart && part->hp <= 0) g_GameState.KillCountA += 1;
    }
}

void DestroyEnemy(i32 enemy) {
    Enemy* e = EnemyAt(enemy);
    if (e == nullptr) return;
    // The loop stops at the first root slot without a part, so later slots are not visited. Parts
    // not in state 1 are skipped and not killed twice.
    for (int r = 0; r < kPartLinks; ++r) {
        EnemyPart* part = PartAt(g_EnemyList[static_cast<std::size_t>(enemy)].rootParts[r]);
        if (part == nullptr) break;
        if (part->state != 1) continue;
        Enemy& self = g_EnemyList[static_cast<std::size_t>(enemy)];
        // The castle's root parts die alone: what they carry fights on while
        // it sinks.
        if (self.spawnId == 1001) {
            KillEnemyPartAlone(enemy, part, &self.x, &self.rotation);
        } else {
            KillEnemyPart(enemy, part, &self.x, &self.rotation);
        }
    }
    // The defeat is chosen after every part is killed. Spawn ids with no entry just have their
    // parts released.
    const EnemyDefeatStep* entry = FindKind(kEnemyDefeatSteps, g_EnemyList[static_cast<std::size_t>(enemy)].spawnId);
    if (entry == nullptr) {
        Release(enemy);
        return;
    }
    EnemyDefeat defeat(enemy);
    entry->run(defeat);
}
