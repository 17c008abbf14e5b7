#pragma once
#include <memory>
#include <string>

#include "engine/gui/base_button.hpp"
#include "engine/gui/gui_painter.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// A button with a text and an optional icon on a style box of its state ("normal", "hover",
// "pressed", "focus", "disabled"). The text is shown as given (callers translate it).
class Button : public BaseButton {
    VCLASS(Button, BaseButton)
public:
    enum class TextAlign { LEFT = 0, CENTER = 1, RIGHT = 2 };

    Button();
    static void bind(ClassBuilder<Button>& b);

    const std::string& get_text() const { return text_; }
    void set_text(std::string text);
    const std::shared_ptr<Texture>& get_button_icon() const { return icon_; }
    void set_button_icon(std::shared_ptr<Texture> icon);
    bool is_flat() const { return flat_; }
    void set_flat(bool on) {
        flat_ = on;
        update();
    }
    bool is_clipping_text() const { return clip_text_; }
    void set_clip_text(bool on);
    TextAlign get_text_align() const { return align_; }
    void set_text_align(TextAlign a) {
        align_ = a;
        update();
    }

    Vector2 _get_minimum_size() const override;
    // The style box for the current state.
    std::shared_ptr<StyleBox> get_current_stylebox() const;
    // The font colour for the current state.
    Color get_current_font_color() const;

    // The state's style box, the focus frame, then the icon and the text.
    void _draw() override;

protected:
    // Draws the icon and the text inside `content` (the style box's content rectangle).
    void draw_label(GuiPainter& painter, Rect2 content);
    void draw_background(GuiPainter& painter);

private:
    // The width of the text in `font`, measured once per text and font: layouts ask a column
    // of buttons for their minimum sizes many times over.
    double text_width(const std::shared_ptr<Font>& font) const;
    mutable std::weak_ptr<Font> measured_font_;
    mutable uint32_t measured_revision_ = 0;
    mutable double measured_width_ = -1;
    std::string text_;
    std::shared_ptr<Texture> icon_;
    bool flat_ = false;
    bool clip_text_ = false;
    TextAlign align_ = TextAlign::CENTER;
};

}  // namespace engine
