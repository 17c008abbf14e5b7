#pragma once
#include "engine/physics/shape_2d.hpp"

namespace engine {

// A solid polygon. Points may come in either winding; a concave outline or one with more
// points than a part holds is split into convex pieces. A degenerate outline (fewer than 3
// points, no area, crossing edges) is reported once per edit and collides with nothing.
class ConvexPolygonShape2D : public Shape2D {
public:
    ConvexPolygonShape2D() = default;
    explicit ConvexPolygonShape2D(std::vector<Vector2> points) { set_points(std::move(points)); }
    const char* resource_kind() const override { return "ConvexPolygonShape2D"; }
    const std::vector<Vector2>& get_points() const { return points_; }
    void set_points(std::vector<Vector2> points);
    std::vector<ConvexPart> make_parts(const Transform2D& xform) const override;
    bool set_property(std::string_view name, const Variant& value) override;
    bool get_property(std::string_view name, Variant& out) const override;
    ResourcePtr duplicate() const override { return std::make_shared<ConvexPolygonShape2D>(points_); }

private:
    std::vector<Vector2> points_;
    std::vector<std::vector<Vector2>> pieces_;  // convex, at most 8 points each
};

}  // namespace engine
