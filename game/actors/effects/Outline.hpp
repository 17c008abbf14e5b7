#pragma once
#include <memory>

#include "game/actors/effects/EFFECT.hpp"
#include "game/actors/effects/TargetMaterial.hpp"

namespace engine {
class CanvasItem;
}
namespace engine {
class ShaderMaterial;
}  // namespace engine

namespace game {

// The highlight outline around an object. Its target is its owner (the root of the scene the
// effect was placed in), and only when that owner has a child named "Sprite"; the owner
// lets its sprite use the parent's material while highlighted. Target and material are set
// up in self_ready, so an autoplayed Outline shows nothing until activate(true) is called
// again. Emits no effect_finished.
class Outline : public EFFECT {
    VCLASS(Outline, EFFECT)
public:
    static constexpr const char* SHADER = "outline";
    static constexpr const char* OWNER_SPRITE = "Sprite";
    static void bind(engine::ClassBuilder<Outline>& b);

    // The outline colour, applied at each activation: a change after set-up shows from the
    // next activate(true) on.
    engine::Color COLOR{0.2f, 0.9f, 1.0f, 1};

    void self_ready() override;
    // The target's material becomes the outline (true) or none (false).
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;
    // Puts the outline on the target until the effect's timer child runs out.
    void blink();

    engine::CanvasItem* get_target() const;
    const std::shared_ptr<engine::ShaderMaterial>& get_outline_material() const { return look_.material(); }

private:
    TargetMaterial look_;
};

}  // namespace game
