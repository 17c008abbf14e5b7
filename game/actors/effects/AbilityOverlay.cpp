/*
 * Plays the animation for the requested direction and hands the outcome to finish_after_animation
 * both ways, whereas the base class does so only when activating.
 */
#include "game/actors/effects/AbilityOverlay.hpp"

namespace game {

VREGISTER(AbilityOverlay)

void AbilityOverlay::activate(bool new_state, const engine::Variant&) {
    finish_after_animation(play_animation(new_state ? ANIM_ACTIVATE : ANIM_DEACTIVATE));
}

}  // namespace game
