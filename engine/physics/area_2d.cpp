/*
 * Connects an area node to its collider in the physics space. The monitoring flags live in the
 * node and are pushed to the collider when it is created or when they change. Overlap events come
 * back through a callback and leave as entered and exited signals, while the query methods read
 * the space's current overlaps. Without a collider the queries return empty or false.
 */
#include "engine/physics/area_2d.hpp"

#include "engine/physics/physics_world.hpp"
#include "engine/physics/signal_names.hpp"
#include "engine/scene/scene_tree.hpp"

namespace engine {

VREGISTER(Area2D)

void Area2D::bind(ClassBuilder<Area2D>& b) {
    b.property("monitoring", &Area2D::is_monitoring, &Area2D::set_monitoring);
    b.property("monitorable", &Area2D::is_monitorable, &Area2D::set_monitorable);
    b.method("get_overlapping_bodies", &Area2D::overlapping_bodies_array);
    b.method("get_overlapping_areas", &Area2D::overlapping_areas_array);
    b.method("overlaps_body", &Area2D::overlaps_body);
    b.method("overlaps_area", &Area2D::overlaps_area);
    b.signal(physics::signals::BODY_ENTERED, {"body"});
    b.signal(physics::signals::BODY_EXITED, {"body"});
    b.signal(physics::signals::AREA_ENTERED, {"area"});
    b.signal(physics::signals::AREA_EXITED, {"area"});
}

void Area2D::set_monitoring(bool on) {
    monitoring_ = on;
    // With no collider yet, the flag is just stored; _collider_created applies it later.
    if (get_collider()) get_space()->set_monitoring(get_collider(), on);
}

void Area2D::set_monitorable(bool on) {
    monitorable_ = on;
    if (get_collider()) get_space()->set_monitorable(get_collider(), on);
}

void Area2D::_collider_created() {
    PhysicsSpace& space = *get_space();
    space.set_monitoring(get_collider(), monitoring_);
    space.set_monitorable(get_collider(), monitorable_);
    // The callback holds the id and not `this`, so it looks the area up on each event and does
    // nothing if the lookup fails.
    const ObjectID self = get_instance_id();
    space.set_area_callback(get_collider(), [self](const AreaEvent& e) {
        auto* area = dynamic_cast<Area2D*>(ObjectDB::get(self));
        if (!area) return;
        // Two flags pick one of four signals: a body (other_is_area false) with entered true gives
        // BODY_ENTERED.
        const char* name = e.other_is_area
                               ? (e.entered ? physics::signals::AREA_ENTERED : physics::signals::AREA_EXITED)
                               : (e.entered ? physics::signals::BODY_ENTERED : physics::signals::BODY_EXITED);
        // A body freed since the step still gets its exit, as an empty reference.
        area->emit_signal(name, Variant(ObjectRef{e.other_owner}));
    });
}

// Sends an exit for everything still overlapping, so listeners that count entries and exits stay
// balanced. This has to happen while the collider can still be queried. Nothing is sent outside a
// tree or during its teardown.
void Area2D::_collider_destroying() {
    SceneTree* tree = get_tree();
    if (!tree || tree->is_tearing_down()) return;
    for (const Overlap& o : get_space()->get_overlaps(get_collider())) {
        emit_signal(o.is_area ? physics::signals::AREA_EXITED : physics::signals::BODY_EXITED,
                    Variant(ObjectRef{o.owner}));
    }
}

// Picks either areas or bodies from the overlaps. Owners that no longer resolve to a Node are left
// out, so the list can be shorter than the space's own.
std::vector<Node*> Area2D::overlapping(bool areas) const {
    std::vector<Node*> out;
    if (!get_collider()) return out;
    for (const Overlap& o : get_space()->get_overlaps(get_collider())) {
        if (o.is_area != areas) continue;
        if (auto* n = dynamic_cast<Node*>(ObjectDB::get(o.owner))) out.push_back(n);
    }
    return out;
}

std::vector<Node*> Area2D::get_overlapping_bodies() const { return overlapping(false); }
std::vector<Node*> Area2D::get_overlapping_areas() const { return overlapping(true); }

// The form bound for calls by name, with each node wrapped in a Variant.
Array Area2D::overlapping_bodies_array() const {
    Array a;
    for (Node* n : overlapping(false)) a.append(Variant(static_cast<const Object*>(n)));
    return a;
}

Array Area2D::overlapping_areas_array() const {
    Array a;
    for (Node* n : overlapping(true)) a.append(Variant(static_cast<const Object*>(n)));
    return a;
}

bool Area2D::overlaps_body(const Node* body) const {
    // A null pointer or a node that is not a collision object fails the cast and gives false.
    auto* co = dynamic_cast<const CollisionObject2D*>(body);
    return co && get_collider() && get_space()->overlaps(get_collider(), co->get_collider());
}

// The test compares colliders whatever their kind, so one check serves both.
bool Area2D::overlaps_area(const Node* area) const { return overlaps_body(area); }

}  // namespace engine
