#pragma once
#include "engine/physics/area_2d.hpp"

namespace game {

// Powered while at least one planted bee queen overlaps it; recomputed every physics tick. A
// beam of particles runs from the receiver to the bee; with several bees the last one found
// holds it. Bee gates and moving platforms read `is_active`; only the receiver writes it.
//
// Children: `Marker` (hidden when ready), `BeeParticles`, `Beeswarm` (a looping sound).
class BeeReceiver : public engine::Area2D {
    VCLASS(BeeReceiver, engine::Area2D)
public:
    // The beam ends this far from a bee's origin.
    static constexpr double BEAM_X = 6, BEAM_Y = -12;
    static void bind(engine::ClassBuilder<BeeReceiver>& b);
    void _ready() override;
    void _physics_process(double delta) override;
    bool is_active = false;
};

}  // namespace game
