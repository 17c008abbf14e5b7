/*
 * Turns an ability number into a pickup: the number selects the sprite frame, the key in the save
 * and the texts. get_grabbed packs record, show_text and after_save as callbacks for the pickup
 * ceremony and starts it as a task. An object whose ability is unknown or already saved removes
 * itself when ready.
 */
#include "game/actors/objects/ABILITY.hpp"

#include "engine/core/log.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/objects/PickupCeremony.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/Effects.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/global/UI/TextOverlay.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

VREGISTER(ABILITY)

void ABILITY::bind(engine::ClassBuilder<ABILITY>& b) {
    b.property("ability", &ABILITY::get_ability, &ABILITY::set_ability);
    b.method("spawn", &ABILITY::spawn);
    b.signal(ABILITY_COLLECTED, {"ability"});
}

void ABILITY::set_ability(int64_t a) {
    ability = a;
    // The number is stored even when no frame fits it: with 11 frames, 10 is the last that changes
    // the sprite, while -1 or 11 leave it as it was.
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite"); sprite && a >= 0 && a < sprite->get_hframes())
        sprite->set_frame(int(a));
}

std::string ABILITY::text_key() const {
    const std::string name = ability_name();
    // rfind from position 0 matches only at the beginning of the name, so "MAP_CR" becomes "MAP"
    // and show_text uses the keys "MAP" and "MAP_DESC".
    return name.rfind("MAP_", 0) == 0 ? "MAP" : name;
}

void ABILITY::self_ready() {
    type = GRABBABLE::ABILITY;
    if (name_of(ability).empty()) {
        engine::log::error(get_filename() + " " + get_name() + ": ability number " + std::to_string(ability) +
                           " is outside 0 to 10; the object is removed");
        // Returns at once, because the check below would otherwise look up an empty name in the
        // save.
        queue_free();
        return;
    }
    // The presence of the key counts, not its value.
    if (save_section(SAVE_SECTION).has(ability_name())) queue_free();
}

void ABILITY::spawn() {
    auto* anim = get_node_as<engine::AnimationPlayer>(ANIM);
    if (!anim || !anim->has_animation("spawn")) return;
    anim->play("spawn");
    // Queued, not played, so that "spawn" runs to its end first.
    if (anim->has_animation("idle")) anim->queue("idle");
}

void ABILITY::get_grabbed(engine::Node* grabber) {
    auto* player = dynamic_cast<Vessa*>(grabber);
    if (!player) return;
    PickupCeremony c;
    c.log_line = "ability " + ability_name() + " collected";
    // The callback holds a handle because it may run after the player is gone; record accepts null
    // and still stores the ability.
    engine::Handle<Vessa> who(player);
    c.record = [this, who] { record(who.get()); };
    c.middle = [this](Vessa* p) { return show_text(p); };
    c.after = [this] { return after_save(); };
    start(run_pickup_ceremony(*this, *player, std::move(c)));
}

void ABILITY::record(Vessa* player) {
    const std::string name = ability_name();
    save_section(SAVE_SECTION)[name] = true;
    // The ability works from this moment on: the HUD, the map and her controls learn it now.
    if (UIInterface* ui = UIInterface::try_get()) {
        if (engine::Node* hud = ui->Hud()) hud->call_if_exists("add_ability", name);
        if (engine::Node* map = ui->Map()) map->call_if_exists("add_ability", name);
    }
    if (player) player->set_abilities();
}

engine::Task<void> ABILITY::show_text(Vessa*) {
    const std::string key = text_key();
    co_await show_text_overlay(
        engine::TranslationServer::tr(key) + "\n\n" + engine::TranslationServer::tr(key + "_DESC"),
        TEXT_OVERLAY::ITEM);
}

engine::Task<void> ABILITY::after_save() {
    const std::string name = ability_name();
    // Of the names beginning with MAP_, only these four open the map. MAP_CR focuses the core
    // layer, the other three the centre.
    if (name == "MAP_FRST" || name == "MAP_MNT" || name == "MAP_ISL" || name == "MAP_CR") {
        if (UIInterface* ui = UIInterface::try_get()) {
            ui->activate_ui("map");
            if (engine::Node* map = ui->Map())
                map->call_if_exists("focus_layer", int64_t(name == "MAP_CR" ? MAP::CORE : MAP::CENTER));
        }
    }
    // Emitted for every ability, whether or not the map was opened, with this object as the
    // argument.
    emit_signal(ABILITY_COLLECTED, static_cast<engine::Object*>(this));
    if (name == "BONEROOT" || name == "COPPERFEATHER" || name == "BANSHEESTREAK")
        if (Effects* fx = Effects::try_get()) fx->trigger_event(AIRSHIP_EVENT);
    // Nothing is awaited here; the co_return is what makes this function a coroutine that yields a
    // Task.
    co_return;
}

}  // namespace game
