#pragma once
#include <memory>

#include "engine/render/texture.hpp"
#include "engine/text/font.hpp"

namespace engine {

// The textures that show a font's glyph atlas: one per atlas page, white with the glyph
// coverage as alpha, unfiltered so that glyphs stay pixel-crisp. A page is copied again
// whenever glyphs were added to it since the last copy (the GPU copy follows by itself).
// Entries of fonts that are gone are dropped. Main thread only.
class GlyphTextures {
public:
    // Null for a page the atlas does not have.
    static std::shared_ptr<Texture> page(const Font& font, int page);
    // Forgets every texture (tests start from here).
    static void clear();
};

}  // namespace engine
