#pragma once
#include "engine/core/color.hpp"
#include "engine/render/light2d.hpp"

namespace game {

// The world's darkness, a tint over the whole world canvas, shown in dark rooms. While it
// tracks the player the tint lightens towards white along a vertical ramp; it sits at world
// (0, 0), so a ramp measured from a room's top is given in world pixels.
class Darkness : public engine::CanvasModulate {
    VCLASS(Darkness, engine::CanvasModulate)
public:
    static void bind(engine::ClassBuilder<Darkness>& b);

    // The tint becomes start_color; hidden; no per-frame update.
    void _ready() override;
    // While tracking: from = own y + y_min, to = own y + y_max; s = (player y - from) /
    // (to - from) clamped to 0..1; the tint is start_color blended towards white by
    // s²(3 - 2s). With from below to the ramp runs upwards. Without a player it stops.
    void _process(double delta) override;

    // On: follow the registered player between the bounds. Off: stop, start colour back.
    void track_player(bool on = false, double new_y_min = 0.0, double new_y_max = 100.0);

    engine::Handle<engine::Node> player;
    double y_min = 0.0;
    double y_max = 100.0;
    engine::Color start_color{0.22f, 0.16f, 0.32f, 1.0f};

private:
    engine::Color get_start_color() const { return start_color; }
    void set_start_color(engine::Color c) { start_color = c; }
};

}  // namespace game
