/*
 * Registers two layer classes with their bound properties and computes the transform that places a
 * layer's content in the view. CanvasLayer builds it from its own rotation, offset and scale
 * alone, while ParallaxBackground puts the canvas transform underneath.
 */
#include "engine/render/canvas_layer.hpp"

#include "engine/render/render_server.hpp"

namespace engine::render {

VREGISTER(CanvasLayer)
VREGISTER(ParallaxBackground)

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

// Layers are drawn in ascending order and the world is layer 0, so -100 starts out behind it.
ParallaxBackground::ParallaxBackground() { set_layer(-100); }

void ParallaxBackground::bind(ClassBuilder<ParallaxBackground>& b) {
    b.property("scroll_base_offset", &ParallaxBackground::get_scroll_base_offset, &ParallaxBackground::set_scroll_base_offset);
    b.property("scroll_offset", &ParallaxBackground::get_scroll_offset, &ParallaxBackground::set_scroll_offset);
}

Transform2D ParallaxBackground::get_layer_transform() const {
    // The canvas transform applies first, then the layer's own, so this layer moves with the view.
    return CanvasLayer::get_layer_transform() * RenderServer::get_canvas_transform();
}

}  // namespace engine::render
