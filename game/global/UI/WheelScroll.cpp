#include "game/global/UI/WheelScroll.hpp"

#include <cmath>

#include "engine/gui/scroll_container.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"

namespace game {

VREGISTER(WheelScroll)

void WheelScroll::bind(engine::ClassBuilder<WheelScroll>& b) { b.method("scroll_by", &WheelScroll::scroll_by); }

engine::ScrollContainer* WheelScroll::view() const { return dynamic_cast<engine::ScrollContainer*>(get_parent()); }

// Unscaled: scrolling keeps its speed through a slow motion of the game.
double WheelScroll::frame_time() const {
    const engine::Engine* e = engine::Engine::try_get();
    return e ? e->get_real_delta() : get_process_delta_time();
}

void WheelScroll::scroll_by(double pixels) {
    engine::ScrollContainer* v = view();
    if (!v) return;
    const double total = pixels + fraction;
    const double whole = std::trunc(total);
    fraction = total - whole;
    if (whole != 0) v->set_v_scroll(v->get_v_scroll() + int(whole));
}

void WheelScroll::consume() {
    // The view scrolls wheel and drag events by itself too; this step replaces its own.
    if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

void WheelScroll::_input(const engine::InputEvent& event) {
    if (!is_visible_in_tree()) return;
    const double step = SCROLL_SPEED * frame_time();
    if (const auto* mb = event.as<engine::InputEventMouseButton>()) {
        // Press and release alike: one wheel notch arrives as both.
        if (mb->button_index == engine::MouseButton::WHEEL_DOWN) scroll_by(step);
        else if (mb->button_index == engine::MouseButton::WHEEL_UP) scroll_by(-step);
        else return;
        consume();
        return;
    }
    if (const auto* drag = event.as<engine::InputEventScreenDrag>()) {
        if (std::abs(drag->relative.x) >= SCROLL_DEADZONE) return;
        if (drag->relative.y < 0) scroll_by(step);
        else if (drag->relative.y > 0) scroll_by(-step);
        consume();
    }
}

}  // namespace game
