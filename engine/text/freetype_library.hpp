#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine {

// The process-wide FreeType library handle, made on first use. Fonts are used from the main
// thread only, so one handle serves them all.
class FreetypeLibrary {
public:
    static FT_Library get();
};

}  // namespace engine
