#include "engine/gui/button.hpp"

#include <algorithm>

namespace engine {

VREGISTER(Button)

void Button::bind(ClassBuilder<Button>& b) {
    b.property("text", &Button::get_text, &Button::set_text);
    b.property("icon", &Button::get_button_icon, &Button::set_button_icon);
    b.property("flat", &Button::is_flat, &Button::set_flat);
    b.property("clip_text", &Button::is_clipping_text, &Button::set_clip_text);
    b.property("align", &Button::get_text_align, &Button::set_text_align);
}

Button::Button() { set_name("Button"); }

void Button::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    minimum_size_changed();
}

void Button::set_button_icon(std::shared_ptr<render::Texture> icon) {
    icon_ = std::move(icon);
    minimum_size_changed();
}

void Button::set_clip_text(bool on) {
    clip_text_ = on;
    minimum_size_changed();
}

Vector2 Button::_get_minimum_size() const {
    Vector2 m;
    if (auto font = get_font()) {
        if (!clip_text_) m.x = font->get_string_width(text_);
        m.y = font->get_height();
    }
    if (icon_) {
        m.x += icon_->get_width() + (text_.empty() ? 0 : get_constant("hseparation"));
        m.y = std::max(m.y, double(icon_->get_height()));
    }
    if (auto box = get_stylebox("normal")) m += box->get_minimum_size();
    return m;
}

std::shared_ptr<StyleBox> Button::get_current_stylebox() const {
    switch (get_draw_mode()) {
        case DrawMode::DISABLED: return get_stylebox("disabled");
        case DrawMode::PRESSED:
        case DrawMode::HOVER_PRESSED: return get_stylebox("pressed");
        case DrawMode::HOVER: return get_stylebox("hover");
        case DrawMode::NORMAL: break;
    }
    return get_stylebox("normal");
}

Color Button::get_current_font_color() const {
    switch (get_draw_mode()) {
        case DrawMode::DISABLED: return get_color("font_color_disabled");
        case DrawMode::PRESSED:
        case DrawMode::HOVER_PRESSED: return get_color("font_color_pressed");
        case DrawMode::HOVER: return get_color("font_color_hover");
        case DrawMode::NORMAL: break;
    }
    return get_color("font_color");
}

}  // namespace engine
