#pragma once
#include <string>
#include <vector>

#include "engine/core/rect2.hpp"
#include "engine/gui/control.hpp"

namespace engine {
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
    static constexpr const char* MARKERS = "Markers";
    static constexpr const char* PLAYER_MARKER = "Markers/PlayerPosition";
    static constexpr const char* RAZEZARI_MARKER = "Markers/Razezari";
    static constexpr const char* QUEST_MARKERS = "Markers/Quest";
    static constexpr const char* ITEMS = "Items";
    static constexpr const char* NO_MAP = "NoMap";
    static constexpr const char* EXIT = "Exit";
    static constexpr const char* QUEST = "Quest";
    static constexpr const char* QUEST_ICON = "Quest/QuestIcon";
    static constexpr const char* LAYER_SWITCH = "LayerSwitch";
    static constexpr const char* ANIMATION_PLAYER = "AnimationPlayer";
    static constexpr const char* COMPENDIUM = "Compendium";
    static constexpr const char* TELEPORT_OVERLAY = "TeleportOverlay";
    static constexpr const char* TELEPORT_ACTIVATE = "TeleportActivate";
    static constexpr const char* NEW_ICON = "NewIcon";
    static constexpr const char* ICONS = "global/UI/Map/assets/";

    MAP();
    ~MAP() override;
    static void bind(engine::ClassBuilder<MAP>& b);

    // Keys off, rooms counted and hidden, the screen parked at the origin and hidden, the items
    // wired and chained left to right, the texts set (again at every config_changed).
    void _ready() override;
    // The keys while the map is open: layer up and down (also by the stick), close.
    void _unhandled_input(const engine::InputEvent& event) override;

    // --- the screen
    // Shows the layer: LayerSwitch's frame and the layer's animation.
    void focus_layer(int layer);
    // Shows the NewIcon of the item of that name.
    void add_ability(const std::string& name);
    // Teleport mode: items hidden, the mailbox prompt and the teleport buttons shown.
    void show_teleport_points();
    // Hides the map and ends the interface's pause.
    void _on_Exit_pressed();
    void _on_LayerUp_pressed() { layer_up(); }
    void _on_LayerDown_pressed() { layer_down(); }
    void layer_up();
    void layer_down();
    // The layer shown (LayerSwitch's frame).
    int get_layer() const;
    // What opening the map does: items, rooms, markers, the player's layer, the quest line.
    void open();
    // What closing it does: keys off, the teleport overlay and prompt hidden.
    void close();
    // The quest line and its markers from SAVEDATA["quests"].
    void update_quest();
    void set_texts();
    bool keys_on() const { return keys_; }
    void set_keys(bool on);

    bool lock_input = false;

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

protected:
    void _visibility_changed() override;

private:
    engine::Task<void> press_item(engine::Node* item);
    void update_items();
    void reveal_rooms();
    void make_markers();
    void place_player_markers();
    void set_quest(const std::string& text, const std::string& icon);
    void show_quest_marker(const char* name);
    void play_layer_sample(int layer);
    const engine::Sprite* find_room(const std::string& room_name) const;
    std::vector<const engine::Sprite*> room_sprites() const;
    static engine::Rect2 rect_of(const engine::Sprite* sprite);

    std::string room_name_bound(engine::Vector2 p) const { return get_room_name_from_position(p); }
    engine::Vector2 room_position_bound(std::string name) const { return get_room_position(name); }
    engine::Array adjacent_bound(std::string name) const;
    void focus_layer_bound(int64_t layer) { focus_layer(int(layer)); }
    void add_ability_bound(std::string name) { add_ability(name); }

    bool keys_ = false;
    bool opened_ = false;
};

}  // namespace game
