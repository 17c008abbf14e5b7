/*
 * Lets layers drift at their own share of the camera's motion. The background puts the camera
 * transform into its layer transform, and a child layer then shifts its own origin to cancel part
 * of that motion.
 */
#include "engine/render/parallax_layer.hpp"

#include "engine/render/render_server.hpp"

namespace engine {

VREGISTER(ParallaxLayer)
VREGISTER(ParallaxBackground)

ParallaxBackground::ParallaxBackground() { set_layer(-100); }

void ParallaxBackground::bind(ClassBuilder<ParallaxBackground>& b) {
    b.property("scroll_base_offset", &ParallaxBackground::get_scroll_base_offset,
               &ParallaxBackground::set_scroll_base_offset);
    b.property("scroll_offset", &ParallaxBackground::get_scroll_offset, &ParallaxBackground::set_scroll_offset);
}

Transform2D ParallaxBackground::get_layer_transform() const {
    return CanvasLayer::get_layer_transform() * RenderServer::get_canvas_transform();
}

void ParallaxLayer::bind(ClassBuilder<ParallaxLayer>& b) {
    b.property("motion_scale", &ParallaxLayer::get_motion_scale, &ParallaxLayer::set_motion_scale);
    b.property("motion_offset", &ParallaxLayer::get_motion_offset, &ParallaxLayer::set_motion_offset);
}

Vector2 ParallaxLayer::get_parallax_shift() const {
    auto* bg = dynamic_cast<ParallaxBackground*>(get_parent());
    // Without a ParallaxBackground as direct parent the camera plays no part.
    if (!bg) return motion_offset_;
    // The background is drawn through the camera; shifting by (1 - scale) of the camera's
    // travel leaves `motion_scale` of it on screen.
    Vector2 view_origin = RenderServer::get_canvas_transform().xform_inv(Vector2{});
    // With motion_scale 0.25 and the view origin at world x = 400, the camera part is 400 * 0.75 =
    // 300. The camera then moves the layer by -400, so it ends 100 pixels left.
    return view_origin * (Vector2{1, 1} - motion_scale_) + motion_offset_ + bg->get_scroll_base_offset() +
           bg->get_scroll_offset();
}

Transform2D ParallaxLayer::get_transform() const {
    Transform2D t = Node2D::get_transform();
    t.origin += get_parallax_shift();
    return t;
}

}  // namespace engine
