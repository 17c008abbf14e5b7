#pragma once
#include <string>

#include "engine/gui/control.hpp"
#include "engine/scene/object.hpp"

namespace engine {
class RichTextLabel;
class ScrollBar;
}  // namespace engine

namespace game {

// The full-screen reader for longer texts (the UI's "TextOverlay/TextOverlay", reached as
// UI.TextOverlay). activate(text, caller, type) opens it; it scrolls by "ui_up"/"ui_down", the
// left stick, the wheel and touch drags, closes on a released "ui_cancel", "menu" or "map" or
// its Exit button, gives the focus back to a calling button or box and emits `closed`. It is
// visible exactly while open. Type FEEDBACK shows the feedback form instead of the text.
//
// While open it hears input ahead of every screen (it is raised above them), in this order:
// its closing releases are consumed; a "backpack" release is consumed; wheel events and touch
// drags scroll and pass on; of the keys only Escape is consumed; mouse buttons pass on to the
// controls (the overlay covers the screen below, so they reach only its own Exit button);
// every other event but mouse motion (pad buttons and sticks, touches) is consumed.
class TEXT_OVERLAY : public engine::Control {
    VCLASS(TEXT_OVERLAY, engine::Control)
public:
    enum Type { REGULAR = 0, ITEM = 1, FEEDBACK = 2 };
    static constexpr double SCROLL_SPEED = 200;
    static constexpr const char* CLOSED = "closed";

    static void bind(engine::ClassBuilder<TEXT_OVERLAY>& b);
    void _ready() override;
    void _input(const engine::InputEvent& event) override;
    void _process(double delta) override;

    void activate(const std::string& text, engine::Node* caller = nullptr, int type = REGULAR);
    void deactivate();
    bool is_open() const { return open_; }

    engine::RichTextLabel* text_label() const;
    engine::ScrollBar* scroll() const;

private:
    void refresh_exit();
    void scroll_step(double pixels);
    double unscaled_frame_time() const;
    engine::Handle<engine::Node> caller_;
    bool open_ = false;
    double exact_scroll_ = 0;
};

}  // namespace game
