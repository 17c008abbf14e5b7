#pragma once
#include <string>

#include "engine/render/sprite.hpp"

namespace game {

// Bubbles in a pipe, tinted by the colour switches (group "colors").
class PipeBubbles : public engine::Sprite {
    VCLASS(PipeBubbles, engine::Sprite)
public:
    static constexpr const char* GROUP = "colors";
    static void bind(engine::ClassBuilder<PipeBubbles>& b);
    void _ready() override;
    void change_color();
};

}  // namespace game
