/*
 * Moves and draws the player's gun shots and the enemy bullets. It also bursts a bullet into
 * sparks and clears every enemy bullet and shell for cancel tokens and points. Each enemy bullet
 * kind has one row in a table sorted by kind, giving a step function for its motion and speed
 * curve and a look for its cell in the missile picture. UpdateEnemyBullets and DrawEnemyBullets
 * both look up this row by kind. Bullet and shot coordinates are field coordinates: drawing adds
 * FieldScrollX. Each RandomFloat call draws from the engine generator, so the draw counts and
 * order here are part of what lets a recorded run play back.
 */
#include "game/play/shots.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angle.h"
#include "engine/core/application.h"
#include "engine/core/radians.h"
#include "engine/core/random.h"
#include "engine/graphics/texture.h"
#include "game/play/bullet_kinds.h"
#include "game/play/effects.h"
#include "game/play/enemy_shells.h"
#include "game/play/kind_table.h"
#include "game/play/records.h"
#include "game/play/stage_textures.h"
#include "game/shell/game_math.h"
#include "game/shell/play_state.h"

namespace {

template <typename T>
void EraseAt(std::vector<T>& list, std::size_t i) {
    // Erasing shifts the later records down, so the loops that call this leave their index
    // unchanged afterward.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

void MoveBullet(EnemyBullet& b) {
    // The step is done in double precision along heading and then stored as float. A negative
    // speed moves the bullet backward along its heading.
    b.x = static_cast<f32>(b.x + std::cos(static_cast<f64>(b.heading)) * b.speed);
    b.y = static_cast<f32>(b.y + std::sin(static_cast<f64>(b.heading)) * b.speed);
}

void AddToSpeed(EnemyBullet& b, f64 delta) { b.speed = static_cast<f32>(b.speed + delta); }
void ScaleSpeed(EnemyBullet& b, f64 factor) { b.speed = static_cast<f32>(b.speed * factor); }

// A bullet kind's motion and speed curve for one frame; false when the bullet
// is gone.
using BulletStepFn = bool (*)(EnemyBullet& b);

bool FlyStraight(EnemyBullet& b) {
    MoveBullet(b);
    return true;
}

// Turns 0.05 a frame (its rotation kept within -pi..pi) as it flies.
bool FlySpinning(EnemyBullet& b) {
    b.rotation = static_cast<f32>(b.rotation + 0.05);
    // Only the upper bound is wrapped, because the rotation only ever grows.
    if (b.rotation > kPi) b.rotation = static_cast<f32>(b.rotation - static_cast<f64>(kTwoPi));
    MoveBullet(b);
    return true;
}

// Leaves a trail effect every fifth frame.
bool FlyTrailing(EnemyBullet& b) {
    MoveBullet(b);
    if (b.age % 5 == 0) {
        const f32 pos[2] = {b.x, b.y};
        SpawnEffect(kEffectBulletTrail, pos, RandomFloat(-kPi, kPi), -1);
    }
    return true;
}

// Exists for one collision phase.
bool LastOneCollision(EnemyBullet& b) { return b.age < 1; }

// An enemy blast area: gone at its first update.
bool Gone(EnemyBullet&) { return false; }

bool EaseTo3(EnemyBullet& b) {
    // The bullet loses 0.05 a frame while above 3, for example from 5 down to 3 in 40 frames.
    if (b.speed > 3.0f) AddToSpeed(b, -0.05);
    MoveBullet(b);
    return true;
}

bool TurnDown(EnemyBullet& b) {
    // Heading pi/2 points down the screen (y grows downward). The bullet turns toward it by 0.01 a
    // frame and speeds up by 0.02 a frame up to 5.
    TurnTowardAngle(&b.heading, kPi / 2.0f, 0.01f);
    if (b.speed < 5.0f) AddToSpeed(b, 0.02);
    MoveBullet(b);
    return true;
}

// Slows to a stop, then flies back ever faster.
bool StopAndReturn(EnemyBullet& b) {
    // For the first 100 frames the speed falls 0.02 a frame to about 0. After that it keeps
    // falling by 0.1 a frame, so it goes negative and the bullet flies back the way it came.
    if (b.age <= 100) {
        if (b.speed > 0.0f) AddToSpeed(b, -0.02);
    } else if (b.speed < 2.5f) {
        AddToSpeed(b, -0.1);
    }
    MoveBullet(b);
    return true;
}

// Moves, then multiplies the speed by `factor` while it is above `floor`.
bool FlyBraking(EnemyBullet& b, f32 floor, f64 factor) {
    // The move comes before the braking, so the first step flies at the spawn speed.
    MoveBullet(b);
    if (b.speed > floor) ScaleSpeed(b, factor);
    return true;
}

// Moves, then adds `delta` to the speed while it is above `floor`.
bool FlyEasing(EnemyBullet& b, f32 floor, f64 delta) {
    MoveBullet(b);
    if (b.speed > floor) AddToSpeed(b, delta);
    return true;
}

bool BrakeFor30Frames(EnemyBullet& b) {
    MoveBullet(b);
    // After 30 frames of 0.95 the speed is about 0.21 of its spawn value, and it stays at that
    // speed afterward.
    if (b.age < 30) ScaleSpeed(b, 0.95);
    return true;
}

// How a look is turned: Spin turns 5 degrees per frame of age, Rotation uses the bullet's rotation
// field and Heading uses its direction of flight.
enum class BulletAngle { Spin, Rotation, Heading };

// A cell of the "missile" picture drawn halfWidth x halfHeight about the
// bullet, turned as `angle` says.
struct BulletLook {
    // Source rectangles are inclusive, so a cell 0..29 is 30 pixels wide and is drawn 2 *
    // halfWidth wide.
    Rect source;
    i32 halfWidth;
    i32 halfHeight;
    BulletAngle angle;
};

constexpr BulletLook kPelletLook{{0, 0, 29, 29}, 15, 15, BulletAngle::Spin};
constexpr BulletLook kPelletCell2Look{{30, 0, 59, 29}, 15, 15, BulletAngle::Spin};
constexpr BulletLook kPelletCell3Look{{60, 0, 89, 29}, 15, 15, BulletAngle::Spin};
constexpr BulletLook kNeedleLook{{0, 30, 29, 59}, 16, 16, BulletAngle::Rotation};
constexpr BulletLook kNeedleCell2Look{{30, 30, 59, 59}, 15, 15, BulletAngle::Rotation};
constexpr BulletLook kNeedleCell3Look{{60, 30, 89, 59}, 15, 15, BulletAngle::Rotation};
constexpr BulletLook kBallLook{{0, 60, 39, 99}, 20, 20, BulletAngle::Spin};
constexpr BulletLook kBallCell2Look{{40, 60, 79, 99}, 20, 20, BulletAngle::Spin};
constexpr BulletLook kBallCell3Look{{80, 60, 119, 99}, 20, 20, BulletAngle::Spin};
constexpr BulletLook kKind10Look{{0, 40, 29, 69}, 15, 15, BulletAngle::Spin};
constexpr BulletLook kKind20Look{{0, 0, 39, 39}, 20, 20, BulletAngle::Heading};
constexpr BulletLook kKind30Look{{0, 120, 59, 159}, 30, 20, BulletAngle::Rotation};
constexpr BulletLook kKind40Look{{0, 160, 89, 219}, 45, 30, BulletAngle::Rotation};

// One bullet kind: its step (null: the bullet stays where it is) and its
// look (null: not drawn).
struct BulletKindRow {
    i32 kind;
    BulletStepFn step;
    const BulletLook* look;
};

// Every bullet kind, sorted by kind; a kind without a row stays where it is
// and is not drawn. The kinds above 10000 are drawn only.
constexpr BulletKindRow kBulletKinds[] = {
    // clang-format off
    {10, FlyStraight, &kKind10Look},
    {20, FlyStraight, &kKind20Look},
    {30, FlySpinning, &kKind30Look},
    {40, FlyTrailing, &kKind40Look},
    {50, LastOneCollision, nullptr},
    {kBulletNeedle, FlyStraight, &kNeedleLook},
    {kBulletPelletAlt, FlyStraight, &kPelletLook},
    {kBulletPellet, FlyStraight, &kPelletLook},
    {kBulletBall, FlyStraight, &kBallLook},
    {201, FlyStraight, &kPelletCell2Look},
    {202, FlyStraight, &kBallLook},
    {kBulletPelletEaseTo3, EaseTo3, &kPelletLook},
    {kBulletBallTurnDown, TurnDown, &kBallLook},
    {kBulletNeedleCell2, FlyStraight, &kNeedleCell2Look},
    {310, StopAndReturn, &kBallLook},
    {kBulletNeedleBraking, [](EnemyBullet& b) { return FlyBraking(b, 1.5f, 0.95); }, &kNeedleLook},
    {kBulletBallBrakeTo4, [](EnemyBullet& b) { return FlyBraking(b, 4.0f, 0.95); }, &kBallLook},
    {kBulletBallBrakeTo1, [](EnemyBullet& b) { return FlyBraking(b, 1.0f, 0.95); }, &kBallLook},
    {kBulletPelletBraking, [](EnemyBullet& b) { return FlyBraking(b, 2.0f, 0.975); }, &kPelletLook},
    {kBulletPelletBurst, BrakeFor30Frames, &kPelletLook},
    {kBulletPelletEaseTo2, [](EnemyBullet& b) { return FlyEasing(b, 2.0f, -0.1); }, &kPelletLook},
    {kBulletNeedleEaseTo2, [](EnemyBullet& b) { return FlyEasing(b, 2.0f, -0.05); }, &kNeedleLook},
    {kBulletBlast, Gone, nullptr},
    {10100, nullptr, &kPelletLook},
    {10101, nullptr, &kPelletCell2Look},
    {10102, nullptr, &kPelletCell3Look},
    {10103, nullptr, &kNeedleLook},
    {10104, nullptr, &kNeedleCell2Look},
    {10105, nullptr, &kNeedleCell3Look},
    {10106, nullptr, &kBallLook},
    {10107, nullptr, &kBallCell2Look},
    {10108, nullptr, &kBallCell3Look},
    // clang-format on
};

// The table must stay sorted by kind; a new row out of order fails this check at compile time.
static_assert(SortedByKind(kBulletKinds));

// One bullet's motion and speed curve by kind; false when the bullet is gone.
bool StepBullet(EnemyBullet& b) {
    const BulletKindRow* row = FindKind(kBulletKinds, b.kind);
    // A kind with no row or no step is kept and never moves. Only a step that returns false
    // removes the bullet.
    return row == nullptr || row->step == nullptr || row->step(b);
}

// The look of a bullet kind; null for kinds that are not drawn.
const BulletLook* LookOf(i32 kind) {
    const BulletKindRow* row = FindKind(kBulletKinds, kind);
    return row == nullptr ? nullptr : row->look;
}

PlayerState& Player() { return g_PlayerState[0]; }

}  // namespace

void UpdatePlayerShots() {
    for (std::size_t i = 0; i < g_PlayerShotList.size();) {
        PlayerShot& s = g_PlayerShotList[i];
        // Blast shots are erased at their first update after spawning, before they move or age.
        if (s.kind == kShotBlastSmall || s.kind == kShotBlastLarge) {
            // A blast area lives through exactly one collision phase.
            EraseAt(g_PlayerShotList, i);
            continue;
        }
        if (s.kind == kShotGun) {
            s.y -= 15.0f;
            // A gun shot moves 15 up a frame. Its hit shape is set on the update where its age is
            // 1, which is its second update after spawning.
            if (s.age == 1) s.hitShape = HitShape{0.0f, 0.0f, 5.0f};
        }
        ++s.age;
        // Only y is checked, so shots are removed once they pass 20 above the top or below 500.
        if (s.y < -20.0f || s.y > 500.0f) {
            EraseAt(g_PlayerShotList, i);
            continue;
        }
        ++i;
    }
}

void UpdateEnemyBullets() {
    for (std::size_t i = 0; i < g_EnemyBulletList.size();) {
        // The trail effect may not touch the bullet list, but a copy keeps the
        // step independent of it.
        EnemyBullet b = g_EnemyBulletList[i];
        // A bullet whose step fails is erased before it ages.
        if (!StepBullet(b)) {
            EraseAt(g_EnemyBulletList, i);
            continue;
        }
        ++b.age;
        g_EnemyBulletList[i] = b;
        // Bullets are removed 50 beyond any edge of a 640 x 480 area, checked on their stored
        // coordinates.
        if (b.y < -50.0f || b.y > 530.0f || b.x < -50.0f || b.x > 690.0f) {
            EraseAt(g_EnemyBulletList, i);
            continue;
        }
        ++i;
    }
}

void DrawPlayerShots() {
    Texture* picture = g_StageTextures.picture;
    if (!picture) return;
    const f32 scroll = g_GameState.FieldScrollX;
    const Rect source{0, 80, 39, 119};
    for (const PlayerShot& s : g_PlayerShotList) {
        if (s.kind != kShotGun) continue;
        const f32 x = s.x + scroll;
        const Rect destination{static_cast<i32>(x - 20.0f), static_cast<i32>(s.y - 20.0f), static_cast<i32>(x + 20.0f),
                               static_cast<i32>(s.y + 20.0f)};
        // Only gun shots are drawn, 40 x 40 about the shot and turned by its angle. Other kinds
        // are skipped.
        picture->TextureDrawRotated(destination, 0.0f, source, RadianToAngle(s.angle), 0xFFFFFFFFu, 1);
    }
}

void DrawEnemyBullets() {
    Texture* missile = g_StageTextures.missile;
    if (!missile) return;
    const f32 scroll = g_GameState.FieldScrollX;
    for (const EnemyBullet& b : g_EnemyBulletList) {
        const BulletLook* found = LookOf(b.kind);
        if (found == nullptr) continue;
        const BulletLook& look = *found;
        i32 angle = 0;
        switch (look.angle) {
            // A spinning bullet turns 5 degrees per frame of age, for example age 80 gives 40
            // degrees.
            case BulletAngle::Spin: angle = DegreeToAngle((b.age * 5) % 360); break;
            case BulletAngle::Rotation: angle = RadianToAngle(b.rotation); break;
            case BulletAngle::Heading: angle = RadianToAngle(b.heading); break;
        }
        const f32 x = b.x + scroll;
        const f32 hx = static_cast<f32>(look.halfWidth);
        const f32 hy = static_cast<f32>(look.halfHeight);
        const Rect destination{static_cast<i32>(x - hx), static_cast<i32>(b.y - hy), static_cast<i32>(x + hx),
                               static_cast<i32>(b.y + hy)};
        missile->TextureDrawRotated(destination, 0.0f, look.source, angle, 0xFFFFFFFFu, 1);
    }
}

void BurstBulletIntoSparks(i32 bullet) {
    // An index outside the list, or a bullet of any kind but 40, gives no sparks and draws nothing
    // from the generator.
    if (bullet < 0 || bullet >= static_cast<i32>(g_EnemyBulletList.size())) return;
    const EnemyBullet b = g_EnemyBulletList[bullet];
    if (b.kind != 40) return;
    for (i32 k = 0; k < 6; ++k) {
        const f32 dx = RandomFloat(-15.0f, 15.0f);
        const f32 dy = RandomFloat(-15.0f, 15.0f);
        const f32 angle = RandomFloat(-kPi, kPi);
        const f32 pos[2] = {b.x + dx, b.y + dy};
        const i32 index = SpawnEffect(kEffectSpark, pos, angle, -1);
        if (index >= 0 && index < static_cast<i32>(g_EffectList.size())) {
            // Each spark is delayed 2 frames more than the previous one (0 to 10 frames) and put
            // on layer 1.
            g_EffectList[index].age = -2 * k;
            g_EffectList[index].layer = 1;
        }
    }
}

i32 ClearEnemyBulletsAndShells() {
    PlayerState& p = Player();
    // Each cleared bullet is worth 10 times the shot level's multiplier; with multiplier 2, five
    // bullets give 100 points and 5 cancels. The cancel count never passes kMaxCancelCount.
    const i32 m = GetScoreMultiplier(p.shotLevel);
    i32 count = 0;
    while (!g_EnemyBulletList.empty()) {
        const EnemyBullet b = g_EnemyBulletList.front();
        const f32 pos[2] = {b.x, b.y};
        SpawnEffect(kEffectCancelToken, pos, 0.0f, -1);
        p.cancelCount = std::min(p.cancelCount + 1, kMaxCancelCount);
        p.StageScorePoints += 10 * m;
        g_EnemyBulletList.erase(g_EnemyBulletList.begin());
        ++count;
    }
    LogPrintf("bem-clear\n");
    while (!g_EnemyShellList.empty()) {
        // The shell is copied before DestroyEnemyShell runs, so its position and strength are read
        // as they were before the call.
        const EnemyShell s = g_EnemyShellList.front();
        DestroyEnemyShell(0);
        f32 pos[2] = {s.x, s.y};
        for (i32 k = 0; k < s.strength; ++k) {
            // The tokens are scattered by chaining the jitter: each token after the first moves up
            // to 5 from the previous token's position, not from the shell.
            if (k > 0) {
                pos[0] = pos[0] + RandomFloat(-5.0f, 5.0f);
                pos[1] = pos[1] + RandomFloat(-5.0f, 5.0f);
            }
            SpawnEffect(kEffectCancelToken, pos, 0.0f, -1);
        }
        // A shell adds its strength to the cancel count (none for a negative strength) and
        // strength * 10 * multiplier points.
        p.cancelCount = std::min(p.cancelCount + std::max(s.strength, 0), kMaxCancelCount);
        p.StageScorePoints += s.strength * 10 * m;
        g_EnemyShellList.erase(g_EnemyShellList.begin());
        ++count;
    }
    LogPrintf("mis-clear\n");
    // The count is the number of bullets plus the number of shells removed.
    return count;
}
