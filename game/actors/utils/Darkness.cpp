/*
 * Blends a canvas tint from its start colour to white as the tracked player moves along a vertical
 * ramp. track_player stores the bounds and switches per-frame processing, but does not change
 * visibility, which _ready turns off.
 */
#include "game/actors/utils/Darkness.hpp"

#include <algorithm>

#include "game/actors/player/PLAYER.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(Darkness)

void Darkness::bind(engine::ClassBuilder<Darkness>& b) {
    b.property("start_color", &Darkness::get_start_color, &Darkness::set_start_color);
    b.field("y_min", &Darkness::y_min);
    b.field("y_max", &Darkness::y_max);
    b.method("track_player", &Darkness::track_player, {false, 0.0, 100.0});
}

void Darkness::_ready() {
    set_color(start_color);
    set_process(false);
    hide();
}

void Darkness::track_player(bool on, double new_y_min, double new_y_max) {
    y_min = new_y_min;
    y_max = new_y_max;
    if (!on) {
        set_process(false);
        player.reset();
        set_color(start_color);
        return;
    }
    WorldManager* wm = WorldManager::try_get();
    player = wm ? wm->get_player() : nullptr;
    // Processing starts even without a player; the first _process then switches it off.
    set_process(true);
}

void Darkness::_process(double) {
    auto* p = dynamic_cast<engine::Node2D*>(player.get());
    if (!p) {
        set_process(false);
        return;
    }
    const double own_y = get_global_position().y;
    const double from = own_y + y_min, to = own_y + y_max;
    if (to == from) return;
    // With bounds 0 and 100 and the player 25 below the node, s is 0.25 and t about 0.16.
    const double s = std::clamp((p->get_global_position().y - from) / (to - from), 0.0, 1.0);
    const double t = s * s * (3 - 2 * s);
    set_color(start_color.lerp(engine::Color(1, 1, 1, 1), float(t)));
}

}  // namespace game
