/*
 * Turns a push into a slide along one axis and hands the resulting motion on to what it hits, so a
 * row of objects passes a push along, weaker at each step.
 */
#include "game/actors/objects/PUSHABLE.hpp"

#include <cmath>

#include "engine/scene/object_db.hpp"

namespace game {

using engine::Vector2;

VREGISTER(PUSHABLE)

void PUSHABLE::bind(engine::ClassBuilder<PUSHABLE>& b) {
    b.field("can_get_pushed", &PUSHABLE::can_get_pushed);
    b.field("friction", &PUSHABLE::friction);
    b.method("get_pushed", &PUSHABLE::get_pushed, {Vector2()});
}

Vector2 PUSHABLE::push_motion(Vector2 push_vector) const {
    const Vector2 motion = push_vector * friction;
    // A push of (10, 4) at friction 0.5 gives (5, 2) and so (5, 0); the next object at that
    // friction moves 2.5.
    return std::abs(motion.x) > std::abs(motion.y) ? Vector2(motion.x, 0) : Vector2(0, motion.y);
}

void PUSHABLE::get_pushed(Vector2 push_vector) {
    if (!can_get_pushed) return;
    const Vector2 motion = push_motion(push_vector);
    if (motion.length() == 0) return;
    move_and_slide(motion);
    for (int i = 0; i < get_slide_count(); ++i) {
        const engine::KinematicCollision c = get_slide_collision(i);
        auto* collider = dynamic_cast<engine::Node*>(engine::ObjectDB::get(c.collider_owner));
        // Looked up by method name, so a collider need not derive from this class.
        if (!collider || collider == this || !collider->has_method("get_pushed")) continue;
        if (std::abs(motion.angle_to(c.normal)) > STRAIGHT_AHEAD) collider->call("get_pushed", motion);
    }
}

}  // namespace game
