/*
 * Maps the requested state straight to one of two animations.
 */
#include "game/actors/effects/SleepZ.hpp"

namespace game {

VREGISTER(SleepZ)

void SleepZ::activate(bool new_state, const engine::Variant&) {
    play_animation(new_state ? ANIM_ACTIVATE : ANIM_DEACTIVATE);
}

}  // namespace game
