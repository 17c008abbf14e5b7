/*
 * Runs a platform through a cycle of five states, started by activate_platform. The timer ends the
 * two standing states, WAKEUP and WAIT, and _on_halt ends the two travelling ones, MOVE and
 * RETURN, while _get_direction_mod gives the way to travel. The physics tick is on from the
 * activation until the head is home again.
 */
#include "game/actors/objects/TimedPlatform.hpp"

#include <numbers>

#include "engine/physics/area_2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/objects/CyclingPlatform.hpp"
#include "game/actors/objects/ObjectUtils.hpp"

namespace game {

using engine::Vector2;

VREGISTER(TimedPlatform)

void TimedPlatform::bind(engine::ClassBuilder<TimedPlatform>& b) {
    b.property("state", &TimedPlatform::get_state, &TimedPlatform::set_state);
    b.field("anker_point", &TimedPlatform::anker_point);
    b.method("_on_Timer_timeout", &TimedPlatform::_on_Timer_timeout);
}

void TimedPlatform::self_ready() {
    if (auto* anchor = get_node_as<engine::Node2D>("Anchor")) {
        has_anchor_ = true;
        // Read once as a global point, so the neck keeps aiming at the same spot however far the
        // head travels.
        anker_point = anchor->get_global_position();
        aim_body();
    }
}

void TimedPlatform::aim_body() {
    auto* body = get_node_as<engine::Node2D>("Platform/Body");
    engine::Area2D* carrier = Carrier();
    // The flag is needed because a zero anker_point is a valid place and cannot stand for a
    // missing anchor.
    if (!body || !carrier || !has_anchor_) return;
    // The neck hangs straight down from the head at rest, and turns toward the anchor.
    body->set_rotation(Vector2(0, 1).angle_to(anker_point - carrier->get_global_position()));
}

void TimedPlatform::_move_platform(double d) {
    PLATFORM::_move_platform(d);
    aim_body();
}

void TimedPlatform::activate_platform(engine::Node*) {
    // A hit during the cycle must not restart the timer or throw a travelling head back to WAKEUP.
    if (state != IDLE) return;
    set_physics_process(true);
    state = WAKEUP;
    platform_parts::eye(*this, true);
    if (auto* head = object_utils::anim(*this, "Platform/Head/Anim"); head && head->has_animation("flap"))
        head->play("flap");
    if (auto* t = get_node_as<engine::Timer>("Timer")) t->start(STEP_TIME);
}

void TimedPlatform::_on_Timer_timeout() {
    // The direction counts quarter turns: 1 gives pi/2, so the eye looks along (0, 1) before the
    // way out and (0, -1) before the way back.
    const double quarter = direction * std::numbers::pi / 2;
    if (state == WAKEUP) {
        platform_parts::eye(*this, true, Vector2(1, 0).rotated(quarter));
        object_utils::play_sound(*this, "Sound", "sounds/dino_move.wav");
    } else if (state == WAIT) {
        if (auto* head = object_utils::anim(*this, "Platform/Head/Anim"); head && head->has_animation("flap"))
            head->play("flap");
        platform_parts::eye(*this, true, Vector2(-1, 0).rotated(quarter));
        object_utils::play_sound(*this, "Sound", "sounds/dino_move.wav");
    }
    // Relies on the order of the enum: WAKEUP + 1 is MOVE and WAIT + 1 is RETURN. A timeout in
    // another state changes nothing.
    if (state == WAKEUP || state == WAIT) state = State(state + 1);
}

int TimedPlatform::_get_direction_mod(double d) {
    // A length of 10 gives a far limit of 80: at 79 the head still moves out, at 80 the answer is
    // 0.
    if (state == MOVE && d < far_limit()) return 1;
    if (state == RETURN && beyond_start()) return -1;
    return 0;
}

void TimedPlatform::land(Vector2 dust_at) {
    platform_parts::dust(*this, dust_at, direction * std::numbers::pi / 2);
    object_utils::play_sound(*this, "Sound", "sounds/dino_popin.wav");
    object_utils::shake(0.4, 1, get_global_position());
}

void TimedPlatform::_on_halt() {
    if (state == MOVE) {
        state = WAIT;
        if (auto* t = get_node_as<engine::Timer>("Timer")) t->start(STEP_TIME);
        platform_parts::eye(*this, true);
        land(movement_vector * 20);
    } else if (state == RETURN) {
        state = IDLE;
        platform_parts::eye(*this, false);
        land(-movement_vector * 20);
        set_physics_process(false);
    }
}

}  // namespace game
