#pragma once
#include "engine/render/particles2d.hpp"

namespace game {

// A particle system placed in rooms in front of everything (leaves, dust motes). Not an
// effect: it has no activate.
class ForegroundParticles : public engine::Particles2D {
    VCLASS(ForegroundParticles, engine::Particles2D)
public:
    static void bind(engine::ClassBuilder<ForegroundParticles>& b);

    int get_particle_amount() const { return particle_amount_; }
    // Sets the particle count.
    void set_particle_amount(int n);
    const std::shared_ptr<engine::Gradient>& get_ramp() const { return ramp_; }
    // Stores the ramp and makes it the particles' colour ramp; none changes nothing.
    void set_ramp(std::shared_ptr<engine::Gradient> ramp);

private:
    int particle_amount_ = 100;
    std::shared_ptr<engine::Gradient> ramp_;
};

}  // namespace game
