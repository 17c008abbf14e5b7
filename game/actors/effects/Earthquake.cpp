/*
 * Starts a quake in activate and does the pushing in the physics tick, with push_direction as the
 * link between the two. The tick is off after set-up, so starting alone moves nothing until
 * physics processing is turned on. The player and the grab control are looked up afresh for each
 * push, so no pointer to them outlives a tick.
 */
#include "game/actors/effects/Earthquake.hpp"

#include "engine/core/math.hpp"
#include "engine/core/rng.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/kinematic_body_2d.hpp"
#include "game/actors/effects/EffectWorld.hpp"

namespace game {

VREGISTER(Earthquake)

void Earthquake::bind(engine::ClassBuilder<Earthquake>& b) { b.field("push_direction", &Earthquake::push_direction); }

void Earthquake::self_ready() { set_physics_process(false); }

void Earthquake::activate(bool new_state, const engine::Variant&) {
    if (!new_state) return;
    // Rotation keeps the length at 1, so bodies are pushed at SPEED whatever the angle; a quarter
    // turn, for example, gives (-1, 0).
    push_direction = engine::Vector2(0, 1).rotated(engine::rng::get("earthquake").randf_range(0, engine::math::TAU));
    play_animation(ANIM_ACTIVATE);
    if (engine::Node* shockwave = get_node_or_null(SHOCKWAVE)) shockwave->call_if_exists("activate", true);
    else report_missing(std::string("child effect ") + SHOCKWAVE);
    effect_world::shake_camera(this, 0.5, 0.5, get_global_position(), engine::Vector2(0, 1));
}

namespace {

// The grab control of the player, by its member name or its node name.
engine::Object* grab_control_of(engine::Node* player) {
    if (player->has_property("Grabber"))
        if (engine::Object* g = player->get("Grabber").to_object()) return g;
    return player->get_node_or_null("GrabControl");
}

}  // namespace

void Earthquake::_physics_process(double) {
    auto* area = first_child<engine::Area2D>();
    if (!area) return;
    engine::Node* player = effect_world::player(this);
    for (engine::Node* body : area->get_overlapping_bodies()) {
        auto* mover = dynamic_cast<engine::KinematicBody2D*>(body);
        if (!mover) continue;
        // This is a velocity in pixels per second, which is why the tick's delta is not multiplied
        // in.
        mover->move_and_slide(push_direction * SPEED);
        if (body != player) continue;
        engine::Object* grabber = grab_control_of(player);
        if (!grabber || !grabber->get("grabbed_object").to_object()) continue;
        // Unit vector from the quake to the player: an offset of (30, 40) gives (0.6, 0.8).
        engine::Vector2 away = (mover->get_global_position() - get_global_position()).normalized();
        grabber->call_if_exists("drop", away);
    }
}

}  // namespace game
