#pragma once
#include <string>

#include "engine/canvas/node2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A pinata (scene actors/objects/Pinata), treasure that is hit open and bursts into
// ingredients. One per room: its key is "<room>/Pinata", written without saving (the next save
// takes it). Its node name contains "Pinata", by which the cheat panel counts them.
class Pinata : public engine::Node2D {
    VCLASS(Pinata, engine::Node2D)
public:
    static constexpr int NBR_OF_PINATAS = 15;
    static constexpr const char* GROUP = "pinatas";
    static constexpr const char* ACHIEVEMENT = "ACH_ALL_PINATAS";
    static constexpr const char* RNG_PURPOSE = "pinata";
    static constexpr double PUSHBACK = 20;

    static void bind(engine::ClassBuilder<Pinata>& b);
    // Joins "pinatas" and reads its room's name; frees itself once its key is recorded.
    void _ready() override;
    // Only damage above 0 counts, and then at least 1.
    void get_hurt(double damage = 0, engine::Node* attacker = nullptr, engine::Vector2 attack_direction = {});
    // Called by "gethurt": while health is left the animation stops where it stands.
    void _animation_pause();
    // Called by "gethurt" past the pause, so only once health is gone.
    void destroy();
    std::string save_key() const { return room_name + "/Pinata"; }

    int amount = 20;
    double health = 3;
    engine::Vector2 _attack_direction{1, 0};
    std::string room_name;

private:
    engine::Task<void> burst();
    bool destroyed_ = false;
};

}  // namespace game
