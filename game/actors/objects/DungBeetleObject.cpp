/*
 * Starts as a beetle that can't be picked up, and becomes grabbable and outlined when its dialog
 * trigger fires.
 */
#include "game/actors/objects/DungBeetleObject.hpp"

#include "game/actors/objects/DialogTrigger.hpp"

namespace game {

VREGISTER(DungBeetleObject)

void DungBeetleObject::bind(engine::ClassBuilder<DungBeetleObject>& b) {
    b.field("dialogid", &DungBeetleObject::dialogid);
    b.method("_on_DialogTrigger_trigger_activated", &DungBeetleObject::_on_DialogTrigger_trigger_activated);
}

void DungBeetleObject::self_ready() {
    if (!quest(DONE_QUEST).is_nil()) {
        // queue_free() only schedules the removal, so the return is needed to skip the setup
        // below.
        queue_free();
        return;
    }
    can_get_packed = false;
    can_get_grabbed = false;
    type = DUNGBEETLE;
    if (auto* talk = get_node_as<DialogTrigger>("DialogTrigger")) talk->dialogid = dialogid;
}

void DungBeetleObject::_on_DialogTrigger_trigger_activated(engine::Node*, engine::Node*) {
    can_get_grabbed = true;
    effect(OUTLINE, true);
}

}  // namespace game
