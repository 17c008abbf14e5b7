#pragma once
#include "engine/canvas/node2d.hpp"

namespace game {

// The switch of the platforms: a hit rings it and activates every member of "platforms" whose
// carrier lies strictly nearer than 140 px. Its hurtbox's owner is the target.
class Target : public engine::Node2D {
    VCLASS(Target, engine::Node2D)
public:
    static constexpr double ACTIVATION_DISTANCE = 140;
    static void bind(engine::ClassBuilder<Target>& b);
    void get_hurt(double damage = 0, engine::Node* attacker = nullptr, engine::Vector2 attack_direction = {});
};

}  // namespace game
