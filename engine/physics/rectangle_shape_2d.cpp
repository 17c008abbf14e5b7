/*
 * Turns half sizes into one convex box centred on the shape's origin, and reads and writes them as
 * the property "extents".
 */
#include "engine/physics/rectangle_shape_2d.hpp"

#include "engine/core/variant.hpp"
#include "engine/geometry/geometry.hpp"

namespace engine {

void RectangleShape2D::set_extents(Vector2 e) {
    // Signs are dropped: (-8, 4) is stored as (8, 4), a box of 16 by 8.
    extents_ = e.abs();
    changed();
}

std::vector<ConvexPart> RectangleShape2D::make_parts(const Transform2D& xform) const {
    // A box flat on either axis has no parts and so collides with nothing.
    if (extents_.x <= 0 || extents_.y <= 0) return {};
    const Vector2 e = extents_;
    const Vector2 pts[4] = {{-e.x, -e.y}, {e.x, -e.y}, {e.x, e.y}, {-e.x, e.y}};
    return {make_part(xform, pts, 4, 0)};
}

bool RectangleShape2D::set_property(std::string_view name, const Variant& value) {
    if (name != "extents") return false;
    set_extents(geometry::to_point(value));
    return true;
}

bool RectangleShape2D::get_property(std::string_view name, Variant& out) const {
    if (name != "extents") return false;
    out = extents_;
    return true;
}

}  // namespace engine
