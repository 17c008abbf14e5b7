/*
 * Small numeric helpers for interpolation, wrapping, angles and sound levels, free of shared
 * state. The float wrapping and angle functions build on fposmod(), the integer ones on posmod().
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/core/vector2.hpp"

namespace engine::math {

constexpr double PI = std::numbers::pi;
constexpr double TAU = 2 * std::numbers::pi;

constexpr double deg2rad(double d) { return d * PI / 180.0; }
constexpr double rad2deg(double r) { return r * 180.0 / PI; }
constexpr double lerp(double a, double b, double w) { return a + (b - a) * w; }
// An empty range gives 0 instead of a division by zero.
constexpr double inverse_lerp(double a, double b, double v) { return a == b ? 0.0 : (v - a) / (b - a); }
template <class T>
constexpr T clamp(T v, T lo, T hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// s clamped to 0..1, then s^2 (3 - 2s).
inline double smoothstep(double from, double to, double v) {
    // With equal edges the curve becomes a step, which also avoids dividing by zero.
    if (from == to) return v < from ? 0.0 : 1.0;
    double s = clamp((v - from) / (to - from), 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}
// Modulo whose result has the sign of the divisor (always in [0, b) for b > 0).
inline double fposmod(double a, double b) {
    double r = std::fmod(a, b);
    if ((r < 0 && b > 0) || (r > 0 && b < 0)) r += b;
    return r;
}
constexpr int64_t posmod(int64_t a, int64_t b) {
    int64_t r = a % b;
    // C++ remainders take the sign of the dividend, so b is added when the signs differ:
    // posmod(-1, 5) goes from -1 to 4. b must not be 0.
    return (r < 0) != (b < 0) && r != 0 ? r + b : r;
}
// Wraps v into [lo, hi).
constexpr int64_t wrapi(int64_t v, int64_t lo, int64_t hi) {
    // For example, wrapi(-1, 0, 4) gives 3 and wrapi(4, 0, 4) gives 0.
    int64_t range = hi - lo;
    return range == 0 ? lo : lo + posmod(v - lo, range);
}
inline double wrapf(double v, double lo, double hi) {
    double range = hi - lo;
    return range == 0 ? lo : lo + fposmod(v - lo, range);
}
// Halves go up, also below zero: with step 5, 7.5 gives 10 and -7.5 gives -5.
inline double stepify(double v, double step) { return step != 0 ? std::floor(v / step + 0.5) * step : v; }
// Interpolates angles along the shorter arc.
inline double lerp_angle(double from, double to, double w) {
    // In degrees, from 0 to 270: diff is 270, twice that wraps to 180, and 180 - 270 gives -90,
    // the short way round. An exact half turn comes out negative.
    double diff = fposmod(to - from, TAU);
    double d = fposmod(2.0 * diff, TAU) - diff;
    return from + d * w;
}
inline double angle_difference(double from, double to) {
    double diff = fposmod(to - from, TAU);
    return fposmod(2.0 * diff, TAU) - diff;
}
inline double move_toward(double from, double to, double delta) {
    return std::abs(to - from) <= delta ? to : from + (to > from ? delta : -delta);
}
inline Vector2 move_toward(Vector2 from, Vector2 to, double delta) {
    Vector2 d = to - from;
    double l = d.length();
    // Returning `to` itself avoids overshoot and rounding drift, and the zero test prevents a
    // division by zero when delta is negative.
    return (l <= delta || l == 0) ? to : from + d / l * delta;
}
inline bool is_equal_approx(double a, double b, double eps = 1e-5) { return std::abs(a - b) <= eps; }
// Decibels to a linear factor and back; -80 dB and below count as silence.
inline double db2linear(double db) { return db <= -80.0 ? 0.0 : std::pow(10.0, db / 20.0); }
inline double linear2db(double lin) { return lin <= 0.0 ? -80.0 : 20.0 * std::log10(lin); }
inline double sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

}  // namespace engine::math
