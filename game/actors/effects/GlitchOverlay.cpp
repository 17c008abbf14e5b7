/*
 * Becomes visible whenever it enters the tree, even if saved hidden.
 */
#include "game/actors/effects/GlitchOverlay.hpp"

namespace game {

VREGISTER(GlitchOverlay)

void GlitchOverlay::_enter_tree() { set_visible(true); }

}  // namespace game
