#include "game/actors/utils/TRIGGER.hpp"

namespace game {

VREGISTER(TRIGGER)

void TRIGGER::bind(engine::ClassBuilder<TRIGGER>& b) { b.signal("trigger_activated", {"trigger", "triggerer"}); }

}  // namespace game
