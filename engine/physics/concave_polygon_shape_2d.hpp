#pragma once
#include "engine/physics/shape_2d.hpp"

namespace engine {

// Hollow outlines: a list of segments given as point pairs (a0, b0, a1, b1, ...). Bodies
// collide with the lines only, so a mover inside the outline stays inside.
class ConcavePolygonShape2D : public Shape2D {
public:
    ConcavePolygonShape2D() = default;
    explicit ConcavePolygonShape2D(std::vector<Vector2> segments) { set_segments(std::move(segments)); }
    const char* resource_kind() const override { return "ConcavePolygonShape2D"; }
    const std::vector<Vector2>& get_segments() const { return segments_; }
    void set_segments(std::vector<Vector2> segments);
    std::vector<ConvexPart> make_parts(const Transform2D& xform) const override;
    bool set_property(std::string_view name, const Variant& value) override;
    bool get_property(std::string_view name, Variant& out) const override;
    ResourcePtr duplicate() const override { return std::make_shared<ConcavePolygonShape2D>(segments_); }

private:
    std::vector<Vector2> segments_;
};

}  // namespace engine
