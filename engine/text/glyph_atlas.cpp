/*
 * Packs glyph bitmaps left to right into shelves on the last page and reads coverage back through
 * the slots it hands out.
 */
#include "engine/text/glyph_atlas.hpp"

#include <algorithm>
#include <cstring>

namespace engine {

GlyphAtlas::Slot GlyphAtlas::add(const uint8_t* pixels, int w, int h, int pitch) {
    Slot slot;
    if (w <= 0 || h <= 0 || w + PADDING > page_size_ || h + PADDING > page_size_) return slot;

    auto fits = [&](Page& p) -> bool {
        // On a 256-pixel page, 23 glyphs 10 wide take 11 each and leave cursor_x at 253. The next
        // would need 264, so it starts a new shelf.
        if (p.cursor_x + w + PADDING > p.size) {
            // Next shelf.
            p.shelf_y += p.shelf_h;
            p.shelf_h = 0;
            p.cursor_x = 0;
        }
        return p.shelf_y + h + PADDING <= p.size;
    };
    // Only the last page is still being filled: earlier ones are full up to their last shelf.
    if (pages_.empty() || !fits(pages_.back())) {
        Page p;
        p.size = page_size_;
        p.pixels.assign(size_t(page_size_) * size_t(page_size_), 0);
        pages_.push_back(std::move(p));
        // This cannot fail on an empty page, because the size check at the top has already refused
        // anything larger.
        fits(pages_.back());
    }
    Page& page = pages_.back();
    slot.page = int(pages_.size()) - 1;
    slot.x = page.cursor_x + PADDING;
    slot.y = page.shelf_y + PADDING;
    slot.w = w;
    slot.h = h;
    for (int row = 0; row < h; ++row) {
        std::memcpy(&page.pixels[size_t(slot.y + row) * size_t(page.size) + size_t(slot.x)],
                    pixels + size_t(row) * size_t(pitch), size_t(w));
    }
    page.cursor_x += w + PADDING;
    page.shelf_h = std::max(page.shelf_h, h + PADDING);
    page.version = ++versions_;
    return slot;
}

uint8_t GlyphAtlas::coverage(const Slot& s, int x, int y) const {
    // The empty slot (page -1) reads as 0 everywhere. The page number itself is not checked
    // against pages_, so slots from before a clear() must not be used.
    if (s.page < 0 || x < 0 || y < 0 || x >= s.w || y >= s.h) return 0;
    const Page& p = pages_[size_t(s.page)];
    return p.pixels[size_t(s.y + y) * size_t(p.size) + size_t(s.x + x)];
}

}  // namespace engine
