/*
 * Builds one flash material at set-up and hands it with the parent to look_, which activate and
 * blink then use to switch the look.
 */
#include "game/actors/effects/FlatColor.hpp"

#include "engine/canvas/canvas_item.hpp"
#include "engine/render/shader_material.hpp"
#include "engine/scene/timer.hpp"

namespace game {

VREGISTER(FlatColor)

void FlatColor::bind(engine::ClassBuilder<FlatColor>& b) {
    b.field("outline", &FlatColor::outline);
    b.field("color", &FlatColor::color);
    b.field("outline_color", &FlatColor::outline_color);
    b.method("blink", &FlatColor::blink);
}

engine::CanvasItem* FlatColor::get_target() const { return look_.target(); }

void FlatColor::self_ready() {
    auto material = std::make_shared<engine::ShaderMaterial>(SHADER);
    // The colours and the width are copied into the material here only; changing the fields later
    // does not alter the flash.
    material->set_shader_param("modulate_color", color);
    material->set_shader_param("width", outline);
    material->set_shader_param("outline_color", outline_color);
    material->set_shader_param("active", true);
    // A parent that is not a canvas item gives a null target.
    look_.set(dynamic_cast<engine::CanvasItem*>(get_parent()), std::move(material));
    look_.watch_timer(*this, first_child<engine::Timer>());
}

void FlatColor::activate(bool new_state, const engine::Variant&) { look_.apply(new_state); }

void FlatColor::blink() {
    if (!look_.blink(first_child<engine::Timer>())) report_missing("timer");
}

}  // namespace game
