/*
 * Plays the lower half of the sequence that DinoLarge starts. A platform not yet lowered listens
 * for triggered events and reacts to the one carrying its version; its coroutine moves the camera,
 * plays the animation, saves the result and finishes the event. DinoLarge waits for that finish
 * with the game soft-paused, so the coroutine has to reach its end.
 */
#include "game/actors/objects/DinoLargePlatform.hpp"

#include "engine/physics/collision_shape_2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/DinoLarge.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"

namespace game {

VREGISTER(DinoLargePlatform)

void DinoLargePlatform::bind(engine::ClassBuilder<DinoLargePlatform>& b) {
    b.field("version", &DinoLargePlatform::version);
    b.method("_activate_event", &DinoLargePlatform::_activate_event, {engine::Variant()});
    b.method("_shake", &DinoLargePlatform::_shake);
}

void DinoLargePlatform::_ready() {
    if (object_utils::save_section("objects").has(DinoLarge::lowered_key(version))) {
        if (auto* shape = get_node_as<engine::CollisionShape2D>("Collision")) shape->set_disabled(true);
        if (auto* sprite = get_node_as<engine::Node2D>("Sprite")) sprite->set_position({0, 30});
        // Returning here leaves a lowered platform unconnected, so the event cannot lower it
        // twice.
        return;
    }
    if (Effects* fx = Effects::try_get())
        fx->connect(Effects::EVENT_TRIGGERED, this, &DinoLargePlatform::_activate_event);
    if (auto* anim = object_utils::anim(*this, "Anim"); anim && anim->has_animation("rest")) anim->play("rest");
}

void DinoLargePlatform::_activate_event(const std::string& event_name, const engine::Variant&) {
    // Every triggered event arrives here, so the name is compared first: version 2 answers to
    // "lower_dino_platform_2" alone.
    if (event_name == DinoLarge::lower_event(version)) start(lower());
}

void DinoLargePlatform::_shake() {
    object_utils::shake(2, 1);
    // Ends the lasting shake that DinoLarge::lowering began.
    if (PLAYER_CAMERA* cam = object_utils::camera()) cam->permashake(0);
}

engine::Task<void> DinoLargePlatform::lower() {
    if (PLAYER_CAMERA* cam = object_utils::camera()) {
        cam->pan_to(get_global_position());
        co_await engine::wait_signal(cam, PLAYER_CAMERA::CAM_FINISHED);
    }
    co_await object_utils::play_and_wait(object_utils::anim(*this, "Anim"), "lower");
    if (auto* shape = get_node_as<engine::CollisionShape2D>("Collision")) shape->set_disabled(true);
    // Stored once the animation is over and before the event finishes, so the game is still
    // soft-paused while the save is written.
    object_utils::save_section("objects").set(DinoLarge::lowered_key(version), true);
    if (Save* save = Save::try_get()) save->save();
    co_await engine::wait_seconds(*this, 1.0);
    // The name must be the one DinoLarge triggered, as its coroutine is waiting for this event to
    // finish.
    if (Effects* fx = Effects::try_get()) fx->finish_event(DinoLarge::lower_event(version));
}

}  // namespace game
