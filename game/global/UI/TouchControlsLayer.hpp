#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/canvas/canvas_layer.hpp"

namespace game {

// The on-screen touch controls are shown unless a real gamepad is connected. A joypad counts as
// a real gamepad when its reported name, in lower case, holds one of the gamepad words ("xbox",
// "playstation", "controller", "gamepad") and none of the phantom-device words ("virtual",
// "mouse", "accelerometer"); virtual drivers and phones' sensors report themselves as pads.
bool is_real_gamepad(std::string_view joypad_name);
// Whether any connected joypad, in the order the system lists them, is a real gamepad.
bool real_gamepad_connected();
// The touch controls' watch on the joypads: `on_change` is called on every connection change
// from now on, unless `listener` (the id kept, -1 for none) already listens.
void listen_to_joypads(int& listener, std::function<void()> on_change);
// Ends the watch of `listener`, if any; it is -1 afterwards.
void stop_listening_to_joypads(int& listener);

// The layer of the world's touch buttons: shows or hides each child that is a GUI control or a
// touch-screen button (other children, such as the mouse pointer, keep their visibility), once
// in the tree and again on every joypad connection change.
class TouchControlsLayer : public engine::CanvasLayer {
    VCLASS(TouchControlsLayer, engine::CanvasLayer)
public:
    TouchControlsLayer();
    static void bind(engine::ClassBuilder<TouchControlsLayer>& b);
    void _enter_tree() override;
    void _exit_tree() override;
    void check();

private:
    int listener_ = -1;
};

}  // namespace game
