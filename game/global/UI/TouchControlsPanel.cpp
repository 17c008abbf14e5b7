#include "game/global/UI/TouchControlsPanel.hpp"

#include "engine/input/input.hpp"
#include "game/global/UI/TouchControlsLayer.hpp"

namespace game {

VREGISTER(TouchControlsPanel)

void TouchControlsPanel::bind(engine::ClassBuilder<TouchControlsPanel>& b) { b.method("check", &TouchControlsPanel::check); }

TouchControlsPanel::TouchControlsPanel() {
    set_name("TouchControlsPanel");
    set_mouse_filter(MouseFilter::IGNORE);
}

void TouchControlsPanel::_enter_tree() {
    set_mouse_filter(MouseFilter::IGNORE);
    if (listener_ < 0) listener_ = engine::Input::get().add_joy_connection_listener([this](int, bool) { check(); });
    check();
}

void TouchControlsPanel::_exit_tree() {
    if (listener_ >= 0) engine::Input::get().remove_joy_connection_listener(listener_);
    listener_ = -1;
}

void TouchControlsPanel::check() { set_visible(!real_gamepad_connected()); }

}  // namespace game
