/*
 * Turns text into pixels using a constant table of row masks. Each character goes through a lookup
 * that falls back to '?', so no character is skipped and its x position depends only on its index
 * in the text. Nothing is kept between calls.
 */
#include "tools/assetgen/bitmap_font.hpp"

#include <cstdint>

namespace assetgen {

namespace {

// Rows top to bottom; bit 4 is the left column, bit 1 the right one.
struct Glyph {
    char c;
    uint8_t rows[5];
};

constexpr Glyph GLYPHS[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}},  {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}},  {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}},  {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}},  {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}},  {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}},  {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}},  {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}},  {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}}, {'8', {7, 5, 7, 5, 7}},  {'9', {7, 5, 7, 1, 6}},
    {'-', {0, 0, 7, 0, 0}}, {'_', {0, 0, 0, 0, 7}}, {'.', {0, 0, 0, 0, 2}},  {'/', {1, 1, 2, 4, 4}},
    {'+', {0, 2, 7, 2, 0}}, {'?', {6, 1, 2, 0, 2}}, {'!', {2, 2, 2, 0, 2}},  {'<', {1, 2, 4, 2, 1}},
    {'>', {4, 2, 1, 2, 4}}, {'^', {2, 5, 0, 0, 0}}, {'\'', {2, 2, 0, 0, 0}}, {'=', {0, 7, 0, 7, 0}},
    {'[', {6, 4, 4, 4, 6}}, {']', {3, 1, 1, 1, 3}}, {',', {0, 0, 0, 2, 4}},  {';', {0, 2, 0, 2, 4}},
    {':', {0, 2, 0, 2, 0}}, {'`', {4, 2, 0, 0, 0}}, {'\\', {4, 4, 2, 1, 1}}, {'*', {5, 2, 7, 2, 5}},
    {' ', {0, 0, 0, 0, 0}},
};

// Searches the table from the front and returns a reference into it, so nothing is copied.
const Glyph& glyph_for(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const Glyph& g : GLYPHS)
        if (g.c == c) return g;
    // The return after this loop is reached only if '?' is taken out of the table.
    for (const Glyph& g : GLYPHS)
        if (g.c == '?') return g;
    return GLYPHS[0];
}

// 4 >> col gives 4, 2, 1 from left to right, so a row value of 6 sets columns 0 and 1. Clear bits
// leave the image as it was.
void draw_glyph(Image& img, int x, int y, const Glyph& g, Rgba color) {
    for (int row = 0; row < BitmapFont::GLYPH_H; ++row)
        for (int col = 0; col < BitmapFont::GLYPH_W; ++col)
            if (g.rows[row] & (4 >> col)) img.set(x + col, y + row, color);
}

}  // namespace

void BitmapFont::draw(Image& img, int x, int y, std::string_view text, Rgba color, bool shadow) {
    // The shadow goes first because it overlaps the glyph's own pixels. It reaches one pixel past
    // text_width and GLYPH_H, into the gap before the next glyph.
    if (shadow) {
        Rgba dark{16, 12, 20, 255};
        for (size_t i = 0; i < text.size(); ++i)
            draw_glyph(img, x + int(i) * ADVANCE + 1, y + 1, glyph_for(text[i]), dark);
    }
    for (size_t i = 0; i < text.size(); ++i) draw_glyph(img, x + int(i) * ADVANCE, y, glyph_for(text[i]), color);
}

std::string BitmapFont::fit(std::string_view text, int max_width) {
    // n characters take 4n - 1 pixels, as the last one needs no gap: a width of 11 fits 3, a width
    // of 10 only 2. The shadow's extra pixel is not counted, and substr shortens the count for
    // shorter text.
    int n = max_width < GLYPH_W ? 0 : (max_width + 1) / ADVANCE;
    return std::string(text.substr(0, size_t(std::max(0, n))));
}

}  // namespace assetgen
