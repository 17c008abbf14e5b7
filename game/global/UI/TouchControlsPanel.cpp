/*
 * Registers the panel type and gives each new panel its name.
 */
#include "game/global/UI/TouchControlsPanel.hpp"

namespace game {

VREGISTER(TouchControlsPanel)

TouchControlsPanel::TouchControlsPanel() { set_name("TouchControlsPanel"); }

}  // namespace game
