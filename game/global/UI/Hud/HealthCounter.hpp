#pragma once
#include "engine/canvas/node2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// The health flower (node Health of the HUD): the frame of Flower is the number of petals shown
// (0 to 12, her hit points); the loose Flower/Petal falls off or grows in, one petal at a time,
// with its "show_petal" animation. Rock stands in for the flower while the accessibility setting
// "invincible" is on.
//
// One petal sequence runs per flower: a call made while petals still animate only moves the
// target, and the running sequence re-reads it after each petal, so the last call wins.
class HealthCounter : public engine::Node2D {
    VCLASS(HealthCounter, engine::Node2D)
public:
    static constexpr int MAX_PETALS = 12;

    HealthCounter();
    static void bind(engine::ClassBuilder<HealthCounter>& b);
    void _ready() override;

    void set_health(int new_health);
    // The angle of petal k in degrees, clockwise, modulo 360.
    static double petal_angle(int k);
    // The count the flower shows (its frame).
    int shown() const;
    int target() const { return target_; }
    bool is_animating() const { return animating_; }

private:
    engine::Task<void> petal_sequence();
    void on_config_changed();
    void show_count(int count);

    int target_ = 0;
    bool animating_ = false;
};

}  // namespace game
