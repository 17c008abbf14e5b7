/*
 * Moves a body through the physics space on request and copies the result back to the node. A move
 * runs in a fixed order: push the node's transform, let the space move the collider, take over the
 * new origin, then record the node's transform as already pushed. Collision exceptions are kept as
 * ids in the node, so they outlast the collider and are applied again when a new one is created.
 */
#include "engine/physics/kinematic_body_2d.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/static_body_2d.hpp"

namespace engine {

VREGISTER(StaticBody2D)
VREGISTER(KinematicBody2D)

void KinematicBody2D::bind(ClassBuilder<KinematicBody2D>& b) {
    b.method("move_and_slide", &KinematicBody2D::move_and_slide);
    b.method("move_and_collide", &KinematicBody2D::move_and_collide_v);
    b.method("get_slide_count", &KinematicBody2D::get_slide_count);
    b.method("get_slide_collision", &KinematicBody2D::get_slide_collision_v);
    b.method("add_collision_exception_with", &KinematicBody2D::add_collision_exception_with);
    b.method("remove_collision_exception_with", &KinematicBody2D::remove_collision_exception_with);
}

Vector2 KinematicBody2D::move_and_slide(Vector2 velocity) {
    // Cleared before the tree check, so a call that fails leaves no slides from the previous one.
    slides_.clear();
    if (!get_collider()) {
        log::error(get_name() + ": move_and_slide needs the body inside the tree");
        return velocity;
    }
    // A position set by code since the last push must reach the space first, or the move would
    // start from the old place.
    push_transform();
    PhysicsSpace& space = *get_space();
    Vector2 left = space.move_and_slide(get_collider(), velocity, get_physics_process_delta_time(), &slides_);
    Transform2D t = space.get_transform(get_collider());
    set_global_position(t.origin);
    // Without this the next push_transform() would see changed fields and work out the transform
    // again, only to send back what the space already has.
    mark_pushed(get_global_transform());
    return left;
}

std::optional<KinematicCollision> KinematicBody2D::move_and_collide(Vector2 motion, bool test_only) {
    if (!get_collider()) {
        log::error(get_name() + ": move_and_collide needs the body inside the tree");
        return std::nullopt;
    }
    push_transform();
    PhysicsSpace& space = *get_space();
    KinematicCollision col;
    bool hit = space.move_and_collide(get_collider(), motion, &col, test_only);
    // A test run leaves the node's position and the pushed record untouched; only the collision is
    // reported.
    if (!test_only) {
        set_global_position(space.get_transform(get_collider()).origin);
        mark_pushed(get_global_transform());
    }
    if (!hit) return std::nullopt;
    return col;
}

bool KinematicBody2D::test_move(const Transform2D& from, Vector2 motion) {
    // Outside the tree this is false, with no error logged. The start is given by `from`, so the
    // node's own transform is not pushed first.
    return get_collider() && get_space()->test_move(get_collider(), from, motion);
}

// An index out of range is logged and gives a default collision; after 2 slides, 0 and 1 are
// valid.
KinematicCollision KinematicBody2D::get_slide_collision(int i) const {
    if (i < 0 || i >= int(slides_.size())) {
        log::error(get_name() + ": slide collision " + std::to_string(i) + " of " + std::to_string(slides_.size()));
        return {};
    }
    return slides_[size_t(i)];
}

Dictionary KinematicBody2D::to_dictionary(const KinematicCollision& c) {
    Dictionary d;
    d.set("position", c.position);
    d.set("normal", c.normal);
    d.set("travel", c.travel);
    d.set("remainder", c.remainder);
    d.set("collider_velocity", c.collider_velocity);
    d.set("collider", Variant(ObjectRef{c.collider_owner}));
    d.set("collider_shape_index", c.collider_shape);
    return d;
}

Variant KinematicBody2D::move_and_collide_v(Vector2 motion) {
    auto c = move_and_collide(motion);
    // No hit becomes an empty Variant, which callers can tell apart from a dictionary.
    return c ? Variant(to_dictionary(*c)) : Variant();
}

Dictionary KinematicBody2D::get_slide_collision_v(int i) const { return to_dictionary(get_slide_collision(i)); }

void KinematicBody2D::_collider_created() {
    for (ObjectID id : exceptions_) {
        // An id that no longer resolves to a collision object, or whose object has no collider at
        // present, is skipped here but stays in the list.
        if (auto* other = dynamic_cast<CollisionObject2D*>(ObjectDB::get(id)); other && other->get_collider()) {
            get_space()->add_collision_exception(get_collider(), other->get_collider());
        }
    }
}

void KinematicBody2D::add_collision_exception_with(Node* body) {
    auto* other = dynamic_cast<CollisionObject2D*>(body);
    if (!other) {
        log::error(get_name() + ": add_collision_exception_with needs a body");
        return;
    }
    // Recorded even while either body is outside the tree; _collider_created() reads the list when
    // this body enters.
    exceptions_.push_back(other->get_instance_id());
    if (get_collider() && other->get_collider())
        get_space()->add_collision_exception(get_collider(), other->get_collider());
}

void KinematicBody2D::remove_collision_exception_with(Node* body) {
    auto* other = dynamic_cast<CollisionObject2D*>(body);
    if (!other) return;
    // Removes every copy of the id, since adding the same body twice lists it twice.
    std::erase(exceptions_, other->get_instance_id());
    if (get_collider() && other->get_collider()) {
        get_space()->remove_collision_exception(get_collider(), other->get_collider());
    }
}

}  // namespace engine
