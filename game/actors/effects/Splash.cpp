/*
 * Turns the whole node along the given direction, then plays the animation; switching off leaves
 * the rotation alone.
 */
#include "game/actors/effects/Splash.hpp"

namespace game {

VREGISTER(Splash)

void Splash::activate(bool new_state, const engine::Variant& arg) {
    if (new_state) {
        engine::Vector2 direction = arg.is_nil() ? engine::Vector2(1, 0) : arg.to_vector2();
        set_rotation(direction.angle());
        play_animation(ANIM_ACTIVATE);
    } else {
        play_animation(ANIM_DEACTIVATE);
    }
}

}  // namespace game
