/*
 * Turns story events from the Effects bus into starting and stopping the emitter, and adds a
 * camera shake to some of its timer ticks.
 */
#include "game/actors/effects/AirshipExplosions.hpp"

#include "engine/core/rng.hpp"
#include "game/actors/effects/EffectWorld.hpp"
#include "game/global/Effects.hpp"

namespace game {

VREGISTER(AirshipExplosions)

void AirshipExplosions::bind(engine::ClassBuilder<AirshipExplosions>& b) {
    b.method("_on_event_triggered", &AirshipExplosions::_on_event_triggered, {engine::Variant()});
}

void AirshipExplosions::self_ready() {
    // The base set-up is overridden here, so it has to be called explicitly.
    EffectEmitter::self_ready();
    // Without a bus the emitter still works, but story events no longer reach it.
    if (Effects* bus = Effects::try_get())
        bus->connect(Effects::EVENT_TRIGGERED, this, &AirshipExplosions::_on_event_triggered);
}

void AirshipExplosions::_on_event_triggered(std::string name, engine::Variant) {
    // Other event names match neither branch and change nothing.
    if (name == EVENT_START) activate(true);
    else if (name == EVENT_STOP) activate(false);
}

void AirshipExplosions::_on_timer_timeout() {
    EffectEmitter::_on_timer_timeout();
    // The remainder runs from 0 to 3 and only 0 shakes: a draw of 8 does, 9 does not.
    if (engine::rng::get("effect_emitter").randi() % 4 == 0)
        effect_world::shake_camera(this, 1, 1, get_global_position());
}

}  // namespace game
