/*
 * Shows the container only while no real gamepad is connected; it listens for joypad changes from
 * entering the tree until leaving it, because the listener's callback captures this object.
 */
#include "game/global/UI/TouchContainer.hpp"

#include "game/global/UI/TouchControlsLayer.hpp"

namespace game {

VREGISTER(TouchContainer)

void TouchContainer::bind(engine::ClassBuilder<TouchContainer>& b) { b.method("check", &TouchContainer::check); }

TouchContainer::TouchContainer() {
    set_name("TouchContainer");
    set_mouse_filter(MouseFilter::IGNORE);
}

void TouchContainer::_enter_tree() {
    set_mouse_filter(MouseFilter::IGNORE);
    listen_to_joypads(listener_, [this] { check(); });
    check();
}

void TouchContainer::_exit_tree() { stop_listening_to_joypads(listener_); }

void TouchContainer::check() { set_visible(!real_gamepad_connected()); }

}  // namespace game
