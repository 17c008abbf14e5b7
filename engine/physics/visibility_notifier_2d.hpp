#pragma once
#include "engine/canvas/node2d.hpp"

namespace engine {

// Tells when its rectangle (local coordinates) comes into and leaves the view: signals
// screen_entered and screen_exited, checked once per frame. Touching edges do not count.
class VisibilityNotifier2D : public Node2D {
    VCLASS(VisibilityNotifier2D, Node2D)
public:
    static void bind(ClassBuilder<VisibilityNotifier2D>& b);
    void set_rect(Rect2 r) { rect_ = r; }
    Rect2 get_rect() const { return rect_; }
    bool is_on_screen() const { return on_screen_; }
    // Checks now; the frame callback calls it.
    void update_visibility();
    void _process(double delta) override;
    void _exit_tree() override;

private:
    Rect2 rect_{-10, -10, 20, 20};
    bool on_screen_ = false;
};

}  // namespace engine
