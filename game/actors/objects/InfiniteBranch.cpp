/*
 * Adds its own speed and damage, a trail and a turned sprite to the StonesSoul throw. fly() fixes
 * start_position, each flight tick that goes on stretches the trail's second point back to it, and
 * smash() reads that point to place the dissolve effect.
 */
#include "game/actors/objects/InfiniteBranch.hpp"

#include <algorithm>

#include "engine/render/line2d.hpp"
#include "engine/render/sprite.hpp"

namespace game {

VREGISTER(InfiniteBranch)

void InfiniteBranch::bind(engine::ClassBuilder<InfiniteBranch>& b) {
    b.field("start_position", &InfiniteBranch::start_position);
}

void InfiniteBranch::self_ready() {
    SPEED = 500;
    DAMAGE = 2;
    bounce_unnormalised = true;
}

void InfiniteBranch::fly() {
    StonesSoul::fly();
    start_position = get_global_position() + engine::Vector2(0, TRAIL_RISE);
    if (engine::Sprite* s = sprite()) {
        s->set_rotation(direction.angle());
        s->set_scale({direction.x < 0 ? -1.0 : 1.0, s->get_scale().y});
    }
}

void InfiniteBranch::self_physics_process(double delta) {
    if (state == USE && _is_flying) {
        if (flight_step(delta)) return;
        // The point is the start as seen from the branch: start (100, 38) from (300, 50) gives
        // (-200, -12). This holds while the branch itself is neither turned nor scaled; fly()
        // turns only the sprite.
        if (auto* trail = get_node_as<engine::Line2D>("Trail"); trail && trail->get_point_count() >= 2)
            trail->set_point_position(1, start_position - get_global_position());
        return;
    }
    StonesSoul::self_physics_process(delta);
}

void InfiniteBranch::smash() {
    StonesSoul::smash();
    auto* trail = get_node_as<engine::Line2D>("Trail");
    auto* dissolve = get_node_as<engine::Node2D>("LineDissolve");
    if (!trail || !dissolve || trail->get_point_count() < 2) return;
    const engine::Vector2 reach = trail->get_point_position(1);
    dissolve->set_position(engine::Vector2(0, -6) + reach * 0.5);
    dissolve->set_rotation(direction.angle());
    // Clamped at zero for short flights: a reach of 200 passes 120, a reach of 50 passes 0.
    dissolve->call_if_exists("activate", true, std::max(0.0, reach.length() - 80));
}

}  // namespace game
