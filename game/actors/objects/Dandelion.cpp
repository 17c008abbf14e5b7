/*
 * Carries the protagonist between map layers in two coroutines, one at each end. departure() seats
 * her in the flower, hides her, flies off and asks the world for a room transition. If that works
 * and a room lies at the exit, she stays hidden and soft-paused until fly_in() on the destination
 * runs arrival(). Otherwise departure() itself shows her and lifts the pause. Both keep the
 * trigger off while the flower is in use.
 */
#include "game/actors/objects/Dandelion.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/tween.hpp"
#include "game/actors/objects/Elevator.hpp"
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

VREGISTER(Dandelion)

void Dandelion::bind(engine::ClassBuilder<Dandelion>& b) {
    b.field("direction", &Dandelion::direction);
    b.field("is_outside", &Dandelion::is_outside);
    b.method("fly_in", &Dandelion::fly_in);
    b.method("_on_InteractionTrigger_trigger_activated", &Dandelion::_on_InteractionTrigger_trigger_activated);
    b.method("_on_VisibilityNotifier2D_screen_entered", &Dandelion::_on_VisibilityNotifier2D_screen_entered);
}

// The position is the key, so a dandelion moved in its scene counts as a new one.
std::string Dandelion::save_key(Vector2 position) { return "d_" + engine::Variant(position).to_string(); }

// The group is how the world finds the dandelion to land on.
void Dandelion::_ready() { add_to_group(world_names::GROUP_ELEVATORS); }

Vector2 Dandelion::exit_position() const {
    // Up is toward the sky layer (SKY_OFFSET is negative).
    const double offset = direction == "up" ? MAP::SKY_OFFSET : -MAP::SKY_OFFSET;
    return get_global_position() + Vector2(0, offset);
}

void Dandelion::_on_VisibilityNotifier2D_screen_entered() {
    record_transit(SAVE_SECTION, save_key(get_global_position()), get_global_position());
}

void Dandelion::enable_trigger(bool on) {
    if (auto* t = get_node_as<TRIGGER>("InteractionTrigger")) t->enable(on);
}

void Dandelion::tint_hair() {
    auto* hair = get_node_as<engine::CanvasItem>("Flower/Dandelion_hair");
    if (!hair) return;
    const engine::Array switches = object_utils::save_section("quests").get("rainbowcolor", engine::Array()).to_array();
    // No colour for these switches leaves the hair as it is.
    if (std::optional<engine::Color> c = Helper::get_rainbow_color(switches)) hair->set_modulate(*c);
}

engine::Task<void> Dandelion::fly_flower(Vector2 from, Vector2 to, double seconds) {
    auto* flower = get_node_as<engine::Node2D>("Flower");
    auto* tween = get_node_as<engine::Tween>("Tween");
    // Without a flower or tween this finishes at once, so the callers carry on without the flight.
    if (!flower || !tween) co_return;
    const uint64_t id = tween->interpolate_property(flower, "global_position", from, to, seconds, engine::Trans::CIRC,
                                                    engine::Ease::IN_OUT);
    tween->start();
    // Waits for this one interpolation by its id.
    co_await tween->wait_for(id);
}

void Dandelion::_on_InteractionTrigger_trigger_activated(engine::Node*, engine::Node* triggerer) {
    auto* vessa = object_utils::protagonist(triggerer);
    if (!vessa) return;
    if (GrabControl* hand = vessa->Grabber(); hand && hand->held())
        hand->drop(vessa->get_global_position() - get_global_position());
    // Passed as a handle because she could be freed during the waits; departure() asks it again
    // each time she is needed.
    start(departure(engine::Handle<engine::Node>(vessa)));
}

engine::Task<void> Dandelion::departure(engine::Handle<engine::Node> who) {
    Helper::debug_output("enter dandelion at " + engine::Variant(get_global_position()).to_string(), 2);
    Effects* fx = Effects::try_get();
    if (fx) fx->set_softpause(true);
    if (Music* music = Music::try_get()) music->music_stop();
    enable_trigger(false);
    tint_hair();
    auto* flower = get_node_as<engine::Node2D>("Flower");
    if (auto* her = dynamic_cast<engine::Node2D*>(who.get()); her && flower) {
        const Vector2 seat = her->get_global_position() + Vector2(2, 6);
        // Skipped when the flower is already at the seat, which would otherwise cost a second
        // without movement.
        if (flower->get_global_position() != seat) co_await fly_flower(flower->get_global_position(), seat, 1.0);
    }
    if (auto* her = dynamic_cast<engine::CanvasItem*>(who.get())) her->hide();
    if (auto* anim = get_node_as<engine::AnimationPlayer>("Anim")) anim->play("fly");
    object_utils::effect(*this, "DandelionSeeds", true);
    object_utils::play_sound(*this, "Flower/Sound");
    if (flower) {
        const Vector2 from = flower->get_global_position();
        // Up gives 400 * -1, so the flower rises 400 px; down sinks it by as much.
        co_await fly_flower(from, from + Vector2(0, FLIGHT * flight_sign()), 1.0);
    }
    if (Music* music = Music::try_get()) music->fade_bus_in();
    World* world = WorldManager::try_get() ? WorldManager::try_get()->get_world() : nullptr;
    // A flower flying down lands on an up dandelion below it, and the other way round.
    const int kind = direction == "up" ? Effects::DANDELION_DOWN : Effects::DANDELION_UP;
    MAP* map = world ? world->get_map() : nullptr;
    // Kept apart from started: a transition may begin although no room has a name at the exit.
    const bool lands = map && !map->get_room_name_from_position(exit_position()).empty();
    const bool started = world && world->transition_to_room(exit_position(), kind);
    if (started && fx) co_await engine::wait_signal(fx, Effects::TRANSITION_IN_FINISHED);
    // Back to the dandelion's own origin, ready for the next departure.
    if (flower) flower->set_position({});
    if (auto* anim = get_node_as<engine::AnimationPlayer>("Anim")) anim->play("idle");
    enable_trigger(true);
    // When both are true she is left hidden and paused on purpose, as arrival() finishes the trip.
    if (!started || !lands) {
        // No room to fly to, so no dandelion there to bring her in: she steps out of the
        // flower here rather than staying hidden and soft-paused for good.
        if (started && fx) co_await engine::wait_signal(fx, Effects::TRANSITION_OUT_FINISHED);
        if (auto* her = dynamic_cast<engine::CanvasItem*>(who.get())) her->show();
        if (fx) fx->set_softpause(false);
    }
}

void Dandelion::fly_in() { start(arrival()); }

engine::Task<void> Dandelion::arrival() {
    enable_trigger(false);
    tint_hair();
    if (auto* anim = get_node_as<engine::AnimationPlayer>("Anim")) anim->play("fly");
    object_utils::play_sound(*this, "Flower/Sound");
    auto* flower = get_node_as<engine::Node2D>("Flower");
    if (flower) {
        // An upward trip ends at a "down" dandelion, whose sign is +1: the flower starts 400 px
        // below and rises into place, continuing the flight.
        const Vector2 from = flower->get_global_position() + Vector2(0, FLIGHT * flight_sign());
        // She stands 6 px below the dandelion and the seat is (2, 6) from her, so the flower stops
        // at (2, 6 + 6) = (2, 12). Changing one of these offsets means changing the others.
        co_await fly_flower(from, get_global_position() + Vector2(2, 12), 2.0);
    }
    if (auto* anim = get_node_as<engine::AnimationPlayer>("Anim")) anim->play("idle");
    // Shown only once the flower has reached her, and even if there is no flower.
    if (auto* her = dynamic_cast<engine::CanvasItem*>(object_utils::player())) her->show();
    if (flower) co_await fly_flower(flower->get_global_position(), get_global_position(), 1.0);
    // Control returns after the flower is back home, so she cannot start a new departure in
    // mid-flight.
    if (Effects* fx = Effects::try_get()) fx->set_softpause(false);
    enable_trigger(true);
}

}  // namespace game
