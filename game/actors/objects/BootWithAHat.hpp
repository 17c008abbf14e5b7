#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// A boot with a hat: while the protagonist walks holding "interact" she runs with a speed
// boost of 2.0 (three times her usual factor) and the music speeds up; meanwhile it cannot be
// packed, and its `Hat` waves. "dash" drops it; releasing "interact" does not.
class BootWithAHat : public GRABBABLE {
    VCLASS(BootWithAHat, GRABBABLE)
public:
    static constexpr double SPEED_BOOST = 2.0;
    static void bind(engine::ClassBuilder<BootWithAHat>& b);

    void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object = nullptr) override;
    void set_direction(engine::Vector2 new_direction) override;
    void self_physics_process(double delta) override;
    void get_grabbed(engine::Node* grabber = nullptr) override;
    // Any drop ends the boost and the music's speed-up.
    void get_dropped(engine::Vector2 new_drop_direction = {}) override;
    void smash();

    bool _is_active = false;

private:
    void play_hat(const char* name);
    static void music_speed(int speed);
};

}  // namespace game
