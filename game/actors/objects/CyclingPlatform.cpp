/*
 * Runs a platform through a loop of states: IDLE, WAKEUP, MOVE, WAIT, RETURN and back to IDLE. The
 * timer ends the two resting states, and _on_halt ends the two moving ones. _get_direction_mod
 * tells the base which way to go in the current state. Visibility gates the sounds, dust and
 * shake, but not the state changes, so the cycle keeps its pace off screen.
 */
#include "game/actors/objects/CyclingPlatform.hpp"

#include <numbers>

#include "engine/render/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/objects/ObjectUtils.hpp"

namespace game {

using engine::Vector2;

VREGISTER(CyclingPlatform)

void CyclingPlatform::bind(engine::ClassBuilder<CyclingPlatform>& b) {
    b.property("state", &CyclingPlatform::get_state, &CyclingPlatform::set_state);
    b.field("_is_active", &CyclingPlatform::_is_active);
    b.field("is_visible", &CyclingPlatform::is_visible);
    b.method("deactivate_platform", &CyclingPlatform::deactivate_platform);
    b.method("_on_Timer_timeout", &CyclingPlatform::_on_Timer_timeout);
    b.method("_on_VisibilityNotifier2D_screen_entered", &CyclingPlatform::_on_VisibilityNotifier2D_screen_entered);
    b.method("_on_VisibilityNotifier2D_screen_exited", &CyclingPlatform::_on_VisibilityNotifier2D_screen_exited);
}

namespace platform_parts {

void eye(engine::Node& platform, bool open, Vector2 dir) {
    auto* e = platform.get_node_as<engine::Sprite>("Platform/Eye");
    if (!e) return;
    e->set_frame(open ? 1 : 0);
    e->set_offset(open ? dir.normalized() : Vector2());
}

void dust(engine::Node& platform, Vector2 at, double angle) {
    auto* d = platform.get_node_as<engine::Node2D>("Platform/Dust");
    if (!d) return;
    d->set_position(at);
    d->set_rotation(angle);
    object_utils::effect(platform, "Platform/Dust", true);
}

}  // namespace platform_parts

engine::Timer* CyclingPlatform::Timer() const { return get_node_as<engine::Timer>("Timer"); }

void CyclingPlatform::eye(bool open, Vector2 dir) { platform_parts::eye(*this, open, dir); }

void CyclingPlatform::self_ready() {
    if (_is_active) activate_platform();
}

void CyclingPlatform::activate_platform(engine::Node*) {
    // Only an idle platform can be woken, so a repeated call does not restart the timer or the
    // trip.
    if (state != IDLE) return;
    set_physics_process(true);
    state = WAKEUP;
    eye(true);
    if (engine::Timer* t = Timer()) t->start(STEP_TIME);
}

void CyclingPlatform::deactivate_platform() {
    _is_active = false;
    set_physics_process(false);
    state = IDLE;
    eye(false);
    // Without this a pending timeout could still arrive after the platform was parked.
    if (engine::Timer* t = Timer()) t->stop();
}

void CyclingPlatform::_on_Timer_timeout() {
    // direction counts quarter turns: 0 looks along (1, 0), and 1 turns that by pi/2 to (0, 1).
    // Before the way back the eye looks the opposite way.
    const double quarter = direction * std::numbers::pi / 2;
    if (state == WAKEUP && is_visible) {
        eye(true, Vector2(1, 0).rotated(quarter));
        object_utils::play_sound(*this, "Sound", "sounds/Machine_work.wav");
    } else if (state == WAIT && is_visible) {
        eye(true, Vector2(-1, 0).rotated(quarter));
        object_utils::play_sound(*this, "Sound", "sounds/Machine_work.wav");
    }
    // Relies on the enum order: WAKEUP (1) becomes MOVE (2) and WAIT (3) becomes RETURN (4). A new
    // state put between them would break this.
    if (state == WAKEUP || state == WAIT) state = State(state + 1);
}

int CyclingPlatform::_get_direction_mod(double d) {
    if (state == MOVE && d < far_limit()) return 1;
    if (state == RETURN && beyond_start()) return -1;
    // Zero covers the resting states as well as a trip that has reached its end.
    return 0;
}

void CyclingPlatform::land(Vector2 dust_at) {
    if (!is_visible) return;
    platform_parts::dust(*this, dust_at, direction * std::numbers::pi / 2);
    object_utils::play_sound(*this, "Sound", "sounds/bounce.wav");
    object_utils::shake(0.4, 1, get_global_position());
}

void CyclingPlatform::_on_halt() {
    if (state == MOVE) {
        state = WAIT;
        if (engine::Timer* t = Timer()) t->start(STEP_TIME);
        eye(true);
        land(movement_vector * platform_size);
    } else if (state == RETURN) {
        // IDLE must be set before activate_platform below, which returns at once in any other
        // state.
        state = IDLE;
        eye(false);
        land(-movement_vector * platform_size);
        activate_platform();
    }
}

}  // namespace game
