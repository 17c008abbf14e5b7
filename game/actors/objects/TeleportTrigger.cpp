/*
 * Remembers an entering player and runs a coroutine that holds play, moves her behind the room
 * transition and then gives play back. The entry handler does not wait for the coroutine, so the
 * rest of the handler runs as soon as the sequence first suspends. teleport() is bound as well,
 * and then moves whichever triggerer was stored last.
 */
#include "game/actors/objects/TeleportTrigger.hpp"

#include "engine/core/log.hpp"
#include "engine/core/project_settings.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Music.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(TeleportTrigger)

void TeleportTrigger::bind(engine::ClassBuilder<TeleportTrigger>& b) {
    b.signal(TELEPORT_FINISHED);
    b.field("room_name", &TeleportTrigger::room_name);
    b.field("position_in_room", &TeleportTrigger::position_in_room);
    b.field("goal_is_outside", &TeleportTrigger::goal_is_outside);
    b.method("teleport", &TeleportTrigger::teleport);
}

void TeleportTrigger::_on_Trigger_body_entered(engine::Node* body) {
    // Returning here also skips the one-shot handling, so the walkthrough does not use the trigger
    // up.
    if (engine::ProjectSettings::has_setting(world_names::AUTOTEST_ACTIVE)) return;
    if (dynamic_cast<PLAYER*>(body)) {
        // Must be set before teleport(), whose sequence reads it to know whom to move.
        triggerer = body;
        teleport();
    }
    spend_one_shot();
    activate();
}

void TeleportTrigger::teleport() { start(teleport_sequence()); }

engine::Task<void> TeleportTrigger::teleport_sequence() {
    Helper::debug_output("teleporting to " + room_name, 2);
    Effects* fx = Effects::try_get();
    if (fx) fx->set_softpause(true);
    if (Music* music = Music::try_get()) {
        music->music_stop();
        music->fade_bus_in();
    }
    World* world = WorldManager::try_get() ? WorldManager::try_get()->get_world() : nullptr;
    MAP* map = world ? world->get_map() : nullptr;
    if (map && !map->has_room(room_name))
        engine::log::error("TeleportTrigger " + get_name() + ": the layout has no room \"" + room_name + "\"");
    // An unknown room is logged but does not stop the sequence. Without a map the room's position
    // counts as zero, and position_in_room alone becomes the global target.
    const engine::Vector2 room_position = map ? map->get_room_position(room_name) : engine::Vector2();
    // A transition that does not start (the player's own room, or one already running) would
    // never cover the screen: she is placed at once instead of waiting for good.
    const bool started = world && world->transition_to_room(room_position);
    if (started && fx) co_await engine::wait_signal(fx, Effects::TRANSITION_IN_FINISHED);
    // Looked up only after the wait: a triggerer that is gone by then is skipped, and the steps
    // below still run, so the soft pause ends. A room at (640, 360) with the point (100, 50) puts
    // her at (740, 410).
    if (auto* who = dynamic_cast<engine::Node2D*>(triggerer.get()))
        who->set_global_position(room_position + position_in_room);
    co_await engine::wait_seconds(*this, ARRIVAL_WAIT, engine::WAIT_IGNORE_PAUSE);
    if (fx) fx->set_softpause(false);
    if (world) world->set_environment(goal_is_outside);
    emit_signal(TELEPORT_FINISHED);
}

}  // namespace game
