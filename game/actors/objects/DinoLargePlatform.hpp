#pragma once
#include <string>

#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// The platform that the large dino of the same version lowers from the layer above. Lowered
// once and saved; in later placements it starts without collision, its sprite at (0, 30).
//
// Children: `Collision`, `Sprite`, `Anim` ("rest", "lower"; "lower" calls _shake).
class DinoLargePlatform : public engine::StaticBody2D {
    VCLASS(DinoLargePlatform, engine::StaticBody2D)
public:
    static void bind(engine::ClassBuilder<DinoLargePlatform>& b);
    void _ready() override;
    void _activate_event(const std::string& event_name, const engine::Variant& args = {});
    void _shake();

    int version = 0;

private:
    engine::Task<void> lower();
};

}  // namespace game
