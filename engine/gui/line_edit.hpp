#pragma once
#include <string>

#include "engine/gui/control.hpp"
#include "engine/gui/gui_painter.hpp"

namespace engine {

// A one-line text field. Typed characters go in at the caret; Backspace, Delete, Left, Right,
// Home and End edit and move; Enter emits `text_entered`. `placeholder_text` shows while the
// field is empty. Text is UTF-8; the caret counts code points.
class LineEdit : public Control {
    VCLASS(LineEdit, Control)
public:
    LineEdit();
    static void bind(ClassBuilder<LineEdit>& b);

    const std::string& get_text() const { return text_; }
    // From code: no text_changed (the player's edits emit it).
    void set_text(std::string text);
    const std::string& get_placeholder() const { return placeholder_; }
    void set_placeholder(std::string text) {
        placeholder_ = std::move(text);
        update();
    }
    bool is_editable() const { return editable_; }
    void set_editable(bool on) {
        editable_ = on;
        update();
    }
    int get_max_length() const { return max_length_; }
    void set_max_length(int n) { max_length_ = n; }
    int get_cursor_position() const { return caret_; }
    void set_cursor_position(int at);
    void clear() { set_text({}); }

    void _gui_input(const InputEvent& event) override;
    Vector2 _get_minimum_size() const override;
    // The "normal" box ("read_only" when not editable), the text or the placeholder, and while
    // focused the "focus" frame and a one-pixel caret in "cursor_color". Text wider than the
    // field scrolls so that the caret stays in view.
    void _draw() override;

protected:
    // Handles one key press; true when it was an editing key. Multi-line fields extend it.
    bool edit_key(const InputEvent& event);
    virtual bool is_multiline() const { return false; }
    void insert_text(std::string_view utf8);
    // The box behind the text and the part of the field left for the text.
    Rect2 draw_box(GuiPainter& painter);
    Color text_color() const;
    std::string text_;
    int caret_ = 0;

private:
    std::string placeholder_;
    bool editable_ = true;
    int max_length_ = 0;  // 0: no limit
};

}  // namespace engine
