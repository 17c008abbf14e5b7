/*
 * Keeps a pin joint in the physics space between the collision nodes found at two paths. A changed
 * path or leaving the tree destroys the joint and turns the physics process on again, which then
 * tries each tick until the joint is made and switches itself off.
 */
#include "engine/physics/pin_joint_2d.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collision_object_2d.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

VREGISTER(PinJoint2D)

void PinJoint2D::bind(ClassBuilder<PinJoint2D>& b) {
    b.property("node_a", &PinJoint2D::get_a_copy, &PinJoint2D::set_node_a);
    b.property("node_b", &PinJoint2D::get_b_copy, &PinJoint2D::set_node_b);
}

void PinJoint2D::set_node_a(std::string p) {
    node_a_ = std::move(p);
    release();
}

void PinJoint2D::set_node_b(std::string p) {
    node_b_ = std::move(p);
    release();
}

void PinJoint2D::release() {
    if (joint_ && world_) world_->space().destroy_joint(joint_);
    joint_ = {};
    set_physics_process(true);
}

void PinJoint2D::_physics_process(double) {
    if (joint_) {
        set_physics_process(false);
        return;
    }
    auto body = [this](const std::string& path) -> CollisionObject2D* {
        return path.empty() ? nullptr : dynamic_cast<CollisionObject2D*>(get_node_or_null(path));
    };
    CollisionObject2D* a = body(node_a_);
    CollisionObject2D* b = body(node_b_);
    if (!a && !b) return;
    // The space gets a real body first; a missing second one becomes an empty id.
    if (!a) std::swap(a, b);
    if (!a->get_collider() || (b && !b->get_collider())) return;
    world_ = &PhysicsWorld::of(get_tree());
    // Nodes moved during this tick are not in the space yet, and the joint must start from their
    // present places.
    world_->sync_transforms();
    joint_ = world_->space().create_pin_joint(a->get_collider(), b ? b->get_collider() : ColliderId{},
                                              get_global_position());
    set_physics_process(false);
}

void PinJoint2D::_exit_tree() { release(); }

}  // namespace engine
