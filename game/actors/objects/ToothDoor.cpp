/*
 * Opens a gate by either of two ways: on ready, when the save section already holds its key, or
 * later, when Effects announces the matching event.
 */
#include "game/actors/objects/ToothDoor.hpp"

#include "game/actors/objects/ObjectUtils.hpp"
#include "game/global/Effects.hpp"

namespace game {

VREGISTER(ToothDoor)

void ToothDoor::bind(engine::ClassBuilder<ToothDoor>& b) {
    b.field("trigger_event", &ToothDoor::trigger_event);
    b.method("_activate_event", &ToothDoor::_activate_event, {engine::Variant()});
}

void ToothDoor::_ready() {
    apply_state(is_open, OPEN_FRAME);
    if (Effects* fx = Effects::try_get()) fx->connect(Effects::EVENT_TRIGGERED, this, &ToothDoor::_activate_event);
    if (!trigger_event.empty() && object_utils::save_section("objects").has(trigger_event)) open();
}

void ToothDoor::_activate_event(const std::string& event_name, const engine::Variant&) {
    // The empty check comes first, so a door without an event cannot match an empty event name.
    if (trigger_event.empty() || event_name != trigger_event) return;
    open();
    engine::Dictionary objects = object_utils::save_section("objects");
    // A key already present keeps its value.
    if (!objects.has(trigger_event)) objects.set(trigger_event, true);
}

}  // namespace game
