#pragma once
#include <vector>

#include "engine/core/resource.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

// A chain of cubic Bezier segments through its points; each point has handles `in` and
// `out`, relative to it (zero handles give straight lines). The curve is baked into points
// `bake_interval` px apart along it, which is what followers and lengths use.
class Curve2D : public Resource {
public:
    struct Point {
        Vector2 position, in, out;
    };
    const char* resource_kind() const override { return "Curve2D"; }

    void add_point(Vector2 position, Vector2 in = {}, Vector2 out = {}, int at = -1);
    void set_point_position(int i, Vector2 p);
    Vector2 get_point_position(int i) const;
    void set_point_in(int i, Vector2 in);
    void set_point_out(int i, Vector2 out);
    void remove_point(int i);
    void clear_points();
    int get_point_count() const { return int(points_.size()); }

    void set_bake_interval(double px);
    double get_bake_interval() const { return bake_interval_; }
    const std::vector<Vector2>& get_baked_points() const;
    double get_baked_length() const;
    // The point `offset` px along the baked curve, clamped to its ends.
    Vector2 interpolate_baked(double offset) const;
    // Whether the baked curve ends where it starts.
    bool is_closed() const;

    bool set_property(std::string_view name, const class Variant& value) override;
    bool get_property(std::string_view name, class Variant& out) const override;
    ResourcePtr duplicate() const override;

private:
    void bake() const;
    std::vector<Point> points_;
    double bake_interval_ = 5;
    mutable bool dirty_ = true;
    mutable std::vector<Vector2> baked_;
    mutable std::vector<double> baked_dist_;  // arc length at each baked point
};

}  // namespace engine
