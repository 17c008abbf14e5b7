#include "game/actors/effects/FlatColor.hpp"

#include "engine/render/canvas_item.hpp"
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

engine::render::CanvasItem* FlatColor::get_target() const { return target_.get(); }

void FlatColor::self_ready() {
    target_ = dynamic_cast<engine::render::CanvasItem*>(get_parent());
    material_ = std::make_shared<engine::render::ShaderMaterial>(SHADER);
    material_->set_shader_param("modulate_color", color);
    material_->set_shader_param("width", outline);
    material_->set_shader_param("outline_color", outline_color);
    material_->set_shader_param("active", true);
    if (auto* timer = first_child<engine::Timer>(); timer && !timer_connected_) {
        timer->connect("timeout", this, &FlatColor::on_timeout);
        timer_connected_ = true;
    }
}

void FlatColor::activate(bool new_state, const engine::Variant&) {
    engine::render::CanvasItem* target = get_target();
    if (!target) return;
    target->set_material(new_state ? material_ : nullptr);
}

void FlatColor::blink() {
    engine::render::CanvasItem* target = get_target();
    if (!target) return;
    target->set_material(material_);
    if (auto* timer = first_child<engine::Timer>())
        timer->start();
    else
        report_missing("timer");
}

void FlatColor::on_timeout() {
    if (engine::render::CanvasItem* target = get_target()) target->set_material(nullptr);
}

}  // namespace game
