#pragma once
// The enemy bullet kinds the attack patterns fire, named by look and speed
// curve; the bullet-kind table in shots.cpp gives each number both. Looks: a
// needle is the cell drawn turned to the bullet's rotation, a pellet the
// small spinning round cell, a ball the large spinning one. Easing takes a
// fixed amount off the speed each frame down to the floor named, braking
// multiplies it down.
#include "engine/core/types.h"

constexpr i32 kBulletNeedle = 101;         // flies straight
constexpr i32 kBulletPelletAlt = 102;      // drawn and moved as kBulletPellet; only its number differs
constexpr i32 kBulletPellet = 103;         // flies straight
constexpr i32 kBulletBall = 104;           // flies straight
constexpr i32 kBulletPelletEaseTo3 = 203;  // -0.05 a frame while above 3
constexpr i32 kBulletBallTurnDown = 210;   // turns 0.01 a frame toward straight down; +0.02 a frame while below 5
constexpr i32 kBulletNeedleCell2 = 211;    // a needle drawn from the cell beside kBulletNeedle's; flies straight
constexpr i32 kBulletNeedleBraking = 390;  // x 0.95 a frame while above 1.5
constexpr i32 kBulletBallBrakeTo4 = 401;   // x 0.95 a frame while above 4
constexpr i32 kBulletBallBrakeTo1 = 481;   // x 0.95 a frame while above 1
constexpr i32 kBulletPelletBraking = 482;  // x 0.975 a frame while above 2
constexpr i32 kBulletPelletBurst = 483;    // x 0.95 a frame in its first 30 frames
constexpr i32 kBulletPelletEaseTo2 = 501;  // -0.1 a frame while above 2
constexpr i32 kBulletNeedleEaseTo2 = 502;  // -0.05 a frame while above 2
// A blast area of an enemy explosion (effects.cpp): it hits in one collision
// phase and is gone at its first update, never drawn.
constexpr i32 kBulletBlast = 999;
