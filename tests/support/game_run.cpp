/*
 * Runs the whole game inside the test process and plays it mostly through key and stick events.
 * The constructor redirects the log, the user folder and the global settings, then brings up the
 * engine, the singletons and the input driver; the destructor undoes this in a fixed order. Game
 * time passes in frame() alone, so waits and limits are counted in frames at 60 a second, not by
 * the wall clock. The actions send input, run frames and look the world, player and interface up
 * anew, because a scene change can replace them. What goes wrong is reported through fail(), which
 * adds the game's state and the last log lines.
 */
#include "tests/support/game_run.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "engine/canvas/canvas_item.hpp"
#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/control.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_server.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "game/GameTypes.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/actors/utils/Hurtbox.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Singletons.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/global/UI/Hud/HudNames.hpp"
#include "game/global/UI/Hud/HudQuickSelect.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/global/UI/TextOverlay.hpp"
#include "game/global/UI/UI.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/cinematics/InitScreen.hpp"

using engine::Vector2;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

namespace {

// The number of log lines kept for a failure message; older ones are dropped.
constexpr size_t LOG_TAIL = 12;
// Walking tolerances in pixels: a point counts as reached within ARRIVAL, and a gain must exceed
// PROGRESS to restart the stall clock. STALL_SECONDS is game time.
constexpr double ARRIVAL = 6;
constexpr double PROGRESS = 4;
constexpr double STALL_SECONDS = 10;

// The table is indexed by the number of the player's state, so its order must follow that enum. A
// number outside it gives "?" instead of a read past the end.
const char* state_name(int s) {
    static const char* names[] = {"RESET", "PUPPET", "IDLE", "WALK",       "GETHURT", "GRAB", "DROP",  "AIM",
                                  "THROW", "ROLL",   "JUMP", "JUMPRETURN", "FALL",    "CURL", "SHOOT", "DEAD"};
    return s >= 0 && s < int(std::size(names)) ? names[s] : "?";
}

// One decimal place, such as "(212.0, 160.0)". The buffer bounds the text, so huge values are cut
// short.
std::string fmt(Vector2 v) {
    char b[64];
    std::snprintf(b, sizeof b, "(%.1f, %.1f)", v.x, v.y);
    return b;
}

}  // namespace

// Holds what has to outlast the engine: the registry of the singletons, and the log settings that
// were in force before the run. It is made in the constructor's initializer list, before the
// engine exists.
struct GameRun::Impl {
    game::Singletons::Scope singletons;
    engine::log::Sink previous_sink;
    engine::log::Level previous_level = engine::log::Level::INFO;
};

GameRun::GameRun() : GameRun(Options{}) {}

// When the platform does not start, the constructor returns early with ok_ false and no driver_.
// Callers must check for that before they run frames or send input.
GameRun::GameRun(Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    namespace stdfs = std::filesystem;
    stdfs::create_directories(root_.file("user"));
    // Every line is kept for the failure messages; errors also go to the test's output.
    impl_->previous_level = engine::log::get_level();
    engine::log::set_level(engine::log::Level::INFO);
    // The sink captures `this` and writes to members, so it must be taken off again before they
    // are destroyed; the destructor's body does so.
    impl_->previous_sink = engine::log::set_sink([this](engine::log::Level level, std::string_view msg) {
        std::string line = std::string(level == engine::log::Level::ERROR     ? "ERROR: "
                                       : level == engine::log::Level::WARNING ? "WARNING: "
                                                                              : "") +
                           std::string(msg);
        if (level == engine::log::Level::ERROR) {
            errors_.push_back(line);
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        // The line is moved from here, so the copy for errors_ and the print have to come before
        // it. A thirteenth line pushes out the first.
        log_tail_.push_back(std::move(line));
        if (log_tail_.size() > LOG_TAIL) log_tail_.pop_front();
    });
    engine::fs::set_user_data_dir(root_.file("user"));
    // Settings and cached resources are global to the process. Clearing them keeps values from an
    // earlier run in the same test program out of this one.
    engine::ProjectSettings::reset();
    engine::ResourceLoader::clear_cache();
    engine::os::set_os_name("X11");

    eng_ = std::make_unique<engine::Engine>();
    engine::PlatformOptions po;
    // Without GL there is no picture, which is why screenshot() refuses such a run. Vsync is off
    // so that the display does not hold the frames back.
    po.headless = !options_.gl;
    po.hidden_window = true;
    po.vsync = false;
    po.window_scale = 1;
    // The test's own folders come first, then the generated data, then the source tree, the same
    // order as in game_data_roots().
    po.data_roots = options_.data_first;
#ifdef VESSA_BUILD_ASSET_DIR
    po.data_roots.push_back(VESSA_BUILD_ASSET_DIR);
#endif
    po.data_roots.push_back(VESSA_SOURCE_ASSET_DIR);
    // The last argument 0 leaves a value already set in the environment alone, so the software
    // renderer is a default that can be overridden. It has to be set before the platform starts.
    if (options_.gl) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (engine::platform_start(*eng_, po) != engine::Error::OK) return;
    game::register_game_types();
    game::add_singletons(eng_->tree());
    driver_ = std::make_unique<InputDriver>(*eng_);
    ok_ = true;
    if (options_.start) start();
}

// The driver refers to the engine and so goes first. The log sink is restored near the end, which
// lets messages from the engine's teardown still reach this run's log.
GameRun::~GameRun() {
    // The engine goes before the singletons' registry is cleared (with impl_).
    driver_.reset();
    eng_.reset();
    engine::os::set_os_name("");
    engine::ProjectSettings::reset();
    engine::fs::set_user_data_dir("");
    engine::ResourceLoader::clear_cache();
    engine::ResourceLoader::set_data_roots({});
    engine::TranslationServer::clear();
    engine::log::set_sink(impl_->previous_sink);
    engine::log::set_level(impl_->previous_level);
}

// Does nothing when the platform did not start. With options_.start off, a test can prepare things
// first and call this itself.
void GameRun::start() {
    if (!ok_) return;
    game::start_first_scene(tree());
    frame();
}

engine::SceneTree& GameRun::tree() { return eng_->tree(); }

// Empty while no scene is current, so a wait for a given scene simply goes on through a change.
std::string GameRun::scene_path() const {
    engine::Node* s = eng_->tree().get_current_scene();
    return s ? s->get_filename() : std::string();
}

// Null whenever there is no world manager, as on the title. The pointer should not be kept across
// frames, since a scene change can replace the world.
game::World* GameRun::world() const {
    game::WorldManager* wm = game::WorldManager::try_get();
    return wm ? wm->get_world() : nullptr;
}

// The cast also gives null when the current player is another kind of actor than Vessa.
game::Vessa* GameRun::player() const {
    game::WorldManager* wm = game::WorldManager::try_get();
    return wm ? dynamic_cast<game::Vessa*>(wm->get_player()) : nullptr;
}

game::UI* GameRun::ui() const { return game::UI::try_get(); }

// Needs world, map and player together; without one of them the name is empty.
std::string GameRun::room() const {
    game::World* w = world();
    game::Vessa* p = player();
    game::MAP* m = w ? w->get_map() : nullptr;
    return m && p ? m->get_room_name_from_position(p->get_global_position()) : std::string();
}

// An unknown room gives (0, 0), which looks like a room at the origin, so walk() checks has_room()
// before it relies on this.
Vector2 GameRun::room_origin(const std::string& room_name) const {
    game::World* w = world();
    game::MAP* m = w ? w->get_map() : nullptr;
    return m && m->has_room(room_name) ? m->get_room_position(room_name) : Vector2();
}

Vector2 GameRun::local_position(const std::string& room_name) const {
    game::Vessa* p = player();
    return p ? p->get_global_position() - room_origin(room_name) : Vector2();
}

std::string GameRun::user_dir() const { return root_.file("user"); }

// --- frames and input

void GameRun::frame() {
    // The callback receives the real seconds the step took, and the clock is read only when there
    // is a callback. frames_ goes up after it, so inside the callback the current frame is not yet
    // counted.
    if (!on_frame) {
        driver_->step();
    } else {
        const auto begin = std::chrono::steady_clock::now();
        driver_->step();
        on_frame(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    ++frames_;
}

void GameRun::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

// Rounded to the nearest frame: 0.4 s are 24 frames, and 0.005 s are none.
void GameRun::wait(double seconds) { frames(int(std::lround(seconds * 60))); }

// Press and release get a frame of their own; sent in the same frame, the press could go unnoticed
// by code that polls the key's state.
void GameRun::tap(const std::string& action) {
    driver_->action_key(action, true);
    frame();
    driver_->action_key(action, false);
    frame();
}

void GameRun::hold(const std::string& action, double seconds) {
    driver_->action_key(action, true);
    wait(seconds);
    driver_->action_key(action, false);
    frame();
}

// Events are sent only when the value changes. The stick stays where it was put until the next
// call, so walk() centres it on its way out.
void GameRun::set_stick(Vector2 v) {
    if (v == stick_) return;
    stick_ = v;
    driver_->pad_axis(0, v.x);
    driver_->pad_axis(1, v.y);
}

bool GameRun::in_soft_pause() const {
    game::Effects* fx = game::Effects::try_get();
    return fx && fx->softpause_active;
}

// Read as a property by name, since the speech node is handled here as a plain node.
bool GameRun::dialog_open() const {
    game::UI* u = ui();
    engine::Node* speech = u ? u->Speech() : nullptr;
    return speech && speech->get("is_dialog_active").to_bool();
}

bool GameRun::overlay_open() const {
    game::UI* u = ui();
    auto* overlay = u ? dynamic_cast<game::TEXT_OVERLAY*>(u->TextOverlay()) : nullptr;
    return overlay && overlay->is_open();
}

bool GameRun::map_open() const {
    game::UI* u = ui();
    auto* map = u ? dynamic_cast<engine::CanvasItem*>(u->Map()) : nullptr;
    return map && map->is_visible();
}

bool GameRun::holding() const {
    game::Vessa* p = player();
    game::GrabControl* g = p ? p->Grabber() : nullptr;
    return g && g->held();
}

// --- failures

AssertionResult GameRun::fail(const std::string& action, const std::string& why) const {
    std::ostringstream o;
    o << "step " << step_ << ", " << action << ": " << why << "\n  at " << game_time() << " s of game time, scene "
      << (scene_path().empty() ? "(none)" : scene_path());
    if (game::Vessa* p = player()) {
        // The position is given local to the room she is in, the same coordinates walk() takes, so
        // it can be compared with a script's points directly.
        const std::string r = room();
        o << ", room " << (r.empty() ? "(outside every room)" : r) << ", position " << fmt(local_position(r))
          << " local, " << fmt(p->get_global_position()) << " world, state " << state_name(int(p->state))
          << (p->inputlock ? ", input locked" : "") << (in_soft_pause() ? ", soft pause" : "");
    } else {
        o << ", no player";
    }
    if (game::World* w = world(); w && w->is_transition_locked()) o << ", in a room transition";
    if (eng_ && eng_->tree().is_paused()) o << ", tree paused";
    o << "\n  last log lines:";
    for (const std::string& l : log_tail_) o << "\n    " << l;
    return AssertionFailure() << o.str();
}

// --- actions

AssertionResult GameRun::walk(const std::string& room_name, const std::vector<Vector2>& points, double limit) {
    // Steers in a straight line from point to point without looking for a way round obstacles, so
    // the points must be chosen with a clear line between them.
    const std::string action = "walk(" + room_name + ")";
    if (!player()) return fail(action, "there is no player");
    game::World* w = world();
    if (!w || !w->get_map()->has_room(room_name)) return fail(action, "the layout has no room " + room_name);
    const Vector2 origin = room_origin(room_name);
    // One limit for the whole list of points, not one for each.
    const long long end = frames_ + std::llround(limit * 60);
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2 target = origin + points[i];
        double best = 1e18;
        long long last_progress = frames_;
        const std::string to = action + " to point " + std::to_string(i) + " " + fmt(points[i]);
        for (;;) {
            game::Vessa* p = player();
            if (!p) {
                set_stick({});
                return fail(to, "the player is gone");
            }
            const Vector2 d = target - p->get_global_position();
            const double dist = d.length();
            if (dist <= ARRIVAL) break;
            // Time under a soft pause or in a transition is the game's, not hers.
            if (dist < best - PROGRESS || in_soft_pause() || w->is_transition_locked() || p->inputlock) {
                // `best` is the smallest distance credited so far. From a best of 100, a distance
                // of 97 is no progress but 95 is, and a slow approach still counts once its small
                // gains add up to more than 4 px. While the game holds her, the clock restarts in
                // every frame.
                best = std::min(best, dist);
                last_progress = frames_;
            }
            if (frames_ - last_progress > STALL_SECONDS * 60) {
                set_stick({});
                return fail(to, "no 4 px of progress in 10 s (" + fmt(d) + " to go)");
            }
            if (frames_ >= end) {
                set_stick({});
                return fail(to, "not there after " + std::to_string(int(limit)) + " s");
            }
            // Gives a direction of length 1. The distance is above 6 here, so the division cannot
            // be by zero.
            set_stick(d / dist);
            frame();
            // The frame just run may have changed the scene. The world is fetched again before the
            // next pass asks it about transitions, and the player is fetched again at the top of
            // the loop.
            w = world();
            if (!w) {
                set_stick({});
                return fail(to, "the world is gone");
            }
        }
    }
    set_stick({});
    // Lets the game take in the centred stick, so she is no longer being steered when the next
    // action starts.
    frame();
    return AssertionSuccess();
}

// Success means only that the key was pressed. Whether something was picked up or started is for
// the caller to await.
AssertionResult GameRun::use() {
    tap("interact");
    return AssertionSuccess();
}

AssertionResult GameRun::face(Vector2 d) {
    if (d.length_squared() == 0) return fail("face", "no direction given");
    // The larger component decides and a tie goes to the horizontal: (1, 1) faces right, (0, -1)
    // up.
    const char* a =
        std::abs(d.x) >= std::abs(d.y) ? (d.x < 0 ? "ui_left" : "ui_right") : (d.y < 0 ? "ui_up" : "ui_down");
    driver_->action_key(a, true);
    frame();
    driver_->action_key(a, false);
    frame();
    return AssertionSuccess();
}

AssertionResult GameRun::pack() {
    if (!holding()) return fail("pack", "her hands are empty");
    // A press in the first moments of the grab is refused: the grab ends first, as a player's
    // hands would.
    if (auto r = await(
            "the grab ended", [&] { return player() && player()->state != game::PLAYER::GRAB; }, 2);
        !r)
        return r;
    // A short tap packs; light() holds the same action down to open the ring.
    tap("backpack");
    AssertionResult r = await(
        "hands empty", [&] { return !holding(); }, 3);
    // The wait's own message is replaced by one that names the action, and fail() adds the state
    // again.
    return r ? r : fail("pack", "what she holds did not go into the backpack");
}

// An empty `kind` skips the selection and takes out whatever the ring has selected.
AssertionResult GameRun::unpack(const std::string& kind) {
    const std::string action = "unpack(" + kind + ")";
    game::Vessa* p = player();
    if (!p) return fail(action, "there is no player");
    if (!kind.empty()) {
        game::HUD* hud = ui() ? dynamic_cast<game::HUD*>(ui()->Hud()) : nullptr;
        game::HudQuickSelect* ring = hud ? hud->QuickSelect() : nullptr;
        if (!ring) return fail(action, "the HUD has no ring");
        // The ring's containers are named after the kinds they hold; "ui_next" steps the
        // selection round, once round at most.
        const size_t n = ring->containers().size();
        // At most one tap more than there are containers, so a missing kind ends the loop. The
        // test below then fails before anything wrong is taken out.
        for (size_t i = 0; i <= n && ring->current_container != kind; ++i) tap("ui_next");
        if (ring->current_container != kind) return fail(action, "the ring holds no " + kind);
    }
    tap("quick_grab");
    AssertionResult r = await(
        "holding", [&] { return holding(); }, 3);
    return r ? r : fail(action, "nothing came out of the backpack");
}

AssertionResult GameRun::jump(Vector2 d) {
    const std::string action = "jump(" + fmt(d) + ")";
    if (AssertionResult r = face(d); !r) return r;
    // The hold runs 25 frames, 24 down and one for the release, before the state is first asked,
    // so her standing still before the jump is not looked at.
    hold("dash", 0.4);
    AssertionResult r = await(
        "idle after the jump",
        [&] {
            game::Vessa* p = player();
            return p && p->state == game::PLAYER::IDLE;
        },
        5);
    return r ? r : fail(action, "she is not idle 5 s after the jump");
}

AssertionResult GameRun::light() {
    game::Vessa* p = player();
    if (!p) return fail("light", "there is no player");
    game::HUD* hud = ui() ? dynamic_cast<game::HUD*>(ui()->Hud()) : nullptr;
    game::HudQuickSelect* ring = hud ? hud->QuickSelect() : nullptr;
    if (!ring) return fail("light", "the HUD has no ring");
    // The key stays down during the whole search. Both ways out release it, as a key left down
    // would spill into the next action.
    driver_->action_key("backpack", true);
    if (auto r = await(
            "the ring open", [&] { return ring->is_open(); }, 1);
        !r) {
        driver_->action_key("backpack", false);
        frame();
        return r;
    }
    // The ring's containers are neighbours left and right: step right until the light switch
    // (the container made from its own scene) has the focus, once round at most.
    auto light_focused = [&] {
        engine::Control* focus = engine::Gui::of(&tree())->get_focus_owner();
        return focus && focus->get_filename() == game::hud_names::LIGHT_CONTAINER_SCENE;
    };
    frames(6);
    for (int i = 0; i < 16 && !light_focused(); ++i) tap("ui_right");
    // Asked before the release, since letting go of the key may close the ring and move the focus.
    const bool found = light_focused();
    driver_->action_key("backpack", false);
    frames(2);
    return found ? AssertionSuccess() : fail("light", "the ring has no light switch");
}

AssertionResult GameRun::shoot(Vector2 d) {
    // "interact" is also the key of use(), so its effect depends on what she holds. Success means
    // the key was pressed, not that a shot hit.
    if (holding()) return fail("shoot", "her hands are full");
    if (AssertionResult r = face(d); !r) return r;
    driver_->action_key("interact", true);
    frame();
    driver_->action_key("interact", false);
    frame();
    return AssertionSuccess();
}

AssertionResult GameRun::dialogs(double limit) {
    const long long end = frames_ + std::llround(limit * 60);
    // The loop ends after 30 frames in a row with nothing open, so a text that follows a short gap
    // is still closed. With nothing open from the start it succeeds after half a second.
    long long quiet_since = frames_;
    long long next_accept = frames_;
    while (frames_ - quiet_since < 30) {
        if (frames_ >= end) return fail("dialogs", "still open after " + std::to_string(int(limit)) + " s");
        if (dialog_open()) {
            quiet_since = frames_;
            if (frames_ >= next_accept) {
                tap("ui_accept");
                // Counted from after the tap: an accept that begins in frame 100 ends in 102, and
                // the next one comes no earlier than 114.
                next_accept = frames_ + 12;
                continue;
            }
        } else if (overlay_open()) {
            // The text overlay closes on the release of "ui_cancel" (or the menu and map keys),
            // not on "ui_accept".
            quiet_since = frames_;
            tap("ui_cancel");
            continue;
        } else if (map_open()) {
            quiet_since = frames_;
            tap("map");
            continue;
        }
        // Reached when nothing is open or the next accept is not yet due; the branches that tapped
        // have already run their frames.
        frame();
    }
    return AssertionSuccess();
}

AssertionResult GameRun::skip() {
    // Held for 66 frames. The result does not tell whether a scene was skipped, so the caller
    // awaits the scene that should follow.
    hold("ui_cancel", 1.1);
    return AssertionSuccess();
}

// The condition is asked before the first frame, so one that already holds costs no time. For 1 s
// it is asked up to 61 times over 60 frames.
AssertionResult GameRun::await(const std::string& what, const std::function<bool()>& done, double seconds) {
    const long long end = frames_ + std::llround(seconds * 60);
    while (!done()) {
        if (frames_ >= end) return fail("await(" + what + ")", "not so after " + std::to_string(seconds) + " s");
        frame();
    }
    return AssertionSuccess();
}

// Calls the target's handler directly instead of playing a throw. The checks refuse cases in which
// a thrown object could not have landed.
AssertionResult GameRun::hurt(const std::string& name) {
    const std::string action = "hurt(" + name + ")";
    game::Vessa* p = player();
    game::WorldManager* wm = game::WorldManager::try_get();
    engine::Node2D* fg = wm ? wm->get_foreground() : nullptr;
    if (!p || !fg) return fail(action, "there is no player or no foreground");
    if (in_soft_pause()) return fail(action, "a soft pause is on");
    auto* target = dynamic_cast<engine::Node2D*>(fg->find_node(name, true));
    if (!target || !target->has_method("get_hurt")) return fail(action, "no foreground node that can be hurt");
    // A landed throw needs a hurt box that takes hits: one of the target's own, switched on.
    bool open_box = false;
    // Searches all levels below the target and stops at the first match. A box deeper down that
    // names another victim does not count.
    std::function<void(engine::Node*)> look = [&](engine::Node* n) {
        for (int i = 0; i < n->get_child_count() && !open_box; ++i) {
            engine::Node* c = n->get_child(i);
            if (auto* box = dynamic_cast<game::Hurtbox*>(c); box && box->is_active && box->get_victim() == target)
                open_box = true;
            look(c);
        }
    };
    look(target);
    if (!open_box) return fail(action, "its hurt box is off (or it has none)");
    Vector2 dir = target->get_global_position() - p->get_global_position();
    // A zero vector has no direction, so a target exactly at her position is hit towards the
    // right.
    dir = dir.length_squared() > 0 ? dir.normalized() : Vector2(1, 0);
    target->call("get_hurt", 10.0, static_cast<engine::Object*>(p), dir);
    return AssertionSuccess();
}

AssertionResult GameRun::cheat(engine::Key key) {
    using engine::Key;
    if (key != Key::F1 && key != Key::F4 && key != Key::F5 && key != Key::F6)
        return fail("cheat", "only the speed, invincible, stop-characters and save cheats may be used");
    // Control goes down a frame before the cheat key, and the key's own events carry the modifier
    // too, so both the polled state and the event show the combination.
    driver_->key(Key::CONTROL, true);
    frame();
    auto e = engine::InputEventKey::make(key, true, engine::InputEventWithModifiers::CTRL_MASK);
    e->physical_keycode = key;
    engine::Input::get().parse_input_event(e);
    frame();
    auto r = engine::InputEventKey::make(key, false, engine::InputEventWithModifiers::CTRL_MASK);
    r->physical_keycode = key;
    engine::Input::get().parse_input_event(r);
    driver_->key(Key::CONTROL, false);
    frame();
    return AssertionSuccess();
}

AssertionResult GameRun::screenshot(const std::string& png_path) {
    if (!options_.gl) return fail("screenshot", "the run has no GL device");
    engine::Image image = engine::RenderServer::capture_frame();
    if (image.is_empty()) return fail("screenshot", "the device gave no frame");
    // Three times the view, each pixel a block, so that a person can read it.
    image.resize(image.get_width() * 3, image.get_height() * 3, engine::Image::Interpolation::NEAREST);
    // Makes the folders on the way to the file, so the caller can name a path that does not exist
    // yet.
    std::filesystem::create_directories(std::filesystem::path(png_path).parent_path());
    if (image.save_png(png_path) != engine::Error::OK) return fail("screenshot", "cannot write " + png_path);
    return AssertionSuccess();
}
