#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// Smoke with the base behaviour. `size` scales its particles; each instance keeps its own
// particle settings, so smokes of different sizes in one scene do not affect each other.
class Smoke : public EFFECT {
    VCLASS(Smoke, EFFECT)
public:
    static void bind(engine::ClassBuilder<Smoke>& b);
    double size = 1.0;
    void self_ready() override;
};

}  // namespace game
