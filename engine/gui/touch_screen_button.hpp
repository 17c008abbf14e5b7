#pragma once
#include <memory>
#include <string>

#include "engine/canvas/node2d.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// A button on the touch screen bound to an input action. A finger that touches down on its
// texture presses it; with passby_press a finger that slides onto it presses it too, and
// releases it when it slides off. Lifting the finger releases it.
//
// While pressed the action is held (Input::action_press / action_release), and the press is
// also sent through the input pipeline as an action event, which Input pairs with its release
// as for every injected press. Signals "pressed" and "released". The button reads touches
// before the GUI and leaves them for others: a touch button never hides a touch from the
// controls or the game below it. Mouse clicks do not press it.
class TouchScreenButton : public Node2D {
    VCLASS(TouchScreenButton, Node2D)
public:
    TouchScreenButton();
    ~TouchScreenButton() override;
    static void bind(ClassBuilder<TouchScreenButton>& b);

    using TexturePtr = std::shared_ptr<Texture>;
    const TexturePtr& get_texture() const { return normal_; }
    void set_texture(TexturePtr t);
    const TexturePtr& get_texture_pressed() const { return pressed_tex_; }
    void set_texture_pressed(TexturePtr t);
    const std::string& get_action() const { return action_; }
    // Changing the action while pressed lets go of the old one.
    void set_action(std::string action);
    bool is_passby_press_enabled() const { return passby_; }
    void set_passby_press(bool on) { passby_ = on; }
    bool is_pressed() const { return finger_ >= 0; }
    // The area that takes touches, in local pixels: the texture's rectangle from the origin.
    Rect2 get_touch_rect() const;

    void _input(const InputEvent& event) override;
    void _draw() override;
    void _notification(int what) override;

protected:
    void _visibility_changed() override;

private:
    bool contains(Vector2 view_point) const;
    void press(int finger);
    void release();

    TexturePtr normal_, pressed_tex_;
    std::string action_;
    bool passby_ = false;
    int finger_ = -1;  // the finger holding it, -1 when up
};

}  // namespace engine
