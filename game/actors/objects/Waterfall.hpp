#pragma once
#include "engine/render/sprite.hpp"

namespace game {

// A waterfall (in group "environment"): a sprite drawn with the water shader and a particle
// emitter as wide as it is. It fades away while the player is inside.
class Waterfall : public engine::Sprite {
    VCLASS(Waterfall, engine::Sprite)
public:
    static constexpr const char* PARTICLES = "Particles2D";
    static void bind(engine::ClassBuilder<Waterfall>& b);
    // Own copies of its materials (placements must not share a tint), the tint, full opacity
    // and its size.
    void _ready() override;
    // The shader follows the view's zoom.
    void _process(double delta) override;
    // The particles and the shader follow the sprite's horizontal scale. Called when ready and,
    // wired in the scene, whenever the sprite's rectangle changes with its texture.
    void _on_Waterfall_item_rect_changed();
    void set_environment(bool is_outside, const engine::Variant& weather = {}, engine::Node* roof = nullptr);
    void open(engine::Node* caller = nullptr);
    void close(engine::Node* caller = nullptr);

    engine::Color get_watercolor() const { return watercolor; }
    void set_watercolor(engine::Color c);

    engine::Color watercolor{0.6, 0.5, 0.2, 1.0};

private:
    void set_param(const char* name, const engine::Variant& value);
};

}  // namespace game
