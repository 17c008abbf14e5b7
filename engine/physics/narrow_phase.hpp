#pragma once
#include "engine/physics/convex_part.hpp"

// Pair tests between collision parts. A part is placed by adding `pos` (its body's origin)
// to its points. Distances are signed: negative when the rounded hulls overlap.
namespace engine::physics::narrow {

struct Separation {
    real distance = 0;   // signed gap between the two parts
    Vector2 normal;      // unit direction that moves `a` away from `b`
    Vector2 point;       // the point of `b` nearest to `a` (world)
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

}  // namespace engine::physics::narrow
