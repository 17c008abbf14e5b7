/*
 * Holds a collision line as two end points in the shape's own coordinates; placing it is left to
 * make_parts.
 */
#pragma once
#include "engine/physics/shape_2d.hpp"

namespace engine {

// A line from `a` to `b` without thickness.
class SegmentShape2D : public Shape2D {
public:
    SegmentShape2D() = default;
    // Does not call changed(): a new shape starts at its first version and no body uses it yet.
    SegmentShape2D(Vector2 a, Vector2 b) : a_(a), b_(b) {}
    const char* resource_kind() const override { return "SegmentShape2D"; }
    Vector2 get_a() const { return a_; }
    Vector2 get_b() const { return b_; }
    void set_a(Vector2 a);
    void set_b(Vector2 b);
    std::vector<ConvexPart> make_parts(const Transform2D& xform) const override;
    bool set_property(std::string_view name, const Variant& value) override;
    bool get_property(std::string_view name, Variant& out) const override;
    ResourcePtr duplicate() const override { return std::make_shared<SegmentShape2D>(a_, b_); }

private:
    Vector2 a_{};
    // The default line is 10 long, so it is not degenerate.
    Vector2 b_{0, 10};
};

}  // namespace engine
