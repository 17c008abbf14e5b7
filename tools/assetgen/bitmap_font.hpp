#pragma once
#include <string>
#include <string_view>

#include "tools/assetgen/image.hpp"

namespace assetgen {

// A 3 x 5 pixel font for labels on placeholder art: upper-case letters, digits and a little
// punctuation; lower-case letters draw as upper case, anything else as '?'. Each glyph
// advances 4 pixels.
class BitmapFont {
public:
    static constexpr int GLYPH_W = 3;
    static constexpr int GLYPH_H = 5;
    static constexpr int ADVANCE = 4;

    static int text_width(std::string_view text) { return text.empty() ? 0 : int(text.size()) * ADVANCE - 1; }
    // Draws `text` with its top-left at (x, y); with `shadow`, a dark copy one pixel down and
    // right first, so the label reads on any colour.
    static void draw(Image& img, int x, int y, std::string_view text, Rgba color, bool shadow = true);
    // As many characters as fit in `max_width` pixels.
    static std::string fit(std::string_view text, int max_width);
};

}  // namespace assetgen
