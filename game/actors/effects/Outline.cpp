/*
 * Prepares an outline material for the owner at set-up and lets activate and blink switch it
 * through look_.
 */
#include "game/actors/effects/Outline.hpp"

#include "engine/canvas/canvas_item.hpp"
#include "engine/render/shader_material.hpp"
#include "engine/scene/timer.hpp"

namespace game {

VREGISTER(Outline)

void Outline::bind(engine::ClassBuilder<Outline>& b) {
    b.field("COLOR", &Outline::COLOR);
    b.method("blink", &Outline::blink);
}

engine::CanvasItem* Outline::get_target() const { return look_.target(); }

void Outline::self_ready() {
    auto* target = dynamic_cast<engine::CanvasItem*>(get_owner());
    // Leaving here keeps both target and material unset, which activate checks for.
    if (!target || !target->get_node_or_null(OWNER_SPRITE)) return;
    auto material = std::make_shared<engine::ShaderMaterial>(SHADER);
    material->set_shader_param("width", 1.0);
    look_.set(target, std::move(material));
    look_.watch_timer(*this, first_child<engine::Timer>());
}

void Outline::activate(bool new_state, const engine::Variant&) {
    // Target and material are set together, so this check also guards the use of the material
    // below, for instance when autoplay calls before self_ready.
    if (!look_.target()) return;
    look_.apply(new_state);
    look_.material()->set_shader_param("outline_color", COLOR);
}

void Outline::blink() {
    if (!look_.blink(first_child<engine::Timer>())) report_missing("timer");
}

}  // namespace game
