/*
 * Keeps the half sizes of a box and turns them, on request, into convex parts placed by the
 * caller's transform.
 */
#pragma once
#include "engine/physics/shape_2d.hpp"

namespace engine {

// An axis-aligned box centred on its origin; `extents` are the half sizes.
class RectangleShape2D : public Shape2D {
public:
    RectangleShape2D() = default;
    explicit RectangleShape2D(Vector2 extents) : extents_(extents) {}
    const char* resource_kind() const override { return "RectangleShape2D"; }
    Vector2 get_extents() const { return extents_; }
    void set_extents(Vector2 e);
    std::vector<ConvexPart> make_parts(const Transform2D& xform) const override;
    bool set_property(std::string_view name, const Variant& value) override;
    bool get_property(std::string_view name, Variant& out) const override;
    // The copy takes the extents but counts its own versions, so later edits of one shape leave
    // the other alone.
    ResourcePtr duplicate() const override { return std::make_shared<RectangleShape2D>(extents_); }

private:
    // Half sizes: the default box is 20 by 20.
    Vector2 extents_{10, 10};
};

}  // namespace engine
