#include "game/global/UI/Map/Map.hpp"

#include "engine/core/assert.hpp"
#include "engine/core/log.hpp"
#include "engine/render/sprite.hpp"
#include "game/global/Helper.hpp"

namespace game {

namespace {
// Multiplying before dividing keeps whole cells exact both ways (91 map px is 2968 world px).
engine::Vector2 to_map(engine::Vector2 w) { return {w.x * 13.0 / 424.0, w.y * 13.0 / 256.0}; }
engine::Vector2 to_world(engine::Vector2 m) { return {m.x * 424.0 / 13.0, m.y * 256.0 / 13.0}; }
}  // namespace

engine::Vector2 MAP::world_to_map(engine::Vector2 world) { return to_map(world); }
engine::Vector2 MAP::map_to_world(engine::Vector2 map) { return to_world(map); }

VREGISTER(MAP)

void MAP::bind(engine::ClassBuilder<MAP>& b) {
    b.field("number_of_rooms", &MAP::number_of_rooms);
    b.method("get_room_name_from_position", &MAP::room_name_bound);
    b.method("get_room_position", &MAP::room_position_bound);
    b.method("get_adjacent_room_positions", &MAP::adjacent_bound);
}

MAP::MAP() { set_name("Map"); }
MAP::~MAP() = default;

void MAP::_ready() { count_rooms(); }

engine::Node* MAP::get_rooms() const { return get_node_or_null(ROOMS); }

std::vector<const engine::render::Sprite*> MAP::room_sprites() const {
    std::vector<const engine::render::Sprite*> out;
    engine::Node* rooms = get_rooms();
    if (!rooms) return out;
    out.reserve(size_t(rooms->get_child_count()));
    for (const auto& child : rooms->get_children())
        if (auto* s = dynamic_cast<const engine::render::Sprite*>(child.get())) out.push_back(s);
    return out;
}

engine::Rect2 MAP::rect_of(const engine::render::Sprite* sprite) {
    // The layout is drawn from the top-left: a centred sprite would put every lookup half a
    // room off.
    VESSA_ASSERT(!sprite->is_centered(), "a room sprite of the map's layout is centred; set centered off");
    const engine::Rect2 local = sprite->get_rect();
    const engine::Vector2 scale = sprite->get_scale();
    return engine::Rect2(sprite->get_position() + local.position * scale, local.size * scale);
}

const engine::render::Sprite* MAP::find_room(const std::string& room_name) const {
    if (room_name.empty()) return nullptr;
    engine::Node* rooms = get_rooms();
    return rooms ? dynamic_cast<const engine::render::Sprite*>(rooms->get_node_or_null(room_name)) : nullptr;
}

std::string MAP::get_room_name_from_position(engine::Vector2 world_position) const {
    const engine::Vector2 p = to_map(world_position);
    std::string found;
    for (const engine::render::Sprite* s : room_sprites())
        if (rect_of(s).has_point(p)) found = s->get_name();
    return found;
}

engine::Vector2 MAP::get_room_position(const std::string& room_name) const {
    const engine::render::Sprite* s = find_room(room_name);
    if (!s) {
        engine::log::error("MAP: the layout has no room \"" + room_name + "\"; ask for a room of the map's Rooms");
        return {};
    }
    return to_world(rect_of(s).position);
}

std::vector<engine::Vector2> MAP::get_adjacent_room_positions(const std::string& room_name) const {
    std::vector<engine::Vector2> out;
    const engine::render::Sprite* room = find_room(room_name);
    if (!room) {
        engine::log::error("MAP: the layout has no room \"" + room_name + "\" to find neighbours of");
        return out;
    }
    const engine::Rect2 grown = rect_of(room).grow(ADJACENT_GROWTH);
    for (const engine::render::Sprite* s : room_sprites()) {
        const engine::Rect2 r = rect_of(s);
        if (r.intersects(grown)) out.push_back(to_world(r.position));
    }
    return out;
}

engine::Array MAP::adjacent_bound(std::string name) const {
    engine::Array out;
    for (engine::Vector2 p : get_adjacent_room_positions(name)) out.append(p);
    return out;
}

engine::Rect2 MAP::get_room_map_rect(const std::string& room_name) const {
    const engine::render::Sprite* s = find_room(room_name);
    return s ? rect_of(s) : engine::Rect2();
}

bool MAP::is_counted_room(const std::string& room_name) const {
    const engine::render::Sprite* s = find_room(room_name);
    if (!s) return false;
    const double x = rect_of(s).position.x;
    return x >= COUNT_BAND_MIN_X && x < COUNT_BAND_MAX_X;
}

int MAP::count_rooms() {
    int n = 0;
    for (const engine::render::Sprite* s : room_sprites()) {
        const double x = rect_of(s).position.x;
        if (x >= COUNT_BAND_MIN_X && x < COUNT_BAND_MAX_X) ++n;
    }
    number_of_rooms = n;
    Helper::debug_output("map: number of rooms = " + std::to_string(n), 2);
    return n;
}

}  // namespace game
