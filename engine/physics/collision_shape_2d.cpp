/*
 * Carries a shared shape resource and a disabled flag for the parent collision object, which reads
 * both when it rebuilds its shapes. Changes made outside the tree are only stored until
 * _enter_tree() notifies the parent.
 */
#include "engine/physics/collision_shape_2d.hpp"

#include "engine/physics/collision_object_2d.hpp"

namespace engine {

VREGISTER(CollisionShape2D)

void CollisionShape2D::bind(ClassBuilder<CollisionShape2D>& b) {
    b.property("shape", &CollisionShape2D::get_shape, &CollisionShape2D::set_shape);
    b.property("disabled", &CollisionShape2D::is_disabled, &CollisionShape2D::set_disabled);
}

void CollisionShape2D::notify_parent() { CollisionObject2D::shapes_changed_in(get_parent()); }

void CollisionShape2D::set_shape(Shape2DPtr shape) {
    shape_ = std::move(shape);
    if (is_inside_tree()) notify_parent();
}

void CollisionShape2D::set_disabled(bool on) {
    // Setting the same value again returns early, which spares the parent a full rebuild.
    if (disabled_ == on) return;
    disabled_ = on;
    if (is_inside_tree()) notify_parent();
}

void CollisionShape2D::_enter_tree() { notify_parent(); }

// The parent is still set while leaving.
void CollisionShape2D::_exit_tree() { CollisionObject2D::shape_leaving(get_parent(), shape_); }

}  // namespace engine
