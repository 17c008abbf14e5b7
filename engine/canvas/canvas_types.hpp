#pragma once

namespace engine {

// Registers CanvasItem, Node2D, YSort and CanvasLayer with the class database. Safe to call
// more than once.
void register_canvas_types();

}  // namespace engine
