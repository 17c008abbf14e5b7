#pragma once
#include "engine/physics/area_2d.hpp"

namespace game {

// An ingredient piece, the currency of the shops (scene actors/objects/Ingredients). The dropper
// sets `direction` and the position before adding it to the world; it drifts along the
// direction, bouncing off walls, until its "drop" animation ends the slide, and the player
// collects it by walking into it. The total reaches the slot file with the next save.
class Ingredients : public engine::Area2D {
    VCLASS(Ingredients, engine::Area2D)
public:
    static constexpr double DROP_SPEED = 50.0;
    static constexpr double RAY_LENGTH = 4.0;
    static constexpr int FRAMES = 10;
    static constexpr const char* RNG_PURPOSE = "ingredients";
    static constexpr const char* SCENE = "actors/objects/Ingredients";
    static constexpr const char* RAY = "RayCast2D";

    static void bind(engine::ClassBuilder<Ingredients>& b);
    // A random frame with its burst colour, the ray along the direction, "drop".
    void _ready() override;
    void _physics_process(double delta) override;
    // Her body entering (wired in the scene) collects it, once.
    void _on_Ingredients_body_entered(engine::Node* body);

    // The burst colour of a sprite frame: 0, 8 "93c2ec"; 1, 4 "6e2fb7"; 2, 3, 5, 6 "b51f4c";
    // 7, 9 "ecbb93".
    static engine::Color burst_color(int frame);

    engine::Vector2 direction{1, 0};
    bool collected = false;

private:
    engine::Vector2 ray_target() const;
};

}  // namespace game
