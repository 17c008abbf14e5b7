/*
 * Opens a carried frog as a shield while "interact" is held. The input handler switches between
 * GRAB and USE and tells the carrier to aim or idle, while enable_shield changes the animations,
 * packing, weight and physics tick together. Dropping closes the shield first.
 */
#include "game/actors/objects/UmbrellaFrog.hpp"

#include "engine/input/input_event.hpp"
#include "engine/physics/kinematic_body_2d.hpp"
#include "engine/scene/animation_player.hpp"

namespace game {

VREGISTER(UmbrellaFrog)

void UmbrellaFrog::bind(engine::ClassBuilder<UmbrellaFrog>& b) {
    b.field("is_active", &UmbrellaFrog::is_active);
    b.method("enable_shield", &UmbrellaFrog::enable_shield);
    b.method("smash", &UmbrellaFrog::smash);
}

void UmbrellaFrog::play_shield(const char* name) {
    auto* a = get_node_as<engine::AnimationPlayer>("ShieldAnchor/ShieldCollision/Anim");
    if (a && a->has_animation(name)) a->play(name);
}

void UmbrellaFrog::self_unhandled_input(const engine::InputEvent& event, engine::Node*) {
    engine::Node* c = carrier();
    if (!c) return;
    engine::AnimationPlayer* a = anim();
    // A press while the "grab" animation still plays is ignored; the player has to press again.
    const bool grabbing = a && a->get_current_animation() == "grab";
    if (event.is_action_pressed("interact") && state == GRAB && !grabbing) {
        enable_shield(true);
        state = USE;
        c->call_if_exists("aim");
    } else if ((event.is_action_released("interact") || event.is_action_pressed("ui_cancel")) && state == USE) {
        // After a cancel the state is GRAB, so the later release of "interact" does nothing.
        enable_shield(false);
        state = GRAB;
        c->call_if_exists("idle");
    }
}

void UmbrellaFrog::enable_shield(bool on) {
    if (on && !is_active) {
        play_animation("idle_use");
        play_shield("activate");
    } else if (!on && is_active) {
        play_animation("idle");
        play_shield("deactivate");
    }
    // The animations above play only on a change, but these values are written on every call.
    is_active = on;
    can_get_packed = !on;
    is_heavy = on;
    set_physics_process(on);
}

void UmbrellaFrog::set_direction(engine::Vector2 new_direction) {
    GRABBABLE::set_direction(new_direction);
    if (!is_active) return;
    if (auto* anchor = get_node_as<engine::Node2D>("ShieldAnchor")) {
        // Facing (0, -1) turns the anchor by -pi/2 and puts it at z -1; facing (1, 0) gives angle
        // 0 and z 0.
        anchor->set_rotation(direction.angle());
        // Behind the frog while it faces away.
        anchor->set_z_index(direction.y < 0 ? -1 : 0);
    }
}

void UmbrellaFrog::self_physics_process(double delta) {
    // Only the drop slide needs the tick; in another state it turns itself off at its first step.
    if (state == DROP) drop_slide_move_first(delta, false);
    else set_physics_process(false);
}

void UmbrellaFrog::get_grabbed(engine::Node* grabber) {
    // Keeps the shield's body from colliding with the one who carries it.
    if (grabber)
        if (auto* shield = get_node_as<engine::KinematicBody2D>("ShieldAnchor/ShieldCollision"))
            shield->add_collision_exception_with(grabber);
    can_get_packed = true;
    is_heavy = false;
    GRABBABLE::get_grabbed(grabber);
}

void UmbrellaFrog::get_dropped(engine::Vector2 new_drop_direction) {
    // Must come before the base drop: enable_shield(false) turns off the physics tick, which the
    // slide runs on.
    enable_shield(false);
    GRABBABLE::get_dropped(new_drop_direction);
}

void UmbrellaFrog::smash() {
    set_physics_process(false);
    can_get_grabbed = false;
    _grabbed_by.reset();
    set_collision_layer(0);
    play_animation("smash");
    // Cleared directly, since enable_shield(false) would play "idle" over the "smash" animation.
    is_active = false;
}

}  // namespace game
