/*
 * Sizes the particle system from the exported box at set-up, then plays single puffs by animation
 * or switches the particles to endless emission.
 */
#include "game/actors/effects/Dust.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/particles2d.hpp"

namespace game {

VREGISTER(Dust)

void Dust::bind(engine::ClassBuilder<Dust>& b) {
    b.field("HEIGHT", &Dust::HEIGHT);
    b.field("WIDTH", &Dust::WIDTH);
}

int Dust::particle_count(int height, int width) {
    // Multiplying as doubles avoids integer overflow. The clamp keeps a negative area away from
    // pow, which would return NaN for a fractional exponent.
    double area = std::max(0.0, double(height) * double(width));
    // The default box of 8 x 1 gives 1.3 x 2.55, about 3.3, cut to 3. An empty box still gets one
    // particle.
    return std::max(1, int(1.3 * std::pow(area, 0.45)));
}

void Dust::self_ready() {
    engine::Particles2D* p = particles();
    if (!p) {
        report_missing("particle system");
        return;
    }
    // The extents take the width first, particle_count the height first.
    p->emission_box_extents = engine::Vector2(WIDTH, HEIGHT);
    p->set_amount(particle_count(HEIGHT, WIDTH));
}

void Dust::activate(bool new_state, const engine::Variant& arg) {
    if (!new_state) {
        play_animation(ANIM_DEACTIVATE);
        return;
    }
    if (engine::Particles2D* p = particles()) p->show();
    if (!arg.is_nil() && arg.to_bool()) {
        if (is_inside_tree()) start(emit_endlessly());
    } else {
        play_animation(ANIM_ACTIVATE);
    }
}

engine::Task<void> Dust::emit_endlessly() {
    co_await engine::wait_frames(1);
    // The particles are looked up again, since the frame in between may have changed the children.
    if (engine::Particles2D* p = particles()) {
        p->set_one_shot(false);
        p->set_emitting(true);
    }
}

}  // namespace game
