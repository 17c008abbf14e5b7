/*
 * Fades a light ray with the weather by playing one animation, "show", forwards or backwards.
 * _ready either shows the ray for good or starts a coroutine that subscribes it to the rain's
 * signal.
 */
#include "game/actors/effects/GodRay.hpp"

#include "engine/scene/animation_player.hpp"
#include "game/actors/effects/Rain.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(GodRay)

void GodRay::bind(engine::ClassBuilder<GodRay>& b) {
    b.field("always_visible", &GodRay::always_visible);
    b.method("_on_weather_changed", &GodRay::_on_weather_changed);
}

void GodRay::_ready() {
    if (always_visible) {
        if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer")) anim->play("show");
        return;
    }
    start(connect_to_rain());
}

engine::Task<void> GodRay::connect_to_rain() {
    // The owner and the world's rain are looked up a frame after _ready, not while the scene is
    // still being set up.
    co_await engine::wait_frames(1);
    // Only rays of a room follow the weather; the owner stays the room after the hand-over.
    if (!dynamic_cast<ROOM*>(get_owner())) co_return;
    WorldManager* wm = WorldManager::try_get();
    World* world = wm ? wm->get_world() : nullptr;
    auto* rain = world ? dynamic_cast<Rain*>(world->get_rain()) : nullptr;
    if (rain) rain->connect(world_names::WEATHER_CHANGED, this, &GodRay::_on_weather_changed);
}

void GodRay::_on_weather_changed(int64_t intensity) {
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (!anim) return;
    // The current alpha serves as the state, so no flag is kept. Going from light to heavy rain at
    // alpha 1 matches neither branch, and the fade does not restart.
    const bool transparent = get_modulate().a == 0;
    if (transparent && (intensity == Rain::LIGHT || intensity == Rain::HEAVY)) {
        anim->play("show");
    } else if (!transparent && (intensity == Rain::NONE || intensity == Rain::STORM)) {
        anim->play_backwards("show");
    }
}

}  // namespace game
