#pragma once
#include "engine/gui/control.hpp"

namespace game {

// A GUI control of the touch controls that lets pointer input pass through to what lies behind
// it and hides itself while a real gamepad is connected (see is_real_gamepad), checked once in
// the tree and again on every joypad connection change.
class TouchControlsPanel : public engine::Control {
    VCLASS(TouchControlsPanel, engine::Control)
public:
    TouchControlsPanel();
    static void bind(engine::ClassBuilder<TouchControlsPanel>& b);
    void _enter_tree() override;
    void _exit_tree() override;
    void check();

private:
    int listener_ = -1;
};

}  // namespace game
