// The per-kind steps of the enemy shells.
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/core/radians.h"
#include "engine/core/random.h"
#include "game/play/bullet_kinds.h"
#include "game/play/effects.h"
#include "game/play/enemy_shells.h"
#include "game/play/kind_table.h"
#include "game/shell/game_math.h"
#include "game/shell/hit_shape.h"
#include "game/shell/play_state.h"
#include "game/shell/sound_effects.h"
#include "game/shell/sound_names.h"

namespace {

// 0 EASY, 1 NORMAL, 2 HARD (any other value).
int DifficultyColumn() {
    const i32 d = g_GameState.Difficulty;
    return d == kDifficultyEasy ? 0 : (d == kDifficultyNormal ? 1 : 2);
}

// One update of one shell, worked on a copy; shells it makes wait in `born`
// until the copy has been written back.
class ShellStep {
public:
    // The shell's age and difficulty column are read once here, so later `age` tests use the age
    // from before this update, even where a step changes s.age. `s` refers to the caller's copy,
    // not to the list element.
    ShellStep(EnemyShell& shell, i32 index) : s(shell), index_(index), age(shell.age), col(DifficultyColumn()) {}

    bool Run();
    // Only Kind483 and Kind1200 fill this, and only on the update in which they end.
    // StepEnemyShell pushes these shells after it has written the copy back.
    std::vector<EnemyShell> born;

private:
    EnemyShell& s;
    i32 index_;
    const i32 age;  // the shell's age as the update began
    const int col;  // DifficultyColumn()

    void Pos(f32 p[2]) const {
        p[0] = s.x;
        p[1] = s.y;
    }
    // Moves one update along heading at the current speed. For example, heading 0 with speed 2
    // adds 2 to x, and heading kPi/2 with speed 2 adds 2 to y.
    void Move() {
        s.x += std::cos(s.heading) * s.speed;
        s.y += std::sin(s.heading) * s.speed;
    }
    // Aims heading at the player from the shell's own position, then copies heading into angle so
    // the drawn facing matches the travel direction.
    void Turn(f32 rate) {
        const f32 p[2] = {s.x, s.y};
        TurnTowardAngle(&s.heading, static_cast<f32>(AngleToPlayer(p, 0)), rate);
        s.angle = s.heading;
    }
    // Works like Turn, but adds FieldScrollX to x before asking for the angle to the player. The
    // aim is therefore taken from the scrolled position, while Move still uses the unscrolled x.
    void TurnDrawn(f32 rate) {
        const f32 p[2] = {s.x + g_GameState.FieldScrollX, s.y};
        TurnTowardAngle(&s.heading, static_cast<f32>(AngleToPlayer(p, 0)), rate);
        s.angle = s.heading;
    }
    // Rotates only the drawn angle, by 0.1 per update, and wraps it by 2π once it passes kPi.
    // Heading and travel are not changed.
    void Spin() {
        s.angle += 0.1f;
        if (s.angle > kPi) s.angle -= kTwoPi;
    }
    // Up and Down step speed by `a` only while speed is short of `c`, so the last step can
    // overshoot. For example, speed 7.95 with Up(0.1, 8) becomes 8.05 and then stays there.
    void Up(f32 a, f32 c) {
        if (s.speed < c) s.speed += a;
    }
    void Down(f32 a, f32 c) {
        if (s.speed > c) s.speed -= a;
    }
    // Spawns the effect at the shell's position with a random rotation in [-π, π].
    void Puff(i32 kind) {
        f32 p[2];
        Pos(p);
        SpawnEffect(kind, p, RandomFloat(-kPi, kPi), -1);
    }
    void Trail(i32 kind, i32 every) {
        // Uses s.age, not the cached age, so a shell whose step rewrites s.age (Kind410) times its
        // trail from the new value.
        if (s.age % every == 0) Puff(kind);
    }
    void Debris() {
        // Places each piece of debris within ±20 of the shell on each axis, with a random
        // rotation.
        const f32 dx = RandomFloat(-20.0f, 20.0f);
        const f32 dy = RandomFloat(-20.0f, 20.0f);
        const f32 a = RandomFloat(-kPi, kPi);
        const f32 p[2] = {s.x + dx, s.y + dy};
        SpawnEffect(kEffectShellExplosion, p, a, -1);
    }
    // Debris every `every` updates while `when`, with sound 3 every second time.
    void DebrisEvery(bool when, i32 every) {
        // With every = 8, debris appears at ages 8, 16, 24 and so on, and the sound plays only at
        // 16, 32 and so on. Nothing happens while `when` is false.
        if (!when || s.age % every != 0) return;
        Debris();
        if (s.age % (2 * every) == 0) PlaySoundEffect(kSoundSenGeTaihou01);
    }
    void Stamped(i32 effect, i32 gap) {
        const i32 frame = g_GameState.FrameCounter;
        // The stamp is looked up by effect alone, so every caller shares it. With gap 4, the
        // effect plays at most once in any 4 frames, and each play records the current frame as
        // the new stamp.
        if (frame - GetSoundEffectStamp(effect) >= gap) PlaySoundEffectStamped(effect, frame);
    }
    // The kept box is x in [-100, 740] and y in [-100, 580]. A shell exactly on an edge still
    // counts as inside.
    bool OutsideMargin() const { return s.x < -100.0f || s.x > 740.0f || s.y < -100.0f || s.y > 580.0f; }
    // Appends the bullet straight to g_EnemyBulletList with age 0 and with its rotation equal to
    // its heading.
    void Bullet(i32 kind, f32 x, f32 y, f32 heading, f32 speed, const HitShape& shape) {
        EnemyBullet b;
        b.kind = kind;
        b.age = 0;
        b.rotation = heading;
        b.heading = heading;
        b.speed = speed;
        b.x = x;
        b.y = y;
        b.hitShape = shape;
        g_EnemyBulletList.push_back(b);
    }
    // Toward the player's x by 0.5 (kinds 401 and 410).
    void DriftTowardPlayer() {
        // When x equals the player's x the shell still moves +0.5, so it keeps stepping by 0.5
        // instead of settling on the player's x.
        if (s.x > g_PlayerState[0].x) {
            s.x -= 0.5f;
        } else {
            s.x += 0.5f;
        }
    }
    // Kinds 407, 482, 508: a slow homing glide, then a dash along the facing.
    void Glide(f32 dash, f32 top) {
        // During the first 100 updates, speed decays by 0.02 toward 0 while the turn rate is 0.015
        // × speed, so homing fades as the shell slows. Only heading is homed here; from age 100
        // heading is reset to angle, so the dash follows the shell's facing.
        if (s.age < 100) {
            Down(0.02f, 0.0f);
            const f32 p[2] = {s.x, s.y};
            TurnTowardAngle(&s.heading, static_cast<f32>(AngleToPlayer(p, 0)), 0.015f * s.speed);
        } else {
            s.heading = s.angle;
            Up(dash, top);
        }
        Move();
        Trail(kEffectSmokeWisp, 3);
    }
    // Kinds 408, 409, 504, 505, 514, 515: a curve that straightens out.
    void Curve(i32 until, f32 rate, f32 sign, f32 accel, f32 top) {
        // The added turn shrinks linearly to zero at `until`. For Kind408, age 0 adds 0.03 and age
        // 100 adds 0.015, and the total turn is 0.00015 × (1 + … + 200) = 3.015 rad. Kind504
        // totals 0.000625 × 7260 ≈ 4.54 rad.
        if (s.age < until) s.heading += sign * static_cast<f32>(until - s.age) * rate;
        s.angle = s.heading;
        Up(accel, top);
        Move();
        Trail(kEffectSmokeWisp, 2);
    }
    static f32 Around(i32 k, i32 n) {
        // Returns the k-th of n evenly spaced angles starting at 0, computed in double. For
        // example, k = 3 and n = 12 give π/2. n must not be zero.
        return static_cast<f32>(static_cast<f64>(kTwoPi) * static_cast<f64>(k) / static_cast<f64>(n));
    }

public:
    // One step per kind (kinds that behave alike share one); true keeps the shell.
    bool Kind101();
    bool Kind102();
    bool Kind103();
    bool Kind104();
    bool Kind105();
    bool Kind106();
    bool Kind110();
    bool Kind201();
    bool Kind202();
    bool Kind203();
    bool Kind204();
    bool Kind205();
    bool Kind210();
    bool Kind301();
    bool Kind302();
    bool Kind310();
    bool Kind380();
    bool Kind390();
    bool Kind391And392();
    bool Kind393();
    bool Kind401();
    bool Kind402();
    bool Kind403();
    bool Kind404();
    bool Kind406();
    bool Kind407();
    bool Kind408();
    bool Kind409();
    bool Kind410();
    bool Kind411();
    bool Kind480();
    bool Kind481();
    bool Kind482();
    bool Kind483();
    bool Kind490And491();
    bool Kind501();
    bool Kind502And506And507();
    bool Kind503();
    bool Kind504();
    bool Kind505();
    bool Kind508();
    bool Kind510();
    bool Kind514();
    bool Kind515();
    bool Kind550();
    bool Kind551();
    bool Kind552();
    bool Kind553();
    bool Kind901();
    bool Kind902And905();
    bool Kind903And904();
    bool Kind910();
    bool Kind1200();
    bool Kind1201();
};

bool ShellStep::Kind101() {
    // Homes only while speed is in (0, 7.5). Once Up carries speed past 7.5, the shell flies
    // straight.
    if (s.speed > 0.0f && s.speed < 7.5f) Turn(0.03f);
    Up(0.1f, 8.0f);
    Move();
    Trail(kEffectSmokeWisp, 2);
    return age <= 500;
}

bool ShellStep::Kind102() {
    if (age < 200) Turn(0.015f);
    Up(0.1f, 3.0f);
    Move();
    Trail(kEffectSmokeWisp, 2);
    return age <= 500;
}

bool ShellStep::Kind103() {
    Spin();
    Move();
    // Only the vertical limits remove this kind; it may drift sideways without bound.
    return !(s.y < -100.0f || s.y > 580.0f);
}

bool ShellStep::Kind104() {
    Move();
    Trail(kEffectBulletTrail, 5);
    return !OutsideMargin();
}

bool ShellStep::Kind105() {
    s.speed += 0.2f;
    Move();
    Trail(kEffectSmokeCloud, 3);
    return !OutsideMargin();
}

bool ShellStep::Kind106() {
    s.speed += 0.1f;
    Trail(kEffectSmokeWisp, 2);
    Move();
    return !OutsideMargin();
}

bool ShellStep::Kind110() {
    // Homing runs only for ages 21 to 99, and acceleration to 4 runs every update.
    if (age > 20 && age < 100) Turn(0.03f);
    Up(0.1f, 4.0f);
    Move();
    Trail(kEffectSmokeWisp, 2);
    return age <= 500;
}

bool ShellStep::Kind201() {
    Down(0.2f, 3.0f);
    Move();
    Trail(kEffectSmokeWisp, 3);
    return !OutsideMargin();
}

bool ShellStep::Kind202() {
    Up(0.1f, 5.0f);
    Move();
    Trail(kEffectSmokeWisp, 3);
    return !OutsideMargin();
}

bool ShellStep::Kind203() {
    if (age < 50) {
        Turn(0.01f);
    } else if (age < 100) {
        Turn(0.02f);
    }
    Up(0.1f, 4.0f);
    Move();
    Trail(kEffectSmokeWisp, 2);
    return age <= 300;
}

bool ShellStep::Kind204() {
    if (age < 60) {
        // Turns hard while it speeds up slowly for 60 updates, then turns gently while it speeds
        // up faster until age 100. After that it neither turns nor accelerates.
        TurnDrawn(0.04f);
        Up(0.075f, 6.0f);
    } else if (age < 100) {
        TurnDrawn(0.02f);
        Up(0.15f, 6.0f);
    }
    Move();
    Trail(kEffectSmokeWisp, 2);
    return age <= 300;
}

bool ShellStep::Kind205() {
    Up(0.1f, 8.0f);
    Move();
    Trail(kEffectSmokeWisp, 3);
    return !OutsideMargin();
}

bool ShellStep::Kind210() {
    if (age % 7 == 0) {
        f32 p[2];
        Pos(p);
        // Smoke here is spawned every 7 updates, rotated to the heading rather than at random.
        SpawnEffect(kEffectShellSmoke, p, s.heading, -1);
    }
    Move();
    return !OutsideMargin();
}

bool ShellStep::Kind301() {
    Up(0.2f, 4.0f);
    Move();
    Trail(kEffectSmokeWisp, 3);
    return !OutsideMargin();
}

bool ShellStep::Kind302() {
    // Heading turns slowly (0.03) while the drawn angle turns faster (0.08) and speed sinks to
    // 0.5. At exactly age 100, heading snaps to the drawn angle, and from then on the shell only
    // speeds up along it.
    if (age < 100) {
        const f32 p[2] = {s.x + g_GameState.FieldScrollX, s.y};
        const f32 target = static_cast<f32>(AngleToPlayer(p, 0));
        TurnTowardAngle(&s.heading, target, 0.03f);
        TurnTowardAngle(&s.angle, target, 0.08f);
        Down(0.1f, 0.5f);
    } else if (age == 100) {
        s.heading = s.angle;
    } else {
        Up(0.2f, 6.0f);
    }
    Move();
    Trail(kEffectSmokeWisp, 2);
    return age <= 500;
}

bool ShellStep::Kind310() {
    if (age < 80) {
        // Turns at 0.01 until age 40, then at 0.04, while Down brakes from any speed to 0.5. For
        // example, 3 becomes 2.5, then 2.0, and so on down to 0.5.
        TurnDrawn(age < 40 ? 0.01f : 0.04f);
        Down(0.5f, 0.5f);
    } else {
        Up(0.25f, 7.0f);
        if (age < 150) {
            // From age 80 to 149 only normal and hard keep homing; on easy the shell flies
            // straight once it accelerates.
            if (col == 2) {
                TurnDrawn(0.02f);
            } else if (col == 1) {
                TurnDrawn(0.01f);
            }
        }
    }
    Move();
    // Smoke appears only while speed exceeds 1, so it stops during the braking phase.
    if (age % 2 == 0 && s.speed > 1.0f) Puff(kEffectSmokeWisp);
    return age <= 500;
}

bool ShellStep::Kind380() {
    Spin();
    Move();
    // Reflects the heading across the vertical when x leaves [100, 540]. For example, a heading of
    // 0.3 becomes π − 0.3.
    if (s.x < 100.0f || s.x > 540.0f) s.heading = kPi - s.heading;
    if (age == 100) {
        // At age 100 the shell fires 8, 12 or 16 needles (easy, normal, hard) from a circle of
        // radius 40. Each needle is offset from its radial angle by c; even list indices add c and
        // odd ones subtract it.
        const i32 n = col == 2 ? 16 : (col == 1 ? 12 : 8);
        const f32 c = col == 2 ? 1.5f : 1.2f;
        const bool even = index_ % 2 == 0;
        for (i32 k = 0; k < n; ++k) {
            const f32 a = Around(k, n);
            f32 v[2] = {40.0f, 0.0f};
            RotateVector2(v, a);
            Bullet(kBulletNeedle, s.x + v[0], s.y + v[1], even ? a + c : a - c, 1.5f, DefaultHitShapes[0]);
        }
        Stamped(kSoundBulletBys1, 4);
    }
    return s.y <= 580.0f;
}

bool ShellStep::Kind390() {
    Spin();
    // Here heading serves as the horizontal step per update and speed as the vertical step;
    // neither goes through Move.
    s.x += s.heading;
    s.y += s.speed;
    s.speed += 0.1f;
    // Speed climbs by 0.1 until it passes 6 and then drops by 7, for example from 6.05 to −0.95.
    // The vertical step therefore runs as a sawtooth that briefly turns upward.
    if (s.speed > 6.0f) s.speed -= 7.0f;
    return s.y <= 580.0f;
}

bool ShellStep::Kind391And392() {
    if (age < 50) {
        Down(0.25f, 3.0f);
        // For its first 50 updates, kind 391 curves by −0.03 per update and 392 by +0.03 while
        // braking to 3. After that both go straight and accelerate.
        s.heading += s.kind == 391 ? -0.03f : 0.03f;
        s.angle = s.heading;
    } else {
        Up(0.1f, 6.0f);
    }
    Move();
    Trail(kEffectSmokeWisp, 3);
    return !OutsideMargin();
}

bool ShellStep::Kind393() {
    // Every 20 updates the heading swings by a growing, alternating amount. Age 20 gives −0.1, age
    // 40 gives +0.2, and age 60 gives −0.3.
    if (age >= 20 && age % 20 == 0) {
        const i32 q = age / 20;
        const f32 turn = 0.1f * static_cast<f32>(q);
        s.heading += q % 2 == 0 ? turn : -turn;
        s.angle = s.heading;
    }
    Up(0.075f, 6.0f);
    Move();
    Trail(kEffectSmokeWisp, 3);
    return !OutsideMargin();
}

bool ShellStep::Kind401() {
    // Drifts sideways toward the player only while speed is in (0, 5). The shell is removed after
    // age 500 or below y 540.
    if (s.speed > 0.0f && s.speed < 5.0f) DriftTowardPlayer();
    Up(0.1f, 8.0f);
    Move();
    Trail(kEffectSmokeWisp, 2);
    return !(age > 500 || s.y > 540.0f);
}

bool ShellStep::Kind402() {
    Move();
    // After age 50 the shell brakes by 0.1 per update. When speed reaches 0 it explodes and is
    // removed, which is checked before the margin test.
    if (age > 50) Down(0.1f, 0.0f);
    Trail(kEffectBulletTrail, 3);
    if (s.speed <= 0.0f) {
        Puff(kEffectLargeExplosion);
        PlaySoundEffect(kSoundSenGeTaihou01);
        return false;
    }
    return !OutsideMargin();
}

bool ShellStep::Kind403() {
    if (age < 100) Turn(0.01f);
    Up(0.1f, 5.0f);
    Move();
    Trail(kEffectSmokeWisp, 3);
    return age <= 200;
}

bool ShellStep::Kind404() {
    Up(0.1f, 8.0f);
    if (s.speed > 0.0f && s.speed < 4.0f) Turn(0.02f);
    Trail(kEffectBulletTrail, 3);
    Move();
    // Debris falls every 8 updates only while speed exceeds 3. Removal after age 200 or below y
    // 580 comes first, regardless of the sideways margins.
    DebrisEvery(s.speed > 3.0f, 8);
    return !(age > 200 || s.y > 580.0f);
}

bool ShellStep::Kind406() {
    if (age < 100) Turn(0.01f);
    Up(0.1f, 8.0f);
    Move();
    Trail(kEffectSmokeWisp, 3);
    return age <= 200;
}

bool ShellStep::Kind407() {
    Glide(0.2f, 8.0f);
    return !OutsideMargin();
}

bool ShellStep::Kind408() {
    Curve(200, 0.00015f, 1.0f, 0.1f, 5.0f);
    return age <= 500;
}

bool ShellStep::Kind409() {
    Curve(200, 0.00015f, -1.0f, 0.1f, 5.0f);
    return age <= 500;
}

bool ShellStep::Kind410() {
    // The phase is held in s.age itself. While s.age is below 1000, heading is added to x as a
    // sideways step, and once speed exceeds 2, s.age is set to 1000 so later updates take the
    // second branch.
    if (s.age < 1000) {
        Up(0.1f, 8.0f);
        if (s.speed > 2.0f) s.age = 1000;
        s.x += s.heading;
    } else {
        if (s.speed > 0.0f && s.speed < 4.0f) DriftTowardPlayer();
        Up(0.1f, 6.0f);
    }
    s.y += s.speed;
    Trail(kEffectSmokeWisp, 2);
    return s.y <= 540.0f;
}

bool ShellStep::Kind411() {
    if (age < 40) {
        TurnDrawn(0.05f);
        Up(0.075f, 5.0f);
    } else if (age < 100) {
        TurnDrawn(0.01f);
        Up(0.15f, 5.0f);
    }
    Move();
    Trail(kEffectSmokeWisp, 2);
    // Unlike most kinds, this one is also removed when x leaves [100, 540].
    return !(age > 300 || s.x < 100.0f || s.x > 540.0f);
}

bool ShellStep::Kind480() {
    s.speed += 0.1f;
    Move();
    Trail(kEffectSmokeCloud, 3);
    return !OutsideMargin();
}

bool ShellStep::Kind481() {
    Up(0.1f, 8.0f);
    Move();
    // Debris falls on every update whose age is a multiple of 6, with sound on multiples of 12.
    DebrisEvery(true, 6);
    return !(age > 200 || s.x > 740.0f || s.x < -100.0f || s.y > 580.0f);
}

bool ShellStep::Kind482() {
    Glide(0.2f, 6.0f);
    // Allows the shell to go 300 above the top before it is removed, where the usual margin allows
    // 100.
    return !(s.y < -300.0f || s.y > 580.0f || s.x < -100.0f || s.x > 740.0f);
}

bool ShellStep::Kind483() {
    Up(0.1f, 8.0f);
    Move();
    DebrisEvery(true, 6);
    // Crossing y 480 splits the shell into two kind-481 shells heading right (0) and left (π).
    // They start at ages 2 and 4, so their age-based debris timers fall on different updates. Any
    // other limit removes the shell without splitting.
    const bool low = s.y > 480.0f;
    if (!(age > 200 || s.x > 740.0f || s.x < -100.0f || low)) return true;
    if (low) {
        for (int k = 0; k < 2; ++k) {
            EnemyShell half;
            half.kind = 481;
            half.hp = 30;
            half.speed = 4.0f;
            half.strength = 3;
            half.angle = 0.0f;
            half.age = k == 0 ? 2 : 4;
            half.heading = k == 0 ? 0.0f : kPi;
            half.x = s.x;
            half.y = s.y;
            born.push_back(half);
        }
    }
    return false;
}

bool ShellStep::Kind490And491() {
    // Curves only while speed is below 5: kind 490 by +0.025 per update and 491 by −0.01.
    if (s.speed < 5.0f) s.heading += s.kind == 490 ? 0.025f : -0.01f;
    s.angle = s.heading;
    Up(0.05f, 6.0f);
    Move();
    Trail(kEffectSmokeWisp, 3);
    // A shell of this kind is never removed during its first 100 updates, even when it is off
    // screen.
    return !(age > 100 && OutsideMargin());
}

bool ShellStep::Kind501() {
    if (age > 20 && age < 100) Turn(0.015f);
    if (age > 20) Up(0.1f, 4.0f);
    Move();
    Trail(kEffectSmokeWisp, 2);
    return age <= 500;
}

bool ShellStep::Kind502And506And507() {
    Up(0.2f, 4.0f);
    Move();
    Trail(kEffectSmokeWisp, 3);
    return !OutsideMargin();
}

bool ShellStep::Kind503() {
    if (age < 100) {
        Down(0.1f, 0.5f);
    } else {
        Up(0.25f, 6.0f);
        if (age < 200) Turn(0.04f);
    }
    Move();
    Trail(kEffectSmokeWisp, 3);
    return !OutsideMargin();
}

bool ShellStep::Kind504() {
    Curve(120, 0.000625f, 1.0f, 0.1f, 7.0f);
    return age <= 500;
}

bool ShellStep::Kind505() {
    Curve(120, 0.000625f, -1.0f, 0.1f, 7.0f);
    return age <= 500;
}

bool ShellStep::Kind508() {
    Glide(0.2f, 4.0f);
    return !OutsideMargin();
}

bool ShellStep::Kind510() {
    // Brakes to 0.5 for 250 updates, then accelerates to 5. Smoke appears only above speed 1.
    if (age < 250) {
        Down(0.1f, 0.5f);
    } else {
        Up(0.2f, 5.0f);
    }
    Move();
    if (age % 3 == 0 && s.speed > 1.0f) Puff(kEffectSmokeWisp);
    const HitShape small{0.0f, 0.0f, 5.0f};
    // At age 250 the shell fires a ring of 12, 18 or 24 pellets indexed by col. Even-numbered
    // pellets use the kEven speed and odd-numbered ones the kOdd speed.
    if (age == 250) {
        static const i32 kCount[3] = {12, 18, 24};
        static const f32 kEven[3] = {1.0f, 1.0f, 1.2f};
        static const f32 kOdd[3] = {1.2f, 1.4f, 1.5f};
        const i32 n = kCount[col];
        for (i32 k = 0; k < n; ++k) {
            Bullet(kBulletPellet, s.x, s.y, Around(k, n), k % 2 == 0 ? kEven[col] : kOdd[col], small);
        }
        Stamped(kSoundBulletBys1, 4);
    }
    static const i32 kEvery[3] = {20, 10, 5};
    static const f32 kSpeed[3] = {2.5f, 2.5f, 3.2f};
    static const f32 kTurn[3] = {1.0f / 30.0f, 1.0f / 30.0f, 0.05f};
    // Before age 100, a pair of needles leaves every 20, 10 or 5 updates. Both start pointing
    // opposite the drawn angle and sweep apart symmetrically; on hard at age 20, the sweep is 20 ×
    // 0.05 = 1.0 rad each way.
    if (age < 100 && age % kEvery[col] == 0) {
        const f32 sweep = static_cast<f32>(age) * kTurn[col];
        Bullet(kBulletNeedle, s.x, s.y, (s.angle + kPi) - sweep, kSpeed[col], small);
        Bullet(kBulletNeedle, s.x, s.y, (s.angle - kPi) + sweep, kSpeed[col], small);
        Stamped(kSoundBulletBys1, 4);
    }
    return !(age > 300 && OutsideMargin());
}

bool ShellStep::Kind514() {
    Curve(120, 0.000625f, 1.0f, 0.075f, 6.0f);
    return age <= 500;
}

bool ShellStep::Kind515() {
    Curve(120, 0.000625f, -1.0f, 0.075f, 6.0f);
    return age <= 500;
}

bool ShellStep::Kind550() {
    Up(0.1f, 7.0f);
    Trail(kEffectBulletTrail, 3);
    Move();
    DebrisEvery(s.speed > 3.0f, 8);
    return !(age > 200 || s.x > 740.0f || s.x < -100.0f || s.y > 580.0f);
}

bool ShellStep::Kind551() {
    s.speed += 0.01f;
    // x sways with a period of 200 updates and a peak step of 1.2. y moves only by sin(heading) ×
    // speed, which grows by 0.01 per update.
    s.x += 1.2f * std::sin(kTwoPi * 0.005f * static_cast<f32>(age % 200));
    s.y += std::sin(s.heading) * s.speed;
    Spin();
    return s.y <= 580.0f;
}

bool ShellStep::Kind552() {
    // Bursts of explosions within ±60 on each axis appear on every age divisible by 5. The shell
    // is removed once age exceeds 20.
    if (age % 5 == 0) {
        const f32 dx = RandomFloat(-60.0f, 60.0f);
        const f32 dy = RandomFloat(-60.0f, 60.0f);
        const f32 a = RandomFloat(-kPi, kPi);
        const f32 p[2] = {s.x + dx, s.y + dy};
        SpawnEffect(kEffectShellExplosion, p, a, -1);
        PlaySoundEffect(kSoundSenGeTaihou01);
    }
    return age <= 20;
}

bool ShellStep::Kind553() {
    Trail(kEffectBulletTrail, 3);
    if (age < 60) s.x += s.speed;
    // The vertical step starts at −6 (upward) and grows by 0.1 per update until it is capped at 8
    // at age 140. Sideways motion happens only before age 60, and debris starts once the step
    // exceeds 1, which is after age 70.
    f32 v = static_cast<f32>(age) * 0.1f - 6.0f;
    if (v > 8.0f) v = 8.0f;
    s.y += v;
    DebrisEvery(v > 1.0f, 8);
    return !(age > 200 || s.x > 740.0f || s.x < -100.0f || s.y > 580.0f);
}

bool ShellStep::Kind901() {
    // Homes from its scrolled position only while speed is in (0, 7), with slow acceleration to 8.
    if (s.speed > 0.0f && s.speed < 7.0f) TurnDrawn(0.01f);
    Up(0.05f, 8.0f);
    Move();
    Trail(kEffectSmokeWisp, 2);
    return age <= 500;
}

bool ShellStep::Kind902And905() {
    Down(0.05f, 0.0f);
    Move();
    Trail(kEffectSmokeWisp, 2);
    // Brakes to a stop and always explodes once age passes 100. Kind 902 uses the small explosion
    // and 905 the large one, with sound limited to once per 8 frames.
    if (age > 100) {
        Puff(s.kind == 902 ? kEffectShellExplosion : kEffectLargeExplosion);
        Stamped(kSoundSenGeTaihou01, 8);
        return false;
    }
    return true;
}

bool ShellStep::Kind903And904() {
    if (age == 50) {
        // At age 50, one random turn of 0.1 to 0.5 rad is applied: negative for 903, positive for
        // 904.
        const f32 turn = RandomFloat(0.1f, 0.5f);
        s.heading += s.kind == 903 ? -turn : turn;
        s.angle = s.heading;
    }
    f32 accel = 0.2f;
    // Acceleration is 0.2 while speed is at most 0 or on hard, 0.1 on easy and 0.15 on normal.
    if (s.speed > 0.0f) {
        if (col == 0) accel = 0.1f;
        if (col == 1) accel = 0.15f;
    }
    Up(accel, 12.0f);
    Move();
    Trail(kEffectSmokeWisp, 2);
    // After age 100, leaving the box x in [0, 640] and y in [0, 480] bursts the shell into 4, 6 or
    // 8 evenly spread pellets. Each pellet gets a random speed from 1.5 to 2.5.
    if (age > 100 && (s.x < 0.0f || s.x > 640.0f || s.y < 0.0f || s.y > 480.0f)) {
        Puff(kEffectShellExplosion);
        const i32 n = col == 0 ? 4 : (col == 1 ? 6 : 8);
        for (i32 k = 0; k < n; ++k) {
            const f32 speed = 1.5f + RandomFloat(0.0f, 1.0f);
            Bullet(kBulletPellet, s.x, s.y, Around(k, n), speed, HitShape{0.0f, 0.0f, 5.0f});
        }
        PlaySoundEffect(kSoundSenGeTaihou01);
        return false;
    }
    return true;
}

bool ShellStep::Kind910() {
    Spin();
    // Moves like Kind390, using heading as the sideways step and speed as the vertical step, but
    // with acceleration 0.05 and no wrap.
    s.x += s.heading;
    s.y += s.speed;
    s.speed += 0.05f;
    return s.y <= 580.0f;
}

bool ShellStep::Kind1200() {
    // Brakes by 0.1 per update; a launch speed of 3 lasts about 30 updates. At speed 0 or below,
    // it is replaced by 6, 8 or 12 kind-1201 pieces at rest, facing evenly spaced angles.
    s.speed -= 0.1f;
    Move();
    Trail(kEffectBulletTrail, 5);
    if (s.speed <= 0.0f) {
        const i32 n = col == 0 ? 6 : (col == 1 ? 8 : 12);
        for (i32 k = 0; k < n; ++k) {
            EnemyShell piece;
            piece.kind = 1201;
            piece.angle = Around(k, n);
            piece.heading = piece.angle;
            piece.speed = 0.0f;
            piece.hp = 50;
            piece.strength = 1;
            piece.age = 0;
            piece.x = s.x;
            piece.y = s.y;
            piece.hitShape = HitShape{12.0f, 10.0f, 0.0f};
            piece.playerHitShape = HitShape{0.0f, 0.0f, 5.0f};
            born.push_back(piece);
        }
        Puff(kEffectSpark);
        PlaySoundEffect(kSoundSenMiMisairu);
        return false;
    }
    return true;
}

bool ShellStep::Kind1201() {
    Up(0.1f, 6.0f);
    Move();
    // Pieces accelerate outward to speed 6 and are removed once they leave the box x in [0, 640]
    // and y in [0, 480].
    return !(s.x > 640.0f || s.x < 0.0f || s.y > 480.0f || s.y < 0.0f);
}

// Every shell kind with a step of its own, in ascending order of kind.
struct ShellKindStep {
    i32 kind;
    // Calls the member step for this kind on the given ShellStep and returns its keep result.
    bool (*step)(ShellStep&);
};

// Shared members appear under each of their kind numbers; for example, 502, 506 and 507 all map to
// one step. A new kind must be inserted at its place in ascending order.
constexpr ShellKindStep kShellKindSteps[] = {
    {101, &CallMember<ShellStep, &ShellStep::Kind101>},
    {102, &CallMember<ShellStep, &ShellStep::Kind102>},
    {103, &CallMember<ShellStep, &ShellStep::Kind103>},
    {104, &CallMember<ShellStep, &ShellStep::Kind104>},
    {105, &CallMember<ShellStep, &ShellStep::Kind105>},
    {106, &CallMember<ShellStep, &ShellStep::Kind106>},
    {110, &CallMember<ShellStep, &ShellStep::Kind110>},
    {201, &CallMember<ShellStep, &ShellStep::Kind201>},
    {202, &CallMember<ShellStep, &ShellStep::Kind202>},
    {203, &CallMember<ShellStep, &ShellStep::Kind203>},
    {204, &CallMember<ShellStep, &ShellStep::Kind204>},
    {205, &CallMember<ShellStep, &ShellStep::Kind205>},
    {210, &CallMember<ShellStep, &ShellStep::Kind210>},
    {301, &CallMember<ShellStep, &ShellStep::Kind301>},
    {302, &CallMember<ShellStep, &ShellStep::Kind302>},
    {310, &CallMember<ShellStep, &ShellStep::Kind310>},
    {380, &CallMember<ShellStep, &ShellStep::Kind380>},
    {390, &CallMember<ShellStep, &ShellStep::Kind390>},
    {391, &CallMember<ShellStep, &ShellStep::Kind391And392>},
    {392, &CallMember<ShellStep, &ShellStep::Kind391And392>},
    {393, &CallMember<ShellStep, &ShellStep::Kind393>},
    {401, &CallMember<ShellStep, &ShellStep::Kind401>},
    {402, &CallMember<ShellStep, &ShellStep::Kind402>},
    {403, &CallMember<ShellStep, &ShellStep::Kind403>},
    {404, &CallMember<ShellStep, &ShellStep::Kind404>},
    {406, &CallMember<ShellStep, &ShellStep::Kind406>},
    {407, &CallMember<ShellStep, &ShellStep::Kind407>},
    {408, &CallMember<ShellStep, &ShellStep::Kind408>},
    {409, &CallMember<ShellStep, &ShellStep::Kind409>},
    {410, &CallMember<ShellStep, &ShellStep::Kind410>},
    {411, &CallMember<ShellStep, &ShellStep::Kind411>},
    {480, &CallMember<ShellStep, &ShellStep::Kind480>},
    {481, &CallMember<ShellStep, &ShellStep::Kind481>},
    {482, &CallMember<ShellStep, &ShellStep::Kind482>},
    {483, &CallMember<ShellStep, &ShellStep::Kind483>},
    {490, &CallMember<ShellStep, &ShellStep::Kind490And491>},
    {491, &CallMember<ShellStep, &ShellStep::Kind490And491>},
    {501, &CallMember<ShellStep, &ShellStep::Kind501>},
    {502, &CallMember<ShellStep, &ShellStep::Kind502And506And507>},
    {503, &CallMember<ShellStep, &ShellStep::Kind503>},
    {504, &CallMember<ShellStep, &ShellStep::Kind504>},
    {505, &CallMember<ShellStep, &ShellStep::Kind505>},
    {506, &CallMember<ShellStep, &ShellStep::Kind502And506And507>},
    {507, &CallMember<ShellStep, &ShellStep::Kind502And506And507>},
    {508, &CallMember<ShellStep, &ShellStep::Kind508>},
    {510, &CallMember<ShellStep, &ShellStep::Kind510>},
    {514, &CallMember<ShellStep, &ShellStep::Kind514>},
    {515, &CallMember<ShellStep, &ShellStep::Kind515>},
    {550, &CallMember<ShellStep, &ShellStep::Kind550>},
    {551, &CallMember<ShellStep, &ShellStep::Kind551>},
    {552, &CallMember<ShellStep, &ShellStep::Kind552>},
    {553, &CallMember<ShellStep, &ShellStep::Kind553>},
    {901, &CallMember<ShellStep, &ShellStep::Kind901>},
    {902, &CallMember<ShellStep, &ShellStep::Kind902And905>},
    {903, &CallMember<ShellStep, &ShellStep::Kind903And904>},
    {904, &CallMember<ShellStep, &ShellStep::Kind903And904>},
    {905, &CallMember<ShellStep, &ShellStep::Kind902And905>},
    {910, &CallMember<ShellStep, &ShellStep::Kind910>},
    {1200, &CallMember<ShellStep, &ShellStep::Kind1200>},
    {1201, &CallMember<ShellStep, &ShellStep::Kind1201>},
};

// Fails the build if an entry of the table is out of ascending order.
static_assert(SortedByKind(kShellKindSteps));

// A kind without a step of its own stays as it is and is kept.
bool ShellStep::Run() {
    // Looks up the step by the shell's kind; nullptr means the kind has no step of its own.
    const ShellKindStep* entry = FindKind(kShellKindSteps, s.kind);
    if (entry == nullptr) return true;
    return entry->step(*this);
}

}  // namespace

bool StepEnemyShell(i32 index) {
    // An index outside the list returns false, the same value a shell gives when it ends, and
    // leaves the list untouched.
    if (index < 0 || static_cast<std::size_t>(index) >= g_EnemyShellList.size()) return false;
    EnemyShell copy = g_EnemyShellList[static_cast<std::size_t>(index)];
    ShellStep step(copy, index);
    const bool keep = step.Run();
    // The copy is written back even when keep is false, so the slot holds the updated fields
    // either way.
    g_EnemyShellList[static_cast<std::size_t>(index)] = copy;
    // Shells born during the step are added only now, after the write-back.
    for (const EnemyShell& shell : step.born) PushEnemyShellShapes(shell);
    return keep;
}
