/*
 * Turns two end points into one convex part of two points. Edits by name go through the same
 * setters as edits by code, so each of them calls changed() and gives the shape a new version.
 */
#include "engine/physics/segment_shape_2d.hpp"

#include "engine/core/variant.hpp"
#include "engine/geometry/geometry.hpp"

namespace engine {

void SegmentShape2D::set_a(Vector2 a) {
    a_ = a;
    changed();
}

void SegmentShape2D::set_b(Vector2 b) {
    b_ = b;
    changed();
}

std::vector<ConvexPart> SegmentShape2D::make_parts(const Transform2D& xform) const {
    // Equal ends make no line, so there is no part and nothing to collide with.
    if (a_ == b_) return {};
    const Vector2 pts[2] = {a_, b_};
    return {make_part(xform, pts, 2, 0)};
}

bool SegmentShape2D::set_property(std::string_view name, const Variant& value) {
    if (name == "a") {
        set_a(geometry::to_point(value));
    } else if (name == "b") {
        set_b(geometry::to_point(value));
    } else {
        // An unknown name changes nothing and is reported to the caller by false.
        return false;
    }
    return true;
}

bool SegmentShape2D::get_property(std::string_view name, Variant& out) const {
    if (name == "a") {
        out = a_;
    } else if (name == "b") {
        out = b_;
    } else {
        return false;
    }
    return true;
}

}  // namespace engine
