#pragma once
#include <string>
#include <vector>

#include "engine/core/rect2.hpp"
#include "engine/gui/control.hpp"

namespace engine::render {
class Sprite;
}

namespace game {

// The map screen and the world layout. The layout is the node Rooms: one sprite per room,
// named as the room, drawn from its top-left; its position and size in map pixels are the
// room's rectangle. The world asks it which room lies at a point, where a room lies and which
// rooms border one; each lookup scans every sprite, so callers use them on events only.
class MAP : public engine::Control {
    VCLASS(MAP, engine::Control)
public:
    enum LAYERS { CORE = 0, CENTER = 1, AIR = 2 };
    // Map pixels per world pixel: a 424 x 256 room unit is a 13 x 13 map cell.
    static constexpr double MAP_SCALE_X = 13.0 / 424.0;
    static constexpr double MAP_SCALE_Y = 13.0 / 256.0;
    static engine::Vector2 MAP_SCALE() { return {MAP_SCALE_X, MAP_SCALE_Y}; }
    // A world point on the map and back (exact for whole cells).
    static engine::Vector2 world_to_map(engine::Vector2 world);
    static engine::Vector2 map_to_world(engine::Vector2 map);
    static constexpr double CORE_OFFSET_MAP = 234;
    static constexpr double SKY_OFFSET_MAP = -234;
    static constexpr double CORE_OFFSET = 4608.0;
    static constexpr double SKY_OFFSET = -4608.0;
    // Rooms counted for "ACH_ALL_ROOMS": map x in [52, 286).
    static constexpr double COUNT_BAND_MIN_X = 52;
    static constexpr double COUNT_BAND_MAX_X = 286;
    // How far a room's rectangle is grown to find its neighbours, in map pixels.
    static constexpr double ADJACENT_GROWTH = 2.0;

    static constexpr const char* ROOMS = "Rooms";

    MAP();
    ~MAP() override;
    static void bind(engine::ClassBuilder<MAP>& b);

    void _ready() override;

    // --- the layout
    // The last sprite in scene order whose rectangle holds the point (left and top edges in,
    // right and bottom out); "" when none does.
    std::string get_room_name_from_position(engine::Vector2 world_position) const;
    // The named room's top-left in world pixels; a name the layout lacks is a caller error
    // (logged, (0, 0)).
    engine::Vector2 get_room_position(const std::string& room_name) const;
    // The top-left, in world pixels, of every room (itself included, in scene order) whose
    // rectangle strictly overlaps the named room's grown by 2 map pixels.
    std::vector<engine::Vector2> get_adjacent_room_positions(const std::string& room_name) const;
    // Whether the layout has the room.
    bool has_room(const std::string& room_name) const { return find_room(room_name) != nullptr; }
    // Whether the room's sprite lies in the counted band.
    bool is_counted_room(const std::string& room_name) const;
    // The room's rectangle in map pixels (empty when the layout lacks it).
    engine::Rect2 get_room_map_rect(const std::string& room_name) const;
    // Counts the sprites in the band and logs it; also run when the map screen becomes ready.
    int count_rooms();

    int number_of_rooms = 0;

    engine::Node* get_rooms() const;

private:
    const engine::render::Sprite* find_room(const std::string& room_name) const;
    std::vector<const engine::render::Sprite*> room_sprites() const;
    static engine::Rect2 rect_of(const engine::render::Sprite* sprite);

    std::string room_name_bound(engine::Vector2 p) const { return get_room_name_from_position(p); }
    engine::Vector2 room_position_bound(std::string name) const { return get_room_position(name); }
    engine::Array adjacent_bound(std::string name) const;
};

}  // namespace game
