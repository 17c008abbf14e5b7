/*
 * Runs a shop visit and delivers what is bought. Activating the trigger soft-pauses the game, pans
 * the camera and opens the Shop child; closing the list lifts the pause and pans again. A purchase
 * takes ownership of the new object, adds it beside the robot and starts print, a coroutine that
 * slides it out and drops it. Child nodes are looked up by path on each use, and a missing one
 * skips its own effect.
 */
#include "game/actors/objects/PrinterBot.hpp"

#include <numbers>

#include "engine/core/resource_loader.hpp"
#include "engine/core/rng.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/tween.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(PrinterBot)

namespace {
PLAYER_CAMERA* camera() {
    WorldManager* wm = WorldManager::try_get();
    return wm ? wm->get_player_camera() : nullptr;
}
}  // namespace

void PrinterBot::bind(engine::ClassBuilder<PrinterBot>& b) {
    b.field("version", &PrinterBot::version);
    b.method("_on_InteractionTrigger_trigger_activated", &PrinterBot::_on_InteractionTrigger_trigger_activated);
    b.method("_on_Shop_item_list_closed", &PrinterBot::_on_Shop_item_list_closed);
    b.method("_on_Shop_item_purchased", &PrinterBot::_on_Shop_item_purchased);
}

void PrinterBot::_ready() {
    Super::_ready();
    // Any version other than "dead" counts as regular, including a misspelt one.
    if (!dead()) {
        for (const char* eye : {"Sleeve/Head/EyeL", "Sleeve/Head/EyeR"})
            if (engine::Node* e = get_node_or_null(eye)) e->call_if_exists("open");
        return;
    }
    auto texture = engine::ResourceLoader::load_as<engine::Texture>(DEAD_TEXTURE);
    for (const char* part : {"Sleeve/Body", "Sleeve/HandL", "Sleeve/HandR", "Sleeve/FootL", "Sleeve/FootR"})
        if (auto* sprite = get_node_as<engine::Sprite>(part); sprite && texture) sprite->set_texture(texture);
    if (auto* head = get_node_as<engine::Node2D>("Sleeve/Head")) head->hide();
    if (auto* hand = get_node_as<engine::Sprite>("Sleeve/HandL")) hand->set_offset({-8, -8});
}

void PrinterBot::_on_InteractionTrigger_trigger_activated(engine::Node*, engine::Node*) {
    if (Effects* fx = Effects::try_get()) fx->set_softpause(true);
    if (PLAYER_CAMERA* cam = camera()) cam->pan_to(get_global_position() + engine::Vector2(0, -40), 1.0);
    if (engine::Node* talk = get_node_or_null("AudioGibberish")) talk->call_if_exists("play");
    if (engine::Node* shop = get_node_or_null("Shop")) shop->call("activate", static_cast<engine::Node*>(this));
    if (dead())
        if (auto* insect = get_node_as<engine::AnimationPlayer>("Sleeve/Body/Insect/AnimationPlayer"))
            insect->play("show");
}

void PrinterBot::_on_Shop_item_list_closed() {
    if (Effects* fx = Effects::try_get()) fx->set_softpause(false);
    if (PLAYER_CAMERA* cam = camera()) cam->pan_to(engine::Vector2());
    // Runs the same animation in reverse, so the insect shown on activation goes back in.
    if (dead())
        if (auto* insect = get_node_as<engine::AnimationPlayer>("Sleeve/Body/Insect/AnimationPlayer"))
            insect->play_backwards("show");
}

void PrinterBot::_on_Shop_item_purchased(engine::Node* item) {
    engine::Node* parent = get_parent();
    // The item must come without a parent, because the unique_ptr below takes ownership of it. If
    // a check fails, the call ends before ownership is taken.
    if (!item || item->get_parent() || !parent) return;
    if (auto* anim = get_node_as<engine::AnimationPlayer>("Sleeve/AnimationPlayer"); anim && anim->has_animation("print")) {
        anim->play("print");
        if (anim->has_animation("idle")) anim->queue("idle");
    }
    if (engine::Node* dust = get_node_or_null("Dust")) dust->call_if_exists("activate", true);
    // Added before print starts, since the global positions set there need the parent's transform.
    // The raw pointer can still be used for the handle because the parent now owns the node.
    parent->add_child(std::unique_ptr<engine::Node>(item));
    start(print(engine::Handle<engine::Node>(item)));
}

// The handle is taken by value, so it lives in the coroutine's own frame across the wait.
engine::Task<void> PrinterBot::print(engine::Handle<engine::Node> handle) {
    auto* item = dynamic_cast<engine::Node2D*>(handle.get());
    if (!item) co_return;
    auto* from = get_node_as<engine::Node2D>("StartPosition");
    auto* to = get_node_as<engine::Node2D>("EndPosition");
    const engine::Vector2 start_at = from ? from->get_global_position() : get_global_position();
    const engine::Vector2 end_at = to ? to->get_global_position() : get_global_position();
    item->set_global_position(start_at);
    item->set_z_index(10);
    // Both ends are world positions, so the move is of the global position: the item's parent
    // need not sit at the origin.
    if (auto* tween = get_node_as<engine::Tween>("Tween")) {
        const uint64_t id = tween->interpolate_property(item, "global_position", start_at, end_at, PRINT_TIME,
                                                        engine::Trans::CIRC, engine::Ease::IN);
        tween->start();
        // Waits for this move by its id, not for whatever else the same Tween may be running.
        co_await tween->wait_for(id);
    } else {
        item->set_global_position(end_at);
    }
    // The object may have been freed during the move, so the pointer from before the wait is not
    // reused.
    item = dynamic_cast<engine::Node2D*>(handle.get());
    if (!item) co_return;
    item->set_z_index(0);
    auto& rng = engine::rng::get(RNG_PURPOSE);
    // Downwards, turned by up to 60 degrees either way: at the full 60 the x part is about 0.87 in
    // size and y is 0.5.
    const engine::Vector2 direction =
        engine::Vector2(0, 1).rotated(rng.randf_range(-std::numbers::pi / 3, std::numbers::pi / 3));
    item->call_if_exists("get_dropped", direction);
}

}  // namespace game
