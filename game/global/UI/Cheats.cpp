/*
 * Turns buttons and command-key shortcuts into direct changes of players, save data, interface and
 * camera, and runs an automatic walk through the map's rooms. Most cheats reach their targets
 * through node groups and by property or method name, so they do nothing where a target is absent.
 * The walk is split in two: the walkthrough() coroutine places the player in a room and waits for
 * ROOM_OK, while _process sweeps her across that room and emits the signal at its far corner. They
 * share _player, _limits and sweeping_, and walking_ keeps a second walk from starting. After the
 * last room a report of the world's content goes to the debug output.
 */
#include "game/global/UI/Cheats.hpp"

#include "engine/canvas/canvas_item.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/key.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/core/log.hpp"
#include "engine/core/strings.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/objects/ABILITY.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/ObjectKinds.hpp"
#include "game/actors/objects/RECIPE.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Integration.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/global/UI/UI.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(Cheats)

namespace {

// The index wraps around, so entry 8 is entry 0 again and callers may ask for the successor of the
// last colour. The reference points into the shared table, which callers must not change.
const engine::Array& color_cycle_entry(size_t i) {
    static const std::vector<engine::Array> cycle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                                     {0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
    return cycle[i % cycle.size()];
}
// Has to equal the number of entries in the table above: a smaller value would keep next_color
// from recognising the last colours.
constexpr size_t CYCLE_LENGTH = 8;

// Gives an empty list outside the tree, so the loops over a group need no check of their own. The
// node passed in only supplies the tree.
std::vector<engine::Node*> group(engine::Node* any, const char* name) {
    engine::SceneTree* tree = any->get_tree();
    return tree ? tree->get_nodes_in_group(name) : std::vector<engine::Node*>{};
}

}  // namespace

void Cheats::bind(engine::ClassBuilder<Cheats>& b) {
    b.method("_on_Fast_pressed", &Cheats::_on_Fast_pressed);
    b.method("_on_Ghost_pressed", &Cheats::_on_Ghost_pressed);
    b.method("_on_Abilities_pressed", &Cheats::_on_Abilities_pressed);
    b.method("_on_Invincible_pressed", &Cheats::_on_Invincible_pressed);
    b.method("_on_StopNpcs_pressed", &Cheats::_on_StopNpcs_pressed);
    b.method("_on_NoHUD_pressed", &Cheats::_on_NoHUD_pressed);
    b.method("_on_HairColor_pressed", &Cheats::_on_HairColor_pressed);
    b.method("_on_ResetStats_pressed", &Cheats::_on_ResetStats_pressed);
    b.method("_on_Minimap_pressed", &Cheats::_on_Minimap_pressed);
    b.method("_on_AutoTest_pressed", &Cheats::_on_AutoTest_pressed);
    b.signal(ROOM_OK);
}

bool Cheats::enabled() { return engine::os::is_debug_build() || engine::ProjectSettings::has_feature(FEATURE); }

// Without enabled() the panel is hidden and its shortcuts are off too. Processing stays off in
// either case until the walkthrough starts a sweep.
void Cheats::_ready() {
    set_process(false);
    const bool on = enabled();
    set_visible(on);
    set_process_unhandled_key_input(on);
}

// A missing interface or speech node counts as no dialog, so the shortcuts still work without
// them.
bool Cheats::dialog_active() const {
    UI* ui = UI::try_get();
    engine::Node* speech = ui ? ui->Speech() : nullptr;
    return speech && speech->get("is_dialog_active").to_bool();
}

void Cheats::_unhandled_key_input(const engine::InputEvent& event) {
    const auto* key = event.as<engine::InputEventKey>();
    // Ignores releases and key repeat, so that a held key does not flip a toggle back and forth,
    // and leaves the keys alone during a dialog.
    if (!key || !key->pressed || key->echo || !key->is_command() || dialog_active()) return;
    UI* ui = UI::try_get();
    switch (key->keycode) {
        case engine::Key::F1: _on_Fast_pressed(); break;
        case engine::Key::F2: _on_Ghost_pressed(); break;
        case engine::Key::F3: _on_Abilities_pressed(); break;
        case engine::Key::F4: _on_Invincible_pressed(); break;
        case engine::Key::F5: _on_StopNpcs_pressed(); break;
        case engine::Key::F6: save_game(); break;
        case engine::Key::F7: kill_players(); break;
        case engine::Key::F9: toggle_time_scale(0.2); break;
        case engine::Key::F10: toggle_time_scale(4.0); break;
        case engine::Key::F12: open_camera_limits(); break;
        // Returns before the event is marked as handled, so keys without a cheat remain available
        // to other nodes.
        default: return;
    }
    (void)ui;
    if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

// Any scale other than 1 goes back to 1 first. F9 and then F10 therefore gives 0.2 and then 1.0,
// and only another F10 gives 4.0.
void Cheats::toggle_time_scale(double other) {
    engine::Engine* eng = engine::Engine::try_get();
    if (!eng) return;
    eng->set_time_scale(eng->get_time_scale() != 1.0 ? 1.0 : other);
}

void Cheats::_on_Fast_pressed() {
    if (UI* ui = UI::try_get()) ui->show_hint("FAST");
    for (engine::Node* player : group(this, "players"))
        player->set("speed_modifier", player->get("speed_modifier").to_float() > 1 ? 1.0 : 3.0);
}

void Cheats::_on_Ghost_pressed() {
    if (UI* ui = UI::try_get()) ui->show_hint("GHOST");
    for (engine::Node* player : group(this, "players")) {
        const bool disabled = player->get("collision_disabled").to_bool();
        int64_t mask = player->get("collision_mask").to_int();
        // Touches only the lowest three mask bits and keeps the others: 0b1111 becomes 0b1000 and
        // then 0b1111 again. Switching back sets all three, so a mask of 0b1001 also returns as
        // 0b1111.
        mask = disabled ? (mask | 0b111) : (mask & ~int64_t(0b111));
        player->set("collision_mask", mask);
        player->set("collision_disabled", !disabled);
    }
}

// Stages other than 1 and 2 yield the empty list, which _on_Abilities_pressed takes as the sign to
// look at the recipes instead.
const std::vector<const char*>& Cheats::stage_abilities(int stage) {
    static const std::vector<const char*> first = {"BACKPACK", "BACKPACK2", "BONEROOT", "COPPERFEATHER",
                                                   "MAP_FRM",  "MAP_FRST",  "MAP_MNT", "MAP_ISL"};
    static const std::vector<const char*> second = {"BACKPACK3", "BANSHEESTREAK", "MAP_CR"};
    static const std::vector<const char*> none;
    return stage == 1 ? first : stage == 2 ? second : none;
}

const std::vector<const char*>& Cheats::granted_recipes() {
    static const std::vector<const char*> recipes = {"STONESSOUL",  "WITHEREDROSE", "ANTLER",      "INFINITEBRANCH",
                                                     "TITANSEYE",   "FADINGLIGHT",  "BOOTWITHAHAT"};
    return recipes;
}

// Repeated names are deliberate entries: grant_objects makes one object per entry, so StonesSoul
// comes three times.
const std::vector<const char*>& Cheats::granted_objects() {
    static const std::vector<const char*> objects = {
        "StonesSoul",   "StonesSoul", "StonesSoul",     "TitansEye",    "TitansEye",
        "TitansEye",    "FlockOfLaughter", "FlockOfLaughter", "FlockOfLaughter", "BootWithAHat",
        "CopperEgg",    "InfiniteBranch",  "UmbrellaFrog",    "Antler",          "SpiritFruit_SadPeanut",
        "FadingLight"};
    return objects;
}

// Each press moves one stage on: the first grants a set of abilities and health, the second
// further abilities, the third recipes. Objects and ingredients come with every press, also from
// the fourth on, when nothing else is left to grant. Without a save nothing is granted.
void Cheats::_on_Abilities_pressed() {
    UI* ui = UI::try_get();
    if (ui) ui->show_hint("ABILITIES");
    ++ability_stage_;
    Save* save = Save::try_get();
    if (!save) return;
    HUD* hud = ui ? dynamic_cast<HUD*>(ui->Hud()) : nullptr;
    const std::vector<const char*>& abilities = stage_abilities(ability_stage_);
    if (!abilities.empty()) {
        // A save without this entry yields a fresh dictionary that belongs to nothing yet, which
        // is why the result is set back into SAVEDATA below. Abilities already owned stay in it.
        engine::Dictionary owned = save->SAVEDATA.get("abilities", engine::Dictionary()).to_dictionary();
        for (const char* name : abilities) {
            owned.set(name, true);
            if (hud) hud->call_if_exists("add_ability", std::string(name));
        }
        save->SAVEDATA.set("abilities", owned);
        // Health belongs to the first stage only, and goes to both the save and the HUD so that
        // the two agree.
        if (ability_stage_ == 1) {
            save->SAVEDATA.set("max_health", GRANTED_HEALTH);
            if (hud) hud->set_health(GRANTED_HEALTH);
        }
        // Comes after the save data is written, so that a player who reads her abilities from
        // there finds the new ones.
        for (engine::Node* player : group(this, "players")) player->call_if_exists("set_abilities");
    } else if (ability_stage_ == 3) {
        engine::Dictionary learnt = save->SAVEDATA.get("recipes", engine::Dictionary()).to_dictionary();
        for (const char* name : granted_recipes()) learnt.set(name, true);
        save->SAVEDATA.set("recipes", learnt);
    }
    grant_objects();
    // Added to the present amount, with a missing entry counting as 0, so repeated presses
    // accumulate.
    save->SAVEDATA.set("ingredients", save->SAVEDATA.get("ingredients", int64_t(0)).to_int() + GRANTED_INGREDIENTS);
    if (hud) hud->call_if_exists("set_softpause", false);
}

// Makes each listed object, puts it into the world and then hands it to the HUD. Without a HUD
// nothing is made, since nobody could take the objects over.
void Cheats::grant_objects() {
    UI* ui = UI::try_get();
    HUD* hud = ui ? dynamic_cast<HUD*>(ui->Hud()) : nullptr;
    if (!hud) return;
    WorldManager* wm = WorldManager::try_get();
    engine::Node* place = wm ? wm->get_foreground() : nullptr;
    for (const char* name : granted_objects()) {
        // Asked for every object, so a full backpack shows its hint once per object.
        if (!hud->can_add_object()) continue;
        const std::string path = object_scene_path(name);
        auto scene = path.empty() ? nullptr : engine::PackedScene::load(path);
        std::unique_ptr<GRABBABLE> object = scene ? scene->instance_as<GRABBABLE>() : nullptr;
        // Covers an unknown name, a scene that does not load and a scene whose root is no
        // GRABBABLE. Each is reported and skipped, and the remaining objects are still granted.
        if (!object) {
            engine::log::error(std::string("Cheats: no carried object scene actors/objects/") + name + " to grant");
            continue;
        }
        // The HUD takes objects out of the world, as from her hands.
        GRABBABLE* raw = object.get();
        // Ownership moves to the tree here, which is why the raw pointer was taken beforehand.
        // With neither a foreground nor a current scene the object is dropped with its unique_ptr
        // and the HUD never sees it.
        if (place) place->add_child(std::move(object));
        else if (engine::SceneTree* tree = get_tree(); tree && tree->get_current_scene())
            tree->get_current_scene()->add_child(std::move(object));
        else continue;
        hud->add_object(raw);
    }
}

// Widens the limits to 60000 units in each direction and shows the rooms, so that hidden ones can
// be seen as well. Nothing here restores the former limits.
void Cheats::open_camera_limits() {
    if (UI* ui = UI::try_get()) ui->show_hint("CAMERA LIMITS");
    WorldManager* wm = WorldManager::try_get();
    if (auto* camera = wm ? dynamic_cast<PLAYER_CAMERA*>(wm->get_camera()) : nullptr)
        camera->set_limits(engine::Array{-60000, -60000, 60000, 60000});
    for (engine::Node* room : group(this, "rooms"))
        if (auto* item = dynamic_cast<engine::CanvasItem*>(room)) item->show();
}

void Cheats::_on_Invincible_pressed() {
    if (UI* ui = UI::try_get()) ui->show_hint("INVINCIBLE");
    for (engine::Node* player : group(this, "players")) player->set("invincible", !player->get("invincible").to_bool());
}

// Works by hurting: every NPC that has get_hurt receives a call with 10, an empty second argument
// and a vector pointing left. It is no toggle, so each press hurts them again.
void Cheats::_on_StopNpcs_pressed() {
    if (UI* ui = UI::try_get()) ui->show_hint("STOP NPCS");
    for (engine::Node* npc : group(this, "npcs"))
        npc->call_if_exists("get_hurt", 10, engine::Variant(), engine::Vector2(-1, 0));
}

void Cheats::save_game() {
    // The hint follows whether or not a save exists, so it confirms the key press and not a
    // written file.
    if (Save* save = Save::try_get()) save->save();
    if (UI* ui = UI::try_get()) ui->show_hint("SAVED");
}

void Cheats::kill_players() {
    if (UI* ui = UI::try_get()) ui->show_hint("DEATH");
    for (engine::Node* player : group(this, "players")) player->call_if_exists("get_hurt", 100);
}

// Works in one direction only: the named parts are hidden, and a second press does not bring them
// back.
void Cheats::_on_NoHUD_pressed() {
    UI* ui = UI::try_get();
    if (!ui) return;
    ui->show_hint("HIDE HUD");
    if (engine::Node* hud = ui->Hud())
        for (const char* part : {"CurrentItem", "Panel", "Health", "HudHint", "Ingredients", "LightBar"})
            if (auto* item = hud->get_node_as<engine::CanvasItem>(part)) item->hide();
    if (auto* icon = ui->get_node_as<engine::CanvasItem>("SaveIcon")) {
        // Only the alpha changes, to 0. The icon keeps its colour and its visible flag, so code
        // that shows or hides it still runs but draws nothing.
        engine::Color c = icon->get_modulate();
        c.a = 0;
        icon->set_modulate(c);
    }
}

// Finds the current colour and returns the one after it: {0, 0, 0} gives {1, 0, 0}, and {1, 1, 1}
// at index 7 wraps to {0, 0, 0}. An unknown or empty colour starts the cycle at its first entry.
// The result is a duplicate, so changing it leaves the shared table intact.
engine::Array Cheats::next_color(const engine::Array& current) {
    for (size_t i = 0; i < CYCLE_LENGTH; ++i)
        if (color_cycle_entry(i) == current) return color_cycle_entry(i + 1).duplicate();
    return color_cycle_entry(0).duplicate();
}

void Cheats::_on_HairColor_pressed() {
    Save* save = Save::try_get();
    if (!save) return;
    engine::Dictionary quests = save->SAVEDATA.get("quests", engine::Dictionary()).to_dictionary();
    // Without a stored colour the empty array matches no entry, so the first press sets {0, 0, 0}.
    // The players are told only afterwards, once the new value is in place.
    quests.set("rainbowcolor", next_color(quests.get("rainbowcolor", engine::Array()).to_array()));
    for (engine::Node* player : group(this, "players")) player->call_if_exists("change_color");
}

void Cheats::_on_ResetStats_pressed() {
    if (UI* ui = UI::try_get()) ui->show_hint("RESET ACHIEVEMENTS");
    if (Integration* integration = Integration::try_get()) integration->reset_stats();
}

void Cheats::_on_Minimap_pressed() {
    UI* ui = UI::try_get();
    engine::Node* hud = ui ? ui->Hud() : nullptr;
    if (auto* map = hud ? hud->get_node_as<engine::CanvasItem>("Minimap") : nullptr)
        map->set_visible(!map->is_visible());
}

// --- the automatic walkthrough

std::string Cheats::estimate_text(int rooms) { return std::to_string(int64_t(rooms) * 4) + "s"; }

void Cheats::_on_AutoTest_pressed() {
    // A second walk would move the same player and answer to the same ROOM_OK signal, so presses
    // during a running walk are ignored.
    if (walking_) return;
    if (UI* ui = UI::try_get()) {
        ui->show_hint("START WALKTHROUGH");
        // The pause menu the panel sits in closes as by its Continue (hidden, the run timer
        // going on); the interface's own close leaves it on screen over the running walk.
        auto* pause = ui->get_node_as<engine::CanvasItem>("PauseMenu");
        if (pause && pause->is_visible() && pause->has_method("_on_Continue_pressed")) pause->call("_on_Continue_pressed");
        else ui->deactivate_ui();
    }
    start(walkthrough());
}

namespace {

// Expects the order left, top, right, bottom and counts the borders as inside. With fewer than
// four values nothing is held, so the walkthrough goes on waiting until its frame limit.
bool limits_hold(const engine::Array& limits, engine::Vector2 p) {
    return limits.size() >= 4 && p.x >= limits[0].to_float() && p.y >= limits[1].to_float() &&
           p.x <= limits[2].to_float() && p.y <= limits[3].to_float();
}

}  // namespace

// Runs as a coroutine over many frames, one room at a time. It needs a map layout and a player,
// and ends early when the player or the world camera is lost. The content report is written only
// after a complete walk.
engine::Task<void> Cheats::walkthrough() {
    // Every way out of this coroutine has to clear the flag again, or _on_AutoTest_pressed would
    // refuse all later walks.
    walking_ = true;
    Helper::print(DASHES);
    Helper::debug_output("starting auto walkthrough", 2);
    engine::ProjectSettings::set_setting(world_names::AUTOTEST_ACTIVE, true);
    UI* ui = UI::try_get();
    auto* map = ui ? dynamic_cast<MAP*>(ui->Map()) : nullptr;
    engine::Node* rooms = map ? map->get_rooms() : nullptr;
    // The names are copied before the first wait, so the loop holds no pointers to map nodes while
    // frames pass.
    std::vector<std::string> names;
    if (rooms)
        for (const auto& child : rooms->get_children()) names.push_back(child->get_name());
    // The estimate counts four seconds per room: 20 rooms give "80s".
    Helper::debug_output("this will take roughly " + estimate_text(int(names.size())), 2);
    Helper::print(DASHES);

    std::vector<engine::Node*> players = group(this, "players");
    auto* player = players.empty() ? nullptr : dynamic_cast<engine::Node2D*>(players.front());
    if (!player || !map) {
        engine::log::error(!map ? "Cheats: no map layout to walk" : "Cheats: no player to walk the rooms with");
        walking_ = false;
        co_return;
    }
    // The player can disappear during any of the waits, so she is kept as a handle and asked for
    // again after each one instead of through the raw pointer.
    _player = engine::Handle<engine::Node2D>(player);
    // Keeps enemies and hazards from interrupting the sweep. The walk does not switch it off
    // again.
    player->set("invincible", true);

    for (const std::string& name : names) {
        Helper::debug_output("testing room " + name + "...", 2);
        // Starts 30 units right of and below the room's position, so that she stands inside the
        // room and not on its corner.
        if (engine::Node2D* p = _player.get()) p->set_global_position(map->get_room_position(name) + engine::Vector2(30, 30));
        co_await engine::wait_seconds(0.5);
        WorldManager* wm = WorldManager::try_get();
        PLAYER_CAMERA* camera = wm ? wm->get_player_camera() : nullptr;
        // The world's room change (covered screen, loading) can outlast the half second: the
        // limits are taken once the camera holds her, so the sweep walks this room and not the
        // last one (given up after a few seconds, for a room whose limits never hold her).
        for (int frames = 0; camera && _player.get() && frames < LIMITS_WAIT_FRAMES &&
                             !limits_hold(camera->get_limits(), _player.get()->get_global_position());
             ++frames)
            co_await engine::wait_frames(1);
        // Reached when the camera holds her, when the frame limit ran out, or when one of the two
        // is missing. Only the last case ends the walk; after a timeout the room is swept with the
        // limits at hand.
        if (!camera || !_player.get()) {
            engine::log::error("Cheats: the walkthrough lost its player or the world camera; it stops in room " + name);
            walking_ = false;
            co_return;
        }
        // _process sweeps by these values, so they have to be set before sweeping_ lets it run.
        _limits = camera->get_limits();
        camera->_is_following = true;
        sweeping_ = true;
        set_process(true);
        // Hands control to _process until it reports the room as done. No frame passes between
        // switching it on and this wait, so the signal cannot come too early.
        co_await engine::wait_signal(this, ROOM_OK);
        Helper::debug_output("...room " + name + " ok", 2);
    }
    co_await engine::wait_seconds(1.0);
    Helper::debug_output("auto walkthrough completed", 2);
    Helper::print(DASHES);
    write_content_report();
    walking_ = false;
}

// Moves the player in rows from left to right and from top to bottom, by setting her position
// directly. It runs only between the start of a sweep and its ROOM_OK, and each way of ending a
// sweep clears sweeping_ and switches processing off before it emits the signal, because the
// walkthrough may start the next sweep in response.
void Cheats::_process(double delta) {
    if (!sweeping_) return;
    engine::Node2D* player = _player.get();
    engine::SceneTree* tree = get_tree();
    // The signal is sent here too, since the walkthrough would otherwise wait forever; it then
    // finds out by itself that the player is gone.
    if (!player || _limits.size() < 4) {
        // Nothing left to walk in this room: the walkthrough goes on.
        sweeping_ = false;
        set_process(false);
        emit_signal(ROOM_OK);
        return;
    }
    // The sweep stands still during a pause and later continues from the same position.
    if (tree && tree->is_paused()) return;
    Effects* fx = Effects::try_get();
    // A soft pause halts the sweep as well. As nobody is there to answer a dialog, one that is
    // open gets a timer that ends it.
    if (fx && fx->softpause_active) {
        UI* ui = UI::try_get();
        engine::Node* speech = ui ? ui->Speech() : nullptr;
        if (speech && speech->get("is_dialog_active").to_bool()) {
            const auto serial = uint64_t(speech->get("dialog_serial").to_int());
            // This branch runs every frame while the dialog is open; remembering its serial starts
            // one timer per dialog instead of one per frame.
            if (serial != timed_dialog_) {
                timed_dialog_ = serial;
                start(end_dialog_later(serial));
            }
        }
        return;
    }
    const double left = _limits[0].to_float(), right = _limits[2].to_float(), bottom = _limits[3].to_float();
    engine::Vector2 p = player->get_global_position();
    // The last row ends the room. With limits {0, 0, 1000, 600} the thresholds are x 970 and y
    // 550: at (980, 560) the room is done, while at (980, 200) she goes back to x 50, one
    // SWEEP_ROW lower.
    if (p.x > right - 30 && p.y > bottom - 50) {
        sweeping_ = false;
        set_process(false);
        emit_signal(ROOM_OK);
    } else if (p.x > right - 30) {
        player->set_global_position({left + 50, p.y + SWEEP_ROW});
    } else {
        // Scaled by delta, so the speed does not depend on the frame rate. The height stays as it
        // is, so whatever else moves her vertically shifts the row.
        player->set_global_position({p.x + SWEEP_SPEED * delta, p.y});
    }
}

// The interface and the speech node are looked up after the wait, as either may have changed or
// gone in the meantime. A dialog that has already ended is left alone.
engine::Task<void> Cheats::end_dialog_later(uint64_t serial) {
    co_await engine::wait_seconds(DIALOG_TIMEOUT);
    UI* ui = UI::try_get();
    engine::Node* speech = ui ? ui->Speech() : nullptr;
    // Only the dialog the timer was started for: a later one gets its own second.
    if (speech && speech->get("is_dialog_active").to_bool() &&
        uint64_t(speech->get("dialog_serial").to_int()) == serial)
        speech->call("_end_dialog");
}

namespace {

// Each entry has to be an array of at least two values, a name and a place, as both are read
// without a check. The heading is followed by the number of entries.
void log_sorted(const char* heading, engine::Array entries) {
    Helper::debug_output(std::string(heading) + std::to_string(entries.size()), 2);
    for (const engine::Variant& entry : Helper::sort_matrix(entries)) {
        const engine::Array row = entry.to_array();
        Helper::debug_output("-[" + row[0].to_string() + ", " + row[1].to_string() + "]", 2);
    }
}

}  // namespace

// Lists what the loaded world holds, then what the shops sell, and adds a few checks on the rooms.
// It only reads and prints, and a missing map, config or world shortens the report instead of
// stopping it.
void Cheats::write_content_report() {
    UI* ui = UI::try_get();
    auto* map = ui ? dynamic_cast<MAP*>(ui->Map()) : nullptr;
    // Gives an empty room name without a map or for a node that has no 2D position, so the object
    // is still listed and counted.
    auto room_of = [&](engine::Node* node) {
        auto* n2 = dynamic_cast<engine::Node2D*>(node);
        return map && n2 ? map->get_room_name_from_position(n2->get_global_position()) : std::string();
    };
    engine::Array abilities, recipes, letters, eyeballs, gifts, quest_items;
    for (engine::Node* node : group(this, "grabbables")) {
        auto* object = dynamic_cast<GRABBABLE*>(node);
        if (!object) continue;
        const std::string room = room_of(object);
        // The type selects the list. Abilities and recipes carry their own names, letters,
        // eyeballs and gifts are told apart by their version, and quest items by node name. Other
        // types are left out.
        switch (object->type) {
            case GRABBABLE::ABILITY:
                if (auto* a = dynamic_cast<ABILITY*>(object)) abilities.append(engine::Array{a->ability_name(), room});
                break;
            case GRABBABLE::RECIPE:
                if (auto* r = dynamic_cast<RECIPE*>(object)) recipes.append(engine::Array{r->recipe_name(), room});
                break;
            case GRABBABLE::LETTER: letters.append(engine::Array{object->get("version").to_string(), room}); break;
            case GRABBABLE::EYEBALL: eyeballs.append(engine::Array{object->get("version").to_string(), room}); break;
            case GRABBABLE::GIFT: gifts.append(engine::Array{object->get("version").to_string(), room}); break;
            case GRABBABLE::COMPONENT:
            case GRABBABLE::PENTAGRAM:
            case GRABBABLE::COMPONENTHUGE:
            case GRABBABLE::DUNGBEETLE:
            case GRABBABLE::GHOST:
            case GRABBABLE::JAR:
            case GRABBABLE::FRUIT:
            case GRABBABLE::UPGRADE: quest_items.append(engine::Array{object->get_name(), room}); break;
            default: break;
        }
    }
    if (Config* config = Config::try_get()) {
        const engine::Dictionary shops = config->PARAMETERS.get("SHOPS", engine::Dictionary()).to_dictionary();
        for (const engine::Variant& shop_key : shops.keys()) {
            const std::string shop = shop_key.to_string();
            if (shop == "Printer") continue;
            const engine::Dictionary stock = shops.get(shop_key).to_dictionary();
            // Pairs each stock section with the list it extends. The pointers make shop goods land
            // in the same lists as the objects found in rooms, with "shop " and the shop's name in
            // place of a room.
            const std::pair<const char*, engine::Array*> sections[] = {
                {"Recipes", &recipes}, {"Ability", &abilities}, {"Gifts", &gifts}};
            for (const auto& [section, list] : sections)
                for (const engine::Variant& key : stock.get(section, engine::Dictionary()).to_dictionary().keys())
                    list->append(engine::Array{key.to_string(), "shop " + shop});
        }
    }
    // Printed only now, so that the counts include the goods from the shops.
    log_sorted("abilities: ", abilities);
    log_sorted("recipes: ", recipes);
    log_sorted("letters: ", letters);
    log_sorted("eyeballs: ", eyeballs);
    log_sorted("gifts: ", gifts);

    WorldManager* wm = WorldManager::try_get();
    std::vector<std::string> pinatas;
    // Looks at the direct children of the foreground and compares names in lower case, so
    // "Pinata2" and "BigPinata" both match.
    if (engine::Node2D* foreground = wm ? wm->get_foreground() : nullptr)
        for (const auto& child : foreground->get_children())
            if (engine::str::match(engine::str::to_lower(child->get_name()), "*pinata*"))
                pinatas.push_back(room_of(child.get()));
    Helper::debug_output("pinatas: " + std::to_string(pinatas.size()), 2);
    for (const std::string& room : pinatas) Helper::debug_output("-" + room, 2);
    Helper::print(DASHES);

    log_sorted("quest items: ", quest_items);
    // A differing count only adds a warning line; the report goes on.
    if (quest_items.size() != QUEST_ITEM_COUNT) Helper::debug_output("!!! number of quest item is wrong!!!", 2);
    Helper::print(DASHES);

    // Only direct children of the world that are a ROOM are collected. Both checks below use this
    // list, and without a world it is empty and they find nothing.
    std::vector<ROOM*> world_rooms;
    if (World* world = wm ? wm->get_world() : nullptr)
        for (const auto& child : world->get_children())
            if (auto* room = dynamic_cast<ROOM*>(child.get())) world_rooms.push_back(room);
    std::string shadowed;
    for (ROOM* room : world_rooms) {
        engine::Node* background = room->get_node_or_null("Background");
        if (!background) continue;
        for (const auto& child : background->get_children()) {
            auto* floor = dynamic_cast<engine::CanvasItem*>(child.get());
            // Reports floors whose light mask is anything but exactly 1. A room appears once for
            // each such floor, so its name can occur several times.
            if (floor && engine::str::begins_with(child->get_name(), "Floor") && floor->get_light_mask() != 1)
                shadowed += (shadowed.empty() ? "" : ", ") + room->get_name();
        }
    }
    Helper::debug_output("Rooms with floor shadow: [" + shadowed + "]", 2);
    Helper::print(DASHES);

    for (ROOM* room : world_rooms) {
        engine::Node* events = room->get_node_or_null("Events");
        if (!events) continue;
        for (const auto& child : events->get_children()) {
            // A climb area without children is skipped here, because its first child is fetched
            // next.
            if (!engine::str::match(engine::str::to_lower(child->get_name()), "*climb*") || child->get_child_count() == 0)
                continue;
            auto* shape = dynamic_cast<engine::CollisionShape2D*>(child->get_child(0));
            auto rect = shape ? std::dynamic_pointer_cast<engine::RectangleShape2D>(shape->get_shape()) : nullptr;
            // Only a rectangle as the first child is measured; other shapes are passed over. An
            // extent of exactly 5 is still accepted.
            if (rect && rect->get_extents().x > 5) Helper::debug_output("large climb: " + room->get_name(), 2);
        }
    }
}

}  // namespace game
