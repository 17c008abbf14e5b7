#pragma once
#include "engine/canvas/canvas_layer.hpp"
#include "engine/canvas/node2d.hpp"

namespace engine {

// A layer behind the world (layer -100) whose ParallaxLayer children follow the camera,
// each at its own rate.
class ParallaxBackground : public CanvasLayer {
    VCLASS(ParallaxBackground, CanvasLayer)
public:
    ParallaxBackground();
    static void bind(ClassBuilder<ParallaxBackground>& b);

    void set_scroll_base_offset(Vector2 o) { base_offset_ = o; }
    Vector2 get_scroll_base_offset() const { return base_offset_; }
    // Added to every layer's shift, for scrolling by code.
    void set_scroll_offset(Vector2 o) { scroll_offset_ = o; }
    Vector2 get_scroll_offset() const { return scroll_offset_; }

    // The camera's transform, plus the layer's own offset.
    Transform2D get_layer_transform() const override;

private:
    Vector2 base_offset_;
    Vector2 scroll_offset_;
};

// A child of a ParallaxBackground that moves at `motion_scale` times the camera's motion:
// 1 moves with the world, 0 stays on the screen, 0.25 drifts at a quarter. `motion_offset`
// shifts the layer in world pixels (set by code, e.g. a room position times the motion
// scale so a room's background lines up when the camera reaches it).
class ParallaxLayer : public Node2D {
    VCLASS(ParallaxLayer, Node2D)
public:
    static void bind(ClassBuilder<ParallaxLayer>& b);

    void set_motion_scale(Vector2 s) { motion_scale_ = s; }
    Vector2 get_motion_scale() const { return motion_scale_; }
    void set_motion_offset(Vector2 o) { motion_offset_ = o; }
    Vector2 get_motion_offset() const { return motion_offset_; }

    // The node's own transform shifted by the parallax for the current camera.
    Transform2D get_transform() const override;
    // The shift alone, in world pixels.
    Vector2 get_parallax_shift() const;

private:
    Vector2 motion_scale_{1, 1};
    Vector2 motion_offset_;
};

}  // namespace engine
