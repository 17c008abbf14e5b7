#pragma once
#include <string>

#include "engine/render/particles2d.hpp"

namespace game {

// The glowing fish of the lighthouse: they swim once the red colour is active, from the story
// event "activate_red_fish" on.
class LightFish : public engine::Particles2D {
    VCLASS(LightFish, engine::Particles2D)
public:
    static constexpr const char* EVENT = "activate_red_fish";
    static constexpr const char* QUEST = "red_color_active";
    static void bind(engine::ClassBuilder<LightFish>& b);
    void _ready() override;
    void _on_event_triggered(std::string name, engine::Variant args);
};

}  // namespace game
