#pragma once
#include <array>
#include <cstdint>

#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

// The unit of collision: a convex hull of up to 8 points grown by a radius. One point with a
// radius is a circle, two points with a radius a capsule, two points alone a segment, three
// or more a convex polygon. Every shape breaks down into a list of these.
struct ConvexPart {
    static constexpr int MAX_POINTS = 8;
    // Count and radius come first: a circle's whole part then sits in its first 32 bytes.
    int count = 0;
    real radius = 0;
    std::array<Vector2, MAX_POINTS> points{};

    Rect2 bounds() const {
        if (count == 0) return {};
        Vector2 lo = points[0], hi = points[0];
        for (int i = 1; i < count; ++i) {
            lo = {std::min(lo.x, points[i].x), std::min(lo.y, points[i].y)};
            hi = {std::max(hi.x, points[i].x), std::max(hi.y, points[i].y)};
        }
        return Rect2(lo, hi - lo).grow(radius);
    }
};

}  // namespace engine
