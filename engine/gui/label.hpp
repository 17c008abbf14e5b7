#pragma once
#include <string>

#include "engine/gui/control.hpp"
#include "engine/text/rich_text_layout.hpp"

namespace engine {

// Plain text in the theme's "font" and "font_color". With autowrap the text wraps to the
// label's width (between words, and between any two CJK characters) and the minimum height
// follows the wrapped text; without it the minimum size is the text's size, unless clip_text
// cuts what does not fit. `visible_characters` (or `percent_visible`) shows a prefix only
// (typing effects); -1 shows everything.
class Label : public Control {
    VCLASS(Label, Control)
public:
    enum class Align { LEFT = 0, CENTER = 1, RIGHT = 2, FILL = 3 };
    enum class VAlign { TOP = 0, CENTER = 1, BOTTOM = 2, FILL = 3 };

    Label();
    static void bind(ClassBuilder<Label>& b);

    const std::string& get_text() const { return text_; }
    void set_text(std::string text);
    Align get_align() const { return align_; }
    void set_align(Align a);
    VAlign get_valign() const { return valign_; }
    void set_valign(VAlign a) {
        valign_ = a;
        update();
    }
    bool has_autowrap() const { return autowrap_; }
    void set_autowrap(bool on);
    bool is_clipping_text() const { return clip_text_; }
    void set_clip_text(bool on);
    bool is_uppercase() const { return uppercase_; }
    void set_uppercase(bool on);
    int get_visible_characters() const { return visible_chars_; }
    void set_visible_characters(int n) {
        visible_chars_ = n;
        update();
    }
    double get_percent_visible() const;
    void set_percent_visible(double p);
    int get_total_character_count() const;
    int get_line_count() const;
    float get_line_height() const;

    Vector2 _get_minimum_size() const override;
    void _size_changed() override;
    void _theme_changed() override;
    // The text in "font_color" over its "font_color_shadow" (when not clear), cut to the
    // label's rectangle with clip_text.
    void _draw() override;

    // The laid-out text at the current width (runs and glyphs relative to the label), and the
    // vertical offset valign gives it.
    const RichTextLayout& get_layout() const;
    float get_text_offset_y() const;

private:
    void invalidate();
    std::string text_;
    Align align_ = Align::LEFT;
    VAlign valign_ = VAlign::TOP;
    bool autowrap_ = false;
    bool clip_text_ = false;
    bool uppercase_ = false;
    int visible_chars_ = -1;
    mutable RichTextLayout layout_;
    mutable bool layout_dirty_ = true;
    mutable float layout_width_ = -1;
    mutable const Font* layout_font_ = nullptr;
};

}  // namespace engine
