/*
 * Tracks one charged jump through its states. Calls to prepare add energy until can_jump holds and
 * the marker shows; jump then records the take-off place and spends the charge. On landing,
 * jump_failed either ends the jump or reports air, after which jump_return marks the spot and
 * get_return_position tells where to go back. None of these methods moves the body; the caller
 * does that and must keep the order, since jump itself does not ask can_jump.
 */
#include "game/actors/player/JumpControl.hpp"

#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/player/AirDetector.hpp"

namespace game {

VREGISTER(JumpControl)

void JumpControl::bind(engine::ClassBuilder<JumpControl>& b) {
    b.property("jumpstate", &JumpControl::get_jumpstate, &JumpControl::set_jumpstate);
    b.field("jump_energy", &JumpControl::jump_energy);
    b.field("start_position", &JumpControl::start_position);
    b.field("jump_distance", &JumpControl::jump_distance);
    b.method("prepare", &JumpControl::prepare, {0.0});
    b.method("reset", &JumpControl::reset);
    b.method("cancel", &JumpControl::cancel);
    b.method("can_jump", &JumpControl::can_jump);
    b.method("is_jumping", &JumpControl::is_jumping);
    b.method("is_in_air", &JumpControl::is_in_air);
    b.method("jump_failed", &JumpControl::jump_failed);
    b.method("jump_return", &JumpControl::jump_return);
    b.method("get_return_position", &JumpControl::get_return_position);
}

void JumpControl::_ready() {
    if (auto* marker = get_node_as<engine::Node2D>("FallMarker")) marker->set_as_toplevel(true);
}

AirDetector* JumpControl::detector() const {
    // The protagonist's own detector is her child, beside this control.
    engine::Node* parent = get_parent();
    return parent ? parent->get_node_as<AirDetector>("JumpControl/AirDetector") : nullptr;
}

void JumpControl::play(const char* node, const char* anim) {
    auto* player = get_node_as<engine::AnimationPlayer>(std::string(node) + "/AnimationPlayer");
    if (player && player->has_animation(anim)) player->play(anim);
}

void JumpControl::set_direction(engine::Vector2 v, engine::Node* item) {
    auto* grabbable = dynamic_cast<GRABBABLE*>(item);
    jump_distance = grabbable && grabbable->type == GRABBABLE::COPPERBIRD ? INCREASED_DISTANCE : REGULAR_DISTANCE;
    auto* marker = get_node_as<engine::Sprite>("JumpMarker");
    if (!marker) return;
    // The marker sits at a fixed distance whatever the length of v: (0, 0.5) gives (0, 58), or (0,
    // 96) while item is a COPPERBIRD. A zero v puts it at the control's own origin.
    marker->set_position(v.length_squared() > 0 ? v.normalized() * jump_distance : engine::Vector2());
    auto* marker_air = marker->get_node_as<AirDetector>("AirDetector");
    marker->set_frame(marker_air && marker_air->is_in_air() ? 2 : 1);
}

bool JumpControl::marker_visible() const { return marker_shown_; }

int JumpControl::marker_frame() const {
    auto* marker = get_node_as<engine::Sprite>("JumpMarker");
    return marker ? marker->get_frame() : 0;
}

void JumpControl::prepare(double amount) {
    jumpstate = PREPARE;
    jump_energy += amount;
    // marker_shown_ makes the animations start once per charge: with steps of 0.1 the fourth call
    // reaches 0.4 and starts them, and the fifth does not.
    if (jump_energy >= JUMP_ENERGY_READY && !marker_shown_) {
        marker_shown_ = true;
        play("JumpReady", "activate");
        play("JumpMarker", "show");
    }
}

// Ends the charge fully, unlike reset, which zeroes the energy but leaves the state and the marker
// as they are.
void JumpControl::cancel() {
    jump_energy = 0;
    jumpstate = IDLE;
    if (marker_shown_) play("JumpMarker", "hide");
    marker_shown_ = false;
}

bool JumpControl::is_in_air() const {
    AirDetector* d = detector();
    return d && d->is_in_air();
}

void JumpControl::jump(engine::Vector2) {
    AirDetector* d = detector();
    // Must be read at take-off, while the detector can still report the platform she leaves.
    start_platform = d ? d->get_platform() : nullptr;
    if (auto* body = dynamic_cast<engine::Node2D*>(get_parent())) start_position = body->get_global_position();
    jumpstate = JUMP;
    jump_energy = 0;
    if (marker_shown_) play("JumpMarker", "hide");
    marker_shown_ = false;
}

bool JumpControl::jump_failed() {
    if (is_in_air()) return true;
    jumpstate = IDLE;
    return false;
}

void JumpControl::jump_return() {
    if (auto* marker = get_node_as<engine::Node2D>("FallMarker")) marker->set_global_position(get_global_position());
    play("FallMarker", "activate");
    jumpstate = RETURN;
}

engine::Vector2 JumpControl::get_return_position() const {
    // A platform that moved during the jump is followed: its present position counts, not the one
    // at take-off. If there was none or it has been freed, start_position is used.
    if (auto* platform = dynamic_cast<engine::Node2D*>(start_platform.get())) return platform->get_global_position();
    return start_position;
}

}  // namespace game
