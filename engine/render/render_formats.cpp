#include "engine/render/render_formats.hpp"

#include "engine/core/resource_loader.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"

namespace engine {

void register_render_formats() {
    // Decoding runs on whichever thread loads; the GPU copy is made later on the main thread.
    ResourceLoader::add_format_loader({"png", "jpg", "jpeg"},
                                      [](const std::string&, const std::string& file, Error& err) -> ResourcePtr {
                                          Image img;
                                          err = img.load(file);
                                          if (err != Error::OK) return nullptr;
                                          return Texture::create_from_image(std::move(img));
                                      });
}

}  // namespace engine
