/*
 * Draws the world's rooms as scaled rectangles, coloured by comparison with the previous drawing.
 * draw_map starts a task that waits a frame and requests a redraw, and _draw does the rest.
 * current_rooms is the memory between drawings and is replaced by each one that finds a world, so
 * any redraw, whatever caused it, moves the comparison on.
 */
#include "game/global/UI/Hud/Minimap.hpp"

#include <algorithm>

#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(Minimap)

void Minimap::bind(engine::ClassBuilder<Minimap>& b) { b.method("draw_map", &Minimap::draw_map); }

Minimap::Minimap() { set_name("Minimap"); }

void Minimap::_ready() { hide(); }

void Minimap::draw_map() {
    // While hidden, the remembered rooms stay those of the last drawing, so the first one after
    // showing compares against them.
    if (!is_visible()) return;
    start(redraw_later());
}

engine::Task<void> Minimap::redraw_later() {
    co_await engine::wait_frames(1);
    update();
}

void Minimap::_draw() {
    WorldManager* wm = WorldManager::try_get();
    World* world = wm ? wm->get_world() : nullptr;
    if (!world) return;
    std::vector<engine::Rect2> now;
    for (int i = 0; i < world->get_child_count(); ++i) {
        auto* room = dynamic_cast<ROOM*>(world->get_child(i));
        auto* shape = room ? room->get_node_as<engine::CollisionShape2D>("RoomControl/RoomArea/CollisionShape2D") : nullptr;
        if (room && !shape) {
            // The area's one shape, whatever its name.
            if (engine::Node* area = room->get_node_or_null("RoomControl/RoomArea"))
                for (int k = 0; k < area->get_child_count() && !shape; ++k)
                    shape = dynamic_cast<engine::CollisionShape2D*>(area->get_child(k));
        }
        auto rect = shape ? std::dynamic_pointer_cast<engine::RectangleShape2D>(shape->get_shape()) : nullptr;
        // A room without a rectangular shape is left off the map.
        if (!rect) continue;
        const engine::Vector2 centre = shape->get_global_position();
        const engine::Vector2 half = rect->get_extents();
        // Extents are half sizes: centre (1000, 500) with extents (500, 250) gives a corner at (8,
        // 4) and a size of 16 by 8 on the map.
        now.emplace_back((centre - half) * SCALE, half * 2.0 * SCALE);
    }
    auto contains = [](const std::vector<engine::Rect2>& list, const engine::Rect2& r) {
        // Rooms are matched by exact rectangle, not by identity, so one that has moved counts as
        // one gone and one new.
        return std::find(list.begin(), list.end(), r) != list.end();
    };
    const engine::Color black(0, 0, 0, 1);
    // Departed rooms are drawn first so that loaded rooms cover them where they overlap.
    for (const engine::Rect2& r : current_rooms)
        if (!contains(now, r)) draw_rect(r, engine::Color(1, 0, 0, 1));
    for (const engine::Rect2& r : now) {
        draw_rect(r, contains(current_rooms, r) ? engine::Color(0.6, 0.8, 0.2, 1) : engine::Color(0, 1, 0, 1));
        draw_rect(r, black, false);
    }
    // Replaced only after the colours are chosen. A second redraw with no room change therefore
    // drops the red rooms and turns the green ones yellow-green.
    current_rooms = now;
    // `wm` is not null here, since a world was found through it.
    if (PLAYER* player = wm->get_player()) draw_circle(player->get_global_position() * SCALE, 2, black);
}

}  // namespace game
