#include "game/actors/effects/Outline.hpp"

#include "engine/render/canvas_item.hpp"
#include "engine/render/shader_material.hpp"
#include "engine/scene/timer.hpp"

namespace game {

VREGISTER(Outline)

void Outline::bind(engine::ClassBuilder<Outline>& b) {
    b.field("COLOR", &Outline::COLOR);
    b.method("blink", &Outline::blink);
}

engine::render::CanvasItem* Outline::get_target() const { return target_.get(); }

void Outline::self_ready() {
    engine::Node* owner = get_owner();
    auto* target = dynamic_cast<engine::render::CanvasItem*>(owner);
    if (!target || !target->get_node_or_null(OWNER_SPRITE)) return;
    target_ = target;
    material_ = std::make_shared<engine::render::ShaderMaterial>(SHADER);
    material_->set_shader_param("width", 1.0);
    if (auto* timer = first_child<engine::Timer>(); timer && !timer_connected_) {
        timer->connect("timeout", this, &Outline::on_timeout);
        timer_connected_ = true;
    }
}

void Outline::activate(bool new_state, const engine::Variant&) {
    engine::render::CanvasItem* target = get_target();
    if (!target) return;
    target->set_material(new_state ? material_ : nullptr);
    material_->set_shader_param("outline_color", COLOR);
}

void Outline::blink() {
    engine::render::CanvasItem* target = get_target();
    if (!target) return;
    target->set_material(material_);
    if (auto* timer = first_child<engine::Timer>())
        timer->start();
    else
        report_missing("timer");
}

void Outline::on_timeout() {
    if (engine::render::CanvasItem* target = get_target()) target->set_material(nullptr);
}

}  // namespace game
