/*
 * Opens and closes the prompt bubble as bodies come and go, and turns a released action into
 * activate(). The on state lives in two collision bits that enable() switches together, not in a
 * separate flag. The bubble is optional: without one the trigger still switches and fires.
 */
#include "game/actors/objects/InteractionTrigger.hpp"

#include "engine/input/input_event.hpp"
#include "game/actors/utils/InfoBubble.hpp"

namespace game {

VREGISTER(InteractionTrigger)

void InteractionTrigger::bind(engine::ClassBuilder<InteractionTrigger>&) {}

InfoBubble* InteractionTrigger::Bubble() const { return dynamic_cast<InfoBubble*>(get_node_or_null(BUBBLE)); }

void InteractionTrigger::_on_Trigger_body_entered(engine::Node* body) {
    triggerer = body;
    if (InfoBubble* bubble = Bubble()) {
        bubble->set_action_icon("interact");
        bubble->activate(true);
    }
}

void InteractionTrigger::_on_Trigger_body_exited(engine::Node*) {
    // enable(false) clears this bit and hides the bubble; an exit reported after that must not
    // show it again.
    if (!get_collision_mask_bit(PLAYER_BIT)) return;
    if (InfoBubble* bubble = Bubble()) {
        bubble->show_bubble();
        bubble->activate(false);
    }
}

void InteractionTrigger::self_unhandled_input(const engine::InputEvent& event, engine::Node* _triggerer) {
    if (!event.is_action_released("interact") && !event.is_action_released("ui_accept")) return;
    if (_triggerer) triggerer = _triggerer;
    _interact();
}

void InteractionTrigger::enable(bool new_state) {
    set_collision_layer_bit(INTERACTION_BIT, new_state);
    set_collision_mask_bit(PLAYER_BIT, new_state);
    if (InfoBubble* bubble = Bubble()) {
        if (new_state) {
            bubble->show_bubble();
        } else {
            bubble->hide_bubble();
        }
    }
}

void InteractionTrigger::_interact() {
    activate();
    if (_one_shot) {
        // Returns before reopen_bubble() is started, which could open the bubble of a trigger that
        // has just been switched off.
        enable(false);
        return;
    }
    if (InfoBubble* bubble = Bubble()) bubble->activate(false);
    start(reopen_bubble());
}

engine::Task<void> InteractionTrigger::reopen_bubble() {
    co_await engine::wait_seconds(REOPEN_DELAY);
    // Overlap is tested after the wait, so the bubble stays closed if everybody has left in the
    // meantime.
    if (!get_overlapping_bodies().empty())
        if (InfoBubble* bubble = Bubble()) bubble->activate(true);
}

}  // namespace game
