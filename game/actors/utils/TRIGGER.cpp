/*
 * Exposes the trigger's hooks and signal to scenes and passes _ready() on to self_ready().
 */
#include "game/actors/utils/TRIGGER.hpp"

namespace game {

VREGISTER(TRIGGER)

void TRIGGER::bind(engine::ClassBuilder<TRIGGER>& b) {
    b.signal(TRIGGER_ACTIVATED, {"_trigger", "_triggerer"});
    b.field("_one_shot", &TRIGGER::_one_shot);
    b.property("triggerer", &TRIGGER::get_triggerer, &TRIGGER::set_triggerer);
    b.method("self_ready", &TRIGGER::self_ready);
    // The bound wrappers call the virtual hooks, so a scene's connection reaches a subclass's
    // override.
    b.method("_on_Trigger_body_entered", &TRIGGER::body_entered_bound);
    b.method("_on_Trigger_body_exited", &TRIGGER::body_exited_bound);
    b.method("enable", &TRIGGER::enable_bound);
}

void TRIGGER::_ready() { self_ready(); }

void TRIGGER::activate() {
    // Listeners get a null triggerer when none is set.
    emit_signal(TRIGGER_ACTIVATED, static_cast<engine::Object*>(this), static_cast<engine::Object*>(triggerer.get()));
}

}  // namespace game
