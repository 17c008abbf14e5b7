#pragma once
#include <vector>

#include "engine/core/resource.hpp"
#include "engine/geometry/geometry.hpp"

namespace engine {

// Walkable area data: convex polygons given as indices into `vertices`, or outlines (an
// outer outline and the holes in it) turned into polygons by make_polygons_from_outlines.
class NavigationPolygon : public Resource {
public:
    const char* resource_kind() const override { return "NavigationPolygon"; }
    void set_vertices(std::vector<Vector2> v) { vertices_ = std::move(v); }
    const std::vector<Vector2>& get_vertices() const { return vertices_; }
    void add_polygon(std::vector<int> indices) { polygons_.push_back(std::move(indices)); }
    void clear_polygons() { polygons_.clear(); }
    int get_polygon_count() const { return int(polygons_.size()); }
    void add_outline(geometry::Polygon outline) { outlines_.push_back(std::move(outline)); }
    void clear_outlines() { outlines_.clear(); }
    // Replaces vertices and polygons with convex pieces of the outlines.
    void make_polygons_from_outlines();
    // The polygons as point lists; indices out of range are reported and skipped.
    std::vector<geometry::Polygon> get_polygon_points() const;

    bool set_property(std::string_view name, const class Variant& value) override;
    ResourcePtr duplicate() const override;

private:
    std::vector<Vector2> vertices_;
    std::vector<std::vector<int>> polygons_;
    std::vector<geometry::Polygon> outlines_;
};

}  // namespace engine
