/*
 * Requests the static class info of four canvas classes, with Node2D and YSort after their bases.
 */
#include "engine/canvas/canvas_types.hpp"

#include "engine/canvas/canvas_layer.hpp"
#include "engine/canvas/node2d.hpp"

namespace engine {

void register_canvas_types() {
    CanvasItem::static_class_info();
    Node2D::static_class_info();
    YSort::static_class_info();
    CanvasLayer::static_class_info();
}

}  // namespace engine
