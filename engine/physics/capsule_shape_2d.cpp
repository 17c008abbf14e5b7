/*
 * Turns a radius and a height into one convex part and exposes both by property name; edits by
 * name pass through the setters, so they too end in changed().
 */
#include "engine/physics/capsule_shape_2d.hpp"

#include <cmath>

#include "engine/core/variant.hpp"

namespace engine {

void CapsuleShape2D::set_radius(real r) {
    radius_ = std::abs(r);
    changed();
}

void CapsuleShape2D::set_height(real h) {
    height_ = std::abs(h);
    changed();
}

std::vector<ConvexPart> CapsuleShape2D::make_parts(const Transform2D& xform) const {
    if (radius_ <= 0) return {};
    // Radius 10 and height 20 put the centres at y = -10 and y = 10, 40 from tip to tip before
    // xform; at height 0 one point is passed, which makes a circle.
    const Vector2 pts[2] = {{0, -height_ * 0.5}, {0, height_ * 0.5}};
    return {make_part(xform, pts, height_ > 0 ? 2 : 1, radius_)};
}

bool CapsuleShape2D::set_property(std::string_view name, const Variant& value) {
    if (name == "radius") {
        set_radius(value.to_float());
    } else if (name == "height") {
        set_height(value.to_float());
    } else {
        return false;
    }
    return true;
}

bool CapsuleShape2D::get_property(std::string_view name, Variant& out) const {
    if (name == "radius") {
        out = radius_;
    } else if (name == "height") {
        out = height_;
    } else {
        return false;
    }
    return true;
}

}  // namespace engine
