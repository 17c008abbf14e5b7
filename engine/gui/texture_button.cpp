/*
 * Draws a button from a texture chosen by its state. get_current_texture maps the draw mode to a
 * texture, and _draw places that one and then, with the focus, the focused texture over it. With
 * expand_ set the textures stretch to the control and the minimum size drops to zero. The minimum
 * size depends on the normal texture and expand_ alone, so only their two setters announce a new
 * one.
 */
#include "engine/gui/texture_button.hpp"

#include "engine/gui/gui_painter.hpp"

namespace engine {

VREGISTER(TextureButton)

void TextureButton::bind(ClassBuilder<TextureButton>& b) {
    b.property("texture_normal", &TextureButton::get_normal_texture, &TextureButton::set_normal_texture);
    b.property("texture_pressed", &TextureButton::get_pressed_texture, &TextureButton::set_pressed_texture);
    b.property("texture_hover", &TextureButton::get_hover_texture, &TextureButton::set_hover_texture);
    b.property("texture_disabled", &TextureButton::get_disabled_texture, &TextureButton::set_disabled_texture);
    b.property("texture_focused", &TextureButton::get_focused_texture, &TextureButton::set_focused_texture);
    b.property("expand", &TextureButton::get_expand, &TextureButton::set_expand);
}

TextureButton::TextureButton() { set_name("TextureButton"); }

void TextureButton::set_normal_texture(TexturePtr t) {
    normal_ = std::move(t);
    update();
    minimum_size_changed();
}

void TextureButton::set_expand(bool on) {
    expand_ = on;
    update();
    minimum_size_changed();
}

Vector2 TextureButton::_get_minimum_size() const {
    if (expand_ || !normal_) return {};
    return normal_->get_size();
}

TextureButton::TexturePtr TextureButton::get_current_texture() const {
    // Points at the member, so the shared pointer is copied once, on return.
    const TexturePtr* pick = &normal_;
    switch (get_draw_mode()) {
        case DrawMode::DISABLED: pick = &disabled_; break;
        case DrawMode::PRESSED:
        case DrawMode::HOVER_PRESSED: pick = &pressed_; break;
        case DrawMode::HOVER: pick = &hover_; break;
        case DrawMode::NORMAL: break;
    }
    // A state without its own texture shows the normal one. That can be null too, in which case
    // _draw paints nothing for it.
    return *pick ? *pick : normal_;
}

void TextureButton::_draw() {
    GuiPainter p(*this);
    if (p.is_clipped_away()) return;
    auto place = [&](const TexturePtr& t) {
        if (t) p.texture(t, expand_ ? Rect2({}, get_size()) : Rect2({}, t->get_size()));
    };
    place(get_current_texture());
    if (has_focus()) place(focused_);
}

}  // namespace engine
