#pragma once
#include <string>

#include "game/actors/effects/EffectEmitter.hpp"

namespace game {

// The explosions along the crashing airship: an effect emitter driven by the story events
// "airship_explosions_start" and "airship_explosions_stop". With each explosion the camera
// shakes with a chance of one in four.
class AirshipExplosions : public EffectEmitter {
    VCLASS(AirshipExplosions, EffectEmitter)
public:
    static constexpr const char* EVENT_START = "airship_explosions_start";
    static constexpr const char* EVENT_STOP = "airship_explosions_stop";
    static void bind(engine::ClassBuilder<AirshipExplosions>& b);

    void self_ready() override;
    void _on_event_triggered(std::string name, engine::Variant args);

protected:
    void _on_timer_timeout() override;
};

}  // namespace game
