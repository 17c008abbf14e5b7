#pragma once
#include <vector>

#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

// Triangles (index triples) covering a simple polygon of either winding, by ear clipping.
// Degenerate input gives fewer or no triangles, never a crash.
std::vector<int> triangulate_polygon(const std::vector<Vector2>& points);

// The outline of `bounds` minus the polygon `hole`, as one polygon joined by a bridge edge,
// ready for triangulate_polygon (used for inverted polygons).
std::vector<Vector2> polygon_with_hole(const Rect2& bounds, const std::vector<Vector2>& hole);

}  // namespace engine
