/*
 * Edits a UTF-8 string through a caret and draws it scrolled inside a style box. Key events go
 * from _gui_input() to edit_key(), which changes the text itself or through insert_text() and
 * emits the signals; _gui_input() then redraws and accepts the event. Each edit decodes the string
 * to code points, changes them and encodes them again. The caret must stay between 0 and the
 * number of code points, because it is used directly as an index into them.
 */
#include "engine/gui/line_edit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/strings.hpp"
#include "engine/gui/signal_names.hpp"
#include "engine/input/input_event.hpp"

namespace engine {

VREGISTER(LineEdit)

void LineEdit::bind(ClassBuilder<LineEdit>& b) {
    b.property("text", &LineEdit::get_text, &LineEdit::set_text);
    b.property("placeholder_text", &LineEdit::get_placeholder, &LineEdit::set_placeholder);
    b.property("editable", &LineEdit::is_editable, &LineEdit::set_editable);
    b.property("max_length", &LineEdit::get_max_length, &LineEdit::set_max_length);
    // The caret is limited by the current text, so the text has to be set first: 5 given to an
    // empty field becomes 0.
    b.property("caret_position", &LineEdit::get_cursor_position, &LineEdit::set_cursor_position);
    b.method("clear", &LineEdit::clear);
    b.signal(gui::signals::TEXT_CHANGED, {"new_text"});
    b.signal(gui::signals::TEXT_ENTERED, {"new_text"});
}

LineEdit::LineEdit() {
    set_name("LineEdit");
    set_focus_mode(FocusMode::ALL);
}

// The caret keeps its place unless the new text is shorter; then it moves to the end. max_length
// is not applied here, only to inserted text.
void LineEdit::set_text(std::string text) {
    text_ = std::move(text);
    caret_ = std::min(caret_, int(str::length(text_)));
    update();
}

void LineEdit::set_cursor_position(int at) {
    caret_ = std::clamp(at, 0, int(str::length(text_)));
    update();
}

// Inserts at the caret and leaves the caret after the new text. It does not redraw; _gui_input()
// does that once the key is handled.
void LineEdit::insert_text(std::string_view utf8) {
    auto cps = str::to_codepoints(text_);
    auto add = str::to_codepoints(utf8);
    // What does not fit is cut from the end: with max_length 5 and 3 characters present, inserting
    // 4 keeps the first 2. The inner max covers text already over the limit, where the room would
    // be negative and turn into a huge size_t.
    if (max_length_ > 0) add.resize(std::min(add.size(), size_t(std::max(0, max_length_ - int(cps.size())))));
    if (add.empty()) return;
    cps.insert(cps.begin() + caret_, add.begin(), add.end());
    caret_ += int(add.size());
    text_ = str::from_codepoints(cps);
    // Caret and text are both up to date before the signal goes out, so a listener reads a
    // consistent field.
    emit_signal(gui::signals::TEXT_CHANGED, text_);
}

// True means the key belongs to the field, not that the text changed: Backspace at the start or in
// a read-only field is still used up. The caret also moves in a read-only field, while printable
// keys there return false.
bool LineEdit::edit_key(const InputEvent& event) {
    const auto* k = event.as<InputEventKey>();
    if (!k || !k->pressed) return false;
    auto cps = str::to_codepoints(text_);
    const int n = int(cps.size());
    switch (k->keycode) {
        case Key::BACKSPACE:
            if (editable_ && caret_ > 0) {
                cps.erase(cps.begin() + caret_ - 1);
                --caret_;
                text_ = str::from_codepoints(cps);
                emit_signal(gui::signals::TEXT_CHANGED, text_);
            }
            return true;
        case Key::DELETE:
            if (editable_ && caret_ < n) {
                cps.erase(cps.begin() + caret_);
                text_ = str::from_codepoints(cps);
                emit_signal(gui::signals::TEXT_CHANGED, text_);
            }
            return true;
        case Key::LEFT: caret_ = std::max(0, caret_ - 1); return true;
        case Key::RIGHT: caret_ = std::min(n, caret_ + 1); return true;
        case Key::HOME: caret_ = 0; return true;
        case Key::END: caret_ = n; return true;
        case Key::ENTER:
        case Key::KP_ENTER:
            if (is_multiline()) {
                if (editable_) insert_text("\n");
            } else {
                emit_signal(gui::signals::TEXT_ENTERED, text_);
            }
            return true;
        default: break;
    }
    // Printable characters (control characters are never typed into the text).
    if (editable_ && k->unicode >= 0x20 && k->unicode != 0x7F && !k->ctrl && !k->meta) {
        insert_text(str::from_codepoints({k->unicode}));
        return true;
    }
    return false;
}

void LineEdit::_gui_input(const InputEvent& event) {
    if (const auto* mb = event.as<InputEventMouseButton>()) {
        if (mb->pressed && mb->button_index == MouseButton::LEFT) accept_event();
        return;
    }
    // Keys that edit are used up, so typing never moves the focus or reaches the game.
    if (edit_key(event)) {
        update();
        accept_event();
    }
}

// Height is one line plus the box's own minimum. The text never adds to the width, since long text
// scrolls.
Vector2 LineEdit::_get_minimum_size() const {
    Vector2 m;
    if (auto font = get_font()) m.y = font->get_height();
    if (auto box = get_stylebox("normal")) m += box->get_minimum_size();
    return m;
}

// Without a "read_only" box the "normal" one is used, and without either the whole field is left
// for the text. The focus frame goes on top and does not change the returned area.
Rect2 LineEdit::draw_box(GuiPainter& p) {
    const Rect2 r({}, get_size());
    auto box = editable_ ? get_stylebox("normal") : get_stylebox("read_only");
    if (!box) box = get_stylebox("normal");
    p.style_box(box.get(), r);
    if (has_focus()) p.style_box(get_stylebox("focus").get(), r);
    return box ? box->content_rect(r) : r;
}

Color LineEdit::text_color() const { return editable_ ? get_color("font_color") : get_color("font_color_uneditable"); }

void LineEdit::_draw() {
    GuiPainter p(*this);
    if (p.is_clipped_away()) return;
    const Rect2 content = draw_box(p);
    auto font = get_font();
    if (!font) return;
    const bool placeholder = text_.empty() && !placeholder_.empty();
    const std::string& shown = placeholder ? placeholder_ : text_;
    auto cps = str::to_codepoints(text_);
    const int caret_x = font->get_string_width(str::from_codepoints({cps.begin(), cps.begin() + caret_}));
    // Scrolled so the caret (one pixel wide) stays inside the field.
    const double scroll = std::max(0.0, caret_x + 1 - content.size.x);
    const double baseline =
        content.position.y + std::floor((content.size.y - font->get_height()) / 2) + font->get_ascent();
    // Scrolled text is cut to the content area, not just the control, or it would run over the
    // box's margins. That needs a second painter, and the first is flushed before it starts.
    std::optional<Rect2> clip = p.get_clip() ? p.get_clip()->clip(content) : content;
    p.flush();
    GuiPainter text(draw_cache(), clip);
    text.string(*font, Vector2(content.position.x - scroll, baseline), shown,
                placeholder ? get_color("font_color_placeholder") : text_color());
    if (has_focus() && editable_) {
        text.rect(Rect2(content.position.x - scroll + caret_x, baseline - font->get_ascent(), 1, font->get_height()),
                  get_color("cursor_color"));
    }
}

}  // namespace engine
