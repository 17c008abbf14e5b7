#pragma once
#include "engine/gui/button_group.hpp"
#include "engine/gui/control.hpp"

namespace engine {

// What every button shares: the press by mouse, touch or "ui_accept" while focused, with
// `pressed` emitted on the release as players expect (a mouse release outside the button
// cancels), `button_down` and `button_up` around it, and the toggle state.
//
// Mouse and keyboard may hold the same button at once: it counts as held until the last of them
// lets go, and only that last release presses it. `set_pressed` from code changes the toggle
// state and emits `toggled` exactly as a click does, without `pressed`.
class BaseButton : public Control {
    VCLASS(BaseButton, Control)
public:
    enum class DrawMode { NORMAL, PRESSED, HOVER, DISABLED, HOVER_PRESSED };

    BaseButton();
    ~BaseButton() override;
    static void bind(ClassBuilder<BaseButton>& b);

    void _gui_input(const InputEvent& event) override;
    bool can_take_focus() const override;

    bool is_disabled() const { return disabled_; }
    // A disabled button drops a press in progress and the focus.
    void set_disabled(bool on);
    bool is_toggle_mode() const { return toggle_mode_; }
    void set_toggle_mode(bool on) { toggle_mode_ = on; }
    // The toggle state in toggle mode, else whether the button is held down right now.
    bool is_pressed() const;
    void set_pressed(bool on);
    bool is_hovered() const { return hovered_; }
    DrawMode get_draw_mode() const;
    // Joins a group of toggle buttons (null leaves it); the button switches to toggle mode.
    const std::shared_ptr<ButtonGroup>& get_button_group() const { return group_; }
    void set_button_group(std::shared_ptr<ButtonGroup> group);

protected:
    // After the toggle state changed and before `pressed` is emitted.
    virtual void _pressed() {}
    virtual void _toggled(bool) {}

private:
    enum Source { MOUSE = 1, ACCEPT = 2, TOUCH = 4 };
    void press_begin(int source);
    void press_end(int source, bool activate);
    void activate();

    bool disabled_ = false;
    bool toggle_mode_ = false;
    bool pressed_ = false;  // toggle state
    int held_ = 0;          // Source bits holding the button down
    bool hovered_ = false;
    std::shared_ptr<ButtonGroup> group_;
};

}  // namespace engine
