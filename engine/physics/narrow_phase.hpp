#pragma once
#include <algorithm>
#include <cmath>

#include "engine/physics/convex_part.hpp"

// Pair tests between collision parts. A part is placed by adding `pos` (its body's origin)
// to its points. Distances are signed: negative when the rounded hulls overlap.
namespace engine::physics::narrow {

struct Separation {
    real distance = 0;  // signed gap between the two parts
    Vector2 normal;     // unit direction that moves `a` away from `b`
    Vector2 point;      // the point of `b` nearest to `a` (world)
};

Separation separation(const ConvexPart& a, Vector2 pos_a, const ConvexPart& b, Vector2 pos_b);

struct CastHit {
    real fraction = 1;  // of the motion that can be made safely
    Vector2 normal;     // unit, away from `b`
    Vector2 point;      // on `b`
};

// Moves `a` from pos_a by `motion` and finds the first moment its gap to `b` falls to
// `margin`. A part already within the margin hits at once when moving closer and never
// when moving apart (the gap between convex parts cannot shrink again once it grows).
bool cast(const ConvexPart& a, Vector2 pos_a, Vector2 motion, const ConvexPart& b, Vector2 pos_b, real margin,
          CastHit& hit);

// A ray from `from` to `to` against `b`. A ray that starts inside hits at its origin with a
// zero normal, so a zero-length ray reports the parts that contain its point.
bool ray(Vector2 from, Vector2 to, const ConvexPart& b, Vector2 pos_b, real& fraction, Vector2& normal);

bool contains_point(const ConvexPart& b, Vector2 pos_b, Vector2 p);

// How close to the margin a cast must come before it stops refining.
inline constexpr real CAST_TOLERANCE = 0.005;

// The same tests for two circles given by their world centres: what separation and cast do
// when both parts are single points. Inline: crowds of circles run these most.
inline Separation separation_circles(Vector2 ca, real ra, Vector2 cb, real rb) {
    Vector2 d = ca - cb;
    real len = d.length();
    Separation s;
    s.normal = len > 0 ? d / len : Vector2(0, -1);
    s.distance = len - ra - rb;
    s.point = cb + s.normal * rb;
    return s;
}

inline bool cast_circles(Vector2 ca, real ra, Vector2 motion, Vector2 cb, real rb, real margin, CastHit& hit) {
    Vector2 c = ca - cb;
    real R = ra + rb + margin;
    real len = c.length();
    if (len - R <= CAST_TOLERANCE) {
        Vector2 n = len > 0 ? c / len : Vector2(0, -1);
        if (motion.dot(n) >= -1e-4 * motion.length()) return false;
        hit = {0, n, cb + n * rb};
        return true;
    }
    real A = motion.length_squared();
    if (A == 0) return false;
    real B = c.dot(motion);
    if (B >= 0) return false;
    real disc = B * B - A * (len * len - R * R);
    if (disc < 0) return false;
    real t = (-B - std::sqrt(disc)) / A;
    if (t > 1) return false;
    t = std::max(t, 0.0);
    Vector2 n = (c + motion * t).normalized();
    hit = {t, n, cb + n * rb};
    return true;
}

}  // namespace engine::physics::narrow
