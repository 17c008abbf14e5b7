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

// The hit flash: its parent is filled with a flat colour and outlined. The target (the parent
// canvas item) and the effect's own flat-colour material are set up in self_ready, so an
// autoplayed FlatColor shows nothing until activate(true) is called again. The parent's
// sprite must draw with its parent's material for the flash to show. Emits no effect_finished.
class FlatColor : public EFFECT {
    VCLASS(FlatColor, EFFECT)
public:
    // The built-in canvas shader the material uses.
    static constexpr const char* SHADER = "flat_color";
    static void bind(engine::ClassBuilder<FlatColor>& b);

    double outline = 1;
    engine::Color color{0.86f, 0.0f, 0.38f, 1};
    engine::Color outline_color{1, 1, 1, 1};

    void self_ready() override;
    // The target's material becomes the effect's own (true) or none (false), for good.
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;
    // Puts the material on the target until the effect's timer child runs out (the flash
    // length is the timer's, scene data).
    void blink();

    engine::CanvasItem* get_target() const;
    const std::shared_ptr<engine::ShaderMaterial>& get_flash_material() const { return look_.material(); }

private:
    TargetMaterial look_;
};

}  // namespace game
