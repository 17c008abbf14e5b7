/*
 * Collects hits from both sides and then plays the lowering as one coroutine. activate_platform
 * opens an eye per side and calls lower once both are open. The coroutine soft-pauses the game,
 * loads the room below and hands over to DinoLargePlatform through an event named after the shared
 * version. It resumes when that platform finishes the event, and lifts the pause. The save key
 * built by lowered_key ties the two objects together across visits.
 */
#include "game/actors/objects/DinoLarge.hpp"

#include "engine/render/sprite.hpp"
#include "engine/scene/signal_names.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/actors/objects/PLATFORM.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

using engine::Vector2;

VREGISTER(DinoLarge)

void DinoLarge::bind(engine::ClassBuilder<DinoLarge>& b) {
    b.field("version", &DinoLarge::version);
    b.field("right_is_active", &DinoLarge::right_is_active);
    b.field("left_is_active", &DinoLarge::left_is_active);
    b.field("lowered", &DinoLarge::lowered);
    b.method("get_platform_position", &DinoLarge::get_platform_position);
    b.method("activate_platform", &DinoLarge::activate_platform, {engine::Variant()});
    b.method("lower", &DinoLarge::lower);
}

std::string DinoLarge::lowered_key(int v) { return "dino_platform_" + std::to_string(v) + "_lowered"; }
std::string DinoLarge::lower_event(int v) { return "lower_dino_platform_" + std::to_string(v); }

void DinoLarge::_ready() {
    // DinoLargePlatform::lower writes this key, not this class, so the dino stays until the
    // platform has really come down.
    if (object_utils::save_section("objects").has(lowered_key(version))) {
        queue_free();
        return;
    }
    if (WorldManager::try_get() && WorldManager::try_get()->get_world()) add_to_group(PLATFORM::GROUP);
}

void DinoLarge::open_eye(const char* path) {
    if (auto* eye = get_node_as<engine::Sprite>(path)) eye->set_frame(1);
}

void DinoLarge::activate_platform(engine::Node* caller) {
    object_utils::effect(*this, "Sprite/SleepZ", false);
    // The side comes from the caller's global x: a caller at 120 opens the right eye of a dino at
    // 100. A null caller or an equal x opens none, and a repeated hit on the same side changes
    // nothing.
    if (auto* from = dynamic_cast<engine::Node2D*>(caller)) {
        const double x = from->get_global_position().x, own = get_global_position().x;
        if (x > own && !right_is_active) {
            open_eye("Sprite/EyeR");
            right_is_active = true;
        } else if (x < own && !left_is_active) {
            open_eye("Sprite/EyeL");
            left_is_active = true;
        }
    }
    if (right_is_active && left_is_active && !lowered) lower();
}

void DinoLarge::lower() {
    // Set before the coroutine starts, because activate_platform tests it: further hits during the
    // long sequence must not start a second one.
    lowered = true;
    start(lowering());
}

engine::Task<void> DinoLarge::lowering() {
    Effects* fx = Effects::try_get();
    if (fx) {
        fx->set_softpause(true);
        fx->show_borders(true);
    }
    if (PLAYER_CAMERA* cam = object_utils::camera()) {
        // This lasting shake is not ended here; DinoLargePlatform::_shake sets it back to 0.
        cam->permashake(1);
        cam->pan_to(get_global_position() + Vector2(0, 50));
        co_await engine::wait_signal(cam, PLAYER_CAMERA::CAM_FINISHED);
    }
    if (World* world = WorldManager::try_get() ? WorldManager::try_get()->get_world() : nullptr) {
        // SKY_OFFSET is negative: this is the layer below.
        world->load_room(get_global_position() - Vector2(0, MAP::SKY_OFFSET));
        co_await engine::wait_frames(1);
    }
    co_await object_utils::play_and_wait(object_utils::anim(*this, "Anim"), "lower");
    if (fx) {
        // The platform below finishes the event; no other waited event runs meanwhile.
        fx->trigger_event(lower_event(version));
        // The wait begins after trigger_event has returned. That works because the platform's
        // lower waits a full second before it finishes the event, so the signal cannot come too
        // early.
        co_await engine::wait_signal(fx, Effects::EVENT_FINISHED);
        fx->set_softpause(false);
        fx->show_borders(false);
    }
    object_utils::pan_to(Vector2());
}

}  // namespace game
