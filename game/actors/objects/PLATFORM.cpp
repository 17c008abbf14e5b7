/*
 * Slides a carrier along a straight track and keeps a gap open around it in the track's blocking
 * collision. Each tick reads the carrier's distance, asks the subclass hook for a direction,
 * clamps the new distance, places the carrier and then shifts its riders by the same amount. The
 * distance is not stored but read back from the carrier's position, so whatever moves the carrier
 * must keep it on the line of movement_vector. A missing child node is skipped.
 */
#include "game/actors/objects/PLATFORM.hpp"

#include <algorithm>
#include <numbers>

#include "engine/core/log.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_polygon_2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

using engine::Vector2;

VREGISTER(PLATFORM)

void PLATFORM::bind(engine::ClassBuilder<PLATFORM>& b) {
    // Length and direction go through their setters, so a value assigned by name is clamped or
    // wrapped as well.
    b.property("length", &PLATFORM::get_length, &PLATFORM::set_length);
    b.property("direction", &PLATFORM::get_direction, &PLATFORM::set_direction);
    b.field("movement_vector", &PLATFORM::movement_vector);
    b.field("_direction_mod", &PLATFORM::_direction_mod);
    b.field("speed", &PLATFORM::speed);
    b.field("platform_size", &PLATFORM::platform_size);
    b.method("get_platform_position", &PLATFORM::get_platform_position_bound);
    b.method("activate_platform", &PLATFORM::activate_platform_bound, {engine::Variant()});
    b.method("_move_platform", &PLATFORM::move_platform_bound, {0.0});
    b.method("_move_objects", &PLATFORM::move_objects_bound);
}

void PLATFORM::set_length(int64_t l) {
    const int64_t clamped = std::clamp<int64_t>(l, MIN_LENGTH, MAX_LENGTH);
    if (clamped != l)
        engine::log::error("PLATFORM " + get_name() + ": length " + std::to_string(l) + " is out of " +
                           std::to_string(MIN_LENGTH) + ".." + std::to_string(MAX_LENGTH) + "; " +
                           std::to_string(clamped) + " is used");
    length = int(clamped);
    // Without an End child only the number is kept; _ready calls this again once the node is in
    // the tree.
    if (auto* end = get_node_as<engine::Node2D>("End")) end->set_position({length * 10.0 - 10, 0});
}

void PLATFORM::set_direction(int64_t d) {
    // The second modulo folds negative turns into 0..3: -1 becomes -1 + 4 = 3, and 5 becomes 1.
    direction = int(((d % 4) + 4) % 4);
    const double angle = direction * std::numbers::pi / 2;
    for (const char* name : {"Coll0", "Coll1", "End"})
        if (auto* n = get_node_as<engine::Node2D>(name)) n->set_rotation(angle);
}

void PLATFORM::_ready() {
    if (!get_tree()) return;
    set_physics_process(false);
    if (auto* end = get_node_as<engine::CanvasItem>("End")) end->hide();
    add_to_group(GROUP);
    if (auto* c0 = Coll(0)) c0->set_disabled(true);
    if (auto* c1 = Coll(1)) {
        std::vector<Vector2> points = c1->get_polygon();
        for (size_t i = 2; i < 4 && i < points.size(); ++i) points[i].x = length * 10.0;
        c1->set_polygon(points);
    }
    set_length(length);
    set_direction(direction);
    // Rounding drops the tiny remainder of cos(pi / 2), so a quarter turn gives exactly (0, 1) and
    // the carrier does not drift sideways.
    movement_vector = Vector2(1, 0).rotated(direction * std::numbers::pi / 2).round();
    self_ready();
}

engine::Area2D* PLATFORM::Carrier() const { return get_node_as<engine::Area2D>(CARRIER); }

engine::CollisionPolygon2D* PLATFORM::Coll(int i) const {
    return get_node_as<engine::CollisionPolygon2D>(i == 0 ? "Coll0" : "Coll1");
}

Vector2 PLATFORM::get_platform_position() const {
    engine::Area2D* carrier = Carrier();
    return carrier ? carrier->get_global_position() : get_global_position();
}

// A length has no sign: a carrier behind its start reads the same as one ahead of it, and
// beyond_start tells them apart.
double PLATFORM::get_distance() const {
    engine::Area2D* carrier = Carrier();
    return carrier ? carrier->get_position().length() : 0.0;
}

bool PLATFORM::beyond_start() const {
    engine::Area2D* carrier = Carrier();
    return carrier && carrier->get_position().dot(movement_vector) > 0;
}

void PLATFORM::set_edge(engine::CollisionPolygon2D* c, double x) {
    if (!c) return;
    // The points are a local copy, so the changed polygon has to be handed back to the shape.
    std::vector<Vector2> points = c->get_polygon();
    for (size_t i = 0; i < 2 && i < points.size(); ++i) points[i].x = x;
    c->set_polygon(points);
}

void PLATFORM::_move_platform(double d) {
    if (engine::Area2D* carrier = Carrier()) carrier->set_position(movement_vector * d);
    engine::CollisionPolygon2D* c0 = Coll(0);
    engine::CollisionPolygon2D* c1 = Coll(1);
    // A part is off while it would be at most a pixel long; its edge is rewritten only while
    // it is on, so its polygon never folds flat.
    const bool behind = d > 1, ahead = d < length * 10.0 - platform_size - 1;
    // With length 10, size 20 and d = 50 the edges go to 30 and 70. At d = 80 the part ahead is
    // off (80 < 79 fails), as it would run from 100 to 100.
    if (behind) set_edge(c0, d - platform_size);
    if (ahead) set_edge(c1, d + platform_size);
    if (c0) c0->set_disabled(!behind);
    if (c1) c1->set_disabled(!ahead);
}

void PLATFORM::_move_objects(Vector2 offset) {
    engine::Area2D* carrier = Carrier();
    if (!carrier) return;
    for (engine::Node* body : carrier->get_overlapping_bodies()) {
        auto* item = dynamic_cast<engine::Node2D*>(body);
        // The track's own body can overlap the carrier and must stay where it is.
        if (item && body != this) item->set_global_position(item->get_global_position() + offset);
    }
    for (engine::Node* area : carrier->get_overlapping_areas()) {
        auto* object = dynamic_cast<GRABBABLE*>(area);
        if (object && object->state != GRABBABLE::GRAB)
            object->set_global_position(object->get_global_position() + offset);
    }
}

void PLATFORM::_physics_process(double delta) {
    const double d = get_distance();
    _direction_mod = _get_direction_mod(d);
    if (_direction_mod == 0) {
        _on_halt();
        return;
    }
    // The carrier stops exactly at either end rather than one step past it.
    const double next = std::clamp(d + _direction_mod * speed * delta, 0.0, std::max(0.0, far_limit()));
    _move_platform(next);
    // Riders get the distance really covered: from 79.8 with a step of 0.5 and a limit of 80, they
    // move 0.2.
    _move_objects(movement_vector * (next - d));
}

}  // namespace game
