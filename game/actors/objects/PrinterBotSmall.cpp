/*
 * Works through one pull of the lever in the trigger handler. Refusals come first and leave the
 * save untouched; after them the price is taken, a depth for the drop is measured, and the
 * DropEmitter is asked for an object. What it returns decides between the "win" and "loose"
 * animations.
 */
#include "game/actors/objects/PrinterBotSmall.hpp"

#include <algorithm>

#include "engine/core/rng.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/DropEmitter.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

VREGISTER(PrinterBotSmall)

PrinterBotSmall::PrinterBotSmall() {
    drops["nothing"] = int64_t(4);
    drops["StonesSoul"] = int64_t(2);
    drops["TitansEye"] = int64_t(1);
    drops["WitheredRose"] = int64_t(1);
}

void PrinterBotSmall::bind(engine::ClassBuilder<PrinterBotSmall>& b) {
    b.field("item_price", &PrinterBotSmall::item_price);
    b.field("drops", &PrinterBotSmall::drops);
    b.method("_on_InteractionTrigger_trigger_activated", &PrinterBotSmall::_on_InteractionTrigger_trigger_activated);
}

void PrinterBotSmall::play(const char* animation) {
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (anim && anim->has_animation(animation)) {
        anim->stop();
        anim->play(animation);
    }
}

void PrinterBotSmall::_on_InteractionTrigger_trigger_activated(engine::Node*, engine::Node*) {
    Save* save = Save::try_get();
    if (!save) return;
    Music* music = Music::try_get();
    const int64_t ingredients = save->SAVEDATA.get("ingredients", int64_t(0)).to_int();
    auto* detector = get_node_as<engine::Area2D>("ItemDetector");
    // Overlapping areas are counted, and the limit itself is allowed: 16 still pass, 17 refuse.
    // Without a detector the machine is never crowded.
    const bool crowded = detector && int(detector->get_overlapping_areas().size()) > MAX_ITEM_AMOUNT;
    // A balance equal to the price is enough: 1 ingredient at price 1 leaves 0.
    if (item_price > ingredients || crowded) {
        if (music) music->play_sample(SOUND_REFUSED);
        play("expensive");
        return;
    }
    if (auto* lever = get_node_as<engine::AnimationPlayer>("Lever/AnimationPlayer"); lever && lever->has_animation("lever")) {
        lever->stop();
        lever->play("lever");
    }
    save->SAVEDATA["ingredients"] = ingredients - item_price;
    if (UIInterface* ui = UIInterface::try_get())
        if (engine::Node* hud = ui->Hud()) hud->call_if_exists("set_ingredients");
    if (item_price > 0 && music) music->play_sample(SOUND_PAID);

    double depth = RAY_DEPTH;
    if (auto* ray = get_node_as<engine::RayCast2D>("RayCast2D")) {
        ray->set_cast_to({0, RAY_DEPTH});
        // Updates the ray now; otherwise is_colliding would answer from an earlier physics step.
        ray->force_raycast_update();
        if (ray->is_colliding()) depth = (ray->get_collision_point() - ray->get_global_position()).length() - 5;
    }
    auto& rng = engine::rng::get(RNG_PURPOSE);
    rng.randomize();
    auto* emitter = get_node_as<DropEmitter>("DropEmitter");
    if (!emitter) {
        play("loose");
        return;
    }
    emitter->drops = drops;
    // Rolls of 0 to 9 give 6 to 51 in steps of 5, capped at the measured depth: with an obstacle
    // 30 away depth is 25, so a roll of 7 (41) becomes 25.
    emitter->set_position({0, std::min(6.0 + 5.0 * double(rng.randi_range(0, 9)), depth)});
    engine::Node* dropped = emitter->drop(engine::Vector2(0, 1).rotated(rng.randf_range(-1, 1)));
    // A null result also fails the cast, so an empty drop plays "loose".
    if (dynamic_cast<GRABBABLE*>(dropped)) {
        play("win");
        if (engine::Node* crack = get_node_or_null("Crack")) crack->call_if_exists("activate", true);
    } else {
        play("loose");
    }
}

}  // namespace game
