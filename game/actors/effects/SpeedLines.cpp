/*
 * Turns the particles along the motion before the animation starts; switching off only plays the
 * closing animation.
 */
#include "game/actors/effects/SpeedLines.hpp"

#include "engine/core/math.hpp"
#include "engine/render/particles2d.hpp"

namespace game {

VREGISTER(SpeedLines)

void SpeedLines::activate(bool new_state, const engine::Variant& arg) {
    if (!new_state) {
        play_animation(ANIM_DEACTIVATE);
        return;
    }
    engine::Vector2 direction = arg.is_nil() ? engine::Vector2(1, 0) : arg.to_vector2();
    if (engine::Particles2D* p = particles()) {
        // In degrees and negated: motion along (0, 1) has the angle 90, so the particles get -90.
        p->angle = -engine::math::rad2deg(direction.angle());
        p->show();
    } else {
        report_missing("particle system");
    }
    play_animation(ANIM_ACTIVATE);
}

}  // namespace game
