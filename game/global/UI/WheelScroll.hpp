#pragma once
#include "engine/gui/box_container.hpp"

namespace engine {
class ScrollContainer;
}

namespace game {

// The content column inside a scroll view (scenes use it as the view's child): while visible
// in the tree it scrolls the parent view by 200 px per second of frame time for every wheel
// event (down scrolls down) and for every vertical touch drag (moving up scrolls down). The
// view's offset is whole pixels; the part of a step below a pixel is carried into the next
// step, so that scrolling works at any frame rate. The events it scrolls by are consumed: the
// view would otherwise scroll them a second time by its own rule.
class WheelScroll : public engine::VBoxContainer {
    VCLASS(WheelScroll, engine::VBoxContainer)
public:
    static constexpr double SCROLL_SPEED = 200;
    static constexpr double SCROLL_DEADZONE = 0.02;

    static void bind(engine::ClassBuilder<WheelScroll>& b);
    void _input(const engine::InputEvent& event) override;

    // One step of `pixels` (signed) on the parent view, carrying the fraction.
    void scroll_by(double pixels);
    // The frame time a step uses: the frame's wall time, whatever the game's time scale.
    double frame_time() const;
    double fraction = 0.0;

private:
    engine::ScrollContainer* view() const;
    void consume();
};

}  // namespace game
