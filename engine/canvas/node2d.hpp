#pragma once
#include "engine/canvas/canvas_item.hpp"

namespace engine {

// A canvas item with a position, rotation (radians) and scale. A negative scale mirrors.
class Node2D : public CanvasItem {
    VCLASS(Node2D, CanvasItem)
public:
    static void bind(ClassBuilder<Node2D>& b);

    void set_position(Vector2 p) { position_ = p; }
    Vector2 get_position() const { return position_; }
    void set_rotation(double r) { rotation_ = r; }
    double get_rotation() const { return rotation_; }
    void set_rotation_degrees(double d);
    double get_rotation_degrees() const;
    void set_scale(Vector2 s) { scale_ = s; }
    Vector2 get_scale() const { return scale_; }
    Transform2D get_transform() const override;
    void set_transform(const Transform2D& t);

    Vector2 get_global_position() const { return get_global_transform().origin; }
    void set_global_position(Vector2 p);
    double get_global_rotation() const { return get_global_transform().get_rotation(); }
    void set_global_rotation(double r);
    Vector2 get_global_scale() const { return get_global_transform().get_scale(); }
    void set_global_scale(Vector2 s);
    void set_global_transform(const Transform2D& t);

    void translate(Vector2 by) { position_ += by; }
    void global_translate(Vector2 by) { set_global_position(get_global_position() + by); }
    void rotate(double radians) { rotation_ += radians; }
    void move_local_x(double d) { position_ += Vector2::from_angle(rotation_) * d; }
    // Turns so the +x axis points at `point` (canvas coordinates).
    void look_at(Vector2 point);
    double get_angle_to(Vector2 point) const;
    // Canvas coordinates to this node's and back.
    Vector2 to_local(Vector2 global_point) const { return get_global_transform().xform_inv(global_point); }
    Vector2 to_global(Vector2 local_point) const { return get_global_transform().xform(local_point); }
    // This node's transform relative to an ancestor (or to the canvas when `ancestor` is none).
    Transform2D get_relative_transform_to_parent(const Node* ancestor) const;

    std::optional<Transform2D> _get_global_transform_for_reparent() const override { return get_global_transform(); }
    void _set_global_transform_for_reparent(const Transform2D& t) override { set_global_transform(t); }

private:
    Vector2 position_;
    double rotation_ = 0;
    Vector2 scale_{1, 1};
};

// Draws its children ordered by their y position (lowest first), so things further down the
// screen cover those above. Equal y keeps tree order.
class YSort : public Node2D {
    VCLASS(YSort, Node2D)
public:
    static void bind(ClassBuilder<YSort>& b);
    void set_sort_enabled(bool on) { sort_enabled_ = on; }
    bool is_sort_enabled() const { return sort_enabled_; }

private:
    bool sort_enabled_ = true;
};

}  // namespace engine
