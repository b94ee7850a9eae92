/*
 * Provides the shared helpers the enemy behaviours run on. StepByTable picks a body for the
 * enemy's state from a table and calls it with the enemy's age; a body returns false once it has
 * removed the enemy and true otherwise. Part lookups all go through RootPartAt, and the reference
 * forms return a shared destroyed-looking placeholder when a part is absent. SetEnemyState resets
 * the age, so age-based timings restart with each state. The boss-phase routines open a phase by
 * clearing hit shapes and then writing targets and attackers, and they close it by deactivating
 * the enemy and changing its state.
 */
#include "game/enemy/enemy_behaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/radians.h"
#include "engine/core/random.h"
#include "game/play/effects.h"
#include "game/play/enemy_runtime.h"
#include "game/play/play_overlays.h"
#include "game/play/shots.h"
#include "game/play/target_markers.h"
#include "game/shell/game_math.h"
#include "game/shell/play_state.h"
#include "game/shell/sound_effects.h"
#include "game/shell/sound_names.h"
#include "game/shell/transition.h"

namespace {

// The field's centre where boss breaks show their banner.
constexpr f32 kBreakBannerPos[2] = {320.0f, 220.0f};

// The stand-in of a part that is not there: destroyed, no children.
EnemyPart& MissingPart() {
    // One object is shared by every call, so a reference handed out earlier is reset as soon as
    // MissingPart runs again.
    static EnemyPart missing;
    missing = EnemyPart{};
    // State -1 is the destroyed mark that RootDestroyed, ChildDestroyed and SilenceRootParts test
    // for.
    missing.state = -1;
    return missing;
}

// Writes a target's fields in their order, then its marker.
void OpenTarget(EnemyPart& part, const BossPhaseTarget& t) {
    // The fields are written in order: the sprite kind comes first because the marker below reads
    // part.spriteKind, and a revive refills hp from a maxHp that a new hp has just set.
    if (t.spriteKind != kKeepSpriteKind) part.spriteKind = t.spriteKind;
    if (t.hp != kKeepHp) {
        part.maxHp = t.hp;
        part.hp = t.hp;
    }
    if (t.revive) {
        part.state = 1;
        part.hp = part.maxHp;
    }
    part.hitShape = t.shape;
    // The timer is written only when the action changes, so a timer given with kKeepAction is
    // ignored.
    if (t.action != kKeepAction) {
        part.action = t.action;
        if (t.timer != kKeepTimer) part.timer = t.timer;
    }
    if (t.markerFrames > 0) {
        AddTargetMarkerTimed(&part, part.spriteKind, t.markerFrames);
    } else {
        AddTargetMarker(&part, part.spriteKind);
    }
}

EnemyPart* PhasePart(i32 enemy, i32 root, i32 child) {
    // kRootItself as the child index selects the root part itself.
    return child == kRootItself ? RootPartAt(enemy, root) : ChildPartAt(enemy, root, child);
}

}  // namespace

// This is a linear search in which the first matching row wins; it returns null when no row has
// the state.
const StateRow* FindStateRow(const BehaviourTable& table, i32 state) {
    for (const StateRow& row : table.states) {
        if (row.state == state) return &row;
    }
    return nullptr;
}

bool StepByTable(const BehaviourTable& table, i32 enemy, i32 state) {
    const i32 age = EnemyRecord(enemy).age;
    const StateRow* row = FindStateRow(table, state);
    // A listed row with a null body falls through to the unlisted handler; with neither present
    // the enemy stays, because the result is true.
    if (row != nullptr && row->body != nullptr) return row->body(enemy, age);
    return table.unlisted != nullptr ? table.unlisted(enemy, age) : true;
}

bool StayPut(i32, i32) { return true; }

bool MoveStraightOn(i32 enemy, i32) {
    StepStraight(enemy);
    return true;
}

EnemyPart* RootPartAt(i32 enemy, i32 root) {
    const Enemy* e = EnemyAt(enemy);
    // The root index must lie in [0, kPartLinks), and PartAt may still give null for the link.
    if (e == nullptr || root < 0 || root >= kPartLinks) return nullptr;
    return PartAt(e->rootParts[root]);
}

EnemyPart* ChildPartAt(i32 enemy, i32 root, i32 child) {
    const EnemyPart* parent = RootPartAt(enemy, root);
    if (parent == nullptr || child < 0 || child >= kPartLinks) return nullptr;
    return PartAt(parent->children[child]);
}

EnemyPart& RootPart(i32 enemy, i32 root) {
    EnemyPart* part = RootPartAt(enemy, root);
    // Never returns null, so callers can write through the result without checking it.
    return part != nullptr ? *part : MissingPart();
}

EnemyPart& ChildPart(i32 enemy, i32 root, i32 child) {
    EnemyPart* part = ChildPartAt(enemy, root, child);
    return part != nullptr ? *part : MissingPart();
}

bool RootDestroyed(i32 enemy, i32 root) {
    const EnemyPart* part = RootPartAt(enemy, root);
    // A part that cannot be found counts as destroyed.
    return part == nullptr || part->state == -1;
}

bool ChildDestroyed(i32 enemy, i32 root, i32 child) {
    const EnemyPart* part = ChildPartAt(enemy, root, child);
    return part == nullptr || part->state == -1;
}

// An empty list gives true.
bool AllRootsDestroyed(i32 enemy, std::initializer_list<i32> roots) {
    for (const i32 r : roots) {
        if (!RootDestroyed(enemy, r)) return false;
    }
    return true;
}

void SilenceRootParts(i32 enemy) {
    for (i32 r = 0; r < kPartLinks; ++r) {
        EnemyPart* part = RootPartAt(enemy, r);
        // The loop stops at the first absent root, so roots after that one are left untouched.
        if (part == nullptr) break;
        if (part->state != -1) part->action = 0;
    }
}

void SetEnemyState(i32 enemy, i32 state) {
    Enemy& e = EnemyRecord(enemy);
    e.state = state;
    e.age = 0;
}

void StepStraight(i32 enemy) {
    Enemy& e = EnemyRecord(enemy);
    // Moves the enemy by speed along heading; for example, heading 0 and speed 2 add 2 to x.
    e.x = static_cast<f32>(static_cast<f80>(e.x) + std::cos(static_cast<f80>(e.heading)) * static_cast<f80>(e.speed));
    e.y = static_cast<f32>(static_cast<f80>(e.y) + std::sin(static_cast<f80>(e.heading)) * static_cast<f80>(e.speed));
}

f32 SwayOffset(i32 age, f32 amplitude, i32 period) {
    // Period must be positive. For example, age 25 with period 100 gives a phase of pi/2, so the
    // result is the full amplitude.
    const f80 phase = static_cast<f80>(age % period) * 2.0L * kPiExtended / static_cast<f80>(period);
    return static_cast<f32>(static_cast<f80>(amplitude) * std::sin(phase));
}

// The member pointer lets one routine turn any angle field of the enemy toward the player.
void TurnToPlayer(i32 enemy, f32 Enemy::*field, f32 step) {
    const f32 pos[2] = {EnemyRecord(enemy).x, EnemyRecord(enemy).y};
    const f32 target = static_cast<f32>(AngleToPlayer(pos, 0));
    f32 angle = EnemyRecord(enemy).*field;
    TurnTowardAngle(&angle, target, step);
    EnemyRecord(enemy).*field = angle;
}

f80 HeadToward(i32 enemy, f32 tx, f32 ty) {
    Enemy& e = EnemyRecord(enemy);
    const f80 dx = static_cast<f80>(tx) - static_cast<f80>(e.x);
    const f80 dy = static_cast<f80>(ty) - static_cast<f80>(e.y);
    e.heading = static_cast<f32>(std::atan2(dy, dx));
    // Returns the distance so that callers can derive a speed from it.
    return std::sqrt(dx * dx + dy * dy);
}

void TravelToPoint(i32 enemy, f32 tx, f32 ty) {
    const f80 distance = HeadToward(enemy, tx, ty);
    // A speed of distance/300 covers the gap in about 300 frames; for example, 600 pixels gives 2
    // per frame.
    EnemyRecord(enemy).speed = static_cast<f32>(distance * static_cast<f80>(1.0f / 300.0f));
}

void SetOffToward(i32 enemy, f32 tx, f32 ty) {
    const f80 distance = HeadToward(enemy, tx, ty);
    const f32 speed = static_cast<f32>(static_cast<f80>(0.01f) * distance);
    // The speed is 1% of the distance with a floor of 1; for example, 50 pixels gives 0.5, which
    // is raised to 1.
    EnemyRecord(enemy).speed = speed < 1.0f ? 1.0f : speed;
}

void WanderStep(i32 enemy, i32 age, f32 turn) {
    // In ages 101 to 149 of each 150-frame cycle the speed drops by 0.05 per frame, a total of
    // 2.45 over the 49 frames.
    if (age % 150 > 100) EnemyRecord(enemy).speed -= 0.05f;
    TurnToPlayer(enemy, &Enemy::rotation, turn);
    StepStraight(enemy);
}

void WanderUpperField(i32 enemy, i32 age, f32 turn) {
    // A new target is picked every 150 frames; at multiples of 300 it lies in the upper band (y
    // 50-150), and otherwise lower down (y 140-240).
    if (age % 150 == 0) {
        const f32 tx = RandomFloat(200.0f, 440.0f);
        f32 ty = 0.0f;
        if (age % 300 == 0) {
            ty = RandomFloat(50.0f, 150.0f);
        } else {
            ty = RandomFloat(140.0f, 240.0f);
        }
        SetOffToward(enemy, tx, ty);
    }
    WanderStep(enemy, age, turn);
}

void SpawnEffectBurst(i32 count, const f32 centre[2], f32 x1, f32 x2, f32 y1, f32 y2, i32 d) {
    const f32 cx = centre[0];
    const f32 cy = centre[1];
    for (i32 k = 0; k < count; ++k) {
        const f32 ox = RandomFloat(x1, x2);
        const f32 oy = RandomFloat(y1, y2);
        const f32 angle = RandomFloat(-kPi, kPi);
        const f32 pos[2] = {cx + ox, cy + oy};
        const i32 index = SpawnEffect(kEffectSpark, pos, angle, -1);
        // The k-th spark starts at age -d*k, so the burst is staggered; for example, with d = 1
        // the third spark starts at -2.
        if (index >= 0) g_EffectList[static_cast<std::size_t>(index)].age = -d * k;
    }
}

void SpawnExplosionChain(i32 enemy, i32 count) {
    // FieldScrollX is added to x because the effects are placed in scrolled coordinates.
    const f32 centre[2] = {EnemyRecord(enemy).x + g_GameState.FieldScrollX, EnemyRecord(enemy).y};
    SpawnEffectBurst(count, centre, -120.0f, 120.0f, -100.0f, 100.0f, 1);
}

bool RemoveEnemy(i32 enemy) {
    ReleaseEnemyParts(enemy);
    // Erasing shifts every later enemy down by one index, and false tells the caller that the
    // enemy is gone.
    g_EnemyList.erase(g_EnemyList.begin() + enemy);
    return false;
}

bool EscapeEnemy(i32 enemy) {
    FailMission();
    return RemoveEnemy(enemy);
}

bool RemoveBossWithFade(i32 enemy) {
    RemoveEnemy(enemy);
    PlaySoundEffect(kSoundSenGeBom05);
    g_GameState.ScreenShakeTimer = 50;
    StartTransition(23);
    TransitionState.speed = 0.01f;
    return false;
}

void PlaySpacedSound(i32 effect, i32 frames) {
    // The sound plays only when more than `frames` frames have passed since its stamp; for
    // example, with frames 4 and a last play at 100, the next play can come at 105.
    if (g_GameState.FrameCounter - GetSoundEffectStamp(effect) > frames) {
        PlaySoundEffectStamped(effect, g_GameState.FrameCounter);
    }
}

void OpenBossPhase(i32 enemy, i32 zeroFirst, i32 zeroLast, std::span<const BossPhaseTarget> targets,
                   std::span<const BossPhaseAttacker> attackers, const BossPhaseOpening& opening) {
    EnemyRecord(enemy).active = 1;
    // The range is clamped to [0, kPartLinks) and ends at the first absent root.
    for (i32 r = std::max(zeroFirst, 0); r <= zeroLast && r < kPartLinks; ++r) {
        EnemyPart* part = RootPartAt(enemy, r);
        if (part == nullptr) break;
        part->hitShape = HitShape{};
    }
    if (opening.zeroChildrenOf != kRootItself) {
        for (i32 c = std::max(opening.zeroChildFirst, 0); c <= opening.zeroChildLast && c < kPartLinks; ++c) {
            EnemyPart* part = ChildPartAt(enemy, opening.zeroChildrenOf, c);
            if (part == nullptr) break;
            part->hitShape = HitShape{};
        }
    }
    // The targets run after the clearing, so a target inside the cleared range gets its own shape
    // back; the attackers run last, so their action overrides a target's.
    for (const BossPhaseTarget& t : targets) {
        if (EnemyPart* part = PhasePart(enemy, t.root, t.child)) OpenTarget(*part, t);
    }
    for (const BossPhaseAttacker& a : attackers) {
        if (EnemyPart* part = PhasePart(enemy, a.root, a.child)) {
            part->action = a.action;
            if (a.timer != kKeepTimer) part->timer = a.timer;
        }
    }
    // kLeaveBossActiveFlag keeps the current flag; any other value is stored truncated to u8.
    if (opening.bossActiveFlag != kLeaveBossActiveFlag) {
        g_GameState.BossActiveFlag = static_cast<u8>(opening.bossActiveFlag);
    }
}

void BeginBossPhaseBreak(i32 enemy, i32 nextState, i32 bossActiveFlag) {
    EnemyRecord(enemy).active = 0;
    if (bossActiveFlag != kLeaveBossActiveFlag) g_GameState.BossActiveFlag = static_cast<u8>(bossActiveFlag);
    SetEnemyState(enemy, nextState);
}

void PayBossPhaseBonus(i32 effectKind, i32 k, i32 multiplier) {
    SpawnEffect(effectKind, kBreakBannerPos, 0.0f, -1);
    const i32 n = ClearEnemyBulletsAndShells();
    const i32 m = PlayerScoreMultiplier();
    // For example, with m 8, n 10, k 100 and multiplier 2 the score is 2*((8/4+1)*10+100) = 260,
    // where m/4 is integer division.
    AddScore(multiplier * ((m / 4 + 1) * n + k));
}

bool MoveEnemyToFront(i32 enemy) {
    MoveEnemyToFrontOfList(enemy);
    return true;
}

bool IsTalkCue(i32 eventId, i32 line, i32 frame) {
    // Matches only on the exact frame of the line while a talk is active.
    return g_TalkState.active != 0 && g_TalkState.eventId == eventId && g_TalkState.lineIndex == line &&
           g_TalkState.lineFrame == frame;
}

// Reads player 0 only.
i32 PlayerScoreMultiplier() { return GetScoreMultiplier(g_PlayerState[0].shotLevel); }

i32 PlayerLives() { return g_PlayerState[0].lives; }
