/*
 * Heals the protagonist and writes a save when she activates the station's trigger. The handler
 * puts the spawn and checkpoint values into the Save data first, then has it written, and last
 * gives the feedback: hint, shake, sound and ground effects. show_save_effects() is a free
 * function that works on any node with the right children.
 */
#include "game/actors/objects/SaveStation.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/Save.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

using engine::Vector2;

VREGISTER(SaveStation)

void SaveStation::bind(engine::ClassBuilder<SaveStation>& b) {
    b.method("_on_InteractionTrigger_trigger_activated", &SaveStation::_on_InteractionTrigger_trigger_activated);
    b.method("_on_VisibilityNotifier2D_screen_entered", &SaveStation::_on_VisibilityNotifier2D_screen_entered);
    b.method("_on_VisibilityNotifier2D_screen_exited", &SaveStation::_on_VisibilityNotifier2D_screen_exited);
}

// Each child is optional and skipped when absent. With her at (100, 80), the crack goes to (100,
// 74) and the shadow to (100, 80).
void show_save_effects(engine::Node& point, Vector2 her) {
    if (auto* crack = point.get_node_as<engine::Node2D>("Crack")) {
        crack->set_global_position(her + Vector2(0, -6));
        object_utils::effect(point, "Crack", true);
    }
    if (auto* shadow = point.get_node_as<engine::Node2D>("Shadow")) {
        shadow->set_global_position(her);
        if (auto* anim = shadow->get_node_as<engine::AnimationPlayer>("Anim")) anim->play("save");
    }
}

void SaveStation::_on_InteractionTrigger_trigger_activated(engine::Node*, engine::Node* triggerer) {
    Vessa* her = object_utils::protagonist(triggerer);
    // A puppet gets nothing here, neither healing nor a save.
    if (!her || her->state == PLAYER::PUPPET) return;
    her->heal(HEAL);
    her->refresh_light();
    if (Save* save = Save::try_get()) {
        // The spawn lies 10 px below the station, clear of its origin: a station at (50, 60)
        // stores (50, 70). All three values must be set before save() for the write to include
        // them.
        save->SAVEDATA.set("saveposition", get_global_position() + Vector2(0, SPAWN_BELOW));
        save->SAVEDATA.set("save_is_outside", false);
        save->TEMPDATA.set("start_position", Vector2(0, 0));
        save->save();
    }
    if (UIInterface* ui = UIInterface::try_get()) ui->show_hint(engine::TranslationServer::tr("SAVED"));
    object_utils::shake(0.5, 0.5, get_global_position());
    object_utils::play_sound(*this, "Sound");
    show_save_effects(*this, her->get_global_position());
}

}  // namespace game
