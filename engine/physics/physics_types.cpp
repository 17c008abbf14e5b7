/*
 * Makes the physics node classes and the shape types available by name, once per run. Node classes
 * are set up by asking for their class info, while each shape type gets a factory in
 * ResourceFactory. A factory makes a default shape and hands it the fields one by one through
 * set_property, so the shape itself decides which names it accepts.
 */
#include "engine/physics/physics_types.hpp"

#include "engine/physics/area_2d.hpp"
#include "engine/physics/capsule_shape_2d.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_polygon_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/concave_polygon_shape_2d.hpp"
#include "engine/physics/convex_polygon_shape_2d.hpp"
#include "engine/physics/kinematic_body_2d.hpp"
#include "engine/physics/pin_joint_2d.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/remote_transform_2d.hpp"
#include "engine/physics/rigid_body_2d.hpp"
#include "engine/physics/segment_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/physics/visibility_notifier_2d.hpp"
#include "engine/scene/packed_scene.hpp"

namespace engine {

namespace {

// Inline shapes of scene files: {"$type": "CircleShape2D", "radius": 6}.
template <class S>
void add_shape_factory(const char* type) {
    // The factory keeps the bare pointer for its messages, so the name must outlive the
    // registration, as a string literal does.
    ResourceFactory::add(type, [type](const Dictionary& fields, std::string& error) -> ResourcePtr {
        auto shape = std::make_shared<S>();
        for (const auto& [key, value] : fields) {
            // The type entry is no property of the shape, which would refuse it.
            if (key.is_string() && key.as_string() == "$type") continue;
            // One refused field fails the whole shape: a RectangleShape2D given "radius" returns
            // null with the error "RectangleShape2D has no field radius".
            if (!shape->set_property(key.to_string(), value)) {
                error = std::string(type) + " has no field " + key.to_string();
                return nullptr;
            }
        }
        return shape;
    });
}

}  // namespace

void register_physics_types() {
    static bool done = false;
    if (done) return;
    done = true;
    // The results are dropped; the calls are made for their effect.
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
    add_shape_factory<RectangleShape2D>("RectangleShape2D");
    add_shape_factory<CircleShape2D>("CircleShape2D");
    add_shape_factory<CapsuleShape2D>("CapsuleShape2D");
    add_shape_factory<SegmentShape2D>("SegmentShape2D");
    add_shape_factory<ConvexPolygonShape2D>("ConvexPolygonShape2D");
    add_shape_factory<ConcavePolygonShape2D>("ConcavePolygonShape2D");
}

}  // namespace engine
