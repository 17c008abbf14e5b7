#pragma once

namespace engine {

// Registers the texture loaders ("png", "jpg", "jpeg") with the resource loader. The engine
// start-up calls it once; calling it again is harmless.
void register_render_formats();

}  // namespace engine
