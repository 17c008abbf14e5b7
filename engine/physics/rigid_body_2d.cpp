/*
 * Keeps a rigid body's settings in the node and mirrors them into the physics space while the body
 * has a collider there. Most setters store the value first and forward it only if a collider
 * exists; _collider_created hands the stored values over later, so a body can be set up before it
 * joins a space. Velocities are read from the space while it holds the body. pull_transform
 * carries the motion the other way, from the space to the node.
 */
#include "engine/physics/rigid_body_2d.hpp"

namespace engine {

VREGISTER(RigidBody2D)

void RigidBody2D::bind(ClassBuilder<RigidBody2D>& b) {
    b.property("mass", &RigidBody2D::get_mass, &RigidBody2D::set_mass);
    b.property("linear_damp", &RigidBody2D::get_linear_damp, &RigidBody2D::set_linear_damp);
    b.property("angular_damp", &RigidBody2D::get_angular_damp, &RigidBody2D::set_angular_damp);
    b.property("gravity_scale", &RigidBody2D::get_gravity_scale, &RigidBody2D::set_gravity_scale);
    b.property("friction", &RigidBody2D::get_friction, &RigidBody2D::set_friction);
    b.property("bounce", &RigidBody2D::get_bounce, &RigidBody2D::set_bounce);
    b.property("can_sleep", &RigidBody2D::is_able_to_sleep, &RigidBody2D::set_can_sleep);
    b.property("sleeping", &RigidBody2D::is_sleeping, &RigidBody2D::set_sleeping);
    b.property("linear_velocity", &RigidBody2D::get_linear_velocity, &RigidBody2D::set_linear_velocity);
    b.property("angular_velocity", &RigidBody2D::get_angular_velocity, &RigidBody2D::set_angular_velocity);
    b.method("apply_central_impulse", &RigidBody2D::apply_central_impulse);
    b.method("apply_impulse", &RigidBody2D::apply_impulse);
}

// Makes a setter that stores the value with or without a collider, then calls the given method of
// the space. Only the collider is checked, here and below: the code relies on a collider implying
// a space.
#define RIGID_SETTER(name, field, call)                           \
    void RigidBody2D::name(double v) {                            \
        field = v;                                                \
        if (get_collider()) get_space()->call(get_collider(), v); \
    }
RIGID_SETTER(set_mass, mass_, set_mass)
RIGID_SETTER(set_linear_damp, linear_damp_, set_linear_damp)
RIGID_SETTER(set_angular_damp, angular_damp_, set_angular_damp)
RIGID_SETTER(set_gravity_scale, gravity_scale_, set_gravity_scale)
RIGID_SETTER(set_friction, friction_, set_friction)
RIGID_SETTER(set_bounce, bounce_, set_bounce)
#undef RIGID_SETTER

void RigidBody2D::set_can_sleep(bool on) {
    can_sleep_ = on;
    if (get_collider()) get_space()->set_can_sleep(get_collider(), on);
}

void RigidBody2D::set_sleeping(bool on) {
    if (get_collider()) get_space()->set_sleeping(get_collider(), on);
}

// The node keeps no sleep state of its own, so a body without a collider reports false.
bool RigidBody2D::is_sleeping() const { return get_collider() && get_space()->is_sleeping(get_collider()); }

void RigidBody2D::set_linear_velocity(Vector2 v) {
    // Holds the last velocity set by code, not the simulated one; a new collider starts with it.
    velocity_ = v;
    if (get_collider()) get_space()->set_linear_velocity(get_collider(), v);
}

Vector2 RigidBody2D::get_linear_velocity() const {
    return get_collider() ? get_space()->get_linear_velocity(get_collider()) : velocity_;
}

void RigidBody2D::set_angular_velocity(double w) {
    angular_velocity_ = w;
    if (get_collider()) get_space()->set_angular_velocity(get_collider(), w);
}

double RigidBody2D::get_angular_velocity() const {
    return get_collider() ? get_space()->get_angular_velocity(get_collider()) : angular_velocity_;
}

void RigidBody2D::apply_central_impulse(Vector2 impulse) {
    if (get_collider()) {
        get_space()->apply_central_impulse(get_collider(), impulse);
    } else {
        pending_.push_back({{}, impulse, true});
    }
}

void RigidBody2D::apply_impulse(Vector2 offset, Vector2 impulse) {
    if (get_collider()) {
        get_space()->apply_impulse(get_collider(), offset, impulse);
    } else {
        // Queued in call order; the flag records which of the two impulse calls to replay, as a
        // central one has no offset.
        pending_.push_back({offset, impulse, false});
    }
}

void RigidBody2D::_collider_created() {
    // Needs the collider to exist already: neither the space nor the id is checked here.
    PhysicsSpace& s = *get_space();
    const ColliderId id = get_collider();
    s.set_mass(id, mass_);
    s.set_linear_damp(id, linear_damp_);
    s.set_angular_damp(id, angular_damp_);
    s.set_gravity_scale(id, gravity_scale_);
    s.set_friction(id, friction_);
    s.set_bounce(id, bounce_);
    s.set_can_sleep(id, can_sleep_);
    s.set_linear_velocity(id, velocity_);
    s.set_angular_velocity(id, angular_velocity_);
    // Impulses come after the mass and the velocities: their effect depends on the mass, and a
    // velocity set afterwards would overwrite it. So, whatever the order of the earlier calls, the
    // stored velocity goes in first and the impulses add to it.
    for (const Pending& p : pending_) {
        if (p.central) {
            s.apply_central_impulse(id, p.impulse);
        } else {
            s.apply_impulse(id, p.offset, p.impulse);
        }
    }
    // Without this, a collider created a second time would get the same impulses again.
    pending_.clear();
}

void RigidBody2D::pull_transform() {
    // A sleeping body is not being moved by the simulation, so its node can stay as it is.
    if (!get_collider() || is_sleeping()) return;
    Transform2D t = get_space()->get_transform(get_collider());
    set_global_transform(t);
    // Passes on the transform read back from the node, not `t`: the trip through the parent's
    // coordinates may round the last digits differently.
    mark_pushed(get_global_transform());
}

}  // namespace engine
