/*
 * Turns a radius into a single one-point convex part and exposes it as the property "radius".
 */
#include "engine/physics/circle_shape_2d.hpp"

#include <cmath>

#include "engine/core/variant.hpp"

namespace engine {

void CircleShape2D::set_radius(real r) {
    radius_ = std::abs(r);
    changed();
}

std::vector<ConvexPart> CircleShape2D::make_parts(const Transform2D& xform) const {
    // A zero radius gives an empty list, so the shape collides with nothing.
    if (radius_ <= 0) return {};
    // The circle sits on the local origin; any offset comes from xform.
    const Vector2 c{};
    return {make_part(xform, &c, 1, radius_)};
}

bool CircleShape2D::set_property(std::string_view name, const Variant& value) {
    if (name != "radius") return false;
    set_radius(value.to_float());
    return true;
}

bool CircleShape2D::get_property(std::string_view name, Variant& out) const {
    if (name != "radius") return false;
    out = radius_;
    return true;
}

}  // namespace engine
