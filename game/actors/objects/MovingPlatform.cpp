/*
 * Turns the state of two receivers into a direction for the base platform: 1 outward, -1 back, 0
 * standing. Ticking is off from self_ready until the screen notifier switches it on.
 */
#include "game/actors/objects/MovingPlatform.hpp"

#include "engine/scene/scene_tree.hpp"
#include "game/actors/objects/BeeReceiver.hpp"

namespace game {

VREGISTER(MovingPlatform)

void MovingPlatform::bind(engine::ClassBuilder<MovingPlatform>& b) {
    b.field("has_socket", &MovingPlatform::has_socket);
    b.field("return_delay_counter", &MovingPlatform::return_delay_counter);
    b.method("_on_VisibilityNotifier2D_screen_entered", &MovingPlatform::_on_VisibilityNotifier2D_screen_entered);
}

BeeReceiver* MovingPlatform::Receiver(int i) const {
    return get_node_as<BeeReceiver>(i == 0 ? "Platform/PowerReceiver0" : "Platform/PowerReceiver1");
}

void MovingPlatform::self_ready() {
    set_physics_process(false);
    if (engine::Node* socket = get_node_or_null("Platform/BeeSocket")) {
        if (has_socket) {
            if (auto* item = dynamic_cast<engine::CanvasItem*>(socket)) item->show();
        } else {
            socket->queue_free();
        }
    }
    if (BeeReceiver* r = Receiver(0)) r->set_position(movement_vector);
    if (BeeReceiver* r = Receiver(1)) r->set_position(-movement_vector);
}

void MovingPlatform::_physics_process(double delta) {
    // Kept because _get_direction_mod receives only the distance but needs the step's time to run
    // the return delay down; it must be set before the base step.
    delta_ = delta;
    PLATFORM::_physics_process(delta);
    if (auto* eyes = get_node_as<engine::CanvasItem>("Platform/Eyes")) eyes->set_visible(_direction_mod != 0);
}

// Having both receivers lit refills the delay. One lit receiver neither refills it nor runs it
// down: after 0.4 s of dark and a spell with one lit, 0.6 s remain. Outward travel ends at
// far_limit, which for a length of 12 is 100.
int MovingPlatform::_get_direction_mod(double d) {
    BeeReceiver* r0 = Receiver(0);
    BeeReceiver* r1 = Receiver(1);
    const bool a = r0 && r0->is_active, b = r1 && r1->is_active;
    if (a && b) {
        return_delay_counter = RETURN_DELAY;
        return d < far_limit() ? 1 : 0;
    }
    if (!a && !b && beyond_start()) {
        // The platform stands while the delay runs down, then returns.
        if (return_delay_counter > 0) {
            return_delay_counter -= delta_;
            return 0;
        }
        return -1;
    }
    return 0;
}

}  // namespace game
