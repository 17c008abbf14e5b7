#pragma once
#include <string>

#include "engine/render/sprite.hpp"

namespace game {

// A singing dinosaur: "sing" on every beat, or with `offbeat` on every fourth (beats 4, 8, 12
// ... after it starts listening).
class Dinosinger : public engine::Sprite {
    VCLASS(Dinosinger, engine::Sprite)
public:
    static void bind(engine::ClassBuilder<Dinosinger>& b);
    void _ready() override;
    void _on_music_beat();

    bool offbeat = false;
    int beat_counter = 0;
};

}  // namespace game
