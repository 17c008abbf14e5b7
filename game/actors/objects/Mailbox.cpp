/*
 * Registers a mailbox as a map marker and opens the map from it. Entering the area for the first
 * time saves the position under the room's name and raises the flag; only then does the
 * interaction trigger work. On later visits _ready() restores that state from the save.
 */
#include "game/actors/objects/Mailbox.hpp"

#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/actors/utils/TRIGGER.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Music.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

VREGISTER(Mailbox)

void Mailbox::bind(engine::ClassBuilder<Mailbox>& b) {
    b.field("room_name", &Mailbox::room_name);
    b.method("_on_AreaTrigger_trigger_activated", &Mailbox::_on_AreaTrigger_trigger_activated);
    b.method("_on_InteractionTrigger_trigger_activated", &Mailbox::_on_InteractionTrigger_trigger_activated);
}

void Mailbox::enable_use(bool on) {
    if (auto* t = get_node_as<TRIGGER>("InteractionTrigger")) t->enable(on);
}

void Mailbox::_ready() {
    // Replaces any name set in the scene; as the save key, it changes if the node two levels up is
    // renamed.
    room_name = object_utils::grandparent_name(*this);
    const bool known = object_utils::save_section(SAVE_SECTION).has(room_name);
    enable_use(known);
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_frame(known ? 1 : 0);
}

void Mailbox::_on_AreaTrigger_trigger_activated(engine::Node*, engine::Node* triggerer) {
    if (!object_utils::protagonist(triggerer)) return;
    engine::Dictionary teleporters = object_utils::save_section(SAVE_SECTION);
    if (teleporters.has(room_name)) return;
    // Recorded before the animation starts, so stepping in again while the flag rises stops at the
    // check above and repeats no hint or sound.
    teleporters.set(room_name, get_global_position());
    if (UIInterface* ui = UIInterface::try_get()) ui->show_hint(engine::TranslationServer::tr("NEW_MARKER"));
    if (Music* music = Music::try_get()) music->play_sample("sounds/map_marker.wav");
    object_utils::shake(0.5, 0.5);
    start(raise_flag());
}

engine::Task<void> Mailbox::raise_flag() {
    // The raised frame and the trigger wait for the animation, so the map cannot be opened from a
    // flag still moving.
    co_await object_utils::play_and_wait(object_utils::anim(*this, "Flag/Anim"), "activate");
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_frame(1);
    enable_use(true);
}

void Mailbox::_on_InteractionTrigger_trigger_activated(engine::Node*, engine::Node* triggerer) {
    if (!object_utils::protagonist(triggerer)) return;
    // Passes the position in canvas coordinates, not world ones, and does so before the map opens.
    if (Effects* fx = Effects::try_get()) fx->set_teleport_positions(get_global_transform_with_canvas().origin);
    if (UIInterface* ui = UIInterface::try_get()) ui->activate_ui("map", true);
}

}  // namespace game
