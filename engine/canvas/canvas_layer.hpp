#pragma once
#include "engine/canvas/canvas_server.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// A canvas of its own, drawn in view pixels and untouched by the camera. Layers draw in
// ascending `layer` order (the game world is layer 0); equal layers keep tree order.
// Its visibility is its own: it does not follow a hidden parent.
class CanvasLayer : public Node {
    VCLASS(CanvasLayer, Node)
public:
    static void bind(ClassBuilder<CanvasLayer>& b);

    void set_layer(int layer) { layer_ = layer; }
    int get_layer() const { return layer_; }
    void set_offset(Vector2 o) { offset_ = o; }
    Vector2 get_offset() const { return offset_; }
    void set_rotation(double r) { rotation_ = r; }
    double get_rotation() const { return rotation_; }
    void set_scale(Vector2 s) { scale_ = s; }
    Vector2 get_scale() const { return scale_; }
    void set_visible(bool v) { visible_ = v; }
    bool is_visible() const { return visible_; }
    void show() { visible_ = true; }
    void hide() { visible_ = false; }

    // Canvas coordinates of this layer's items to view pixels.
    virtual Transform2D get_layer_transform() const;

    // The renderer's record of which children its walk visits.
    CanvasWalkCache& canvas_walk() { return walk_; }
    void _notification(int what) override;

private:
    int layer_ = 1;
    Vector2 offset_;
    double rotation_ = 0;
    Vector2 scale_{1, 1};
    bool visible_ = true;
    CanvasWalkCache walk_;
};

}  // namespace engine
