/*
 * Carries the protagonist to the room one map layer up or down. Coming on screen records the
 * elevator and loads the destination room early; the interaction trigger empties her hand and
 * starts trip(). That task sinks her into the hole, asks the world for the transition, waits for
 * both of its halves and then undoes what it switched at the start: soft pause, curl and trigger.
 */
#include "game/actors/objects/Elevator.hpp"

#include "engine/core/variant.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/tween.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/actors/utils/TRIGGER.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Music.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

using engine::Vector2;

VREGISTER(Elevator)

void Elevator::bind(engine::ClassBuilder<Elevator>& b) {
    b.field("direction", &Elevator::direction);
    b.field("is_outside", &Elevator::is_outside);
    b.method("_on_InteractionTrigger_trigger_activated", &Elevator::_on_InteractionTrigger_trigger_activated);
    b.method("_on_VisibilityNotifier2D_screen_entered", &Elevator::_on_VisibilityNotifier2D_screen_entered);
}

void record_transit(const char* section, const std::string& key, Vector2 position) {
    engine::Dictionary entries = object_utils::save_section(section);
    // Only the first sighting writes; an entry already there keeps its position.
    if (!entries.has(key)) entries.set(key, position);
}

// The key is built from the position alone, so an elevator placed elsewhere counts as a new one.
std::string Elevator::save_key(Vector2 position) { return "e_" + engine::Variant(position).to_string(); }

void Elevator::_ready() {
    add_to_group(world_names::GROUP_ELEVATORS);
    if (auto* marker = get_node_as<engine::CanvasItem>("Marker")) marker->hide();
}

Vector2 Elevator::exit_position() const {
    // Any direction other than "up" counts as down, and y grows downward. From (500, 1000) with
    // the offset of 4608, down leads to (500, 5608) and up to (500, -3608).
    const double offset = direction == "up" ? -MAP::CORE_OFFSET : MAP::CORE_OFFSET;
    return get_global_position() + Vector2(0, offset);
}

void Elevator::_on_VisibilityNotifier2D_screen_entered() {
    // Recording comes before the world and map are looked up, so it happens even when there is
    // nothing to load from.
    record_transit(SAVE_SECTION, save_key(get_global_position()), get_global_position());
    World* world = WorldManager::try_get() ? WorldManager::try_get()->get_world() : nullptr;
    MAP* map = world ? world->get_map() : nullptr;
    if (!map) return;
    // A hole over no layout room has nothing to load ahead.
    const std::string room = map->get_room_name_from_position(exit_position());
    if (!room.empty()) world->load_room(room);
}

void Elevator::enable_trigger(bool on) {
    if (auto* t = get_node_as<TRIGGER>("InteractionTrigger")) t->enable(on);
}

void Elevator::_on_InteractionTrigger_trigger_activated(engine::Node*, engine::Node* triggerer) {
    auto* vessa = object_utils::protagonist(triggerer);
    if (!vessa) return;
    // The drop direction points from the hole to her, so the object lands on her side: if she
    // stands to the right of the hole, it goes right.
    if (GrabControl* hand = vessa->Grabber(); hand && hand->held())
        hand->drop(vessa->get_global_position() - get_global_position());
    // The trip spans several waits, so it holds a handle and asks it again after them instead of
    // trusting a pointer to her.
    start(trip(engine::Handle<engine::Node>(vessa)));
}

engine::Task<void> Elevator::trip(engine::Handle<engine::Node> who) {
    Helper::debug_output("enter rabbit hole at " + engine::Variant(get_global_position()).to_string(), 2);
    Effects* fx = Effects::try_get();
    if (fx) fx->set_softpause(true);
    if (Music* music = Music::try_get()) {
        music->music_stop();
        music->play_sample("sounds/RabbitHole_in.wav");
    }
    if (engine::Node* n = who.get()) n->call_if_exists("curl", true);
    // With the trigger off she can't start a second trip while this one runs. The task has no
    // early return, so its last line turns the trigger on again on every path that gets there.
    enable_trigger(false);
    if (auto* warp = get_node_as<engine::AnimationPlayer>("Distortion/Anim")) warp->play("warp");

    auto* hole = get_node_as<engine::Node2D>("HolePosition");
    auto* tween = get_node_as<engine::Tween>("Tween");
    auto* body = dynamic_cast<engine::Node2D*>(who.get());
    // Without a body, hole or tween the sinking is left out and the trip goes straight on.
    if (body && hole && tween) {
        const uint64_t id = tween->interpolate_property(body, "global_position", body->get_global_position(),
                                                        hole->get_global_position(), SINK_TIME, engine::Trans::CIRC,
                                                        engine::Ease::IN_OUT);
        tween->start();
        co_await tween->wait_for(id);
    }

    const bool down = direction != "up";
    // The screen point is taken after the sinking, and is zero without a hole. For a trip up, a
    // hole at screen y = 300 gives 300 - 400 = -100, above the top edge.
    Vector2 screen = hole ? hole->get_global_transform_with_canvas().origin : Vector2();
    if (!down) screen.y -= UP_SCREEN_RISE;
    if (fx) fx->set_teleport_positions(screen);
    World* world = WorldManager::try_get() ? WorldManager::try_get()->get_world() : nullptr;
    const bool started =
        world && world->transition_to_room(exit_position(), down ? Effects::ELEVATOR_DOWN : Effects::ELEVATOR_UP);
    // The two signals belong to a transition, so they are awaited only if one has started;
    // otherwise the task would hang with the soft pause on. The music bus fades in between the two
    // halves.
    if (started && fx) {
        co_await engine::wait_signal(fx, Effects::TRANSITION_IN_FINISHED);
        if (Music* music = Music::try_get()) music->fade_bus_in();
        co_await engine::wait_signal(fx, Effects::TRANSITION_OUT_FINISHED);
    }
    // Without a transition (no world, or one already running) she comes out where she went in.
    if (engine::Node* n = who.get()) n->call_if_exists("curl", false);
    // She uncurls first, and the soft pause and the trigger hold for one more second.
    co_await engine::wait_seconds(*this, 1.0);
    if (fx) fx->set_softpause(false);
    enable_trigger(true);
}

}  // namespace game
