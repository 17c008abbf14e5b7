#include "game/global/UI/TouchContainer.hpp"

#include "engine/input/input.hpp"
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
    if (listener_ < 0) listener_ = engine::Input::get().add_joy_connection_listener([this](int, bool) { check(); });
    check();
}

void TouchContainer::_exit_tree() {
    if (listener_ >= 0) engine::Input::get().remove_joy_connection_listener(listener_);
    listener_ = -1;
}

void TouchContainer::check() { set_visible(!real_gamepad_connected()); }

}  // namespace game
