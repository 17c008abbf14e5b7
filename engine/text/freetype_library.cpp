#include "engine/text/freetype_library.hpp"

#include "engine/core/log.hpp"

namespace engine {

FT_Library FreetypeLibrary::get() {
    struct Holder {
        FT_Library lib = nullptr;
        Holder() {
            if (FT_Init_FreeType(&lib) != 0) {
                log::error("FreeType could not start: no text can be drawn");
                lib = nullptr;
            }
        }
    };
    // Never shut down: fonts held by caches that die at exit (the resource cache, themes) free
    // their faces after any function-local static made later than them would be gone.
    static Holder* holder = new Holder();
    return holder->lib;
}

}  // namespace engine
