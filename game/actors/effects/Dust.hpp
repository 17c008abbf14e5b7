#pragma once
#include "game/actors/effects/EFFECT.hpp"

namespace game {

// Dust under feet and landings. Its particles emit from a box of half-extents (WIDTH, HEIGHT)
// px with a count that grows with the box: max(1, 1.3 x (HEIGHT x WIDTH)^0.45), whole.
// Emits no effect_finished.
class Dust : public EFFECT {
    VCLASS(Dust, EFFECT)
public:
    static void bind(engine::ClassBuilder<Dust>& b);

    int HEIGHT = 8;
    int WIDTH = 1;

    static int particle_count(int height, int width);

    void self_ready() override;
    // `arg`: infinite, default false. Infinite dust shows the particles and switches them to
    // endless emission one frame later; otherwise "activate" plays one puff.
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;

private:
    engine::Task<void> emit_endlessly();
};

}  // namespace game
