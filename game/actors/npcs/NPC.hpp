#pragma once
#include <string>

#include "engine/physics/kinematic_body_2d.hpp"

namespace game {

// Base of characters, a kinematic body. Joins "npcs" and "softpause" once in the tree. The
// decision loop and the kinds come with the characters; what the world and the damage chain
// ask of every character is here.
class NPC : public engine::KinematicBody2D {
    VCLASS(NPC, engine::KinematicBody2D)
public:
    enum State { IDLE, WALK, FLEE, GETHURT, DEAD, ATTACK, ATTACK2, ATTACK3 };

    NPC();
    static void bind(engine::ClassBuilder<NPC>& b);

    void _enter_tree() override;

    // Stores the flag: while set, hurts are ignored and the next decision idles.
    virtual void set_softpause(bool on) { softpause = on; }
    // Ignored while soft-paused. A non-zero direction becomes the knock-back direction with a
    // push-back speed of push_back * (1 + damage * 0.2); damage above 0 costs health. State
    // GETHURT and "gethurt"; death follows at the next decision step.
    virtual void get_hurt(double damage = 0, engine::Node* attacker = nullptr, engine::Vector2 attack_direction = {});
    // State DEAD; the Hurtbox goes off and the DropEmitter drops away from the direction.
    virtual void die(engine::Node* attacker = nullptr);

    State state = IDLE;
    bool softpause = false;
    double health = 1;
    double max_health = 1;
    double push_back = 100;
    double push_back_speed = 0;
    engine::Vector2 direction{1, 0};
    // The faction: the character's attacks spare the members of the group of this name.
    std::string fraction = "none";

private:
    int64_t get_state() const { return state; }
    void set_state(int64_t s) { state = State(s); }
    void set_softpause_bound(bool on) { set_softpause(on); }
    void get_hurt_bound(double d, engine::Node* a, engine::Vector2 dir) { get_hurt(d, a, dir); }
    void die_bound(engine::Node* a) { die(a); }
};

}  // namespace game
