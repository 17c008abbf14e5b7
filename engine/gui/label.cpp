/*
 * Keeps plain text laid out in a cache and draws from it. Changes to text, alignment, size or
 * theme only mark the layout stale; get_layout() rebuilds it when the minimum size, the counts,
 * the vertical offset or the drawing next needs it. Changes that can alter the space the text
 * needs also report a new minimum size.
 */
#include "engine/gui/label.hpp"

#include <cmath>

#include "engine/core/strings.hpp"
#include "engine/gui/gui_painter.hpp"
#include "engine/text/rich_text_parser.hpp"

namespace engine {

VREGISTER(Label)

void Label::bind(ClassBuilder<Label>& b) {
    b.property("text", &Label::get_text, &Label::set_text);
    b.property("align", &Label::get_align, &Label::set_align);
    b.property("valign", &Label::get_valign, &Label::set_valign);
    b.property("autowrap", &Label::has_autowrap, &Label::set_autowrap);
    b.property("clip_text", &Label::is_clipping_text, &Label::set_clip_text);
    b.property("uppercase", &Label::is_uppercase, &Label::set_uppercase);
    b.property("visible_characters", &Label::get_visible_characters, &Label::set_visible_characters);
    b.property("percent_visible", &Label::get_percent_visible, &Label::set_percent_visible);
    b.method("get_total_character_count", &Label::get_total_character_count);
    b.method("get_line_count", &Label::get_line_count);
}

Label::Label() {
    set_name("Label");
    set_mouse_filter(MouseFilter::IGNORE);
}

void Label::invalidate() {
    layout_dirty_ = true;
    update();
    minimum_size_changed();
}

void Label::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    invalidate();
}
void Label::set_align(Align a) {
    align_ = a;
    // Alignment moves lines inside the box but not the space they need, so minimum_size_changed()
    // is left out, unlike in invalidate().
    layout_dirty_ = true;
    update();
}
void Label::set_autowrap(bool on) {
    autowrap_ = on;
    invalidate();
}
void Label::set_clip_text(bool on) {
    clip_text_ = on;
    invalidate();
}
void Label::set_uppercase(bool on) {
    uppercase_ = on;
    invalidate();
}

// No limit (-1) and empty text both count as fully shown; the second test also prevents a division
// by zero.
double Label::get_percent_visible() const {
    int total = get_total_character_count();
    if (visible_chars_ < 0 || total == 0) return 1;
    return double(visible_chars_) / double(total);
}

// The share is stored as a character count, so a later text keeps the count, not the share. For 9
// characters, 0.5 gives floor(4.5) = 4 and reads back as 4/9. Negative values show nothing; 1 or
// more becomes -1, which shows longer texts in full too.
void Label::set_percent_visible(double p) {
    visible_chars_ = p >= 1 ? -1 : int(std::floor(std::max(0.0, p) * get_total_character_count()));
    update();
}

const RichTextLayout& Label::get_layout() const {
    auto font = get_font();
    float width = autowrap_ ? float(get_size().x) : 0;
    // The font pointer is only compared, never followed, so the cache does not keep the font
    // alive. Without autowrap the width here is 0 at any label size, so resizes are noticed only
    // through the dirty flag.
    if (!layout_dirty_ && layout_font_ == font.get() && layout_width_ == width) return layout_;
    layout_dirty_ = false;
    layout_font_ = font.get();
    layout_width_ = width;
    if (!font) {
        layout_ = RichTextLayout();
        return layout_;
    }
    // FILL has no layout of its own here and is laid out like LEFT.
    TextAlign a = align_ == Align::CENTER  ? TextAlign::CENTER
                  : align_ == Align::RIGHT ? TextAlign::RIGHT
                                           : TextAlign::LEFT;
    RichTextDocument doc = RichTextParser::plain(uppercase_ ? str::to_upper(text_) : text_, a);
    // Without autowrap the lines still align inside the label's own width.
    layout_.layout(doc, *font, autowrap_ ? width : 0, float(get_constant("line_spacing")));
    // The first pass measures the text. With text 80 wide in a label 200 wide the second box is
    // 200; in a label 50 wide it stays 80, so the box is never narrower than the text.
    if (!autowrap_ && a != TextAlign::LEFT) {
        // Re-lay with the label's width as the box so that centring uses the label, not the text.
        if (get_size().x > 0)
            layout_.layout(doc, *font, std::max(float(get_size().x), layout_.content_width()),
                           float(get_constant("line_spacing")));
    }
    return layout_;
}

int Label::get_total_character_count() const { return get_layout().character_count(); }
int Label::get_line_count() const { return int(get_layout().lines().size()); }

float Label::get_line_height() const {
    auto font = get_font();
    return font ? float(font->get_height()) : 0;
}

// Free space 15 centres at floor(7.5) = 7, a whole pixel. Text taller than the label gives a
// negative offset with CENTER and BOTTOM, so it starts above the top edge. TOP and FILL give 0.
float Label::get_text_offset_y() const {
    float content = get_layout().content_height();
    float free = float(get_size().y) - content;
    switch (valign_) {
        case VAlign::CENTER: return std::floor(free / 2);
        case VAlign::BOTTOM: return free;
        default: return 0;
    }
}

Vector2 Label::_get_minimum_size() const {
    auto font = get_font();
    if (!font) return {};
    const RichTextLayout& l = get_layout();
    // At least one line of the font is reserved, even for empty text.
    float h = std::max(l.content_height(), float(font->get_height()));
    if (autowrap_ || clip_text_) {
        // Wrapped and clipped text fits any width; a wrapped label is as tall as its lines.
        return {1, autowrap_ ? h : double(font->get_height())};
    }
    return {l.content_width(), h};
}

void Label::_size_changed() {
    // Unwrapped centred or right-aligned lines also depend on the label's width, which the cache
    // key does not hold for them.
    layout_dirty_ = true;
    // Wrapping depends on the width: a new width can change the height the text needs.
    if (autowrap_) minimum_size_changed();
}

void Label::_theme_changed() {
    // The key notices another font, but not a new "line_spacing".
    layout_dirty_ = true;
    Control::_theme_changed();
}

void Label::_draw() {
    auto font = get_font();
    if (!font || text_.empty()) return;
    std::optional<Rect2> clip = get_clip_rect();
    // clip_text narrows the inherited clip; with no inherited clip, the label's own rectangle
    // becomes the clip.
    if (clip_text_) clip = clip ? clip->clip(Rect2({}, get_size())) : Rect2({}, get_size());
    GuiPainter p(draw_cache(), clip);
    if (p.is_clipped_away()) return;
    const RichTextLayout& l = get_layout();
    GuiPainter::TextOptions opt;
    opt.visible_characters = visible_chars_;
    opt.shadow = get_color("font_color_shadow");
    opt.shadow_offset = Vector2(get_constant("shadow_offset_x"), get_constant("shadow_offset_y"));
    p.text(l, *font, Vector2(0, get_text_offset_y()), get_color("font_color"), opt);
}

}  // namespace engine
