/*
 * Sets the emission width before emission starts, then plays the animation, which runs even when
 * the particle system is missing.
 */
#include "game/actors/effects/LineDissolve.hpp"

#include "engine/render/particles2d.hpp"

namespace game {

VREGISTER(LineDissolve)

void LineDissolve::activate(bool new_state, const engine::Variant& arg) {
    if (!new_state) {
        play_animation(ANIM_DEACTIVATE);
        return;
    }
    double width = arg.is_nil() ? DEFAULT_WIDTH : arg.to_float();
    if (engine::Particles2D* p = particles()) {
        p->show();
        p->emission_box_extents.x = width;
        p->set_emitting(true);
    } else {
        report_missing("particle system");
    }
    play_animation(ANIM_ACTIVATE);
}

}  // namespace game
