/*
 * Draws and measures a push button made of a style box, an optional icon and a text. Setters mark
 * the control for redrawing and, where the size may differ, start a new layout through
 * minimum_size_changed. Layout then asks _get_minimum_size, which shares the cached text width
 * with draw_label. Drawing runs from _draw to the background, then to the label inside the style
 * box's content rectangle, with box and font colour picked from the draw mode.
 */
#include "engine/gui/button.hpp"

#include <algorithm>
#include <cmath>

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
    // A negative width means "not measured". It must be set before minimum_size_changed below,
    // which measures the text again at once and would otherwise get the old text's width.
    measured_width_ = -1;
    update();
    minimum_size_changed();
}

void Button::set_button_icon(std::shared_ptr<Texture> icon) {
    icon_ = std::move(icon);
    update();
    minimum_size_changed();
}

void Button::set_clip_text(bool on) {
    clip_text_ = on;
    update();
    minimum_size_changed();
}

double Button::text_width(const std::shared_ptr<Font>& font) const {
    // Compares ownership without locking the weak pointer. A new font that happens to reuse a
    // freed font's address still counts as different.
    const bool same_font = !measured_font_.owner_before(font) && !font.owner_before(measured_font_);
    if (measured_width_ < 0 || !same_font || measured_revision_ != font->get_revision()) {
        measured_width_ = font->get_string_width(text_);
        measured_font_ = font;
        measured_revision_ = font->get_revision();
    }
    return measured_width_;
}

Vector2 Button::_get_minimum_size() const {
    Vector2 m;
    if (auto font = get_font()) {
        if (!clip_text_) m.x = text_width(font);
        // The font's height counts even when the text is empty or clipped, so such buttons keep
        // the height of a line.
        m.y = font->get_height();
    }
    if (icon_) {
        // With a text 40 wide, an icon 16 wide and a separation of 4, the width is 40 + 16 + 4 =
        // 60 before the style box adds its own.
        m.x += icon_->get_width() + (text_.empty() ? 0 : get_constant("hseparation"));
        m.y = std::max(m.y, double(icon_->get_height()));
    }
    // Measured with the "normal" box in each state, so hovering or pressing does not change the
    // minimum size.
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
    const char* name = "font_color";
    switch (get_draw_mode()) {
        case DrawMode::DISABLED: name = "font_color_disabled"; break;
        case DrawMode::PRESSED:
        case DrawMode::HOVER_PRESSED: name = "font_color_pressed"; break;
        case DrawMode::HOVER: name = "font_color_hover"; break;
        case DrawMode::NORMAL: break;
    }
    // A theme that only gives "font_color" means it for every state but the disabled one,
    // which keeps its faded built-in look.
    if (!has_color(name) && has_color("font_color") && std::string_view(name) != "font_color_disabled")
        name = "font_color";
    return get_color(name);
}

void Button::draw_background(GuiPainter& p) {
    const Rect2 r({}, get_size());
    if (!flat_) p.style_box(get_current_stylebox().get(), r);
    if (has_focus()) p.style_box(get_stylebox("focus").get(), r);
}

void Button::draw_label(GuiPainter& p, Rect2 content) {
    auto font = get_font();
    const double text_w = font && !text_.empty() ? text_width(font) : 0;
    const double icon_w = icon_ ? icon_->get_width() : 0;
    const double gap = icon_ && !text_.empty() ? get_constant("hseparation") : 0;
    const double total = icon_w + gap + text_w;
    double x = content.position.x;
    if (align_ == TextAlign::CENTER) x += std::floor((content.size.x - total) / 2);
    else if (align_ == TextAlign::RIGHT) x += content.size.x - total;
    // Centred text wider than its room would start left of it: 80 in a content 50 wide gives
    // floor(-30 / 2) = -15. When clipping, the start is held at the left edge so that the
    // beginning of the text stays readable.
    if (clip_text_) x = std::max(x, content.position.x);
    const Color modulate = is_disabled() ? Color(1, 1, 1, 0.4f) : Color(1, 1, 1, 1);
    if (icon_) {
        const double y = content.position.y + std::floor((content.size.y - icon_->get_height()) / 2);
        p.texture(icon_, Rect2(x, y, icon_w, icon_->get_height()), {}, modulate);
    }
    if (!font || text_.empty()) return;
    const double baseline =
        content.position.y + std::floor((content.size.y - font->get_height()) / 2) + font->get_ascent();
    const Vector2 pen(x + icon_w + gap, baseline);
    if (clip_text_) {
        // Text that does not fit is cut at the content's edges.
        std::optional<Rect2> clip = content;
        if (p.get_clip()) clip = p.get_clip()->clip(content);
        // Hands over what the first painter holds before a second one, with the narrower clip,
        // draws into the same cache.
        p.flush();
        GuiPainter cut(draw_cache(), clip);
        cut.string(*font, pen, text_, get_current_font_color());
        return;
    }
    p.string(*font, pen, text_, get_current_font_color());
}

void Button::_draw() {
    GuiPainter p(*this);
    if (p.is_clipped_away()) return;
    draw_background(p);
    auto box = get_current_stylebox();
    const Rect2 r({}, get_size());
    draw_label(p, box ? box->content_rect(r) : r);
}

}  // namespace engine
