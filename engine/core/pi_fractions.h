#pragma once
// Fractions of pi as the attack patterns, the enemies' moves, the overlays
// and the sample pictures write them: decimals, one name for each value. A
// value keeps the type and the digits it is written with, so that every
// result stays bit for bit: 1.5708f is a float 30 units in the last place
// above kHalfPi, and 0.0628319 a double. A name ending in To<n>Places is
// its fraction cut to n decimal places; a name without it is the float
// nearest its fraction, written out (static_asserts below). Pi and the
// fractions computed from it are in radians.h.
#include "engine/core/types.h"

// Cut to four places.
inline constexpr f32 kPiTo4Places = 3.1416f;
inline constexpr f32 kHalfPiTo4Places = 1.5708f;
inline constexpr f32 kThirdPiTo4Places = 1.0472f;
inline constexpr f32 kTwoThirdsPiTo4Places = 2.0944f;
inline constexpr f32 kTwoFifthsPiTo4Places = 1.2566f;
inline constexpr f32 kSixthPiTo4Places = 0.5236f;

// Cut to six and seven places.
inline constexpr f32 kFourFifthsPiTo6Places = 2.513274f;
inline constexpr f32 kHalfPiTo7Places = 1.5707963f;
inline constexpr f32 kFifthPiTo7Places = 0.6283185f;
inline constexpr f32 kSeventhPiTo7Places = 0.4487990f;
inline constexpr f32 kPiOver10To7Places = 0.3141593f;
inline constexpr f32 kPiOver16To7Places = 0.1963495f;
inline constexpr f32 kPiOver40To7Places = 0.0785398f;
inline constexpr f64 kPiOver50To7Places = 0.0628319;
inline constexpr f32 kPiOver120To7Places = 0.0261799f;
inline constexpr f32 kPiOver150To7Places = 0.0209440f;
inline constexpr f32 kPiOver200To7Places = 0.0157080f;
inline constexpr f32 kPiOver250To7Places = 0.0125664f;

// The float nearest the fraction.
inline constexpr f32 kSixthPi = 0.5235988f;
inline constexpr f32 kEighthPi = 0.3926991f;
inline constexpr f32 kPiOver12 = 0.2617994f;
inline constexpr f32 kPiOver25 = 0.12566371f;
inline constexpr f32 kPiOver100 = 0.03141593f;
inline constexpr f32 kPiOver150 = 0.02094395f;
inline constexpr f32 kPiOver250 = 0.012566371f;

namespace pi_fractions_detail {
// The float nearest pi * numerator / denominator.
constexpr f32 Nearest(long double numerator, long double denominator) {
    return static_cast<f32>(3.141592653589793238462643383279502884L * numerator / denominator);
}
}  // namespace pi_fractions_detail

static_assert(kSixthPi == pi_fractions_detail::Nearest(1, 6) && kEighthPi == pi_fractions_detail::Nearest(1, 8));
static_assert(kPiOver12 == pi_fractions_detail::Nearest(1, 12) && kPiOver25 == pi_fractions_detail::Nearest(1, 25));
static_assert(kPiOver100 == pi_fractions_detail::Nearest(1, 100));
static_assert(kPiOver150 == pi_fractions_detail::Nearest(1, 150) && kPiOver150 == 0.020943951f);
static_assert(kPiOver250 == pi_fractions_detail::Nearest(1, 250));
