/*
 * Holds one radius as a shape resource and yields a circle around the local origin, placed by the
 * transform it is given.
 */
#pragma once
#include "engine/physics/shape_2d.hpp"

namespace engine {

class CircleShape2D : public Shape2D {
public:
    CircleShape2D() = default;
    // Keeps the sign as given, unlike set_radius(); zero or less yields no parts.
    explicit CircleShape2D(real radius) : radius_(radius) {}
    const char* resource_kind() const override { return "CircleShape2D"; }
    real get_radius() const { return radius_; }
    void set_radius(real r);
    std::vector<ConvexPart> make_parts(const Transform2D& xform) const override;
    bool set_property(std::string_view name, const Variant& value) override;
    bool get_property(std::string_view name, Variant& out) const override;
    ResourcePtr duplicate() const override { return std::make_shared<CircleShape2D>(radius_); }

private:
    real radius_ = 10;
};

}  // namespace engine
