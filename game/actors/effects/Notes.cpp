/*
 * Replaces the base activate so that effect_finished is not emitted.
 */
#include "game/actors/effects/Notes.hpp"

namespace game {

VREGISTER(Notes)

void Notes::activate(bool new_state, const engine::Variant&) {
    play_animation(new_state ? ANIM_ACTIVATE : ANIM_DEACTIVATE);
}

}  // namespace game
