#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// A burst with the base behaviour, tinted by `color` (its sprite child takes the tint at once).
class Burst : public EFFECT {
    VCLASS(Burst, EFFECT)
public:
    static void bind(engine::ClassBuilder<Burst>& b);
    engine::Color get_color() const { return color_; }
    void set_color(engine::Color c);

private:
    engine::Color color_{1, 1, 1, 1};
};

}  // namespace game
