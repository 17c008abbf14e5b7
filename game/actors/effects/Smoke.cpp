#include "game/actors/effects/Smoke.hpp"

#include "engine/render/particles2d.hpp"

namespace game {

VREGISTER(Smoke)

void Smoke::bind(engine::ClassBuilder<Smoke>& b) { b.field("size", &Smoke::size); }

void Smoke::self_ready() {
    // Particle settings are members of each emitter, never shared: setting the scale here is
    // the per-instance copy.
    if (engine::Particles2D* p = particles()) p->scale_amount = size;
    else report_missing("particle system");
}

}  // namespace game
