#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/resource.hpp"

namespace engine {

// Colour stops along 0..1, kept sorted by offset. Used by line gradients, particle colour
// ramps and the screen's colour correction. Stops can be edited every frame.
class Gradient : public Resource {
public:
    struct Point {
        float offset = 0;
        Color color;
    };

    // Black at 0 to white at 1, like a fresh gradient.
    Gradient();
    explicit Gradient(std::vector<Point> points);
    const char* resource_kind() const override { return "Gradient"; }
    std::shared_ptr<Resource> duplicate() const override { return std::make_shared<Gradient>(points_); }

    int get_point_count() const { return int(points_.size()); }
    // Inserts by offset; returns the new index.
    int add_point(float offset, Color color);
    void remove_point(int index);
    float get_offset(int index) const;
    Color get_color(int index) const;
    // Moving a stop re-sorts; out-of-range indices are ignored with a log line.
    void set_offset(int index, float offset);
    void set_color(int index, Color color);
    const std::vector<Point>& get_points() const { return points_; }
    void set_points(std::vector<Point> points);
    // Linear between neighbouring stops; the end stops extend outwards.
    Color interpolate(float offset) const;
    // Bumped on every edit, so users rebuild their caches only when needed.
    uint64_t get_version() const { return version_; }

    // "offsets" / "colors" as arrays, "point_N/offset", "point_N/color".
    bool set_property(std::string_view name, const Variant& value) override;
    bool get_property(std::string_view name, Variant& out) const override;

private:
    void sort_points();
    std::vector<Point> points_;
    uint64_t version_ = 1;
};

using GradientPtr = std::shared_ptr<Gradient>;

}  // namespace engine
