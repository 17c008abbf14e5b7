#pragma once
#include <string>

#include "engine/render/sprite.hpp"

namespace game {

// A flower. Its style is kept for the placements; it changes nothing.
class Flower : public engine::Sprite {
    VCLASS(Flower, engine::Sprite)
public:
    static void bind(engine::ClassBuilder<Flower>& b) { b.field("style", &Flower::style); }
    std::string style = "regular";
};

}  // namespace game
