/*
 * Runs the gameplay scene as a stream of rooms around the player. Entering the tree registers the
 * shared nodes with WorldManager; becoming ready picks a start point, starts the first transition
 * and adds the marker and player. A transition is a coroutine: lock and pause, cover the screen,
 * get the target room, place player and camera, show only that room, free far ones, then unlock.
 * load_room parks a new room in pending_ and a deferred step adds it and emits ROOM_ADDED, the
 * signal the coroutine waits for. _transition_locked keeps a second transition from starting
 * meanwhile, and last_visited_rooms_ shields recent rooms from being freed.
 */
#include "game/scenes/World.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/nav/navigation_2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Loader.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/global/UIInterface.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

using engine::Variant;
using engine::Vector2;
namespace wn = world_names;

namespace {
// The player lands this far below an elevator or dandelion exit.
const Vector2 EXIT_OFFSET(0, 6);
// A fall into the core starts the elevator overlay this far above the player on the screen.
constexpr double ELEVATOR_DOWN_RISE = 400;

// Ties a button's node path to the number that touch_action switches on; a number without a case
// there does nothing.
struct TouchButton {
    const char* node;
    int index;
};
constexpr TouchButton TOUCH_BUTTONS[] = {
    {"CanvasLayer/TouchControls/TouchInteract", 1},
    {"CanvasLayer/TouchControls/TouchDash", 2},
    {"CanvasLayer/TouchControls/TouchCancel", 3},
    {"CanvasLayer/TouchControls/TouchBackpack", 4},
};
}  // namespace

VREGISTER(World)

void World::bind(engine::ClassBuilder<World>& b) {
    // transition_sequence waits on this signal and reads the room from its first argument, so
    // whoever emits it must pass the room there.
    b.signal(wn::ROOM_ADDED, {"room"});
    b.field("_player_is_outside", &World::_player_is_outside);
    b.field("_transition_locked", &World::_transition_locked);
    b.method("transition_to_room", &World::transition_bound, {int64_t(Effects::REGULAR)});
    b.method("load_room", &World::load_room_bound);
    b.method("get_room_in_tree", &World::get_room_in_tree_bound);
    b.method("set_environment", &World::set_environment_bound, {Variant(), Variant()});
    b.method("is_outside", &World::is_outside);
    b.method("remove_rooms", &World::remove_rooms_bound, {Vector2()});
}

World::World() { set_name("World"); }
World::~World() = default;

// These look the node up on each call and keep no pointer, so callers test the result for null.
PLAYER_CAMERA* World::Cam() const { return get_node_as<PLAYER_CAMERA>(CAMERA); }
engine::Node* World::get_rain() const { return get_node_or_null(RAIN); }
engine::Node* World::get_darkness() const { return get_node_or_null(DARKNESS); }
engine::Node2D* World::Foreground() const { return get_node_as<engine::Node2D>(FOREGROUND); }
engine::Navigation2D* World::Navigation() const { return get_node_as<engine::Navigation2D>(NAVIGATION); }

void World::_enter_tree() {
    WorldManager* wm = WorldManager::try_get();
    if (!wm) {
        engine::log::error("World: no WorldManager singleton; nothing can reach the world's nodes");
        return;
    }
    // The slots are filled even with null, which for the camera also stops the vignette's
    // processing; the check below only logs what is absent.
    wm->set_world(this);
    wm->set_camera(Cam());
    wm->set_navigation(Navigation());
    wm->set_foreground(Foreground());
    if (!Cam() || !Navigation() || !Foreground())
        engine::log::error("World: the world scene lacks Camera, Navigation or Foreground");
}

// A slot is cleared only while it still holds this world's own node, so that a world registered in
// the meantime keeps its entries.
void World::_exit_tree() {
    if (WorldManager* wm = WorldManager::try_get()) {
        if (wm->get_world() == this) wm->set_world(nullptr);
        if (wm->get_foreground() == Foreground()) wm->set_foreground(nullptr);
        if (wm->get_camera() == Cam()) wm->set_camera(nullptr);
        if (wm->get_navigation() == Navigation()) wm->set_navigation(nullptr);
        if (engine::Node* marker = wm->get_razezari()) marker->queue_free();
    }
    // Destroys the rooms that were made but not yet added. Their deferred add_pending_room calls
    // then find no entry and return.
    pending_.clear();
}

void World::_ready() {
    for (const TouchButton& t : TOUCH_BUTTONS) {
        engine::Node* button = get_node_or_null(t.node);
        // A scene without some touch buttons is accepted: the others are still connected.
        if (!button) continue;
        // The callbacks run long after this loop, so they carry their own copy of the number.
        const int index = t.index;
        button->connect_fn("pressed", this, [this, index](const Variant*, int) { touch_action(index, true); });
        button->connect_fn("released", this, [this, index](const Variant*, int) { touch_action(index, false); });
    }
    start(start_sequence());
}

// Order matters here: the start point also yields the outdoor flag that set_environment needs, and
// both are settled before the transition and the player use the point. There is no wait inside, so
// the body runs through in one go.
engine::Task<void> World::start_sequence() {
    engine::Input::get().set_mouse_mode(engine::MouseMode::VISIBLE);
    // Fills the list with 20 empty handles, so remember_visit can drop one entry for each new room
    // and keep the length constant.
    last_visited_rooms_.assign(ACTIVE_ROOMS, {});
    set_gui_input(false);
    if (UIInterface* ui = UIInterface::try_get()) {
        ui->remove_player_ui_entites();
        ui->add_player_ui_entites();
    }
    bool outside = true;
    const Vector2 start_at = start_position(outside);
    set_environment(outside);
    if (Effects* fx = Effects::try_get()) fx->reset();
    if (Music* music = Music::try_get()) music->fade_bus_out();
    // The player does not exist yet. The sequence first waits for the cover, or for one frame
    // without Effects, while the lines below add the marker and the player.
    transition_to_room(start_at, Effects::REGULAR);

    engine::Node2D* fg = Foreground();
    if (!fg) co_return;
    // Gives null after logging when the scene cannot be loaded or instanced; the callers then go
    // on without that node.
    auto make = [](const char* path) -> std::unique_ptr<engine::Node> {
        auto scene = engine::PackedScene::load(path);
        std::unique_ptr<engine::Node> node = scene ? scene->instance() : nullptr;
        if (!node) engine::log::error(std::string("World: the scene ") + path + " cannot be made");
        return node;
    };
    if (auto marker = make(wn::RAZEZARI_SCENE)) fg->add_child(std::move(marker));
    if (auto player = make(wn::PLAYER_SCENE)) {
        // The position is set before the player enters the tree, so her own start-up code already
        // sees the right place.
        if (auto* p2d = dynamic_cast<engine::Node2D*>(player.get())) p2d->set_position(start_at);
        fg->add_child(std::move(player));
    }
    co_return;
}

// Tries three sources in turn: the checkpoint in TEMPDATA, the position in SAVEDATA, then the
// fresh start. A stored (0, 0) counts as no position, since that is also the default for a missing
// key. Without a Save it gives (0, 0) and outdoors. Although const, it can rewrite TEMPDATA for a
// debug start.
Vector2 World::start_position(bool& outside) const {
    Save* save = Save::try_get();
    if (!save) {
        outside = true;
        return Vector2(0, 0);
    }
    MAP* map = get_map();
    engine::Dictionary& temp = save->TEMPDATA;
    // A debug start stores its point relative to the room; it becomes a world point once, so
    // that a restart after a death uses it unchanged.
    if (temp.has("load_room") && map) {
        const std::string room = temp.get("load_room").to_string();
        if (map->has_room(room)) {
            // With the room at (1000, 500) and a stored point of (40, 60), the new value is (1040,
            // 560). Erasing "load_room" below keeps a later call from adding the room's position
            // again.
            temp.set("start_position",
                     Helper::get_vector2_from_string(temp.get("start_position")) + map->get_room_position(room));
        } else {
            engine::log::error("World: the debug start's room \"" + room + "\" is not in the layout");
        }
        temp.erase("load_room");
    }
    // With START_ROOM at (1000, 500) the fresh point is (1210, 650); without a layout, or when it
    // lacks that room, it stays (210, 150).
    Vector2 fresh(START_X, START_Y);
    if (map && map->has_room(START_ROOM)) fresh += map->get_room_position(START_ROOM);
    // A stored point in no room of the layout (a damaged save) would leave her in the void
    // behind a screen that never uncovers a room: she starts as in a fresh game instead.
    auto usable = [&](Vector2 p, const char* where) {
        // Without a layout there is nothing to check against, so any point passes.
        if (!map || !map->get_room_name_from_position(p).empty()) return true;
        engine::log::error(std::string("World: the start position ") + Variant(p).to_string() + " from " + where +
                           " lies in no room; starting at " + START_ROOM);
        return false;
    };
    const Vector2 checkpoint = Helper::get_vector2_from_string(temp.get("start_position", Vector2()));
    // The start menu is hidden only on this path, where a checkpoint is resumed.
    if (checkpoint != Vector2() && usable(checkpoint, "TEMPDATA")) {
        outside = temp.get("save_is_outside", true).to_bool();
        if (UIInterface* ui = UIInterface::try_get()) ui->hide_start_menu();
        return checkpoint;
    }
    outside = save->SAVEDATA.get("save_is_outside", true).to_bool();
    const Vector2 saved = Helper::get_vector2_from_string(save->SAVEDATA.get("saveposition", Vector2()));
    if (saved != Vector2() && usable(saved, "the save")) return saved;
    return fresh;
}

void World::_process(double) {
    auto* icon = get_node_as<engine::Node2D>(MOUSE_ICON);
    if (!icon) {
        // Without an icon node there is nothing to follow, so the per-frame call switches itself
        // off.
        set_process(false);
        return;
    }
    // The drawn pointer hides with the cursor (after a while without mouse use).
    icon->set_visible(engine::Input::get().get_mouse_mode() == engine::MouseMode::VISIBLE);
    icon->set_position(icon->get_global_mouse_position());
}

// Prefers the interface's map each time, so a map screen that appears later takes over from the
// fallback. The fallback is built on first need and kept in fallback_map_, which this world owns;
// count_rooms runs once, when it is made.
MAP* World::get_map() const {
    if (UIInterface* ui = UIInterface::try_get())
        if (auto* map = dynamic_cast<MAP*>(ui->Map())) return map;
    if (!fallback_map_) {
        auto scene = engine::PackedScene::load(wn::MAP_SCENE);
        fallback_map_ = scene ? scene->instance() : nullptr;
        if (auto* map = dynamic_cast<MAP*>(fallback_map_.get())) {
            map->count_rooms();
            Helper::debug_output(
                "World: no map screen from the interface; the layout is read from " + std::string(wn::MAP_SCENE), 2);
        } else {
            engine::log::error(std::string("World: the map scene ") + wn::MAP_SCENE +
                               " cannot be made; no room can be found");
            // Dropping whatever was instanced leaves the member null, so the next call tries again
            // instead of keeping a node that is not a MAP.
            fallback_map_.reset();
            return nullptr;
        }
    }
    return dynamic_cast<MAP*>(fallback_map_.get());
}

// The first node of that name in the rooms group decides: if it is not a ROOM, the result is null.
// Rooms still waiting in pending_ are not found.
ROOM* World::get_room_in_tree(const std::string& room_name) const {
    if (room_name.empty() || !get_tree()) return nullptr;
    for (engine::Node* n : get_tree()->get_nodes_in_group(wn::GROUP_ROOMS))
        if (n->get_name() == room_name) return dynamic_cast<ROOM*>(n);
    return nullptr;
}

// Goes from point to layout name to loaded room, so null can mean either that no layout room lies
// there or that the room is not loaded.
ROOM* World::get_room_in_tree(Vector2 position) const {
    MAP* map = get_map();
    return map ? get_room_in_tree(map->get_room_name_from_position(position)) : nullptr;
}

// Scripts may pass a point or a name; a value that is not a Vector2 is read as a name through its
// string form.
engine::Node* World::get_room_in_tree_bound(Variant data) const {
    if (data.type() == Variant::Type::VECTOR2) return get_room_in_tree(data.to_vector2());
    return get_room_in_tree(data.to_string());
}

// Scripts receive the enum as a number: 0 for PRESENT, 1 for COMING, 2 for FAILED.
int64_t World::load_room_bound(Variant room) {
    const Load r = room.type() == Variant::Type::VECTOR2 ? load_room(room.to_vector2()) : load_room(room.to_string());
    return int64_t(r);
}

World::Load World::load_room(Vector2 position) {
    MAP* map = get_map();
    const std::string name = map ? map->get_room_name_from_position(position) : std::string();
    if (name.empty()) {
        engine::log::error("World: no room of the layout lies at " + Variant(position).to_string());
        return Load::FAILED;
    }
    return load_room(name);
}

// Checks the cheap answers first: unknown to the layout, already in the tree, already pending.
// Only then is the scene instanced, and the room enters the tree later through add_pending_room.
World::Load World::load_room(const std::string& room_name) {
    MAP* map = get_map();
    if (!map || !map->has_room(room_name)) {
        engine::log::error("World: load_room(\"" + room_name + "\"): the layout has no such room");
        return Load::FAILED;
    }
    if (ROOM* room = get_room_in_tree(room_name)) {
        emit_signal(wn::ROOM_ADDED, static_cast<engine::Object*>(room));
        return Load::PRESENT;
    }
    // Asked for twice in one frame: the one instance made is added once.
    if (pending_.count(room_name)) return Load::COMING;

    const std::string path = wn::ROOM_SCENE_PREFIX + room_name;
    std::shared_ptr<engine::PackedScene> scene;
    Loader* loader = Loader::try_get();
    // A finished background load is used as it is. Otherwise the request is cancelled and the
    // scene loaded in place, so that an instance exists before COMING is returned.
    if (loader && loader->is_ready(path)) {
        scene = std::dynamic_pointer_cast<engine::PackedScene>(loader->get_resource(path));
    } else {
        if (loader) loader->cancel_resource(path);
        scene = engine::PackedScene::load(path);
    }
    std::unique_ptr<engine::Node> instance = scene ? scene->instance() : nullptr;
    if (!instance) {
        engine::log::error("World: the room scene " + path + " is missing or broken; the room is not loaded");
        return Load::FAILED;
    }
    // add_pending_room casts this node to ROOM without a check and relies on this test.
    if (!dynamic_cast<ROOM*>(instance.get())) {
        engine::log::error("World: the root of " + path + " is a " + instance->get_class() +
                           ", not a ROOM; the room is not loaded");
        return Load::FAILED;
    }
    // Lookups compare node names with layout names, so the root's own name from the scene file is
    // replaced.
    instance->set_name(room_name);
    pending_[room_name] = std::move(instance);
    // Captures the name and not the node: pending_ may be emptied before this runs, and the name
    // is then simply not found.
    defer([this, room_name] { add_pending_room(room_name); });
    return Load::COMING;
}

void World::add_pending_room(const std::string& room_name) {
    auto it = pending_.find(room_name);
    if (it == pending_.end()) return;
    // The entry leaves pending_ before the room enters the tree, because handlers run by the add
    // or the signal may call load_room and must see a consistent state.
    std::unique_ptr<engine::Node> node = std::move(it->second);
    pending_.erase(it);
    // Returning here destroys the instance, which the local pointer owns.
    if (get_room_in_tree(room_name) || is_queued_for_deletion()) return;
    // Taken before the node is moved into the tree, which owns it from then on.
    auto* room = static_cast<ROOM*>(node.get());
    if (MAP* map = get_map()) room->set_position(map->get_room_position(room_name));
    // A streamed room stays hidden until transition_sequence makes it the current one.
    room->set_visible(false);
    engine::Node* camera = get_node_or_null(CAMERA);
    if (camera) {
        add_child_below_node(camera, std::move(node));
    } else {
        add_child(std::move(node));
    }
    room->set_owner(this);
    emit_signal(wn::ROOM_ADDED, static_cast<engine::Object*>(room));
}

// The first test asks whether the camera already holds this room's limits, in which case there is
// nothing to change; TELEPORT skips it so that a jump within one room still plays. Lock, pause and
// disabled GUI input are set here and undone by end_transition.
bool World::transition_to_room(Vector2 position, int transition) {
    ROOM* room = get_room_in_tree(position);
    PLAYER_CAMERA* cam = Cam();
    if (room && cam && transition != Effects::TELEPORT && Helper::are_arrays_equal(cam->get_limits(), room->limits))
        return false;
    if (_transition_locked) return false;
    _transition_locked = true;
    if (get_tree()) get_tree()->set_pause(true);
    set_gui_input(false);
    start(transition_sequence(position, transition));
    return true;
}

// Once started it must reach end_transition on each way out, or the game stays paused and locked.
// Pointers obtained before a wait may be stale after it, so rooms are looked up again or held
// through a handle.
engine::Task<void> World::transition_sequence(Vector2 position, int transition) {
    Effects* fx = Effects::try_get();
    if (fx) {
        fx->transition_in(transition);
        co_await engine::wait_signal(fx, Effects::TRANSITION_IN_FINISHED);
    } else {
        engine::log::error("World: no Effects singleton; the room changes uncovered");
        co_await engine::wait_frames(1);
    }

    // The room may have arrived while the screen was being covered.
    ROOM* room = get_room_in_tree(position);
    if (!room) {
        MAP* map = get_map();
        const std::string name = map ? map->get_room_name_from_position(position) : std::string();
        const Load load = load_room(position);
        if (load == Load::FAILED) {
            // Nothing will arrive: uncover and unlock rather than wait for good.
            end_transition(transition);
            co_return;
        }
        // PRESENT is announced before load_room returns, so the tree is asked before waiting for a
        // signal. After COMING the room is still pending, this gives null and the loop waits.
        room = get_room_in_tree(name);
        // Only this room's arrival ends the wait; other rooms may be announced meanwhile.
        while (!room) {
            engine::VariantList args = co_await engine::wait_signal(this, wn::ROOM_ADDED);
            auto* added = args.empty() ? nullptr : dynamic_cast<ROOM*>(args[0].to_object());
            if (added && added->get_name() == name) room = added;
        }
    }
    // The elevator arrival lets frames pass, during which the room could be freed; the handle is
    // read again afterwards.
    engine::Handle<ROOM> target(room);

    // Neighbours are only requested, not waited for: they are added hidden by deferred calls while
    // the transition goes on.
    if (MAP* map = get_map()) {
        for (Vector2 p : map->get_adjacent_room_positions(room->get_name()))
            if (!get_room_in_tree(p)) load_room(p);
    }
    // Must come before remove_rooms, which measures to a room's origin. In a wide room at (0, 0),
    // a target point of (2500, 0) is over 2000 away, and only the recent list keeps the room.
    remember_visit(room);
    PLAYER_CAMERA* cam = Cam();
    // The limits go in before the camera is reset, so that it settles within the new room.
    if (cam) cam->set_limits(room->limits);

    if (transition == Effects::ELEVATOR_UP || transition == Effects::ELEVATOR_DOWN) {
        co_await elevator_arrival(position, transition);
    } else if (transition == Effects::DANDELION_UP || transition == Effects::DANDELION_DOWN) {
        co_await dandelion_arrival(position);
    } else if (cam) {
        cam->reset_to_target();
    }
    room = target.get();
    if (!room) {
        end_transition(transition);
        co_return;
    }

    call_hud("Vignette", "set_vignette", room->vignette_opacity, true);
    Helper::debug_output("entering room " + room->get_name(), 1);
    // Comes after the arrivals, because they may have changed _player_is_outside to match the
    // exit.
    set_environment(_player_is_outside, room->weather);
    if (auto* darkness = get_node_as<engine::CanvasItem>(DARKNESS)) darkness->set_visible(room->darkness);
    // Hides each loaded room, the target included, before the target alone is shown.
    for (engine::Node* n : get_tree()->get_nodes_in_group(wn::GROUP_ROOMS))
        if (auto* item = dynamic_cast<engine::CanvasItem*>(n)) item->set_visible(false);
    room->set_visible(true);
    if (!engine::ProjectSettings::has_setting(wn::AUTOTEST_ACTIVE)) remove_rooms(position);
    end_transition(transition);
}

// Takes the outdoor flag from the exit nearest to the target point, but moves the player only if
// she is in the CURL state. An exit at (100, 200) puts her at (100, 206).
engine::Task<void> World::elevator_arrival(Vector2 position, int transition) {
    std::vector<engine::Node*> exits =
        Helper::sort_by_distance(get_tree()->get_nodes_in_group(wn::GROUP_ELEVATORS), position);
    if (exits.empty()) co_return;
    auto* nearest = dynamic_cast<engine::Node2D*>(exits.front());
    if (!nearest) co_return;
    _player_is_outside = nearest->get("is_outside").to_bool();
    WorldManager* wm = WorldManager::try_get();
    PLAYER* player = wm ? wm->get_player() : nullptr;
    if (!player || player->state != PLAYER::CURL) co_return;
    engine::Handle<PLAYER> who(player);
    player->set_global_position(nearest->get_global_position() + EXIT_OFFSET);
    // The move gets one frame before the camera jumps to her, and the camera two more before her
    // screen position is read, since that position depends on the camera.
    co_await engine::wait_frames(1);
    if (PLAYER_CAMERA* cam = Cam()) cam->reset_to_target();
    co_await engine::wait_frames(2);
    player = who.get();
    if (!player) co_return;
    Vector2 screen = player->get_global_transform_with_canvas().origin;
    // Screen y grows downward, so subtracting raises the point: (320, 500) becomes (320, 100).
    if (transition == Effects::ELEVATOR_DOWN) screen.y -= ELEVATOR_DOWN_RISE;
    if (Effects* fx = Effects::try_get()) fx->set_teleport_positions(screen);
}

engine::Task<void> World::dandelion_arrival(Vector2 position) {
    // A dandelion trip lands her at the partner exit whatever her state, else she would stay
    // behind, hidden, at the departure.
    std::vector<engine::Node*> exits =
        Helper::sort_by_distance(get_tree()->get_nodes_in_group(wn::GROUP_ELEVATORS), position);
    auto* nearest = exits.empty() ? nullptr : dynamic_cast<engine::Node2D*>(exits.front());
    PLAYER_CAMERA* cam = Cam();
    // With no exit to land at, she stays where she is and only the camera is reset.
    if (!nearest) {
        if (cam) cam->reset_to_target();
        co_return;
    }
    _player_is_outside = nearest->get("is_outside").to_bool();
    WorldManager* wm = WorldManager::try_get();
    if (PLAYER* player = wm ? wm->get_player() : nullptr)
        player->set_global_position(nearest->get_global_position() + EXIT_OFFSET);
    if (cam) cam->reset_to_target();
    nearest->call_if_exists("fly_in");
    co_return;
}

// The common end of each path through transition_sequence. It does not wait for the uncovering to
// finish, so play resumes and a new transition may start while that is still running.
void World::end_transition(int transition) {
    if (Effects* fx = Effects::try_get()) fx->transition_out(transition);
    if (Music* music = Music::try_get()) music->fade_bus_out();
    if (get_tree()) get_tree()->set_pause(false);
    set_gui_input(true);
    _transition_locked = false;
    call_hud("Minimap", "draw_map");
}

// Keeps the list ordered from oldest to newest. A known room moves to the back with the length
// unchanged; a new one pushes out the front entry. Starting from 20 empty handles, the first visit
// leaves 19 empty ones and that room, and the 21st different room drops the first.
void World::remember_visit(ROOM* room) {
    auto it = std::find(last_visited_rooms_.begin(), last_visited_rooms_.end(), engine::Handle<ROOM>(room));
    if (it != last_visited_rooms_.end()) {
        last_visited_rooms_.erase(it);
    } else if (!last_visited_rooms_.empty()) {
        last_visited_rooms_.erase(last_visited_rooms_.begin());
    }
    last_visited_rooms_.push_back(room);
    while (int(last_visited_rooms_.size()) > ACTIVE_ROOMS) last_visited_rooms_.erase(last_visited_rooms_.begin());
}

std::vector<ROOM*> World::get_last_visited_rooms() const {
    std::vector<ROOM*> out;
    for (const auto& h : last_visited_rooms_) out.push_back(h.get());
    return out;
}

void World::remove_rooms(Vector2 position) {
    if (engine::ProjectSettings::has_setting(wn::AUTOTEST_ACTIVE) || !get_tree()) return;
    for (engine::Node* n : get_tree()->get_nodes_in_group(wn::GROUP_ROOMS)) {
        auto* room = dynamic_cast<ROOM*>(n);
        if (!room || room->is_queued_for_deletion()) continue;
        const bool recent = std::find(last_visited_rooms_.begin(), last_visited_rooms_.end(),
                                      engine::Handle<ROOM>(room)) != last_visited_rooms_.end();
        // Both conditions must hold. Seen from (3000, 0), a room at (900, 0) is 2100 away and goes
        // unless recent, while one at (1000, 0) is exactly 2000 away and stays.
        if (!recent && room->get_position().distance_to(position) > DISTANCE_TO_ACTIVE_ROOMS) room->queue_free();
    }
}

// Recent rooms go too. pending_ is left alone, so a room still waiting there is added afterwards.
void World::remove_all_rooms() {
    if (!get_tree()) return;
    for (engine::Node* n : get_tree()->get_nodes_in_group(wn::GROUP_ROOMS)) n->queue_free();
}

void World::set_environment(bool is_outside, const Variant& weather, engine::Node* roof) {
    if (get_tree())
        get_tree()->call_group(wn::GROUP_ENVIRONMENT, "set_environment", {is_outside, weather, Variant(roof)});
    // Stored after the group call, so a member that asks is_outside() during its set_environment
    // still reads the previous value.
    _player_is_outside = is_outside;
}

void World::set_gui_input(bool on) {
    if (engine::Gui* gui = engine::Gui::of(get_tree())) gui->set_disable_input(!on);
}

// Does nothing when the interface, HUD, child or method is absent, so the world also runs without
// a HUD. with_arg tells a call without arguments from one whose argument is a null Variant.
void World::call_hud(const char* child, const char* method, const Variant& arg, bool with_arg) {
    UIInterface* ui = UIInterface::try_get();
    engine::Node* hud = ui ? ui->Hud() : nullptr;
    engine::Node* node = hud ? hud->get_node_or_null(child) : nullptr;
    if (!node || !node->has_method(method)) return;
    if (with_arg) {
        node->call(method, arg);
    } else {
        node->call(method);
    }
}

void World::touch_action(int button, bool pressed) {
    engine::Input& input = engine::Input::get();
    // Sets the action's state directly, and the press lasts until the button's release arrives
    // with pressed false.
    auto hold = [&](const char* action) {
        if (pressed) {
            input.action_press(action);
        } else {
            input.action_release(action);
        }
    };
    switch (button) {
        case 1: hold("interact"); break;
        case 2:
            // Fed as events, so that interface controls see a confirmation as from a device.
            input.parse_input_event(engine::InputEventAction::make("ui_accept", pressed));
            input.parse_input_event(engine::InputEventAction::make("dash", pressed));
            break;
        case 3:
            hold("ui_cancel");
            hold("drop");
            break;
        case 4: hold("backpack"); break;
        default: break;
    }
}

}  // namespace game
