/*
 * Casts a line through the physics space of the node's tree and keeps the outcome for the getters
 * until the next cast. Each cast builds its filter from the present settings, compares it and the
 * line with those of the last cast, and asks the space only if something differs. The collider is
 * kept as an id, so a freed node reads as null.
 */
#include "engine/physics/ray_cast_2d.hpp"

#include <algorithm>

#include "engine/physics/collision_object_2d.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

VREGISTER(RayCast2D)

void RayCast2D::bind(ClassBuilder<RayCast2D>& b) {
    b.property("enabled", &RayCast2D::is_enabled, &RayCast2D::set_enabled);
    b.property("cast_to", &RayCast2D::get_cast_to, &RayCast2D::set_cast_to);
    b.property("exclude_parent", &RayCast2D::get_exclude_parent_body, &RayCast2D::set_exclude_parent_body);
    b.property("collision_mask", &RayCast2D::get_collision_mask, &RayCast2D::set_collision_mask);
    b.property("collide_with_bodies", &RayCast2D::is_collide_with_bodies_enabled, &RayCast2D::set_collide_with_bodies);
    b.property("collide_with_areas", &RayCast2D::is_collide_with_areas_enabled, &RayCast2D::set_collide_with_areas);
    b.method("set_collision_mask_bit", &RayCast2D::set_collision_mask_bit);
    b.method("get_collision_mask_bit", &RayCast2D::get_collision_mask_bit);
    b.method("add_exception", &RayCast2D::add_exception);
    b.method("remove_exception", &RayCast2D::remove_exception);
    b.method("clear_exceptions", &RayCast2D::clear_exceptions);
    b.method("force_raycast_update", &RayCast2D::force_raycast_update);
    b.method("is_colliding", &RayCast2D::is_colliding);
    b.method("get_collider", &RayCast2D::get_collider);
    b.method("get_collision_point", &RayCast2D::get_collision_point);
    b.method("get_collision_normal", &RayCast2D::get_collision_normal);
}

void RayCast2D::set_collision_mask_bit(int bit, bool on) {
    // A shift by 32 or more, or by a negative count, is undefined in C++.
    if (bit < 0 || bit > 31) return;
    // From mask 1, switching bit 2 on gives 5, and switching it off gives 1 again.
    mask_ = on ? (mask_ | (1u << bit)) : (mask_ & ~(1u << bit));
}

void RayCast2D::add_exception(Node* node) {
    if (node) exceptions_.push_back(node->get_instance_id());
}

void RayCast2D::remove_exception(Node* node) {
    // Erases every copy of the id, so one call undoes repeated adds of the same node.
    if (node) std::erase(exceptions_, node->get_instance_id());
}

Object* RayCast2D::get_collider() const { return ObjectDB::get(collider_); }

void RayCast2D::_physics_process(double) {
    if (enabled_) force_raycast_update();
}

void RayCast2D::force_raycast_update() {
    // Outside the tree there is no space to ask, and the last result stays.
    if (!is_inside_tree()) return;
    PhysicsWorld& world = PhysicsWorld::of(get_tree());
    // The filters are kept, so that their lists of exclusions cost no allocation per cast.
    QueryFilter& f = next_filter_;
    f.exclude.clear();
    f.mask = mask_;
    f.bodies = bodies_;
    f.areas = areas_;
    // By the class infos rather than by casts: many rays cast every tick.
    const ClassInfo* collision_object = CollisionObject2D::static_class_info();
    auto as_collision_object = [collision_object](Object* o) {
        // The static cast is valid only because is_a has confirmed the class.
        return o && o->get_class_info()->is_a(collision_object) ? static_cast<CollisionObject2D*>(o) : nullptr;
    };
    if (exclude_parent_) {
        if (CollisionObject2D* parent = as_collision_object(get_parent()); parent && parent->get_collider()) {
            f.exclude.push_back(parent->get_collider());
        }
    }
    // Exceptions are looked up at each cast: a node that is freed or has no collider now is passed
    // over, yet its id stays listed.
    for (ObjectID id : exceptions_) {
        if (CollisionObject2D* co = as_collision_object(ObjectDB::get(id)); co && co->get_collider()) {
            f.exclude.push_back(co->get_collider());
        }
    }
    const Transform2D t = get_global_transform();
    // The end is local, so the node's rotation and scale act on it: an unturned, unscaled node at
    // (100, 50) with cast_to (0, 50) casts to (100, 100).
    const Vector2 from = t.origin, to = t.xform(cast_to_);
    const PhysicsSpace& space = world.space();
    // Cast again over the same bodies along the same line, with the same filter, the ray
    // finds what it found (a carried object casts before it moves, where its ray's own cast
    // of the tick before left it).
    if (!f.areas && cast_body_edits_ == space.body_edits() && from == cast_from_ && to == cast_end_ &&
        f.mask == filter_.mask && f.bodies == filter_.bodies && !filter_.areas && f.exclude == filter_.exclude)
        return;
    // Only after the comparison, which needs the old filter. From here `f` names the previous
    // cast's filter, so the query must use `filter_`.
    std::swap(filter_, next_filter_);
    cast_body_edits_ = space.body_edits();
    cast_from_ = from;
    cast_end_ = to;
    RayResult r;
    colliding_ = space.intersect_ray(from, to, filter_, r);
    // A miss clears the collider, point and normal, so nothing of an earlier hit shows through.
    collider_ = colliding_ ? r.collider_owner : ObjectID{};
    point_ = colliding_ ? r.position : Vector2();
    normal_ = colliding_ ? r.normal : Vector2();
}

}  // namespace engine
