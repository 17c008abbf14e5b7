/*
 * Switches the particles on from two sources: the saved quest at ready, which covers a later
 * visit, and the story event while the scene is running.
 */
#include "game/actors/objects/LightFish.hpp"

#include "game/actors/objects/PickupCeremony.hpp"
#include "game/global/Effects.hpp"

namespace game {

VREGISTER(LightFish)

void LightFish::bind(engine::ClassBuilder<LightFish>& b) { b.method("_on_event_triggered", &LightFish::_on_event_triggered); }

void LightFish::_ready() {
    Super::_ready();
    set_emitting(save_section("quests").has(QUEST));
    if (Effects* fx = Effects::try_get()) fx->connect(Effects::EVENT_TRIGGERED, this, &LightFish::_on_event_triggered);
}

void LightFish::_on_event_triggered(std::string name, engine::Variant) {
    if (name == EVENT) set_emitting(true);
}

}  // namespace game
