/*
 * Selects what may set the trigger off through collision-mask bits, and leads entering bodies and
 * areas into one path that notes the triggerer, spends a one-shot and activates.
 */
#include "game/actors/objects/AreaTrigger.hpp"

#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

VREGISTER(AreaTrigger)

void AreaTrigger::bind(engine::ClassBuilder<AreaTrigger>& b) {
    b.field("players", &AreaTrigger::players);
    b.field("npcs", &AreaTrigger::npcs);
    b.field("grabbables", &AreaTrigger::grabbables);
    b.method("_on_AreaTrigger_area_entered", &AreaTrigger::_on_AreaTrigger_area_entered);
}

AreaTrigger::AreaTrigger() = default;

void AreaTrigger::self_ready() { enable(true); }

void AreaTrigger::enable(bool new_state) {
    // The exports are read at each call, so a changed export takes effect with the next enable().
    set_collision_mask_bit(PLAYER_BIT, new_state && players);
    set_collision_mask_bit(NPC_BIT, new_state && npcs);
    set_collision_mask_bit(GRABBABLE_BIT, new_state && grabbables);
}

void AreaTrigger::spend_one_shot() {
    // Deferred so that the enter callback now running can finish first.
    if (_one_shot) set_deferred("monitoring", false);
}

void AreaTrigger::_on_Trigger_body_entered(engine::Node* body) {
    // Set before activate(), so that whatever it sets off can find out who entered.
    triggerer = body;
    spend_one_shot();
    activate();
}

void AreaTrigger::_on_AreaTrigger_area_entered(engine::Node* area) {
    // Other areas, and null, fail the cast and are ignored.
    if (dynamic_cast<GRABBABLE*>(area)) _on_Trigger_body_entered(area);
}

}  // namespace game
