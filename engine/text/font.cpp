/*
 * Turns codepoints into measured, rasterised glyphs by way of FreeType. Source 0 is the main file
 * and the higher ones are the fallbacks in order; their faces are opened on first use. Glyphs and
 * kerning are cached in maps, with plain arrays in front for ASCII, and pixels go into the atlas.
 * All of these depend on the fallback list, so set_fallbacks resets them together.
 */
#include "engine/text/font.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/strings.hpp"
#include "engine/text/freetype_library.hpp"

namespace engine {

// Owns one FreeType face. A Face whose pointer is null records that the file could not be opened.
struct Font::Face {
    FT_Face face = nullptr;
    bool has_kerning = false;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

namespace {

// Adds half a pixel (32 of 64) and shifts: 90 gives 1, 100 gives 2 and -40 gives -1.
int ft_round(FT_Pos v) { return int((v + 32) >> 6); }  // 26.6 fixed point to whole pixels

// The hinting target chosen here pairs with the render mode in rasterise; change both together.
FT_Int32 load_flags(Font::Antialias aa) {
    return aa == Font::Antialias::NONE ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO)
                                       : (FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT);
}

}  // namespace

std::shared_ptr<Font> Font::create(std::shared_ptr<FontData> data, int size_px, Antialias aa) {
    if (!data || size_px <= 0) {
        log::error("Font needs font data and a size above 0 (got " + std::to_string(size_px) + ")");
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->data_ = std::move(data);
    font->size_ = size_px;
    font->aa_ = aa;
    font->faces_.resize(1);
    if (Face* f = font->face_for(0)) {
        font->ascent_ = ft_round(f->face->size->metrics.ascender);
        // FreeType measures the descender upwards from the baseline, so it is normally negative:
        // -256 becomes a descent of 4 pixels.
        font->descent_ = -ft_round(f->face->size->metrics.descender);
    }
    if (font->ascent_ + font->descent_ <= 0) {
        // Bitmap-only or broken metrics: fall back to the nominal size.
        font->ascent_ = size_px;
        font->descent_ = 0;
    }
    return font;
}

Font::~Font() = default;

// The copy shares the font data but starts with caches of its own. It is null if create refuses.
std::shared_ptr<Resource> Font::duplicate() const {
    auto copy = create(data_, size_, aa_);
    if (copy && !fallbacks_.empty()) copy->set_fallbacks(fallbacks_);
    return copy;
}

namespace {
// One counter for all fonts, raised whenever any font's fallbacks are set, so a caller can detect
// a change by comparing a single number.
uint64_t& font_changes() {
    static uint64_t count = 0;
    return count;
}
}  // namespace

uint64_t Font::get_change_count() { return font_changes(); }

void Font::set_fallbacks(std::vector<std::shared_ptr<FontData>> fallbacks) {
    ++font_changes();
    fallbacks_.clear();
    for (auto& f : fallbacks) {
        if (f) fallbacks_.push_back(std::move(f));
    }
    // Shrinking first drops the old fallback faces. A single resize would keep them at their
    // index, now paired with different data. The main face stays open.
    faces_.resize(1);
    faces_.resize(1 + fallbacks_.size());
    // Glyphs looked up before may now come from another file.
    ++revision_;
    glyphs_.clear();
    kerning_.clear();
    // These point into glyphs_, so they must be emptied along with it. References from get_glyph
    // also end here.
    ascii_glyphs_.fill(nullptr);
    ascii_kerning_.reset();
    atlas_.clear();
}

// Goes through set_fallbacks, so each added file empties the caches; several files are cheaper to
// set in one call. A null one is dropped there.
void Font::add_fallback(std::shared_ptr<FontData> fallback) {
    std::vector<std::shared_ptr<FontData>> all = fallbacks_;
    all.push_back(std::move(fallback));
    set_fallbacks(std::move(all));
}

// Returns null for an index out of range or a file that would not open.
Font::Face* Font::face_for(int source) {
    if (source < 0 || size_t(source) >= faces_.size()) return nullptr;
    if (!faces_[size_t(source)]) {
        const FontData& d = source == 0 ? *data_ : *fallbacks_[size_t(source - 1)];
        auto face = std::make_unique<Face>();
        FT_Library lib = FreetypeLibrary::get();
        // FreeType reads the passed bytes in place and makes no copy of them.
        if (!lib || FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(d.bytes().data()),
                                       FT_Long(d.bytes().size()), d.face_index(), &face->face) != 0) {
            face->face = nullptr;
        } else if (FT_Set_Pixel_Sizes(face->face, 0, FT_UInt(size_)) != 0) {
            // A bitmap font without this size: take its first strike.
            if (face->face->num_fixed_sizes > 0) FT_Select_Size(face->face, 0);
        }
        if (face->face) face->has_kerning = FT_HAS_KERNING(face->face);
        // Stored even after a failure, so a bad file is tried once and not for each glyph.
        faces_[size_t(source)] = std::move(face);
    }
    Face* f = faces_[size_t(source)].get();
    return f->face ? f : nullptr;
}

const Font::Glyph& Font::get_glyph(uint32_t codepoint) {
    const bool ascii = codepoint < ascii_glyphs_.size();
    if (ascii && ascii_glyphs_[codepoint]) return *ascii_glyphs_[codepoint];
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) {
        if (ascii) ascii_glyphs_[codepoint] = &it->second;
        return it->second;
    }

    Glyph g;
    g.codepoint = codepoint;
    // The first file that has the character wins, so the order of the fallbacks matters. Index 0
    // means that the face lacks it.
    for (size_t s = 0; s < faces_.size(); ++s) {
        Face* f = face_for(int(s));
        if (!f) continue;
        FT_UInt idx = FT_Get_Char_Index(f->face, codepoint);
        if (idx != 0) {
            g.source = int(s);
            g.index = idx;
            break;
        }
    }
    if (g.source < 0 && face_for(0)) {
        g.index = 0;  // the missing-glyph box of the main file
        // rasterise picks its face by source, so 0 is lent for the call. It goes back to -1
        // afterwards, which marks the glyph as missing and keeps it out of kerning.
        g.source = 0;
        rasterise(g);
        g.source = -1;
    } else {
        rasterise(g);
    }
    const Glyph& made = glyphs_.emplace(codepoint, g).first->second;
    if (ascii) ascii_glyphs_[codepoint] = &made;
    return made;
}

void Font::rasterise(Glyph& g) {
    Face* f = face_for(g.source);
    if (!f) return;
    FT_Face face = f->face;
    if (FT_Load_Glyph(face, g.index, load_flags(aa_)) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    // Set before rendering, so a glyph whose rendering fails still moves the pen.
    g.advance = ft_round(slot->advance.x);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, aa_ == Antialias::NONE ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_LIGHT) != 0) {
        return;
    }
    const FT_Bitmap& bm = slot->bitmap;
    g.offset_x = slot->bitmap_left;
    // bitmap_top counts upwards from the baseline, while the offset counts downwards: a top of 12
    // becomes -12.
    g.offset_y = -slot->bitmap_top;
    int w = int(bm.width), h = int(bm.rows);
    if (w <= 0 || h <= 0) return;
    std::vector<uint8_t> pixels(size_t(w) * size_t(h), 0);
    const int pitch = bm.pitch;
    for (int y = 0; y < h; ++y) {
        // A negative pitch means the rows are stored bottom up. With 3 rows and pitch -4, the top
        // row is at byte 8.
        const uint8_t* row = pitch >= 0 ? bm.buffer + y * pitch : bm.buffer + (h - 1 - y) * (-pitch);
        for (int x = 0; x < w; ++x) {
            uint8_t v = 0;
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Eight pixels to a byte, leftmost in the highest bit: x = 10 is byte 1, mask
                // 0x20.
                v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                // Other grey depths are stretched to 0-255: level 5 of 16 greys gives 5 * 255 / 15
                // = 85.
                v = bm.num_grays == 256 ? row[x] : uint8_t(row[x] * 255 / std::max(1, int(bm.num_grays) - 1));
            } else if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
                // Only the alpha byte is kept, so a colour glyph is reduced to its coverage.
                v = row[x * 4 + 3];
            }
            pixels[size_t(y) * size_t(w) + size_t(x)] = v;
        }
    }
    // A glyph without ink (a space) takes no room in the atlas.
    bool any = false;
    for (uint8_t v : pixels) any = any || v != 0;
    if (any) g.slot = atlas_.add(pixels.data(), w, h, w);
}

int Font::get_kerning(uint32_t left, uint32_t right) {
    int16_t* quick = nullptr;
    if (left < 128 && right < 128) {
        if (!ascii_kerning_) {
            ascii_kerning_ = std::make_unique<std::array<int16_t, 128 * 128>>();
            ascii_kerning_->fill(NO_KERNING_YET);
        }
        // One row per left character: the pair 65, 86 is at 65 * 128 + 86 = 8406.
        quick = &(*ascii_kerning_)[left * 128 + right];
        if (*quick != NO_KERNING_YET) return *quick;
    }
    // Left takes the upper 32 bits, so a pair and its reverse have different keys.
    uint64_t key = (uint64_t(left) << 32) | right;
    auto it = kerning_.find(key);
    if (it != kerning_.end()) {
        if (quick && it->second > NO_KERNING_YET && it->second <= INT16_MAX) *quick = int16_t(it->second);
        return it->second;
    }
    int k = 0;
    // References into the glyph map stay valid while it grows (node-based container).
    const Glyph& a = get_glyph(left);
    const Glyph& b = get_glyph(right);
    // Glyph indices have meaning only within one face, so a pair from two files gets 0, as does a
    // pair with a missing glyph.
    if (a.source >= 0 && a.source == b.source) {
        Face* f = face_for(a.source);
        if (f && f->has_kerning) {
            FT_Vector v{0, 0};
            if (FT_Get_Kerning(f->face, a.index, b.index, FT_KERNING_DEFAULT, &v) == 0) k = ft_round(v.x);
        }
    }
    kerning_.emplace(key, k);
    // A value that does not fit, or that equals the marker for an empty entry, stays in the map
    // alone.
    if (quick && k > NO_KERNING_YET && k <= INT16_MAX) *quick = int16_t(k);
    return k;
}

// Sums pen advances and kerning, not inked extents: advances of 10 and 9 with kerning -1 give 18.
// Empty text gives 0.
int Font::get_string_width(std::string_view utf8) {
    int w = 0;
    uint32_t prev = 0;
    for (uint32_t cp : str::to_codepoints(utf8)) {
        if (prev) w += get_kerning(prev, cp);
        w += get_glyph(cp).advance;
        prev = cp;
    }
    return w;
}

}  // namespace engine
