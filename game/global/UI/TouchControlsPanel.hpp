#pragma once
#include "game/global/UI/TouchContainer.hpp"

namespace game {

// The panel of the touch controls: a touch container under its own name, hidden while a real
// gamepad is connected like every other.
class TouchControlsPanel : public TouchContainer {
    VCLASS(TouchControlsPanel, TouchContainer)
public:
    TouchControlsPanel();
};

}  // namespace game
