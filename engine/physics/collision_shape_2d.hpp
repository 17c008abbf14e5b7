#pragma once
#include "engine/canvas/node2d.hpp"
#include "engine/physics/shape_2d.hpp"

namespace engine {

// Gives its parent area or body a shape, placed by this node's transform. The resource is
// shared: resize a duplicate when only this instance should change.
class CollisionShape2D : public Node2D {
    VCLASS(CollisionShape2D, Node2D)
public:
    static void bind(ClassBuilder<CollisionShape2D>& b);
    void set_shape(Shape2DPtr shape);
    Shape2DPtr get_shape() const { return shape_; }
    // Disabling from a physics signal handler takes effect once the handlers are done.
    void set_disabled(bool on);
    bool is_disabled() const { return disabled_; }
    void _enter_tree() override;
    void _exit_tree() override;

private:
    void notify_parent();
    Shape2DPtr shape_;
    bool disabled_ = false;
};

}  // namespace engine
