#pragma once
#include "engine/gui/control.hpp"

namespace game {

// A GUI control of the touch controls that lets pointer input pass through to what lies behind
// it and hides itself while a real gamepad is connected (see is_real_gamepad), checked once in
// the tree and again on every joypad connection change.
class TouchContainer : public engine::Control {
    VCLASS(TouchContainer, engine::Control)
public:
    TouchContainer();
    static void bind(engine::ClassBuilder<TouchContainer>& b);
    void _enter_tree() override;
    void _exit_tree() override;
    void check();

private:
    int listener_ = -1;
};

}  // namespace game
