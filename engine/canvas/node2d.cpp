/*
 * Converts between a node's stored position, rotation and scale and the Transform2D that places
 * it. The transform is built from those three fields on request. Setters that take canvas
 * coordinates first undo the parent chain with its inverse, then write the local fields. There is
 * no field for shear, so a transform that holds one does not survive being set.
 */
#include "engine/canvas/node2d.hpp"

#include <cmath>

#include "engine/core/math.hpp"

namespace engine {

VREGISTER(Node2D)
VREGISTER(YSort)

void Node2D::bind(ClassBuilder<Node2D>& b) {
    b.property("position", &Node2D::get_position, &Node2D::set_position);
    b.property("rotation", &Node2D::get_rotation, &Node2D::set_rotation);
    b.property("rotation_degrees", &Node2D::get_rotation_degrees, &Node2D::set_rotation_degrees);
    b.property("scale", &Node2D::get_scale, &Node2D::set_scale);
    b.property("global_position", &Node2D::get_global_position, &Node2D::set_global_position);
    b.property("global_rotation", &Node2D::get_global_rotation, &Node2D::set_global_rotation);
    b.property("global_scale", &Node2D::get_global_scale, &Node2D::set_global_scale);
    b.method("translate", &Node2D::translate);
    b.method("global_translate", &Node2D::global_translate);
    b.method("rotate", &Node2D::rotate);
    b.method("look_at", &Node2D::look_at);
    b.method("get_angle_to", &Node2D::get_angle_to);
    b.method("to_local", &Node2D::to_local);
    b.method("to_global", &Node2D::to_global);
    b.method("move_local_x", &Node2D::move_local_x);
}

void Node2D::set_rotation_degrees(double d) { rotation_ = math::deg2rad(d); }
double Node2D::get_rotation_degrees() const { return math::rad2deg(rotation_); }

Transform2D Node2D::get_transform() const {
    // Most nodes never turn: the same numbers as the general form, without sine and cosine.
    if (rotation_ == 0) return {Vector2{scale_.x, 0.0 * scale_.x}, Vector2{-0.0 * scale_.y, scale_.y}, position_};
    return Transform2D::make(rotation_, position_, scale_);
}

void Node2D::set_transform(const Transform2D& t) {
    position_ = t.origin;
    rotation_ = t.get_rotation();
    scale_ = t.get_scale();
}

namespace {
// The transform of the parent chain this node's own transform is multiplied onto.
Transform2D parent_global(const CanvasItem& item) {
    // A top-level item does not follow its parents, so its local and canvas transforms are the
    // same and identity is the right factor.
    if (item.is_set_as_toplevel()) return {};
    CanvasItem* p = item.get_parent_item();
    return p ? p->get_global_transform() : Transform2D{};
}
}  // namespace

// The global transform is parent * local, so the inverse must stand on the left to leave the local
// part.
void Node2D::set_global_transform(const Transform2D& t) { set_transform(parent_global(*this).affine_inverse() * t); }

// Writes the position alone; rotation and scale stay as they are. Under an unrotated parent at
// (10, 0) with scale 2, the global point (30, 0) is stored as (10, 0).
void Node2D::set_global_position(Vector2 p) { position_ = parent_global(*this).affine_inverse().xform(p); }

void Node2D::set_global_rotation(double r) {
    Transform2D g = get_global_transform();
    set_global_transform(Transform2D::make(r, g.origin, g.get_scale()));
}

void Node2D::set_global_scale(Vector2 s) {
    Transform2D g = get_global_transform();
    set_global_transform(Transform2D::make(g.get_rotation(), g.origin, s));
}

void Node2D::look_at(Vector2 point) {
    Vector2 d = point - get_global_position();
    // A point on the node's own origin gives no direction, so the rotation is kept.
    if (d == Vector2{}) return;
    // Keep the current global rotation's parent part out: rotate by the angle still missing.
    rotation_ += math::angle_difference(get_global_rotation(), d.angle());
}

double Node2D::get_angle_to(Vector2 point) const { return to_local(point).angle() * (get_scale().x < 0 ? -1.0 : 1.0); }

Transform2D Node2D::get_relative_transform_to_parent(const Node* ancestor) const {
    Transform2D t = get_transform();
    // Each parent is multiplied on the left, nearest first. The loop stops before the ancestor,
    // whose own transform is left out: for the direct parent the result is just the local
    // transform.
    for (CanvasItem* p = get_parent_item(); p && p != ancestor; p = p->get_parent_item()) t = p->get_transform() * t;
    return t;
}

void YSort::bind(ClassBuilder<YSort>& b) {
    b.property("sort_enabled", &YSort::is_sort_enabled, &YSort::set_sort_enabled);
}

}  // namespace engine
