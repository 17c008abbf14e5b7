/*
 * Boarding, rowing and docking form one cycle. The interaction trigger locks her input, ties her
 * to the seat and turns on the physics tick, which reads the steering, sets the speed and shifts
 * whatever stands on the deck. A jetty that detects the boat calls dock_boat by name, and the
 * docking coroutine stops the tick, glides to the berth, re-arms the trigger and frees her. The
 * player handle is set only between boarding and the end of docking.
 */
#include "game/actors/objects/Boat.hpp"

#include <cmath>

#include "engine/input/input.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/remote_transform_2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/tween.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/actors/utils/TRIGGER.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/Music.hpp"

namespace game {

using engine::Vector2;

VREGISTER(Boat)
VREGISTER(Jetty)

void Boat::bind(engine::ClassBuilder<Boat>& b) {
    b.field("velocity", &Boat::velocity);
    b.field("input_active_time", &Boat::input_active_time);
    b.method("dock_boat", &Boat::dock_boat);
    b.method("_on_InteractionTrigger_trigger_activated", &Boat::_on_InteractionTrigger_trigger_activated);
}

void Jetty::bind(engine::ClassBuilder<Jetty>& b) {
    b.method("_on_Area2D_body_entered", &Jetty::_on_Area2D_body_entered);
}

void Jetty::_on_Area2D_body_entered(engine::Node* body) {
    // Boats are recognised by their node name, so a boat whose name lacks "Boat" would pass by
    // without docking.
    if (!body || body->get_name().find("Boat") == std::string::npos) return;
    auto* dock = get_node_as<engine::Node2D>("BoatPosition");
    body->call_if_exists("dock_boat", dock ? dock->get_global_position() : get_global_position());
}

void Boat::_ready() {
    set_physics_process(false);
    if (object_utils::foreground()) start(move_rudder());
}

engine::Task<void> Boat::move_rudder() {
    co_await engine::wait_frames(1);
    engine::Node2D* fg = object_utils::foreground();
    auto* dock = get_node_as<engine::Node2D>("RudderDock");
    auto* link = get_node_as<engine::RemoteTransform2D>("Sprite/RudderTransform");
    if (!fg || !dock) co_return;
    dock->reparent(fg, true);
    // The path is taken after the move, since reparenting changes it. Through this link the dock
    // keeps following the sprite although it is no longer its relative.
    if (link) link->set_remote_node(link->get_path_to(dock));
}

void Boat::_on_InteractionTrigger_trigger_activated(engine::Node*, engine::Node* triggerer) {
    Vessa* her = object_utils::protagonist(triggerer);
    if (!her) return;
    player = her;
    her->_set_direction({0, 1});
    her->inputlock = true;
    // The remote transform writes the seat's place to her, which is why the tick need not move
    // her.
    if (auto* seat = get_node_as<engine::RemoteTransform2D>("PlayerTransform"))
        seat->set_remote_node(seat->get_path_to(her));
    set_physics_process(true);
}

Vector2 Boat::read_input() const {
    Vector2 input;
    if (InputManager* im = InputManager::try_get()) {
        const int device = im->current_device_index;
        input = Vector2(engine::Input::get().get_joy_axis(device, 0), engine::Input::get().get_joy_axis(device, 1));
        // A stick inside the dead zone counts as zero, which lets the held actions below take
        // over.
        if (input.length() < im->JOY_DEADZONE_FLOOR) input = {};
    }
    if (input == Vector2()) {
        const std::pair<const char*, Vector2> actions[] = {
            {"ui_left", {-1, 0}}, {"ui_right", {1, 0}}, {"ui_up", {0, -1}}, {"ui_down", {0, 1}}};
        for (const auto& [action, d] : actions)
            if (engine::Input::get().is_action_pressed(action)) input += d;
        // Opposite keys cancel to zero; right and down together give about (0.71, 0.71), so a
        // diagonal is no faster than a straight course.
        input = input.normalized();
    }
    return input;
}

void Boat::_physics_process(double delta) {
    const Vector2 input = read_input();
    if (input == Vector2()) {
        input_active_time = 0;
        // At 60 ticks a second the weight is 2/60, so each tick takes about a thirtieth off the
        // remaining speed.
        velocity = velocity.lerp(Vector2(), delta * DECELERATION);
    } else {
        // Input that has just begun starts a stroke; the speed test adds one when the boat has
        // come almost to a stop under held input, as at the low point of the sine below.
        if (input_active_time == 0 || velocity.length() < 1) {
            // A stroke: she rows, the rudder turns to the side she steers to.
            if (engine::Node* her = player.get()) her->call_if_exists("row", input);
            if (auto* rudder = get_node_as<engine::Node2D>("RudderDock/Rudder"))
                rudder->set_scale({input.x < 0 ? -1.0 : 1.0, 1});
            if (auto* anim = object_utils::anim(*this, "RudderDock/Anim"); anim && anim->has_animation("use"))
                anim->play("use");
            object_utils::play_sound(*this, "Sound", "sounds/Vessa_footsteps_water.wav");
        }
        input_active_time += delta * ACCELERATION;
        // At full input the speed starts near 40, peaks at 80 when the active time reaches pi/2
        // (about 0.31 s of holding) and falls to 0 at 3pi/2 (about 0.94 s). ACCELERATION therefore
        // sets the rhythm of the strokes, not the top speed.
        velocity = input * (std::sin(input_active_time) + 1) * SPEED;
    }
    const Vector2 before = get_global_position();
    velocity = move_and_slide(velocity);
    // The distance really travelled is passed on, not velocity times delta, so the cargo stays put
    // when the boat is held up by an obstacle.
    carry(get_global_position() - before);
}

void Boat::carry(Vector2 offset) {
    auto* deck = get_node_as<engine::Area2D>("Platform");
    if (!deck || offset == Vector2()) return;
    for (engine::Node* body : deck->get_overlapping_bodies()) {
        auto* item = dynamic_cast<engine::Node2D*>(body);
        // She follows the boat through her seat already.
        if (item && body != this && body != player.get())
            item->set_global_position(item->get_global_position() + offset);
    }
    for (engine::Node* area : deck->get_overlapping_areas()) {
        auto* object = dynamic_cast<GRABBABLE*>(area);
        // An object in a hand already moves with its carrier and would be shifted twice.
        if (object && object->state != GRABBABLE::GRAB)
            object->set_global_position(object->get_global_position() + offset);
    }
}

void Boat::dock_boat(Vector2 jetty_position) { start(docking(jetty_position)); }

engine::Task<void> Boat::docking(Vector2 at) {
    // The tick must stop first, or steering would go on moving the boat against the tween. She
    // stays locked until the glide is over.
    set_physics_process(false);
    velocity = {};
    input_active_time = 0;
    // Without a tween the boat docks where it is and the steps below still run.
    if (auto* tween = get_node_as<engine::Tween>("Tween")) {
        const uint64_t id = tween->interpolate_property(this, "global_position", get_global_position(), at, 0.4,
                                                        engine::Trans::CUBIC, engine::Ease::IN);
        tween->start();
        co_await tween->wait_for(id);
    }
    if (Music* music = Music::try_get()) music->play_sample("sounds/GRABBABLE_drop.wav");
    // The trigger is one-shot, so it has to be armed again before the boat can be boarded a second
    // time.
    if (auto* t = get_node_as<TRIGGER>("InteractionTrigger")) {
        t->set_monitoring(true);
        t->enable(true);
    }
    // The lock is released before the handle is cleared, as the handle is the only way to her
    // here. A boat that docks with nobody aboard skips this.
    if (auto* her = dynamic_cast<PLAYER*>(player.get())) her->inputlock = false;
    player.reset();
    if (auto* seat = get_node_as<engine::RemoteTransform2D>("PlayerTransform")) seat->set_remote_node("");
}

}  // namespace game
