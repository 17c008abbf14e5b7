#include "game/actors/utils/TRIGGER.hpp"

#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/physics/signal_names.hpp"

namespace game {

VREGISTER(TRIGGER)

void TRIGGER::bind(engine::ClassBuilder<TRIGGER>& b) {
    b.signal(TRIGGER_ACTIVATED, {"_trigger", "_triggerer"});
    b.field("_one_shot", &TRIGGER::_one_shot);
    b.property("triggerer", &TRIGGER::get_triggerer, &TRIGGER::set_triggerer);
    b.method("self_ready", &TRIGGER::self_ready);
    b.method("_on_Trigger_body_entered", &TRIGGER::body_entered_bound);
    b.method("_on_Trigger_body_exited", &TRIGGER::body_exited_bound);
    b.method("enable", &TRIGGER::enable_bound);
}

TRIGGER::TRIGGER() {
    if (engine::os::is_debug_build()) connect(engine::physics::signals::BODY_ENTERED, this, &TRIGGER::report_misplaced);
}

void TRIGGER::_ready() { self_ready(); }

void TRIGGER::activate() {
    emit_signal(TRIGGER_ACTIVATED, static_cast<engine::Object*>(this), static_cast<engine::Object*>(triggerer.get()));
}

void TRIGGER::report_misplaced(engine::Node* body) {
    if (!body) return;
    const std::string& name = body->get_name();
    if (name != "ClimbCollision" && name != "DoorCollision") return;
    engine::log::error("TRIGGER " + get_path() + " overlaps " + body->get_path() +
                       ": move the trigger off the climb area or the door");
}

}  // namespace game
