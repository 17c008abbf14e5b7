#pragma once
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/rect2.hpp"
#include "engine/text/font.hpp"
#include "engine/text/rich_text_document.hpp"

namespace engine {

// A drawn character: where its pen sits on its line's baseline, relative to the text box.
struct RichGlyph {
    uint32_t codepoint = 0;
    float x = 0;
    float baseline = 0;
    int char_index = 0;  // position among the document's characters (see character_count)
};

// A stretch of one item on one line: text of one look, or one image.
struct RichRun {
    enum class Kind { TEXT, IMAGE };
    Kind kind = Kind::TEXT;
    int item = 0;  // index of the document item it comes from
    int line = 0;
    std::string text;  // TEXT: the characters of the run (UTF-8); IMAGE: the resource path
    bool has_color = false;
    Color color;
    TextAlign align = TextAlign::LEFT;
    bool wave = false;
    float wave_amp = 0, wave_freq = 0;
    Rect2 rect;  // the run's box: for text from the line's top to its bottom; for images the image
    float baseline = 0;
    int first_glyph = 0, glyph_count = 0;  // TEXT: range in RichTextLayout::glyphs()
    int first_char = 0, char_count = 0;
};

struct RichLine {
    float top = 0;
    float height = 0;
    float baseline = 0;  // absolute y of the baseline
    float x = 0;         // left edge after alignment
    float width = 0;     // ink advance without trailing spaces
    TextAlign align = TextAlign::LEFT;
    int first_run = 0, run_count = 0;
};

// Lays rich text out in a box of a given width: wraps lines (spaces, hyphens, between CJK
// characters; a word wider than the box is cut), aligns each paragraph, places inline images
// (standing on the baseline, or centred on the text line) and measures the result. Positions are
// whole pixels relative to the box's top-left corner. Kept between calls so that a missing
// image is reported once, not on every layout.
class RichTextLayout {
public:
    // Size in pixels of the image at a resource path, or nothing when there is no such image.
    using ImageSizeFn = std::function<std::optional<Vector2>(const std::string& path)>;

    void set_image_size_fn(ImageSizeFn fn) { image_size_ = std::move(fn); }
    // `width` <= 0: no wrapping; alignment then uses the widest line. `line_separation` is
    // added between lines.
    void layout(const RichTextDocument& doc, Font& font, float width, float line_separation = 0);

    const std::vector<RichRun>& runs() const { return runs_; }
    const std::vector<RichLine>& lines() const { return lines_; }
    const std::vector<RichGlyph>& glyphs() const { return glyphs_; }
    float content_height() const { return content_height_; }
    float content_width() const { return content_width_; }
    int character_count() const { return character_count_; }

    // Vertical offset of a waving character at `time` seconds (zero for runs without wave):
    // a sine of frequency `wave_freq` whose phase moves along the line, amplitude wave_amp / 10 px.
    static float wave_offset(const RichRun& run, const RichGlyph& glyph, double time);
    // The same for many glyphs of a run at one time: the run's part of the phase is turned
    // once (wave_turn), each glyph's part, for glyphs on whole pixels, comes from a table.
    struct WaveTurn {
        double angle = 0, sin = 0, cos = 1;
    };
    static WaveTurn wave_turn(const RichRun& run, double time);
    static float wave_offset(const RichRun& run, const RichGlyph& glyph, const WaveTurn& turn);

private:
    struct Atom {
        uint32_t cp = 0;  // 0 for an image
        int item = 0;
        int char_index = 0;
        float advance = 0;   // glyph advance or image width
        Vector2 image_size;  // images only
    };
    void lay_paragraph(const RichTextDocument& doc, Font& font, std::vector<Atom>& atoms, TextAlign align, float width,
                       float line_separation);
    void emit_line(const RichTextDocument& doc, Font& font, const std::vector<Atom>& atoms, size_t begin, size_t end,
                   TextAlign align, float line_separation);

    ImageSizeFn image_size_;
    std::unordered_set<std::string> reported_missing_;
    std::vector<RichRun> runs_;
    std::vector<RichLine> lines_;
    std::vector<RichGlyph> glyphs_;
    float cursor_y_ = 0;
    float content_height_ = 0;
    float content_width_ = 0;
    int character_count_ = 0;
};

}  // namespace engine
