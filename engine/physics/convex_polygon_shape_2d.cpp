/*
 * Keeps the outline as given beside the convex pieces derived from it, and makes one part of
 * radius 0 per piece. The decomposition runs in set_points(), so make_parts() only has to
 * transform finished pieces.
 */
#include "engine/physics/convex_polygon_shape_2d.hpp"

#include "engine/core/variant.hpp"
#include "engine/geometry/geometry.hpp"

namespace engine {

void ConvexPolygonShape2D::set_points(std::vector<Vector2> points) {
    points_ = std::move(points);
    // Cleared before validation, so an outline that fails it leaves no pieces from the last one,
    // while get_points() still returns what was set.
    pieces_.clear();
    if (geometry::validate_polygon(points_, "ConvexPolygonShape2D") == Error::OK) {
        pieces_ = geometry::decompose_into_convex(points_, ConvexPart::MAX_POINTS);
    }
    changed();
}

std::vector<ConvexPart> ConvexPolygonShape2D::make_parts(const Transform2D& xform) const {
    std::vector<ConvexPart> parts;
    parts.reserve(pieces_.size());
    for (const auto& piece : pieces_) parts.push_back(make_part(xform, piece.data(), int(piece.size()), 0));
    return parts;
}

bool ConvexPolygonShape2D::set_property(std::string_view name, const Variant& value) {
    if (name != "points") return false;
    std::vector<Vector2> pts = geometry::to_points(value);
    set_points(std::move(pts));
    return true;
}

bool ConvexPolygonShape2D::get_property(std::string_view name, Variant& out) const {
    if (name != "points") return false;
    Array a;
    for (Vector2 p : points_) a.append(p);
    out = a;
    return true;
}

}  // namespace engine
