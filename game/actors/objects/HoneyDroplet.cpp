/*
 * Takes the drop from the hand to its patch: a throw leads to fly(), the physics tick moves the
 * drop until it overlaps a body, and smash() plays the animation that ends in _add_patch(). state
 * and _is_flying together decide what a tick does, and a tick with nothing to move switches itself
 * off.
 */
#include "game/actors/objects/HoneyDroplet.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/packed_scene.hpp"

namespace game {

VREGISTER(HoneyDroplet)

void HoneyDroplet::bind(engine::ClassBuilder<HoneyDroplet>& b) {
    b.field("_is_flying", &HoneyDroplet::_is_flying);
    b.method("fly", &HoneyDroplet::fly);
    b.method("smash", &HoneyDroplet::smash);
    b.method("_add_patch", &HoneyDroplet::_add_patch);
}

void HoneyDroplet::set_direction(engine::Vector2 new_direction) { aim_guided(new_direction, false); }

void HoneyDroplet::self_unhandled_input(const engine::InputEvent& event, engine::Node*) {
    if (aim_and_throw(event)) fly();
}

void HoneyDroplet::self_physics_process(double delta) {
    if (state == DROP) {
        drop_slide_move_first(delta, false);
    } else if (state == USE && _is_flying) {
        set_position(get_position() + direction * SPEED * delta);
        if (!get_overlapping_bodies().empty()) smash();
    } else {
        set_physics_process(false);
    }
}

void HoneyDroplet::get_grabbed(engine::Node* grabber) {
    GRABBABLE::get_grabbed(grabber);
    effect("AimPointer", false);
    // Without a grabber the flight flag and the uses stay as they are; with one the drop gets a
    // single use, which fly() sets back to 0.
    if (!grabber) return;
    _is_flying = false;
    grabbable_uses = 1;
}

void HoneyDroplet::get_dropped(engine::Vector2 new_drop_direction) {
    GRABBABLE::get_dropped(new_drop_direction);
    effect("AimPointer", false);
}

void HoneyDroplet::fly() {
    state = USE;
    _is_flying = true;
    grabbable_uses = 0;
    if (engine::Node* thrower = carrier()) leave_carrier_for(thrower->get_parent());
    take_flight(true);
    set_collision_mask_bit(FLIGHT_MASK_BIT, true);
}

void HoneyDroplet::smash() {
    play_animation("smash");
    // Stopping the tick is what ends the flight: state and _is_flying keep their values, so a
    // running tick would go on moving the drop.
    set_physics_process(false);
}

void HoneyDroplet::_add_patch() {
    // The flag lets one call make the patch. A call without a parent returns before setting it, so
    // a later call can still succeed.
    if (patched_ || !get_parent()) return;
    patched_ = true;
    auto scene = engine::PackedScene::load(PATCH_SCENE);
    std::unique_ptr<engine::Node> patch = scene ? scene->instance() : nullptr;
    if (auto* p = dynamic_cast<engine::Node2D*>(patch.get())) {
        // The local position can be copied as it is because the patch gets the same parent as the
        // drop.
        p->set_position(get_position());
        get_parent()->add_child(std::move(patch));
    } else {
        engine::log::error("HoneyDroplet " + get_name() + ": " + PATCH_SCENE + " cannot be made; no patch");
    }
    free_next_frame();
}

}  // namespace game
