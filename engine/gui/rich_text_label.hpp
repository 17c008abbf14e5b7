#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/gui/control.hpp"
#include "engine/gui/scroll_bar.hpp"
#include "engine/text/rich_text_layout.hpp"

namespace engine {

// Text with markup (see RichTextParser) in the theme's "normal_font" and "default_color",
// wrapped to the label's width. The content height is known as soon as the text or the width
// is set (callers that fit a frame to the text read it after their size change). With
// scroll_active the vertical scroll bar holds the offset (value), the visible height (page)
// and the content height (max), and the wheel scrolls it; `fit_content_height` makes the
// label as tall as its text instead.
class RichTextLabel : public Control {
    VCLASS(RichTextLabel, Control)
public:
    RichTextLabel();
    ~RichTextLabel() override;
    static void bind(ClassBuilder<RichTextLabel>& b);

    bool is_using_bbcode() const { return bbcode_; }
    void set_use_bbcode(bool on);
    const std::string& get_bbcode() const { return bbcode_text_; }
    void set_bbcode(std::string text);
    // The text without markup (markup still read when bbcode is on).
    std::string get_text() const;
    void set_text(std::string text);
    int get_visible_characters() const { return visible_chars_; }
    void set_visible_characters(int n) {
        visible_chars_ = n;
        update();
    }
    double get_percent_visible() const;
    void set_percent_visible(double p);
    int get_total_character_count() const;
    float get_content_height() const;
    int get_line_count() const;
    bool is_fit_content_height() const { return fit_content_; }
    void set_fit_content_height(bool on);
    bool is_scroll_active() const { return scroll_active_; }
    void set_scroll_active(bool on);
    ScrollBar* get_v_scroll() const { return scroll_.get(); }
    void scroll_to_line(int line);

    void _gui_input(const InputEvent& event) override;
    Vector2 _get_minimum_size() const override;
    void _size_changed() override;
    void _theme_changed() override;

    const RichTextLayout& get_layout() const;
    // Seconds of animation for waving text, advanced by the frame time while the text waves.
    double get_wave_time() const { return wave_time_; }
    void advance_wave_time(double dt);
    bool has_waving_text() const;

    // Text, inline images and waves from the scroll offset on, then the scroll bar when the
    // text is taller than the label.
    void _draw() override;
    void _process(double delta) override;

    // How inline images are measured: size of the image at a resource path, or nothing when
    // there is none. The default asks the texture loader.
    using ImageSizeFn = std::function<std::optional<Vector2>(const std::string&)>;
    static void set_image_size_provider(ImageSizeFn fn);
    // How inline images are drawn: the texture at a resource path, or null to leave the space
    // empty. The default asks the texture loader.
    using ImageTextureFn = std::function<std::shared_ptr<Texture>(const std::string&)>;
    static void set_image_texture_provider(ImageTextureFn fn);

private:
    void relayout() const;
    void update_scroll() const;
    bool bbcode_ = false;
    bool plain_ = false;  // the text came through set_text: no markup is read
    std::string bbcode_text_;
    int visible_chars_ = -1;
    bool fit_content_ = false;
    bool scroll_active_ = true;
    double wave_time_ = 0;
    std::unique_ptr<VScrollBar> scroll_;
    mutable RichTextLayout layout_;
    // The text read into runs, kept until the text or the way it is read changes: a label
    // is laid out again at each new width, its text parsed once.
    mutable RichTextDocument document_;
    mutable bool document_valid_ = false;
    mutable bool document_markup_ = false;
    mutable bool dirty_ = true;
    mutable float laid_width_ = -1;
    mutable const Font* laid_font_ = nullptr;
    mutable bool updating_scroll_ = false;
    mutable bool has_wave_ = false;
    // Images drawn by this label, looked up once per path.
    std::unordered_map<std::string, std::shared_ptr<Texture>> images_;
};

}  // namespace engine
