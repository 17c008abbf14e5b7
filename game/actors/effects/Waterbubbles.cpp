/*
 * Passes an orbit velocity on to the effect's particle node; without such a node the value is
 * dropped, not kept.
 */
#include "game/actors/effects/Waterbubbles.hpp"

#include "engine/render/particles2d.hpp"

namespace game {

VREGISTER(Waterbubbles)

void Waterbubbles::bind(engine::ClassBuilder<Waterbubbles>& b) {
    b.method("set_orbit_velocity", &Waterbubbles::set_orbit_velocity);
}

void Waterbubbles::set_orbit_velocity(double v) {
    if (engine::Particles2D* p = particles()) p->orbit_velocity = v;
}

}  // namespace game
