#pragma once
#include "engine/gui/gui_painter.hpp"
#include "engine/gui/range.hpp"

namespace engine {

// A horizontal or vertical slider. While it has the focus, "ui_left"/"ui_right" (horizontal)
// or "ui_down"/"ui_up" (vertical) step the value by `step` and are used up, so they do not
// move the focus; a click or a drag puts the value under the pointer.
class Slider : public Range {
    VCLASS(Slider, Range)
public:
    enum class Orientation { HORIZONTAL, VERTICAL };
    explicit Slider(Orientation o = Orientation::HORIZONTAL);
    static void bind(ClassBuilder<Slider>& b);

    Orientation get_orientation() const { return orientation_; }
    bool is_editable() const { return editable_; }
    void set_editable(bool on) {
        editable_ = on;
        update();
    }
    bool is_scrollable() const { return scrollable_; }
    void set_scrollable(bool on) { scrollable_ = on; }

    void _gui_input(const InputEvent& event) override;
    Vector2 _get_minimum_size() const override;
    // The "slider" track across the control, "grabber_area" filled up to the value, and the
    // "grabber" icon ("grabber_highlight" while focused) at the value.
    void _draw() override;

private:
    void set_from_pointer(Vector2 local);
    // The step used by keys and the wheel: `step`, or a sixteenth of the range without one.
    double key_step() const;
    Orientation orientation_;
    bool editable_ = true;
    bool scrollable_ = true;
    bool dragging_ = false;
};

class HSlider : public Slider {
    VCLASS(HSlider, Slider)
public:
    HSlider() : Slider(Orientation::HORIZONTAL) { set_name("HSlider"); }
};

class VSlider : public Slider {
    VCLASS(VSlider, Slider)
public:
    VSlider() : Slider(Orientation::VERTICAL) { set_name("VSlider"); }
};

}  // namespace engine
