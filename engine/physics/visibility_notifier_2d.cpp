/*
 * Compares the node's rectangle with the view each frame and signals only when the answer changes.
 * The last answer starts as false, so a node that enters the tree already in view emits
 * screen_entered at its first check.
 */
#include "engine/physics/visibility_notifier_2d.hpp"

#include "engine/physics/signal_names.hpp"
#include "engine/physics/view_rect.hpp"

namespace engine {

VREGISTER(VisibilityNotifier2D)

void VisibilityNotifier2D::bind(ClassBuilder<VisibilityNotifier2D>& b) {
    b.property("rect", &VisibilityNotifier2D::get_rect, &VisibilityNotifier2D::set_rect);
    b.method("is_on_screen", &VisibilityNotifier2D::is_on_screen);
    b.signal(physics::signals::SCREEN_ENTERED);
    b.signal(physics::signals::SCREEN_EXITED);
}

void VisibilityNotifier2D::_process(double) { update_visibility(); }

void VisibilityNotifier2D::update_visibility() {
    if (!is_inside_tree()) return;
    bool now = get_global_transform().xform(rect_).intersects(get_view_rect());
    if (now == on_screen_) return;
    // Stored before the signal goes out, so a handler that asks is_on_screen() gets the new state.
    on_screen_ = now;
    emit_signal(now ? physics::signals::SCREEN_ENTERED : physics::signals::SCREEN_EXITED);
}

// Emits no screen_exited. A node that comes back into the tree in view emits screen_entered again.
void VisibilityNotifier2D::_exit_tree() { on_screen_ = false; }

}  // namespace engine
