#pragma once
#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A glass pane that breaks after 5 points of damage. Nothing is saved: a room placed anew has
// it whole.
//
// Children: `Sprite` with `Sprite/ShardEmitter`, `Hurtbox`, `FlatColor`, `SmokeDisperse`,
// `ChunkEmitter`, `Sound`.
class MirrorBlocker : public engine::StaticBody2D {
    VCLASS(MirrorBlocker, engine::StaticBody2D)
public:
    static void bind(engine::ClassBuilder<MirrorBlocker>& b);
    void get_hurt(double damage = 0, engine::Node* attacker = nullptr, engine::Vector2 attack_direction = {});

    int health = 5;

private:
    engine::Task<void> shatter();
};

}  // namespace game
