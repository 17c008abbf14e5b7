#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// Bubbles with the base behaviour, whose orbit speed the finale feeds from the water's pull.
class Waterbubbles : public EFFECT {
    VCLASS(Waterbubbles, EFFECT)
public:
    static void bind(engine::ClassBuilder<Waterbubbles>& b);
    // Turns per second.
    void set_orbit_velocity(double v);
};

}  // namespace game
