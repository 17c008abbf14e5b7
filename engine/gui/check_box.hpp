#pragma once
#include "engine/gui/button.hpp"

namespace engine {

// A toggle button drawn with a check mark ("checked" / "unchecked" icons) beside its text.
class CheckBox : public Button {
    VCLASS(CheckBox, Button)
public:
    CheckBox();
    Vector2 _get_minimum_size() const override;
    // The button's background, the mark at the left, the text after it.
    void _draw() override;
};

}  // namespace engine
