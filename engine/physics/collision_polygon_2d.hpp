#pragma once
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/physics/shape_2d.hpp"

namespace engine {

// A polygon outline as a shape of its parent area or body. Solid by default (concave
// outlines are split into convex pieces); in segments mode only the outline collides.
// The points may be rewritten every tick.
class CollisionPolygon2D : public Node2D {
    VCLASS(CollisionPolygon2D, Node2D)
public:
    enum BuildMode { BUILD_SOLIDS = 0, BUILD_SEGMENTS = 1 };
    static void bind(ClassBuilder<CollisionPolygon2D>& b);
    void set_polygon(std::vector<Vector2> points);
    const std::vector<Vector2>& get_polygon() const { return polygon_; }
    void set_build_mode(int mode);
    int get_build_mode() const { return build_mode_; }
    void set_disabled(bool on);
    bool is_disabled() const { return disabled_; }
    // The shape built from the outline; empty while the outline has fewer than 3 points.
    Shape2DPtr get_shape() const { return shape_; }
    void _enter_tree() override;
    void _exit_tree() override;

private:
    Array get_polygon_array() const;
    void set_polygon_array(const Array& a);
    void rebuild();
    void notify_parent();
    std::vector<Vector2> polygon_;
    int build_mode_ = BUILD_SOLIDS;
    bool disabled_ = false;
    Shape2DPtr shape_;
};

}  // namespace engine
