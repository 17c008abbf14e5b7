#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/resource.hpp"
#include "engine/core/vector2.hpp"
#include "engine/text/font_data.hpp"
#include "engine/text/glyph_atlas.hpp"

namespace engine {

// One font file at one pixel size, with fallback files for characters it lacks (a CJK font for
// Chinese, a Cyrillic-capable one for Russian). Glyphs are hinted and rasterised on first use
// into the font's own atlas. All metrics are whole pixels so that text at the game's small
// sizes (8, 12, 16 px) lands on the pixel grid. Main thread only.
class Font : public Resource {
public:
    enum class Antialias {
        NONE,   // monochrome hinting and rendering: every pixel fully on or off
        LIGHT,  // light hinting (vertical only) with grey edges
    };

    struct Glyph {
        uint32_t codepoint = 0;
        int source = -1;        // 0 the main file, 1.. the fallbacks; -1 when no file has it
        uint32_t index = 0;     // glyph index inside that file
        int advance = 0;        // pen advance in pixels
        int offset_x = 0;       // from the pen position on the baseline to the bitmap's left
        int offset_y = 0;       // from the baseline to the bitmap's top (negative: above)
        GlyphAtlas::Slot slot;  // page -1 for glyphs without ink (space)
    };

    // Null when the data is null or the size is not positive (logged).
    static std::shared_ptr<Font> create(std::shared_ptr<FontData> data, int size_px, Antialias aa = Antialias::NONE);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const char* resource_kind() const override { return "Font"; }
    // The same files at the same size, with an atlas of its own.
    std::shared_ptr<Resource> duplicate() const override;

    // Fallback files are searched in the order given, after the main one.
    void set_fallbacks(std::vector<std::shared_ptr<FontData>> fallbacks);
    void add_fallback(std::shared_ptr<FontData> fallback);
    // Goes up when the fallbacks change, which may change the width of a text.
    uint32_t get_revision() const { return revision_; }
    // Goes up when the fallbacks of any font change: text measured before may measure
    // otherwise now.
    static uint64_t get_change_count();
    const std::shared_ptr<FontData>& get_data() const { return data_; }
    int get_size() const { return size_; }
    Antialias get_antialias() const { return aa_; }

    // Line metrics of the main file at this size.
    int get_ascent() const { return ascent_; }    // baseline below the line top
    int get_descent() const { return descent_; }  // line bottom below the baseline
    int get_height() const { return ascent_ + descent_; }

    // Rasterised on first use. A character no file has draws the main file's missing-glyph box.
    const Glyph& get_glyph(uint32_t codepoint);
    // Kerning between two characters drawn from the same file, in whole pixels (usually <= 0).
    int get_kerning(uint32_t left, uint32_t right);
    // Advance of a single line of UTF-8 text including kerning; line breaks are not handled.
    int get_string_width(std::string_view utf8);
    Vector2 get_string_size(std::string_view utf8) { return {double(get_string_width(utf8)), double(get_height())}; }

    const GlyphAtlas& get_atlas() const { return atlas_; }

private:
    Font() = default;
    struct Face;
    Face* face_for(int source);
    void rasterise(Glyph& g);

    std::shared_ptr<FontData> data_;
    std::vector<std::shared_ptr<FontData>> fallbacks_;
    std::vector<std::unique_ptr<Face>> faces_;  // [0] main, then fallbacks; made lazily
    int size_ = 0;
    uint32_t revision_ = 0;
    Antialias aa_ = Antialias::NONE;
    int ascent_ = 0;
    int descent_ = 0;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, int> kerning_;
    // Most text is ASCII: its glyphs and pairs are found without hashing. Entries point into
    // glyphs_ (node-based: they stay valid) and hold kerning_'s values; both are cleared with it.
    std::array<const Glyph*, 128> ascii_glyphs_{};
    static constexpr int16_t NO_KERNING_YET = INT16_MIN;
    std::unique_ptr<std::array<int16_t, 128 * 128>> ascii_kerning_;
    GlyphAtlas atlas_;
};

}  // namespace engine
