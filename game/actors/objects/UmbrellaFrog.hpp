#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// A frog with an umbrella: held, "interact" held raises its shield body (`ShieldCollision`,
// turned by `ShieldAnchor` with the aim), which makes it heavy and unpackable until lowered.
// The shield cannot go up during the frog's "grab" animation.
class UmbrellaFrog : public GRABBABLE {
    VCLASS(UmbrellaFrog, GRABBABLE)
public:
    static void bind(engine::ClassBuilder<UmbrellaFrog>& b);

    void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object = nullptr) override;
    void set_direction(engine::Vector2 new_direction) override;
    void self_physics_process(double delta) override;
    // The shield spares its grabber; the frog comes into the hand light and packable.
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void get_dropped(engine::Vector2 new_drop_direction = {}) override;
    void enable_shield(bool on);
    void smash();

    bool is_active = false;

private:
    void play_shield(const char* name);
};

}  // namespace game
