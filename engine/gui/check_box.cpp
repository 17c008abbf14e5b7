#include "engine/gui/check_box.hpp"

#include <algorithm>

namespace engine {

VREGISTER(CheckBox)

CheckBox::CheckBox() {
    set_name("CheckBox");
    set_toggle_mode(true);
    set_text_align(TextAlign::LEFT);
}

Vector2 CheckBox::_get_minimum_size() const {
    Vector2 m = Button::_get_minimum_size();
    if (auto icon = get_icon("unchecked")) {
        m.x += icon->get_width() + get_constant("hseparation");
        m.y = std::max(m.y, double(icon->get_height()));
    }
    return m;
}

}  // namespace engine
