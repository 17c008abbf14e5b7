/*
 * Runs a reading session in two halves: the interaction handler soft-pauses the game, pans the
 * camera, activates LetterList and shows frame 1, and the closing handler undoes this. The pause
 * is lifted here only by the closing handler, so the list has to report its closing for play to go
 * on.
 */
#include "game/actors/objects/Nightstand.hpp"

#include "engine/render/sprite.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(Nightstand)

namespace {
PLAYER_CAMERA* camera() {
    WorldManager* wm = WorldManager::try_get();
    return wm ? wm->get_player_camera() : nullptr;
}
}  // namespace

void Nightstand::bind(engine::ClassBuilder<Nightstand>& b) {
    b.method("_on_InteractionTrigger_trigger_activated", &Nightstand::_on_InteractionTrigger_trigger_activated);
    b.method("_on_LetterList_item_list_closed", &Nightstand::_on_LetterList_item_list_closed);
}

void Nightstand::set_frame(int frame) {
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_frame(frame);
}

void Nightstand::_ready() {
    Super::_ready();
    set_frame(0);
}

void Nightstand::_on_InteractionTrigger_trigger_activated(engine::Node*, engine::Node*) {
    if (Effects* fx = Effects::try_get()) fx->set_softpause(true);
    // Aims 20 px to the right of the nightstand and takes 0.8 to get there.
    if (PLAYER_CAMERA* cam = camera()) cam->pan_to(get_global_position() + engine::Vector2(20, 0), 0.8);
    // The nightstand passes itself, cast to a plain node pointer, as the argument of the call made
    // by name.
    if (engine::Node* list = get_node_or_null("LetterList")) list->call("activate", static_cast<engine::Node*>(this));
    set_frame(1);
}

void Nightstand::_on_LetterList_item_list_closed() {
    if (Effects* fx = Effects::try_get()) fx->set_softpause(false);
    if (PLAYER_CAMERA* cam = camera()) cam->pan_to(engine::Vector2());
    set_frame(0);
}

}  // namespace game
