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
        ~Holder() {
            if (lib) FT_Done_FreeType(lib);
        }
    };
    static Holder holder;
    return holder.lib;
}

}  // namespace engine
