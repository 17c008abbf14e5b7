#pragma once
#include <memory>

#include "engine/canvas/node2d.hpp"
#include "engine/nav/curve_2d.hpp"

namespace engine {

// Holds a curve in its own coordinates; PathFollow2D children travel along it.
class Path2D : public Node2D {
    VCLASS(Path2D, Node2D)
public:
    static void bind(ClassBuilder<Path2D>& b);
    void set_curve(std::shared_ptr<Curve2D> c) { curve_ = std::move(c); }
    std::shared_ptr<Curve2D> get_curve() const { return curve_; }

private:
    std::shared_ptr<Curve2D> curve_ = std::make_shared<Curve2D>();
};

// Sits on its parent Path2D's curve `offset` px from the start. With `loop` the offset
// wraps around the curve's length, without it the offset is clamped to the ends. With
// `rotate` the follower turns along the curve.
class PathFollow2D : public Node2D {
    VCLASS(PathFollow2D, Node2D)
public:
    static void bind(ClassBuilder<PathFollow2D>& b);
    void set_offset(double px);
    double get_offset() const { return offset_; }
    void set_unit_offset(double u);
    double get_unit_offset() const;
    void set_loop(bool on);
    bool has_loop() const { return loop_; }
    void set_rotate(bool on);
    bool is_rotating() const { return rotate_; }
    void set_h_offset(double px);
    double get_h_offset() const { return h_offset_; }
    void set_v_offset(double px);
    double get_v_offset() const { return v_offset_; }
    void _enter_tree() override { update(); }

private:
    std::shared_ptr<Curve2D> curve() const;
    void update();
    double offset_ = 0, h_offset_ = 0, v_offset_ = 0;
    bool loop_ = true, rotate_ = true;
};

}  // namespace engine
