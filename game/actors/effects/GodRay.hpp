#pragma once
#include "engine/render/sprite.hpp"

namespace game {

// A light ray placed in a room scene: it fades in with light and heavy rain and out with none
// or a storm. One that is always visible only fades in at start.
class GodRay : public engine::Sprite {
    VCLASS(GodRay, engine::Sprite)
public:
    static void bind(engine::ClassBuilder<GodRay>& b);
    void _ready() override;
    void _on_weather_changed(int64_t intensity);

    bool always_visible = false;

private:
    engine::Task<void> connect_to_rain();
};

}  // namespace game
