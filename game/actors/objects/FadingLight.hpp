#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// The compass: while held its `Pointer` turns to the nearest collectible lying in the world (an
// ability, recipe, letter, gift, eyeball, jar or fruit, or a pinata), stretched by distance;
// with none it spins. Its `Light` shows while it is held. In the backpack it stops.
class FadingLight : public GRABBABLE {
    VCLASS(FadingLight, GRABBABLE)
public:
    static constexpr double TURN_WEIGHT = 2;  // per second
    static constexpr double SPIN = 1;         // rad/s with nothing to point at
    static constexpr const char* GROUP_PINATAS = "pinatas";
    static void bind(engine::ClassBuilder<FadingLight>& b);

    void self_physics_process(double delta) override;
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void get_dropped(engine::Vector2 new_drop_direction = {}) override;
    // What it points at: the interests lying in the world, nearest first.
    std::vector<engine::Node*> interests() const;

private:
    void play_light(const char* name);
};

}  // namespace game
