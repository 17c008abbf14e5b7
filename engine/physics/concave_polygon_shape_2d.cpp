/*
 * Stores segments as a flat list of points and turns them into separate two-point convex parts of
 * radius 0. Construction, duplication and edits by name all go through set_segments(), which keeps
 * the list even in length.
 */
#include "engine/physics/concave_polygon_shape_2d.hpp"

#include "engine/core/log.hpp"
#include "engine/core/variant.hpp"
#include "engine/geometry/geometry.hpp"

namespace engine {

void ConcavePolygonShape2D::set_segments(std::vector<Vector2> segments) {
    if (segments.size() % 2 != 0) {
        log::error("ConcavePolygonShape2D: segments come in point pairs; the last point is ignored");
        segments.pop_back();
    }
    segments_ = std::move(segments);
    changed();
}

std::vector<ConvexPart> ConcavePolygonShape2D::make_parts(const Transform2D& xform) const {
    std::vector<ConvexPart> parts;
    // Written as i + 1 < size because size() - 1 would wrap around on an empty list.
    for (size_t i = 0; i + 1 < segments_.size(); i += 2) {
        // A segment whose ends coincide gives no part, so there can be fewer parts than pairs.
        if (segments_[i] == segments_[i + 1]) continue;
        parts.push_back(make_part(xform, &segments_[i], 2, 0));
    }
    return parts;
}

bool ConcavePolygonShape2D::set_property(std::string_view name, const Variant& value) {
    if (name != "segments") return false;
    std::vector<Vector2> pts = geometry::to_points(value);
    set_segments(std::move(pts));
    return true;
}

bool ConcavePolygonShape2D::get_property(std::string_view name, Variant& out) const {
    if (name != "segments") return false;
    Array a;
    for (Vector2 p : segments_) a.append(p);
    out = a;
    return true;
}

}  // namespace engine
