#include "engine/physics/collision_shape_2d.hpp"

#include "engine/physics/collision_object_2d.hpp"

namespace engine::physics {

VREGISTER(CollisionShape2D)

void CollisionShape2D::bind(ClassBuilder<CollisionShape2D>& b) {
    b.property("shape", &CollisionShape2D::get_shape, &CollisionShape2D::set_shape);
    b.property("disabled", &CollisionShape2D::is_disabled, &CollisionShape2D::set_disabled);
}

void CollisionShape2D::notify_parent() {
    if (auto* owner = dynamic_cast<CollisionObject2D*>(get_parent())) owner->shapes_changed();
}

void CollisionShape2D::set_shape(Shape2DPtr shape) {
    shape_ = std::move(shape);
    if (is_inside_tree()) notify_parent();
}

void CollisionShape2D::set_disabled(bool on) {
    if (disabled_ == on) return;
    disabled_ = on;
    if (is_inside_tree()) notify_parent();
}

void CollisionShape2D::_enter_tree() { notify_parent(); }

void CollisionShape2D::_exit_tree() {
    // The parent is still set while leaving; take this shape out of it unless the parent
    // leaves too (it then drops all its shapes itself).
    if (auto* owner = dynamic_cast<CollisionObject2D*>(get_parent())) {
        if (owner->get_collider()) {
            Shape2DPtr keep = std::move(shape_);
            owner->shapes_changed();
            shape_ = std::move(keep);
        }
    }
}

}  // namespace engine::physics
