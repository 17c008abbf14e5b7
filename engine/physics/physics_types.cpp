#include "engine/physics/physics_types.hpp"

#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_polygon_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/kinematic_body_2d.hpp"
#include "engine/physics/pin_joint_2d.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "engine/physics/remote_transform_2d.hpp"
#include "engine/physics/rigid_body_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/physics/visibility_notifier_2d.hpp"

namespace engine::physics {

void register_physics_types() {
    static bool done = false;
    if (done) return;
    done = true;
    CollisionObject2D::static_class_info();
    Area2D::static_class_info();
    StaticBody2D::static_class_info();
    KinematicBody2D::static_class_info();
    RigidBody2D::static_class_info();
    CollisionShape2D::static_class_info();
    CollisionPolygon2D::static_class_info();
    RayCast2D::static_class_info();
    RemoteTransform2D::static_class_info();
    VisibilityNotifier2D::static_class_info();
    PinJoint2D::static_class_info();
}

}  // namespace engine::physics
