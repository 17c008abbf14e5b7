#pragma once

namespace engine {

// Registers the render module's node classes and scene-file resource kinds. Idempotent; the
// engine start-up calls it together with register_render_formats().
void register_render_types();

}  // namespace engine
