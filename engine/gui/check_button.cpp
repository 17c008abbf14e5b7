/*
 * Sets up a toggle button with left-aligned text and widens its minimum size by the "off" icon and
 * a gap, whichever state it is in.
 */
#include "engine/gui/check_button.hpp"

#include <algorithm>

namespace engine {

VREGISTER(CheckButton)

CheckButton::CheckButton() {
    set_name("CheckButton");
    set_toggle_mode(true);
    set_text_align(TextAlign::LEFT);
}

Vector2 CheckButton::_get_minimum_size() const {
    Vector2 m = Button::_get_minimum_size();
    if (auto icon = get_icon("off")) {
        m.x += icon->get_width() + get_constant("hseparation");
        m.y = std::max(m.y, double(icon->get_height()));
    }
    return m;
}

}  // namespace engine
