#pragma once
#include <string>

#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A dino head raised once by a target hit, for the life of the room. A member of "platforms".
//
// Children: `Collision`, `Platform` (its y is `yPosition`) with `Platform/Eye` and
// `Platform/Body` (the neck, aimed at the anchor), `Anchor` (optional), `Anim` ("flap",
// "raise").
class DinoPlatform : public engine::StaticBody2D {
    VCLASS(DinoPlatform, engine::StaticBody2D)
public:
    static void bind(engine::ClassBuilder<DinoPlatform>& b);
    void _ready() override;
    void _process(double delta) override;
    engine::Vector2 get_platform_position() const;
    void activate_platform(engine::Node* caller = nullptr);
    void set_y_position(int64_t y);
    int64_t get_y_position() const { return yPosition; }

    int yPosition = 100;
    std::string state = "idle";
    engine::Vector2 anker_point;

private:
    engine::Task<void> raise();
    void aim_body();
    bool has_anchor_ = false;
};

}  // namespace game
