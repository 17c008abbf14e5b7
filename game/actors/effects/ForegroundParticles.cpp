#include "game/actors/effects/ForegroundParticles.hpp"

namespace game {

VREGISTER(ForegroundParticles)

void ForegroundParticles::bind(engine::ClassBuilder<ForegroundParticles>& b) {
    b.property("particle_amount", &ForegroundParticles::get_particle_amount, &ForegroundParticles::set_particle_amount);
    // Replaces the base's plain field of that name: assigning none keeps the ramp.
    b.property("color_ramp", &ForegroundParticles::get_ramp, &ForegroundParticles::set_ramp);
}

void ForegroundParticles::set_particle_amount(int n) {
    particle_amount_ = n;
    set_amount(n);
}

void ForegroundParticles::set_ramp(std::shared_ptr<engine::Gradient> ramp) {
    if (!ramp) return;
    ramp_ = ramp;
    color_ramp = std::move(ramp);
}

}  // namespace game
