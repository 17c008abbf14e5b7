#pragma once
#include <functional>

#include "engine/core/rect2.hpp"

namespace engine {

// The world rectangle the player sees, for visibility notifiers. By default the canvas
// server's (the current camera's view once the renderer is linked in); tests and headless
// tools may put their own.
void set_view_rect_provider(std::function<Rect2()> provider);
Rect2 get_view_rect();

}  // namespace engine
