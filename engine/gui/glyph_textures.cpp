#include "engine/gui/glyph_textures.hpp"

#include <unordered_map>
#include <vector>

#include "engine/render/image.hpp"

namespace engine {

namespace {

struct PageTexture {
    std::shared_ptr<Texture> texture;
    uint64_t version = 0;
};

struct FontEntry {
    // Tells a font from a later one made at the same address.
    std::weak_ptr<const Resource> owner;
    std::vector<PageTexture> pages;
};

// Never destroyed: a texture dropped at exit would hand its GPU name to the render module's
// release queue after that queue is gone.
std::unordered_map<const Font*, FontEntry>& entries() {
    static auto* m = new std::unordered_map<const Font*, FontEntry>();
    return *m;
}

Image page_image(const GlyphAtlas::Page& page) {
    std::vector<uint8_t> rgba(size_t(page.size) * size_t(page.size) * 4);
    for (size_t i = 0, n = page.pixels.size(); i < n; ++i) {
        rgba[i * 4 + 0] = 255;
        rgba[i * 4 + 1] = 255;
        rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = page.pixels[i];
    }
    Image img;
    img.create_from_data(page.size, page.size, std::move(rgba));
    return img;
}

}  // namespace

std::shared_ptr<Texture> GlyphTextures::page(const Font& font, int index) {
    const auto& pages = font.get_atlas().pages();
    if (index < 0 || size_t(index) >= pages.size()) return nullptr;
    auto& map = entries();
    auto it = map.find(&font);
    std::weak_ptr<const Resource> self = font.weak_from_this();
    // Fonts are made shared; one that is not (a font on the stack) is known by its address.
    bool same_font =
        it != map.end() && (self.expired() || (!it->second.owner.owner_before(self) &&
                                               !self.owner_before(it->second.owner) && !it->second.owner.expired()));
    if (it == map.end() || !same_font) {
        // Drop fonts that are gone while we are here: the map stays as small as the live fonts.
        for (auto e = map.begin(); e != map.end();) {
            e = e->second.owner.expired() && e->first != &font ? map.erase(e) : std::next(e);
        }
        FontEntry& fresh = map[&font];
        fresh.owner = self;
        fresh.pages.clear();
        it = map.find(&font);
    }
    FontEntry& entry = it->second;
    if (entry.pages.size() < pages.size()) entry.pages.resize(pages.size());
    PageTexture& pt = entry.pages[size_t(index)];
    const GlyphAtlas::Page& page = pages[size_t(index)];
    if (!pt.texture) {
        pt.texture = Texture::create_from_image(page_image(page));
        pt.version = page.version;
    } else if (pt.version != page.version) {
        pt.texture->set_image(page_image(page));
        pt.version = page.version;
    }
    return pt.texture;
}

void GlyphTextures::clear() { entries().clear(); }

}  // namespace engine
