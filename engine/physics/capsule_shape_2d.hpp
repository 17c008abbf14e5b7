/*
 * Holds the two lengths of a capsule as a shape resource and yields convex parts from them on
 * request.
 */
#pragma once
#include "engine/physics/shape_2d.hpp"

namespace engine {

// A vertical capsule: two half circles of `radius` whose centres are `height` apart.
class CapsuleShape2D : public Shape2D {
public:
    CapsuleShape2D() = default;
    // Stores the values as given: the absolute value is taken in the setters only, so a negative
    // radius passed here yields no parts.
    CapsuleShape2D(real radius, real height) : radius_(radius), height_(height) {}
    const char* resource_kind() const override { return "CapsuleShape2D"; }
    real get_radius() const { return radius_; }
    real get_height() const { return height_; }
    void set_radius(real r);
    void set_height(real h);
    std::vector<ConvexPart> make_parts(const Transform2D& xform) const override;
    bool set_property(std::string_view name, const Variant& value) override;
    bool get_property(std::string_view name, Variant& out) const override;
    // The copy carries just the two numbers, so resizing it leaves this shape as it was.
    ResourcePtr duplicate() const override { return std::make_shared<CapsuleShape2D>(radius_, height_); }

private:
    real radius_ = 10;
    real height_ = 20;
};

}  // namespace engine
