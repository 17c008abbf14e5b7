#pragma once
#include <string>

#include "engine/render/sprite.hpp"

namespace game {

// A rainbow that blinks on every fourth beat.
class Rainbow : public engine::Sprite {
    VCLASS(Rainbow, engine::Sprite)
public:
    static void bind(engine::ClassBuilder<Rainbow>& b);
    void _ready() override;
    void _on_music_beat();

    int beat_counter = 0;
};

}  // namespace game
