#pragma once
#include "game/actors/objects/PROP.hpp"

namespace game {

class GRABBABLE;

// A tree that holds carried objects in its branches (its GRABBABLE children in the room's
// scene) until its first hit, which drops them.
class Tree : public PROP {
    VCLASS(Tree, PROP)
public:
    static void bind(engine::ClassBuilder<Tree>& b);
    // Holds every carried child (none can be taken from the tree); its hurt box is on only
    // while it holds something.
    void self_ready() override;
    void get_hurt(double damage = 0, engine::Node* attacker = nullptr, engine::Vector2 attack_direction = {});
    // 20 px below its place in the tree, then, one idle frame later, into the tree's parent and
    // sliding down.
    void drop(GRABBABLE* grabbed_object);

private:
    void enable_hurtbox(bool on);
};

}  // namespace game
