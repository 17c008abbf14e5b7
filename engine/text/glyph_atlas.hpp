#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// Glyph bitmaps packed into square pages of 8-bit coverage (0 = empty, 255 = full), on the CPU.
// The renderer uploads a page as a texture and uploads it again when its version changes.
// Rows of glyphs are packed in shelves; a glyph that fits no page opens a new one.
class GlyphAtlas {
public:
    struct Page {
        int size = 0;
        std::vector<uint8_t> pixels;  // size * size, row-major
        // Changes with every glyph added, and never repeats within one atlas, not even after
        // clear(): a renderer that keeps a copy of a page knows from it alone whether the copy
        // is current.
        uint64_t version = 0;
        // Shelf packing state.
        int shelf_y = 0, shelf_h = 0, cursor_x = 0;
    };
    struct Slot {
        int page = -1;
        int x = 0, y = 0, w = 0, h = 0;
    };

    explicit GlyphAtlas(int page_size = 256) : page_size_(page_size) {}

    // Copies a w x h bitmap (row stride `pitch` bytes) into the atlas. An empty bitmap gets an
    // empty slot (page -1). A bitmap larger than a page is refused (page -1 as well).
    Slot add(const uint8_t* pixels, int w, int h, int pitch);

    const std::vector<Page>& pages() const { return pages_; }
    int page_size() const { return page_size_; }
    uint8_t coverage(const Slot& s, int x, int y) const;
    void clear() { pages_.clear(); }

private:
    static constexpr int PADDING = 1;  // empty texels between glyphs so that filtering never bleeds
    int page_size_;
    std::vector<Page> pages_;
    uint64_t versions_ = 0;
};

}  // namespace engine
