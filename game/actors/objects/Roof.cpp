/*
 * Fades a roof and moves the inverted mask around its interior together, so that both tell whether
 * the house is open. Readying sets up the mask and keeps the interior outline in world
 * coordinates. set_environment() later tests the player against that outline when no door names a
 * roof. Each opening or closing ends in transition(), which either sets the final values at once
 * or hands them to the Tween child.
 */
#include "game/actors/objects/Roof.hpp"

#include "engine/geometry/geometry.hpp"
#include "engine/render/polygon2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/tween.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(Roof)

void Roof::bind(engine::ClassBuilder<Roof>& b) {
    b.field("is_open", &Roof::is_open);
    b.method("set_environment", &Roof::set_environment, {engine::Variant(), engine::Variant()});
    b.method("open", &Roof::open, {false});
    b.method("close", &Roof::close, {false});
}

void Roof::_ready() {
    Super::_ready();
    add_to_group(world_names::GROUP_ENVIRONMENT);
    if (auto* polygon = get_node_as<engine::Polygon2D>(POLYGON)) {
        polygon->set_invert(true);
        polygon->set_invert_border(2);
        polygon->set_color(engine::Color(0, 0, 0, 1));
        polygon->set_z_index(20);
        WorldManager* wm = WorldManager::try_get();
        if (wm && wm->get_world()) {
            // Each point is shifted by the polygon's global position alone, with no rotation or
            // scale: point (10, 5) with origin (100, 200) is kept as (110, 205). The outline is a
            // snapshot, so moving the roof afterwards does not update it.
            world_polygon.clear();
            const engine::Vector2 origin = polygon->get_global_position();
            for (const engine::Vector2& p : polygon->get_polygon()) world_polygon.push_back(p + origin);
        }
    }
    show();
    if (auto* parent_sprite = dynamic_cast<engine::Sprite*>(get_parent())) parent_sprite->show();
}

void Roof::set_environment(bool is_outside, const engine::Variant&, engine::Node* roof) {
    // A named roof settles the matter without looking at where the player stands.
    if (roof) {
        if (roof != this) close(true);
        else if (is_outside) close();
        else open();
        return;
    }
    WorldManager* wm = WorldManager::try_get();
    PLAYER* player = wm ? wm->get_player() : nullptr;
    // An outline of fewer than three points encloses nothing. It is also what remains when there
    // was no world at ready time, and then this path closes the roof, as it does without a player.
    const bool inside = !is_outside && player && world_polygon.size() >= 3 &&
                        engine::geometry::is_point_in_polygon(player->get_global_position(), world_polygon);
    if (inside) open(true);
    else close(true);
}

void Roof::open(bool fast) { transition(true, fast); }
void Roof::close(bool fast) { transition(false, fast); }

void Roof::transition(bool to_open, bool fast) {
    // The flag changes before any fade, so is_open tells the state being headed for, not whether
    // the animation has finished.
    is_open = to_open;
    auto* tween = get_node_as<engine::Tween>("Tween");
    auto* polygon = get_node_as<engine::Polygon2D>(POLYGON);
    // A fade still running would go on writing the same properties over the values set below, in
    // the fast case too.
    if (tween) tween->stop_all();
    const engine::Color white(1, 1, 1, 1), clear_white(1, 1, 1, 0), black(0, 0, 0, 1), clear_black(0, 0, 0, 0);
    const engine::Color tint = to_open ? clear_white : white;
    const engine::Color mask = to_open ? black : clear_black;
    const double border = to_open ? BORDER_SIZE : BORDER_CLOSED;
    // Without a Tween child an animated request also jumps straight to the end values.
    if (fast || !tween) {
        set_modulate(tint);
        if (polygon) {
            polygon->set_color(mask);
            polygon->set_invert_border(border);
        }
        return;
    }
    const auto trans = engine::Trans::QUAD;
    // Tint and mask colour start from the fixed opposite state, not from their present values.
    tween->interpolate_property(this, "modulate", to_open ? white : clear_white, tint, TRANSITION_TIME, trans);
    if (polygon) {
        tween->interpolate_property(polygon, "color", to_open ? clear_black : black, mask, TRANSITION_TIME, trans);
        // Opening grows the border from 0.1 to 400. Closing starts from the border as it is now,
        // so one caught at 150 shrinks from 150 to 0.1, and the border of 2 set at ready also
        // shrinks from there.
        tween->interpolate_property(polygon, "invert_border",
                                    to_open ? BORDER_CLOSED : polygon->get_invert_border(), border, TRANSITION_TIME, trans);
    }
    tween->start();
}

}  // namespace game
