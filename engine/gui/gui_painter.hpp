#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/gui/style_box.hpp"
#include "engine/render/draw_cache.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/font.hpp"
#include "engine/text/rich_text_layout.hpp"

namespace engine {

class Control;

// Draws the parts controls are made of into a control's drawing, in the control's frame:
// rectangles, textures, nine-patches, style boxes and text. Everything is cut to the clip
// rectangle (the part clipping controls above leave visible), so a scrolled list never
// draws outside its container. Use it inside _draw() only.
//
// Text comes from the font's glyph atlas: every glyph is a quad of the atlas page texture,
// on whole pixels, tinted by the vertex colour. All glyphs of one page go out as one
// primitive when the painter is flushed (or destroyed).
class GuiPainter {
public:
    explicit GuiPainter(Control& control);
    GuiPainter(DrawCache& cache, std::optional<Rect2> clip);
    ~GuiPainter();
    GuiPainter(const GuiPainter&) = delete;
    GuiPainter& operator=(const GuiPainter&) = delete;

    // Whole drawing cut away: the caller may skip its work.
    bool is_clipped_away() const { return clip_ && (clip_->size.x <= 0 || clip_->size.y <= 0); }
    const std::optional<Rect2>& get_clip() const { return clip_; }

    void rect(Rect2 r, Color color);
    // An outline inside `r`, `width` pixels wide.
    void rect_outline(Rect2 r, Color color, int width = 1);
    // `src` in the texture's pixels (empty: the whole texture); flips mirror inside `dst`.
    void texture(const std::shared_ptr<Texture>& tex, Rect2 dst, Rect2 src = {}, Color modulate = Color(1, 1, 1, 1),
                 bool flip_h = false, bool flip_v = false);
    // Margins (left, top, right, bottom) keep their size in texture pixels; the rest stretches.
    void nine_patch(const std::shared_ptr<Texture>& tex, Rect2 dst, Rect2 src, std::array<float, 4> margins,
                    bool draw_center = true, Color modulate = Color(1, 1, 1, 1));
    void style_box(const StyleBox* box, Rect2 r);

    struct TextOptions {
        // Characters from this index on are not drawn; -1 draws all.
        int visible_characters = -1;
        // Seconds for waving text.
        double time = 0;
        // A shadow under the text, when its alpha is above zero.
        Color shadow{0, 0, 0, 0};
        Vector2 shadow_offset{1, 1};
        // Inline images by resource path; null draws none.
        std::function<std::shared_ptr<Texture>(const std::string&)> image;
    };
    // A laid-out text with its box's top-left corner at `origin`. Runs without a colour of
    // their own take `color`.
    void text(const RichTextLayout& layout, Font& font, Vector2 origin, Color color, const TextOptions& options);
    void text(const RichTextLayout& layout, Font& font, Vector2 origin, Color color) {
        text(layout, font, origin, color, TextOptions());
    }
    // One line of text with its pen starting at `baseline` (left end of the baseline).
    // Returns the advance.
    int string(Font& font, Vector2 baseline, std::string_view utf8, Color color);

    // Sends the glyphs gathered so far.
    void flush();

private:
    // A quad with texture coordinates at its corners, cut to the clip rectangle.
    bool clip_quad(Rect2& dst, float& u0, float& v0, float& u1, float& v1) const;
    void glyph(Font& font, const Font::Glyph& g, Vector2 pen, Color color);

    struct Batch {
        std::shared_ptr<Texture> texture;
        std::vector<Vector2> points, uvs;
        std::vector<Color> colors;
        Rect2 bounds;
    };
    // Batches of finished painters, emptied, with their room: the next painter takes them
    // instead of allocating (and first touching) fresh memory at every drawing.
    static std::vector<std::vector<Batch>>& spare_batches();

    DrawCache& cache_;
    std::optional<Rect2> clip_;
    std::vector<Batch> batches_;
    const Font* batch_font_ = nullptr;
    size_t glyphs_expected_ = 0;  // room a batch takes at once, so that it grows no more
};

}  // namespace engine
