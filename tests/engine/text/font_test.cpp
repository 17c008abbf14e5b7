/*
 * Exercises font loading, glyph lookup and atlas packing on real font files whose paths come from
 * configure-time definitions. The font tests load through LOAD_TEST_FONT, which skips the test
 * when the path is empty, build a Font at a pixel size, then read glyph metrics and follow a
 * glyph's slot into the atlas to inspect its texels. The atlas test needs no font and feeds
 * made-up bitmaps directly. Refusals are checked through a captured log.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "engine/core/log.hpp"
#include "engine/core/strings.hpp"
#include "engine/text/font.hpp"
#include "engine/text/glyph_atlas.hpp"
#include "test_fonts.hpp"

using engine::Font;
using engine::FontData;
using engine::GlyphAtlas;

namespace {

// Pixels of a glyph that carry ink.
int ink(const Font& font, const Font::Glyph& g) {
    int n = 0;
    for (int y = 0; y < g.slot.h; ++y)
        for (int x = 0; x < g.slot.w; ++x) n += font.get_atlas().coverage(g.slot, x, y) > 0;
    return n;
}

TEST(Font, GameSizesAreCrispAndOnThePixelGrid) {
    LOAD_TEST_FONT(mono, VESSA_TEST_FONT_MONO);
    for (int size : {8, 12, 16}) {
        auto font = Font::create(mono, size);
        ASSERT_TRUE(font);
        // The bounds are whole pixels: size 8 allows a line height of 8 to 12, size 12 up to 18
        // and size 16 up to 24.
        EXPECT_GE(font->get_height(), size) << size;
        EXPECT_LE(font->get_height(), size * 3 / 2) << size;
        // 'i' sets the reference because a proportional font would give it a narrower advance than
        // 'W' or 'm'.
        int advance = font->get_glyph('i').advance;
        EXPECT_GT(advance, 0);
        for (const char* text : {"A", "W", "g", "Ж", "m"}) {
            // Ж takes two bytes in UTF-8, so the text is decoded to code points and not indexed by
            // char.
            uint32_t cp = engine::str::to_codepoints(text)[0];
            const Font::Glyph& g = font->get_glyph(cp);
            EXPECT_EQ(g.source, 0) << text;
            EXPECT_EQ(g.advance, advance) << "monospace advance of " << text << " at " << size;
            EXPECT_GT(ink(*font, g), 0) << text << " at " << size;
            // Monochrome: every texel is either empty or full.
            for (int y = 0; y < g.slot.h; ++y)
                for (int x = 0; x < g.slot.w; ++x) {
                    uint8_t c = font->get_atlas().coverage(g.slot, x, y);
                    ASSERT_TRUE(c == 0 || c == 255) << text << " at " << size;
                }
            // Ink stays inside the line: above the baseline by at most the ascent.
            EXPECT_GE(g.offset_y, -font->get_ascent()) << text << " at " << size;
        }
        // A space has an advance but no ink, so it takes no room in the atlas and its page is -1.
        EXPECT_EQ(font->get_glyph(' ').slot.page, -1);
        EXPECT_EQ(font->get_string_width("abc d"), 5 * advance);
    }
}

TEST(Font, LightAntialiasGivesGreyEdges) {
    LOAD_TEST_FONT(sans, VESSA_TEST_FONT_SANS);
    auto font = Font::create(sans, 12, Font::Antialias::LIGHT);
    const Font::Glyph& g = font->get_glyph('O');
    bool grey = false;
    for (int y = 0; y < g.slot.h; ++y)
        for (int x = 0; x < g.slot.w; ++x) {
            uint8_t c = font->get_atlas().coverage(g.slot, x, y);
            // One texel strictly between empty and full is enough, since monochrome rendering
            // gives only 0 and 255.
            grey = grey || (c > 0 && c < 255);
        }
    EXPECT_TRUE(grey);
}

TEST(Font, KerningPullsPairsTogether) {
    LOAD_TEST_FONT(sans, VESSA_TEST_FONT_SANS);
    auto font = Font::create(sans, 16, Font::Antialias::LIGHT);
    int separate = font->get_glyph('A').advance + font->get_glyph('V').advance;
    EXPECT_LT(font->get_kerning('A', 'V'), 0);
    // The pair's kerning enters the width once, between the two letters.
    EXPECT_EQ(font->get_string_width("AV"), separate + font->get_kerning('A', 'V'));
    EXPECT_EQ(font->get_kerning('A', 0x4F60), 0);  // no pair across files
}

TEST(Font, FallbackChainPicksTheFirstFileWithTheCharacter) {
    LOAD_TEST_FONT(mono, VESSA_TEST_FONT_MONO);
    LOAD_TEST_FONT(cjk, VESSA_TEST_FONT_CJK);
    LOAD_TEST_FONT(unifont, VESSA_TEST_FONT_UNIFONT);
    auto font = Font::create(mono, 12);
    const uint32_t ni = 0x4F60;  // 你

    // Without fallbacks the character has no file and draws the main file's box.
    const Font::Glyph& missing = font->get_glyph(ni);
    EXPECT_EQ(missing.source, -1);
    EXPECT_GT(missing.advance, 0);

    // source is the position in the lookup order: 0 for the main file, 1 for the first fallback,
    // -1 when no file has the character.
    struct Case {
        std::vector<std::shared_ptr<FontData>> chain;
        uint32_t cp;
        int source;
    };
    const std::vector<Case> cases = {
        {{cjk, unifont}, ni, 1},
        {{unifont, cjk}, ni, 1},              // unifont covers CJK too: order decides
        {{unifont, cjk}, 0x0416 /* Ж */, 0},  // the main file has Cyrillic
        {{cjk}, 'A', 0},
        {{cjk}, 0x10FFF0, -1},  // private use: nobody has it
    };
    for (const Case& c : cases) {
        font->set_fallbacks(c.chain);
        // ni was already looked up above without fallbacks, so this passes only if a new chain
        // also changes the answer for a character asked for before.
        const Font::Glyph& g = font->get_glyph(c.cp);
        EXPECT_EQ(g.source, c.source) << std::hex << c.cp;
        if (c.source >= 0) {
            EXPECT_GT(ink(*font, g), 0) << std::hex << c.cp;
        }
    }
    font->set_fallbacks({cjk});
    // A CJK character at 12 px is about a full em wide and stays within the line.
    const Font::Glyph& g = font->get_glyph(ni);
    EXPECT_GE(g.advance, 11);
    EXPECT_LE(g.advance, 13);
    EXPECT_LE(g.slot.h, font->get_height() + 1);
}

TEST(Font, BadInputIsRefusedWithAMessage) {
    engine::log::Capture log;
    EXPECT_FALSE(FontData::from_bytes("not a font at all", "fonts/broken.ttf"));
    EXPECT_TRUE(log.contains("fonts/broken.ttf"));
    EXPECT_FALSE(FontData::load_file("no/such/font.ttf"));
    EXPECT_TRUE(log.contains("no/such/font.ttf"));
    EXPECT_FALSE(Font::create(nullptr, 12));
    // The checks above need no font file and run everywhere. The zero size needs real font data,
    // because a null font is refused for its own reason.
    if (std::string(VESSA_TEST_FONT_MONO).empty()) return;
    EXPECT_FALSE(Font::create(FontData::load_file(VESSA_TEST_FONT_MONO), 0));
}

TEST(GlyphAtlas, PacksWithoutOverlapAndOpensPages) {
    // A page is 32 by 32, 1024 texels. The 40 bitmaps, 3 to 7 wide and 4 to 10 high, add up to
    // 1385 texels, so a second page is unavoidable.
    GlyphAtlas atlas(32);
    std::vector<GlyphAtlas::Slot> slots;
    std::vector<uint8_t> bitmap;
    for (int i = 0; i < 40; ++i) {
        int w = 3 + i % 5, h = 4 + i % 7;
        bitmap.assign(size_t(w * h), 0);
        // The values run from 1 to 40, one for each glyph, so a texel overwritten by a neighbour
        // shows up. The buffer is refilled on every turn, so the check below also needs the atlas
        // to hold texels of its own.
        for (int p = 0; p < w * h; ++p) bitmap[size_t(p)] = uint8_t(i + 1);
        slots.push_back(atlas.add(bitmap.data(), w, h, w));
        ASSERT_GE(slots.back().page, 0);
    }
    EXPECT_GT(atlas.pages().size(), 1u);
    // Every texel of a slot holds its own glyph's value: nothing was overwritten.
    for (size_t i = 0; i < slots.size(); ++i) {
        const auto& s = slots[i];
        EXPECT_LE(s.x + s.w, 32);
        EXPECT_LE(s.y + s.h, 32);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) ASSERT_EQ(atlas.coverage(s, x, y), uint8_t(i + 1)) << i;
    }
    // Nothing to store gives the same page -1 as a space does in a font.
    EXPECT_EQ(atlas.add(bitmap.data(), 0, 0, 0).page, -1);
    bitmap.assign(40 * 40, 1);
    EXPECT_EQ(atlas.add(bitmap.data(), 40, 40, 40).page, -1);  // larger than a page
}

}  // namespace
