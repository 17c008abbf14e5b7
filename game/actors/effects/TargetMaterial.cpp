/*
 * Puts a material on a target for a short blink. set comes first, watch_timer connects the timeout
 * that takes the material off, and blink puts it on and starts the timer. The target is held by
 * handle and checked before use.
 */
#include "game/actors/effects/TargetMaterial.hpp"

#include "engine/canvas/canvas_item.hpp"
#include "engine/render/shader_material.hpp"
#include "engine/scene/signal_names.hpp"
#include "engine/scene/timer.hpp"

namespace game {

void TargetMaterial::set(engine::CanvasItem* target, std::shared_ptr<engine::ShaderMaterial> material) {
    target_ = target;
    material_ = std::move(material);
}

engine::CanvasItem* TargetMaterial::target() const { return target_.get(); }

void TargetMaterial::apply(bool on) {
    // Switching off clears the material; one the target had before is not restored.
    if (engine::CanvasItem* t = target_.get()) t->set_material(on ? material_ : nullptr);
}

void TargetMaterial::watch_timer(engine::Node& effect, engine::Node* timer) {
    // Only the first timer given is connected.
    if (!timer || timer_connected_) return;
    // Tied to the effect's lifetime, which holds this component.
    timer->connect_fn(engine::scene::signals::TIMEOUT, &effect, [this](const engine::Variant*, int) { apply(false); });
    timer_connected_ = true;
}

bool TargetMaterial::blink(engine::Node* timer) {
    if (!target_.get()) return true;
    apply(true);
    auto* t = dynamic_cast<engine::Timer*>(timer);
    // False means the material is on but no timer will remove it, so the caller has to. A missing
    // target returns true, as nothing needs removing.
    if (!t) return false;
    t->start();
    return true;
}

}  // namespace game
