#pragma once
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"

// Polygon and point-set helpers shared by collision shapes, navigation and effects.
// Polygons are lists of points in order, closed implicitly (the last point joins the first).
// Screen coordinates: y grows downwards, so a positive signed area is clockwise on screen.
namespace engine::geometry {

using Polygon = std::vector<Vector2>;

// Shoelace area: positive when the polygon runs clockwise on screen (y down).
real polygon_signed_area(const Polygon& poly);
bool is_polygon_clockwise(const Polygon& poly);
Polygon reversed_winding(const Polygon& poly);

// Area centroid. A polygon without area (collinear or fewer than 3 points) gives the mean
// of its points, and an empty one gives the origin.
Vector2 polygon_centroid(const Polygon& poly);

// Even-odd rule. Points on an edge count as inside, so that touching a shape's outline is
// treated the same whichever side it is approached from.
bool is_point_in_polygon(Vector2 p, const Polygon& poly);

Vector2 closest_point_on_segment(Vector2 p, Vector2 a, Vector2 b);

// Proper or touching intersection of segments ab and cd; the crossing point is written to
// `at` when given. Collinear overlapping segments report the overlap point nearest to a.
bool segment_intersects_segment(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Vector2* at = nullptr);

bool is_polygon_convex(const Polygon& poly);
bool is_polygon_self_intersecting(const Polygon& poly);

// Checks that `poly` can be used as a solid: at least 3 points, a non-zero area and no
// crossing edges. Logs "<what>: <reason>" and returns ERR_INVALID_DATA otherwise.
Error validate_polygon(const Polygon& poly, std::string_view what);

// Delaunay triangulation of a point set. Returns index triples into `points`, in no
// particular order. Repeated points (closer than 1e-6 px) are used once, by their first
// index; triangles without area are dropped; fewer than 3 distinct points, or all of them
// collinear, give no triangles.
std::vector<int> triangulate_delaunay(const std::vector<Vector2>& points);

// Ear clipping of a simple polygon of either winding. Returns index triples into `poly`,
// or nothing for a degenerate or self-intersecting polygon.
std::vector<int> triangulate_polygon(const Polygon& poly);

// Splits a simple polygon into convex pieces of at most `max_points` points each
// (triangulation, then merging neighbours while the union stays convex). Pieces are
// clockwise on screen. Nothing for a degenerate polygon.
std::vector<Polygon> decompose_into_convex(const Polygon& poly, int max_points = 8);

// Grows (delta > 0) or shrinks (delta < 0) a polygon by delta px with mitred corners.
// Shrinking a thin polygon may leave nothing: the result is then empty, and callers use
// that as the report that the offset failed.
std::vector<Polygon> offset_polygon(const Polygon& poly, real delta);

// Union of polygons (non-zero fill). Outer outlines come out clockwise on screen, holes
// counter-clockwise.
std::vector<Polygon> merge_polygons(const std::vector<Polygon>& polys);

// Outer outlines minus the holes inside them, as convex pieces (each clockwise on screen).
// Outlines nested inside another outline are holes (even-odd rule); an island inside a
// hole is a region again.
std::vector<Polygon> convex_regions_from_outlines(const std::vector<Polygon>& outlines);

// Points as scene files write them: a Vector2, or a list of two numbers. Anything else is
// the origin.
Vector2 to_point(const Variant& v);
// A list of such points.
Polygon to_points(const Variant& v);

}  // namespace engine::geometry
