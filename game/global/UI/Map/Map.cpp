/*
 * Runs the map screen on top of a layout of room sprites, and answers the world's questions about
 * that layout. Lookups turn world pixels into map pixels, scan the sprites under Rooms and turn
 * the result back. Becoming visible leads to open(), which fills items, rooms, markers and quest
 * line from the save data; this code reads the save and never writes to it. The layer shown is
 * kept in LayerSwitch's frame, and keys_ decides whether input is taken; it is off while a pressed
 * item's list or text is up.
 */
#include "game/global/UI/Map/Map.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/assert.hpp"
#include "engine/core/log.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/texture_button.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Map/Teleporters.hpp"
#include "game/global/UIInterface.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

namespace {
// Multiplying before dividing keeps whole cells exact both ways (91 map px is 2968 world px).
engine::Vector2 to_map(engine::Vector2 w) { return {w.x * 13.0 / 424.0, w.y * 13.0 / 256.0}; }
// The inverse of to_map: map x 91 gives 91 * 424 / 13 = 2968 again.
engine::Vector2 to_world(engine::Vector2 m) { return {m.x * 424.0 / 13.0, m.y * 256.0 / 13.0}; }
}  // namespace

engine::Vector2 MAP::world_to_map(engine::Vector2 world) { return to_map(world); }
engine::Vector2 MAP::map_to_world(engine::Vector2 map) { return to_world(map); }

VREGISTER(MAP)

void MAP::bind(engine::ClassBuilder<MAP>& b) {
    // The strings are the names callers use from outside C++. Several lead to the *_bound
    // wrappers, which adapt the types: int64_t to int, a vector to an engine array, a string by
    // value.
    b.field("number_of_rooms", &MAP::number_of_rooms);
    b.field("lock_input", &MAP::lock_input);
    b.method("focus_layer", &MAP::focus_layer_bound);
    b.method("add_ability", &MAP::add_ability_bound);
    b.method("show_teleport_points", &MAP::show_teleport_points);
    b.method("_on_Exit_pressed", &MAP::_on_Exit_pressed);
    b.method("_on_LayerUp_pressed", &MAP::_on_LayerUp_pressed);
    b.method("_on_LayerDown_pressed", &MAP::_on_LayerDown_pressed);
    b.method("get_room_name_from_position", &MAP::room_name_bound);
    b.method("get_room_position", &MAP::room_position_bound);
    b.method("get_adjacent_room_positions", &MAP::adjacent_bound);
}

MAP::MAP() {
    set_name("Map");
    // The interface pauses the tree while the map is open.
    set_pause_mode(engine::PauseMode::PROCESS);
}
MAP::~MAP() = default;

engine::Node* MAP::get_rooms() const { return get_node_or_null(ROOMS); }

// Children in scene order, with those that are not sprites skipped. The pointers belong to the
// tree, so use them at once and do not store them.
std::vector<const engine::Sprite*> MAP::room_sprites() const {
    std::vector<const engine::Sprite*> out;
    engine::Node* rooms = get_rooms();
    if (!rooms) return out;
    out.reserve(size_t(rooms->get_child_count()));
    for (const auto& child : rooms->get_children())
        if (auto* s = dynamic_cast<const engine::Sprite*>(child.get())) out.push_back(s);
    return out;
}

// The sprite's rectangle in map pixels, from its own position and scale. A 13 x 13 sprite at (52,
// 13) with scale (2, 1) gives position (52, 13) and size (26, 13).
engine::Rect2 MAP::rect_of(const engine::Sprite* sprite) {
    // The layout is drawn from the top-left: a centred sprite would put every lookup half a
    // room off.
    VESSA_ASSERT(!sprite->is_centered(), "a room sprite of the map's layout is centred; set centered off");
    const engine::Rect2 local = sprite->get_rect();
    const engine::Vector2 scale = sprite->get_scale();
    return engine::Rect2(sprite->get_position() + local.position * scale, local.size * scale);
}

// Null for an empty name, an absent Rooms node, an unknown name or a child that is not a sprite.
// Callers decide whether that is an error.
const engine::Sprite* MAP::find_room(const std::string& room_name) const {
    if (room_name.empty()) return nullptr;
    engine::Node* rooms = get_rooms();
    return rooms ? dynamic_cast<const engine::Sprite*>(rooms->get_node_or_null(room_name)) : nullptr;
}

// World (500, 300) becomes about map (15.3, 15.2), so a 13 x 13 room at (13, 13) holds it. The
// loop has no early exit because a later sprite must win over an earlier one.
std::string MAP::get_room_name_from_position(engine::Vector2 world_position) const {
    const engine::Vector2 p = to_map(world_position);
    std::string found;
    for (const engine::Sprite* s : room_sprites())
        if (rect_of(s).has_point(p)) found = s->get_name();
    return found;
}

engine::Vector2 MAP::get_room_position(const std::string& room_name) const {
    const engine::Sprite* s = find_room(room_name);
    if (!s) {
        engine::log::error("MAP: the layout has no room \"" + room_name + "\"; ask for a room of the map's Rooms");
        // The same value as for a room that really lies at the origin, so a caller that is unsure
        // of the name asks has_room first.
        return {};
    }
    return to_world(rect_of(s).position);
}

std::vector<engine::Vector2> MAP::get_adjacent_room_positions(const std::string& room_name) const {
    std::vector<engine::Vector2> out;
    const engine::Sprite* room = find_room(room_name);
    if (!room) {
        engine::log::error("MAP: the layout has no room \"" + room_name + "\" to find neighbours of");
        return out;
    }
    // A 13 x 13 room at (52, 13) grows to x 50 to 67 and y 11 to 28. A neighbour starting at x 65
    // overlaps it by 2; one starting at x 67 only touches and is left out. Rooms that meet it at a
    // corner are found too.
    const engine::Rect2 grown = rect_of(room).grow(ADJACENT_GROWTH);
    for (const engine::Sprite* s : room_sprites()) {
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
    const engine::Sprite* s = find_room(room_name);
    return s ? rect_of(s) : engine::Rect2();
}

// Tests the left edge only, as count_rooms does, and the two must agree. A room from x 39 to 65
// reaches into the band but is not counted; one starting at 285 is.
bool MAP::is_counted_room(const std::string& room_name) const {
    const engine::Sprite* s = find_room(room_name);
    if (!s) return false;
    const double x = rect_of(s).position.x;
    return x >= COUNT_BAND_MIN_X && x < COUNT_BAND_MAX_X;
}

// Visibility plays no part, so rooms the player has not revealed yet are counted as well.
int MAP::count_rooms() {
    int n = 0;
    for (const engine::Sprite* s : room_sprites()) {
        const double x = rect_of(s).position.x;
        if (x >= COUNT_BAND_MIN_X && x < COUNT_BAND_MAX_X) ++n;
    }
    number_of_rooms = n;
    Helper::debug_output("map: number of rooms = " + std::to_string(n), 2);
    return n;
}

namespace {

using engine::Variant;
using engine::Vector2;

// An empty key stays empty without a lookup, which lets set_quest("", "") clear the line.
std::string tr(const std::string& key) { return key.empty() ? std::string() : engine::TranslationServer::tr(key); }

// A bare file name is taken from ICONS, while a name with a slash is already a full path:
// "icoDFS.png" becomes "global/UI/Map/assets/icoDFS.png". An empty name gives no texture, which
// clears the icon.
std::shared_ptr<engine::Texture> icon_texture(const std::string& icon) {
    if (icon.empty()) return nullptr;
    const std::string path = icon.find('/') == std::string::npos ? std::string(MAP::ICONS) + icon : icon;
    return engine::Texture::load(path);
}

// One section of the save, or an empty dictionary when there is no save or no such key, so callers
// can loop over it or query it unchecked. It is returned by value, which keeps it alive for the
// whole of a range-for.
engine::Dictionary savedata(const char* key) {
    Save* save = Save::try_get();
    return save ? save->SAVEDATA.get(key, engine::Dictionary()).to_dictionary() : engine::Dictionary();
}

// Accepts null and nodes that cannot be shown, so the result of a lookup can be passed straight
// in.
void set_shown(engine::Node* node, bool shown) {
    if (auto* item = dynamic_cast<engine::CanvasItem*>(node)) item->set_visible(shown);
}

// Takes the getter rather than the player, so the player is looked up only when the sound is due.
// Without an interface or a player nothing is heard.
void play_ui_sound(engine::AudioStreamPlayer* (UIInterface::*which)() const) {
    if (UIInterface* ui = UIInterface::try_get())
        if (engine::AudioStreamPlayer* player = (ui->*which)()) player->call_if_exists("play");
}

// Markers made from the save: source, name (the key itself unless a suffix is given), icon.
struct MarkerSource {
    const char* key;
    const char* suffix;
    const char* icon;
};
// Marker names must be unique under Markers, as make_markers skips a name it finds there. The
// suffixes keep a save point and a teleporter with the same key apart: "X" gives "X_save" and
// "X_teleport".
constexpr MarkerSource MARKER_SOURCES[] = {
    {"savepoints", "_save", "icoEnthropy.png"},
    {"teleporters", "_teleport", "icoMailbox.png"},
    {"elevators", nullptr, "icoHole.png"},
    {"dandelions", nullptr, "icoDandelion.png"},
};

// The layer frames in map pixels, in the order they are tested.
struct LayerFrame {
    int layer;
    engine::Rect2 frame;
};
// The frames leave gaps: CENTER ends at y 216 and CORE starts at 234, so a point at y 225 lies on
// no layer and the map counts as missing there.
const LayerFrame LAYER_FRAMES[] = {
    {MAP::CENTER, {0, 0, 384, 216}},
    {MAP::CORE, {0, 234, 384, 216}},
    {MAP::AIR, {0, -234, 384, 216}},
};

// Indexed by LAYERS, as are the samples below, so both must keep the order CORE, CENTER, AIR.
const char* LAYER_ANIMATIONS[] = {"layer_core", "layer_center", "layer_air"};
const char* LAYER_SAMPLES[] = {"sounds/interface_pluck_7.wav", "sounds/interface_pluck_3.wav",
                               "sounds/interface_pluck_2.wav"};

constexpr int SPIRIT_SAVED = 4;
// Which left stick axis moves between layers.
constexpr int STICK_VERTICAL_AXIS = 1;

}  // namespace

void MAP::_ready() {
    set_keys(false);
    count_rooms();
    if (engine::Node* rooms = get_rooms()) {
        // Rooms and their details are hidden separately because reveal_rooms shows a room once its
        // area's map is owned, but its details only after a visit.
        for (const auto& sprite : rooms->get_children()) {
            set_shown(sprite.get(), false);
            for (const auto& detail : sprite->get_children()) set_shown(detail.get(), false);
        }
    }
    set_position({0, 0});
    hide();
    if (engine::Node* items = get_node_or_null(ITEMS)) {
        for (engine::Node* item : items->get_children_list()) {
            // The callbacks outlive this loop and perhaps the item, so they hold a handle, which
            // gives null once the item is gone.
            engine::Handle<engine::Node> h(item);
            if (item->has_signal("focus_entered")) {
                item->connect_fn("focus_entered", this, [h](const Variant*, int) {
                    if (engine::Node* i = h.get()) set_shown(i->get_node_or_null(NEW_ICON), false);
                    play_ui_sound(&UIInterface::MenuFocus);
                });
            }
            if (item->has_signal("pressed")) {
                item->connect_fn("pressed", this, [this, h](const Variant*, int) {
                    if (engine::Node* i = h.get()) start(press_item(i));
                });
            }
            set_shown(item->get_node_or_null(NEW_ICON), false);
        }
        Helper::set_focus_neighbours(items, false);
    }
    set_texts();
    if (Config* config = Config::try_get())
        config->connect_fn(names::CONFIG_CHANGED, this, [this](const Variant*, int) { set_texts(); });
}

// Sets the flag and the engine's input processing together; change both only through here so that
// keys_on() stays true to what happens.
void MAP::set_keys(bool on) {
    keys_ = on;
    set_process_unhandled_input(on);
}

// Missing nodes are skipped. The exit button's icon is looked up anew each time, so it follows the
// input now assigned to "map".
void MAP::set_texts() {
    if (auto* no_map = get_node_as<engine::Label>(NO_MAP)) no_map->set_text(tr("G_NOMAP"));
    if (auto* compendium = get_node_as<engine::Button>(std::string(ITEMS) + "/COMPENDIUM"))
        compendium->set_text(tr("G_COMPENDIUM"));
    if (auto* exit = get_node_as<engine::Button>(EXIT)) {
        exit->set_text(tr("G_EXIT"));
        if (InputManager* im = InputManager::try_get())
            exit->set_button_icon(engine::Texture::load(im->get_input_action_icon_path("map")));
    }
}

// opened_ turns repeated notifications into one open() and one close(). Visibility is taken over
// the whole tree, so hiding a parent closes the map too.
void MAP::_visibility_changed() {
    if (!is_inside_tree()) return;
    const bool shown = is_visible_in_tree();
    if (shown && !opened_) {
        opened_ = true;
        open();
    } else if (!shown && opened_) {
        opened_ = false;
        close();
    }
}

// The order matters. Placing the player comes after the markers are made, since it raises the
// player's marker above them and may hide them all. The quest line and Items are restored because
// show_teleport_points replaces the one and hides the other.
void MAP::open() {
    set_texts();
    set_keys(true);
    update_items();
    reveal_rooms();
    make_markers();
    place_player_markers();
    update_quest();
    set_shown(get_node_or_null(ITEMS), true);
    if (auto* compendium = get_node_as<engine::Control>(std::string(ITEMS) + "/COMPENDIUM")) compendium->grab_focus();
}

void MAP::close() {
    set_keys(false);
    set_shown(get_node_or_null(TELEPORT_OVERLAY), false);
    set_shown(get_node_or_null(TELEPORT_ACTIVATE), false);
}

// Nodes that are not plain buttons are passed over. COMPENDIUM, PETAL, INGREDIENTS and MAP have
// their own rules; the other names are looked up as keys in the abilities.
void MAP::update_items() {
    engine::Node* items = get_node_or_null(ITEMS);
    if (!items) return;
    const engine::Dictionary abilities = savedata("abilities");
    Save* save = Save::try_get();
    for (engine::Node* item : items->get_children_list()) {
        const std::string name = item->get_name();
        auto* button = dynamic_cast<engine::Button*>(item);
        if (dynamic_cast<engine::TextureButton*>(item) || !button) continue;
        if (name == "COMPENDIUM") {
            bool any_new = false;
            for (const auto& [key, entry] : savedata("items"))
                any_new = any_new || entry.to_dictionary().get("new", false).to_bool();
            set_shown(item->get_node_or_null(NEW_ICON), any_new);
        } else if (name == "PETAL") {
            // Petals are the health gained above the starting 4: a max_health of 6 shows 2, and a
            // save without the entry shows 0.
            const int64_t max_health = save ? save->SAVEDATA.get("max_health", 4).to_int() : 4;
            button->set_text(std::to_string(max_health - 4));
        } else if (name == "INGREDIENTS") {
            button->set_text(std::to_string(save ? save->SAVEDATA.get("ingredients", 0).to_int() : 0));
        } else if (name == "MAP") {
            for (const char* piece : {"MAP_CR", "MAP_FRST", "MAP_ISL", "MAP_MNT"})
                set_shown(item->get_node_or_null(piece), abilities.has(piece));
        } else if (abilities.has(name)) {
            button->set_disabled(false);
            std::string icon = name;
            // The best upgrade owned gives the icon, but only once BACKPACK itself is owned, as
            // the branch tests that name first.
            if (name == "BACKPACK")
                icon = abilities.has("BACKPACK3") ? "BACKPACK3" : abilities.has("BACKPACK2") ? "BACKPACK2" : "BACKPACK";
            button->set_button_icon(icon_texture(icon + ".png"));
        } else {
            // The buttons live on between openings, so an ability that is not owned must be reset,
            // not just left alone.
            button->set_disabled(true);
            button->set_button_icon(nullptr);
            set_shown(item->get_node_or_null(NEW_ICON), false);
        }
    }
}

// An ability "MAP_FRST" gives the area "FRST" and shows each room whose name starts with it. Only
// the presence of the key counts, not its value. Nothing is hidden again here.
void MAP::reveal_rooms() {
    engine::Node* rooms = get_rooms();
    if (!rooms) return;
    const engine::Dictionary visited = savedata("rooms");
    std::vector<std::string> areas;
    for (const auto& [key, owned] : savedata("abilities")) {
        const std::string k = key.to_string();
        if (k.rfind("MAP_", 0) == 0) areas.push_back(k.substr(4));
    }
    for (const auto& sprite : rooms->get_children()) {
        const std::string& name = sprite->get_name();
        for (const std::string& area : areas) {
            if (name.rfind(area, 0) != 0) continue;
            set_shown(sprite.get(), true);
            if (visited.has(name))
                for (const auto& detail : sprite->get_children()) set_shown(detail.get(), true);
        }
    }
}

void MAP::make_markers() {
    engine::Node* markers = get_node_or_null(MARKERS);
    if (!markers) return;
    auto make = [&](const std::string& name, const Variant& stored, const char* icon) {
        // Markers stay from one opening to the next, so reopening adds just the new ones; an
        // existing marker keeps its position and icon.
        if (markers->get_node_or_null(name)) return;
        auto sprite = std::make_unique<engine::Sprite>();
        sprite->set_name(name);
        sprite->set_texture(icon_texture(icon));
        // The save holds the position in world pixels as text; the marker needs map pixels.
        sprite->set_position(world_to_map(Helper::get_vector2_from_string(stored)));
        markers->add_child(std::move(sprite));
    };
    for (const MarkerSource& source : MARKER_SOURCES)
        for (const auto& [key, stored] : savedata(source.key))
            make(key.to_string() + (source.suffix ? source.suffix : ""), stored, source.icon);
    const engine::Dictionary objects = savedata("objects");
    const bool met = savedata("quests").has("meet_shopkeeper");
    for (int n = 1; n <= 3; ++n) {
        const std::string key = "shopkeeper_" + std::to_string(n);
        // The first shopkeeper appears only after the quest "meet_shopkeeper" is recorded; the
        // other two need just their saved object.
        if (objects.has(key) && (n != 1 || met)) make(key, objects.get(key), "icoShop.png");
    }
}

// A player at world (4240, 5120) is at map (130, 260), inside the CORE frame, so that layer is
// focused. Off all frames, the rooms and markers give way to the NoMap label. Without a player,
// the layer and these nodes are left as they are.
void MAP::place_player_markers() {
    WorldManager* wm = WorldManager::try_get();
    PLAYER* player = wm ? wm->get_player() : nullptr;
    if (player) {
        const Vector2 p = world_to_map(player->get_global_position());
        bool on_layer = false;
        for (const LayerFrame& f : LAYER_FRAMES) {
            if (!f.frame.has_point(p)) continue;
            focus_layer(f.layer);
            on_layer = true;
            break;
        }
        set_shown(get_rooms(), on_layer);
        set_shown(get_node_or_null(MARKERS), on_layer);
        set_shown(get_node_or_null(NO_MAP), !on_layer);
        if (auto* marker = get_node_as<engine::Node2D>(PLAYER_MARKER)) {
            marker->set_position(p);
            marker->show();
            // make_markers adds its sprites behind the existing children in the list, so the
            // player's marker has to be moved last again to be drawn on top.
            marker->raise();
        }
    }
    // This second marker follows its node but has no say in which layer is shown.
    auto* guide = dynamic_cast<engine::Node2D*>(wm ? wm->get_razezari() : nullptr);
    if (auto* marker = get_node_as<engine::Node2D>(RAZEZARI_MARKER); marker && guide) {
        marker->set_position(world_to_map(guide->get_global_position()));
        marker->show();
    }
}

void MAP::set_quest(const std::string& text, const std::string& icon) {
    if (auto* label = get_node_as<engine::Label>(QUEST)) label->set_text(tr(text));
    if (auto* rect = get_node_as<engine::TextureRect>(QUEST_ICON)) rect->set_texture(icon_texture(icon));
}

void MAP::show_quest_marker(const char* name) {
    set_shown(get_node_or_null(std::string(QUEST_MARKERS) + "/" + name), true);
}

// Hides all quest markers, then takes the first case that applies: an ability to bring back, all
// spirits saved, then the main quest. The order is a priority, so a new case must go in at the
// right place.
void MAP::update_quest() {
    if (engine::Node* quest_markers = get_node_or_null(QUEST_MARKERS))
        for (const auto& m : quest_markers->get_children()) set_shown(m.get(), false);
    const engine::Dictionary quests = savedata("quests");
    const engine::Dictionary abilities = savedata("abilities");
    // Independent of the quest line: this marker can stand beside whichever one is chosen below.
    if (quests.get("rainbowcolor", Variant()) == Variant(engine::Array{1, 1, 1})) show_quest_marker("Rainbow");
    const std::string main = quests.get("mainquest", "").to_string();

    // The main quest still names the rescue when its ability is already held. Tested first,
    // "rescue_FRST" with BONEROOT points to DFSMarker; the table below would still point to
    // ForestAnchor.
    if ((abilities.has("BANSHEESTREAK") && main == "rescue_ISL") ||
        (abilities.has("COPPERFEATHER") && main == "rescue_MNT") ||
        (abilities.has("BONEROOT") && main == "rescue_FRST")) {
        show_quest_marker("DFSMarker");
        set_quest("QUEST_RETURN", "icoDFS.png");
        return;
    }
    const char* spirits[] = {"monkey", "elephant", "partridge", "hare"};
    bool all_saved = true;
    // A spirit without an entry counts as not saved. This runs before "liberate_spirits", which
    // would have no spirit left to mark once all four are saved.
    for (const char* s : spirits) all_saved = all_saved && quests.has(s) && quests.get(s).to_int() == SPIRIT_SAVED;
    if (all_saved) {
        show_quest_marker("Painter");
        set_quest("QUEST_PAINTER", "icoPainter.png");
        return;
    }
    struct Step {
        const char* quest;
        const char* marker;
        const char* text;
        const char* icon;
    };
    static const Step steps[] = {
        {"activate_dfs", "DFSMarker", "QUEST_ACTIVATE", "icoDFS.png"},
        {"return_to_dfs", "DFSMarker", "QUEST_RETURN", "icoDFS.png"},
        {"rescue_FRST", "ForestAnchor", "QUEST_1ARC", "icoAnchor.png"},
        {"rescue_MNT", "MountainAnchor", "QUEST_2ARC", "icoAnchor.png"},
        {"rescue_ISL", "IslandAnchor", "QUEST_3ARC", "icoAnchor.png"},
        {"find_painter", "Painter", "QUEST_PAINTER", "icoPainter.png"},
    };
    // Clears the line explicitly, as the label would otherwise keep its last text, such as the
    // teleport prompt.
    if (main.empty()) {
        set_quest("", "");
        return;
    }
    for (const Step& step : steps) {
        if (main != step.quest) continue;
        show_quest_marker(step.marker);
        set_quest(step.text, step.icon);
        return;
    }
    if (main == "rescue_CR") {
        // Once the core's airship is down there is nothing left to point at, but the quest
        // still names the core.
        if (!quests.has("airship_core_crashed")) show_quest_marker("CoreAnchor");
        set_quest("QUEST_4ARC", "icoAnchor.png");
        return;
    }
    if (main == "liberate_spirits") {
        struct Spirit {
            const char* quest;
            const char* marker;
            const char* mirror;
        };
        static const Spirit list[] = {{"monkey", "Monkey", "FRST_Mirror"},
                                      {"elephant", "Elephant", "MNT_Mirror"},
                                      {"partridge", "Partridge", "ISL_Mirror"},
                                      {"hare", "Hare", nullptr}};
        for (const Spirit& s : list) {
            // Spirits not yet in the save and those already saved get no marker. With the monkey
            // at 2 and the elephant at 4, only Monkey and FRST_Mirror are shown.
            if (!quests.has(s.quest) || quests.get(s.quest).to_int() == SPIRIT_SAVED) continue;
            show_quest_marker(s.marker);
            if (s.mirror) show_quest_marker(s.mirror);
        }
        set_quest("QUEST_SPIRITS", "actors/utils/assets/icon_asterisk.png");
    }
}

// The frame is the only record of the layer, so whatever changes it changes where layer_up and
// layer_down start from. Without the node, CENTER is assumed.
int MAP::get_layer() const {
    auto* sw = get_node_as<engine::Sprite>(LAYER_SWITCH);
    return sw ? sw->get_frame() : CENTER;
}

void MAP::focus_layer(int layer) {
    // The layer indexes LAYER_ANIMATIONS and can come from outside through the binding, so it is
    // checked before use. No sound is played here, which keeps opening the map silent.
    if (layer < CORE || layer > AIR) {
        engine::log::error("MAP: focus_layer(" + std::to_string(layer) + "): give MAP.LAYERS CORE, CENTER or AIR");
        return;
    }
    if (auto* sw = get_node_as<engine::Sprite>(LAYER_SWITCH)) sw->set_frame(layer);
    auto* anim = get_node_as<engine::AnimationPlayer>(ANIMATION_PLAYER);
    if (anim && anim->has_animation(LAYER_ANIMATIONS[layer])) anim->play(LAYER_ANIMATIONS[layer]);
}

// Does not check the layer: it must be CORE to AIR, which the clamping in layer_up and layer_down
// ensures.
void MAP::play_layer_sample(int layer) {
    if (Music* music = Music::try_get()) music->play_sample(LAYER_SAMPLES[layer]);
}

void MAP::layer_up() {
    // At AIR, min(2 + 1, 2) stays 2, so the animation and the sample simply play again. The cast
    // gives std::min two arguments of the same type.
    const int layer = std::min(get_layer() + 1, int(AIR));
    focus_layer(layer);
    play_layer_sample(layer);
}

void MAP::layer_down() {
    const int layer = std::max(get_layer() - 1, int(CORE));
    focus_layer(layer);
    play_layer_sample(layer);
}

// Changes the marker only, not the save or the button. update_items leaves the marker of an owned
// ability alone, so it stays until the item gets the focus. An unknown name does nothing.
void MAP::add_ability(const std::string& name) {
    set_shown(get_node_or_null(std::string(ITEMS) + "/" + name + "/" + NEW_ICON), true);
}

// Call it once the map is open: open() shows the items and rewrites the quest line, which would
// undo this.
void MAP::show_teleport_points() {
    set_shown(get_node_or_null(ITEMS), false);
    set_quest("G_SELECT_TELEPORT", "icoMailbox.png");
    if (auto* overlay = get_node_as<Teleporters>(TELEPORT_OVERLAY)) overlay->show_teleporters();
    if (auto* prompt = get_node_as<engine::Button>(TELEPORT_ACTIVATE)) {
        prompt->set_text(tr("G_TELEPORT"));
        if (InputManager* im = InputManager::try_get())
            prompt->set_button_icon(engine::Texture::load(im->get_input_action_icon_path("ui_accept")));
        prompt->show();
    }
}

void MAP::_on_Exit_pressed() {
    // Hiding reaches close() through _visibility_changed, so the keys are off before the interface
    // is deactivated.
    hide();
    if (UIInterface* ui = UIInterface::try_get()) ui->deactivate_ui();
}

void MAP::_unhandled_input(const engine::InputEvent& event) {
    if (!keys_) return;
    auto* motion = dynamic_cast<const engine::InputEventJoypadMotion*>(&event);
    // The stick is bound to the direction actions too: its return to the centre would read as
    // a release and switch a second time. Only the latch below handles it.
    if (!motion && event.is_action_released("ui_down")) {
        layer_down();
        return;
    }
    if (!motion && event.is_action_released("ui_up")) {
        layer_up();
        return;
    }
    if (motion && motion->axis == STICK_VERTICAL_AXIS) {
        const InputManager* im = InputManager::try_get();
        const double ceiling = im ? im->JOY_DEADZONE_CEILING : 0.7;
        // The latch allows one switch per push. With a ceiling of 0.7, the values 0.8, 0.9, 0.3,
        // 0.8 switch at the first, do nothing at the second, unlock at the third and switch again
        // at the fourth. A positive value means down.
        if (std::abs(motion->axis_value) <= ceiling) {
            lock_input = false;
        } else if (!lock_input) {
            lock_input = true;
            if (motion->axis_value > 0) {
                layer_down();
            } else {
                layer_up();
            }
        }
        return;
    }
    if ((event.is_action_released("ui_cancel") || event.is_action_released("map")) && is_visible()) {
        _on_Exit_pressed();
        // Marks the release as used, so that the key that closed the map does not also act on
        // something else.
        if (get_tree()) get_tree()->set_input_as_handled();
    }
}

// Runs across frames: it opens the item's list or text, waits for that to close and gives the keys
// back. The item may be freed during the wait, so afterwards it is reached only through the
// handle.
engine::Task<void> MAP::press_item(engine::Node* item) {
    engine::Handle<engine::Node> h(item);
    if (auto* c = dynamic_cast<engine::Control*>(item)) c->release_focus();
    // Otherwise up, down and cancel would also switch layers or close the map behind the list or
    // text. Every way out below must turn the keys on again.
    set_keys(false);
    play_ui_sound(&UIInterface::MenuActivate);
    const std::string name = item->get_name();
    if (name == "COMPENDIUM") {
        Helper::debug_output("open compendium", 2);
        engine::Node* compendium = get_node_or_null(COMPENDIUM);
        if (compendium && compendium->has_method("activate")) {
            compendium->call("activate", item);
            // The wait starts after the call, so the list must emit this signal later, not from
            // within activate.
            co_await engine::wait_signal(compendium, "item_list_closed");
        } else {
            engine::log::error("MAP: the map has no compendium list to open");
        }
        if (auto* c = dynamic_cast<engine::Control*>(h.get())) c->grab_focus();
        set_keys(true);
        co_return;
    }
    std::string key = name;
    // The same choice as for the icon in update_items, so text and icon agree: with BACKPACK2 as
    // the best one, the texts are "BACKPACK2" and "BACKPACK2_DESC".
    if (name == "BACKPACK") {
        const engine::Dictionary abilities = savedata("abilities");
        if (abilities.has("BACKPACK3")) key = "BACKPACK3";
        else if (abilities.has("BACKPACK2")) key = "BACKPACK2";
    }
    const std::string text = tr(key) + "\n\n" + tr(key + "_DESC");
    UIInterface* ui = UIInterface::try_get();
    engine::Node* overlay = ui ? ui->TextOverlay() : nullptr;
    // Without an overlay there is nothing to wait for, and the keys come back at once.
    if (overlay && overlay->has_method("activate")) {
        constexpr int TEXT_OVERLAY_REGULAR = 0;
        overlay->call("activate", text, h.get(), TEXT_OVERLAY_REGULAR);
        co_await engine::wait_signal(overlay, "closed");
    }
    set_keys(true);
}

}  // namespace game
