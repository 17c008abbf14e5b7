/*
 * Places a shape's points and scales its radius to match.
 */
#include "engine/physics/shape_2d.hpp"

#include <cmath>

namespace engine {

ConvexPart make_part(const Transform2D& xform, const Vector2* points, int count, real radius) {
    ConvexPart part;
    // Points beyond MAX_POINTS are dropped silently.
    part.count = std::min(count, ConvexPart::MAX_POINTS);
    for (int i = 0; i < part.count; ++i) part.points[size_t(i)] = xform.xform(points[i]);
    // Mirroring must not shrink the radius: without abs(), a scale of (-1, 1) would average to 0.
    // With scale (2, 4), radius 5 becomes 15.
    Vector2 s = xform.get_scale().abs();
    part.radius = radius * (s.x + s.y) * 0.5;
    return part;
}

}  // namespace engine
