#pragma once
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/gradient.hpp"

namespace engine {

// A polyline through points in local coordinates (make it top-level to give world points).
// With a gradient, colours run along the line from the first point (offset 0) to the last (1).
class Line2D : public Node2D {
    VCLASS(Line2D, Node2D)
public:
    static void bind(ClassBuilder<Line2D>& b);

    void set_points(const std::vector<Vector2>& pts) {
        points_ = pts;
        update();
    }
    const std::vector<Vector2>& get_points() const { return points_; }
    void set_points_array(const Array& a);
    Array get_points_array() const;
    // Appends, or inserts before `at` when it is a valid index.
    void add_point(Vector2 p, int at = -1);
    void remove_point(int index);
    void set_point_position(int index, Vector2 p);
    Vector2 get_point_position(int index) const;
    int get_point_count() const { return int(points_.size()); }
    void clear_points() {
        points_.clear();
        update();
    }
    void set_width(double w) {
        width_ = w;
        update();
    }
    double get_width() const { return width_; }
    void set_default_color(Color c) {
        default_color_ = c;
        update();
    }
    Color get_default_color() const { return default_color_; }
    void set_gradient(std::shared_ptr<Gradient> g) {
        gradient_ = std::move(g);
        update();
    }
    const std::shared_ptr<Gradient>& get_gradient() const { return gradient_; }

    // Gradient stops edited in place take effect here, without an update() call.
    void _process(double delta) override;
    void _draw() override;

private:
    std::vector<Vector2> points_;
    double width_ = 10;
    Color default_color_{0.4f, 0.5f, 1, 1};
    std::shared_ptr<Gradient> gradient_;
    uint64_t drawn_gradient_version_ = 0;
};

}  // namespace engine
