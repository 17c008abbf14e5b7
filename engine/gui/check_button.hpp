#pragma once
#include "engine/gui/button.hpp"

namespace engine {

// A toggle button drawn with a switch ("on" / "off" icons) after its text.
class CheckButton : public Button {
    VCLASS(CheckButton, Button)
public:
    CheckButton();
    Vector2 _get_minimum_size() const override;
    // The button's background, the text, the switch at the right.
    void _draw() override;
};

}  // namespace engine
