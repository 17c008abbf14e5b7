#pragma once
#include <vector>

#include "engine/physics/collision_object_2d.hpp"

namespace engine {

// A body moved by the physics world: mass, damping, gravity, impulses, sleeping. Impulses
// given before the body has entered the tree are kept and applied when it joins the world.
// Setting its position by code moves it there and wakes it.
class RigidBody2D : public CollisionObject2D {
    VCLASS(RigidBody2D, CollisionObject2D)
public:
    static void bind(ClassBuilder<RigidBody2D>& b);
    RigidBody2D() : CollisionObject2D(BodyKind::RIGID) {}

    void set_mass(double m);
    double get_mass() const { return mass_; }
    void set_linear_damp(double d);
    double get_linear_damp() const { return linear_damp_; }
    void set_angular_damp(double d);
    double get_angular_damp() const { return angular_damp_; }
    void set_gravity_scale(double s);
    double get_gravity_scale() const { return gravity_scale_; }
    void set_friction(double f);
    double get_friction() const { return friction_; }
    void set_bounce(double b);
    double get_bounce() const { return bounce_; }
    void set_can_sleep(bool on);
    bool is_able_to_sleep() const { return can_sleep_; }
    void set_sleeping(bool on);
    bool is_sleeping() const;
    void set_linear_velocity(Vector2 v);
    Vector2 get_linear_velocity() const;
    void set_angular_velocity(double w);
    double get_angular_velocity() const;
    void apply_central_impulse(Vector2 impulse);
    // `offset` from the body's centre, in global orientation.
    void apply_impulse(Vector2 offset, Vector2 impulse);

    void pull_transform() override;

protected:
    void _collider_created() override;

private:
    struct Pending {
        Vector2 offset, impulse;
        bool central;
    };
    double mass_ = 1, linear_damp_ = 0, angular_damp_ = 0, gravity_scale_ = 1, friction_ = 0.3, bounce_ = 0;
    bool can_sleep_ = true;
    Vector2 velocity_;
    double angular_velocity_ = 0;
    std::vector<Pending> pending_;
};

}  // namespace engine
