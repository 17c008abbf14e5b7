#pragma once
#include "engine/canvas/node2d.hpp"

namespace game {

// Her light (member Banshee): the amount of light, its drain while on and refill while off,
// and the price of light shots.
class LightControl : public engine::Node2D {
    VCLASS(LightControl, engine::Node2D)
public:
    static constexpr int MAX_AMOUNT = 10;
    static constexpr double RADIUS_PER_UNIT = 30;

    static void bind(engine::ClassBuilder<LightControl>& b);
    // Joins "softpause", applies the amount, hides the light at radius 0 and listens to the
    // HUD's light_changed.
    void _ready() override;
    // Listens to the current HUD's light_changed (once); a new HUD calls it.
    void connect_hud();

    // Toggles; switching on needs some light left.
    void activate_light();
    // Refills to the maximum; false when it already was full.
    bool refresh_light();
    // Pays n units for a shot; false when empty. The amount never goes below 0, and the shot
    // that empties the light switches it off.
    bool can_shoot_light(int n);
    // Holds both timers (without resetting them) while on.
    void set_softpause(bool on);

    bool is_active = false;
    int amount = MAX_AMOUNT;

private:
    void set_light();
    void on_light_timer();
    void on_refill_timer();
    void play(const char* anim);
};

}  // namespace game
