/*
 * Exposes a layer's order, placement and visibility as properties, and builds its transform anew
 * from offset, rotation and scale on request, so the setters have nothing to refresh.
 */
#include "engine/canvas/canvas_layer.hpp"

namespace engine {

VREGISTER(CanvasLayer)

void CanvasLayer::bind(ClassBuilder<CanvasLayer>& b) {
    b.property("layer", &CanvasLayer::get_layer, &CanvasLayer::set_layer);
    b.property("offset", &CanvasLayer::get_offset, &CanvasLayer::set_offset);
    b.property("rotation", &CanvasLayer::get_rotation, &CanvasLayer::set_rotation);
    b.property("scale", &CanvasLayer::get_scale, &CanvasLayer::set_scale);
    b.property("visible", &CanvasLayer::is_visible, &CanvasLayer::set_visible);
    b.method("show", &CanvasLayer::show);
    b.method("hide", &CanvasLayer::hide);
}

Transform2D CanvasLayer::get_layer_transform() const { return Transform2D::make(rotation_, offset_, scale_); }

void CanvasLayer::_notification(int what) {
    if (what == NOTIFICATION_ENTER_TREE) walk_.stale = true;
    // The climb starts at the parent and leaves this layer's own cache alone, which is why entry
    // marks that one separately.
    if (what == NOTIFICATION_ENTER_TREE || what == NOTIFICATION_EXIT_TREE) canvas_walk_changed(this);
}

}  // namespace engine
