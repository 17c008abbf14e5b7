#pragma once
// A scripted run of the whole game: it starts the game as the executable does (every singleton
// on the real data, the boot scene, then the title), with a fresh user folder, and plays it
// through the input map only, as a player would: stick axes of pad 0 to walk, the keys of the
// default bindings for everything else. Time is game time: fixed 60 Hz frames, no sleeping,
// and every action gives up after its own limit in game time.
//
// Each action returns an AssertionResult; a failure names the step, the action, the scene, the
// room, her position (local to the room and in the world), her state and the last log lines:
//
//     GameRun run;
//     run.begin_step("2 backpack");
//     ASSERT_TRUE(run.walk("FRM_Side", {{424, 150}, {212, -20}}));
//
// The only calls into the game besides input are hurt() (a landed throw, for fights) and the
// few allowed cheats, pressed as their keys.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/vector2.hpp"
#include "engine/input/key.hpp"
#include "tests/support/input_driver.hpp"
#include "tests/support/temp_dir.hpp"

namespace engine {
class Engine;
class Node;
class SceneTree;
}  // namespace engine
namespace game {
class Vessa;
class World;
class UI;
}  // namespace game

class GameRun {
public:
    struct Options {
        // A hidden window with the GL device (screenshots under a virtual display) instead of
        // the null device.
        bool gl = false;
        // Data folders searched before the game's own (a test's replacement scenes).
        std::vector<std::string> data_first;
        // Starts the boot scene at once; off, the test calls start() itself (after writing
        // files into the user folder, say).
        bool start = true;
    };

    GameRun();
    explicit GameRun(Options options);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // The boot scene as the first scene, then one frame.
    void start();
    // False when the GL window could not be made (no display): the caller skips its test.
    bool ok() const { return ok_; }

    // --- what the run is at
    engine::Engine& engine() { return *eng_; }
    engine::SceneTree& tree();
    InputDriver& input() { return *driver_; }
    std::string scene_path() const;
    game::World* world() const;
    game::Vessa* player() const;
    game::UI* ui() const;
    // The layout room she stands in ("" outside every room or without a world).
    std::string room() const;
    // Her position relative to the top-left of `room_name`.
    engine::Vector2 local_position(const std::string& room_name) const;
    engine::Vector2 room_origin(const std::string& room_name) const;
    std::string user_dir() const;
    double game_time() const { return frames_ / 60.0; }
    // Whether she holds something.
    bool holding() const;
    // Whether a dialog runs, a text overlay is open, the map is shown.
    bool dialog_open() const;
    bool overlay_open() const;
    bool map_open() const;
    // Error-level log lines since the start.
    const std::vector<std::string>& errors() const { return errors_; }

    // Called after every frame with the wall time the frame took (its ticks, its process
    // step and its drawing), for the play benchmark.
    std::function<void(double seconds)> on_frame;

    // --- the script. A step's name goes into every failure message until the next.
    void begin_step(std::string name) { step_ = std::move(name); }

    // Steers with the left stick toward each point in turn (local to `room_name`; a point past
    // its edge leads through the opening there into the next room). Arrival is within 6 px;
    // the walk fails after 10 s of game time with less than 4 px of progress (time in a room
    // transition or a soft pause does not count) or after `limit` seconds in all.
    ::testing::AssertionResult walk(const std::string& room_name, const std::vector<engine::Vector2>& points,
                                    double limit = 60);
    // Presses and releases "interact" (two frames).
    ::testing::AssertionResult use();
    // One frame of the direction action nearest to `d`.
    ::testing::AssertionResult face(engine::Vector2 d);
    // "backpack" while holding a light object; waits until her hands are empty.
    ::testing::AssertionResult pack();
    // Chooses the packed kind `kind` with "ui_next" (none: the ring's current one), then
    // "quick_grab"; waits until she holds something.
    ::testing::AssertionResult unpack(const std::string& kind = "");
    // Faces `d`, holds "dash" 0.4 s, releases it and waits until she is idle again.
    ::testing::AssertionResult jump(engine::Vector2 d);
    // "backpack" held until the ring opens, its focus stepped round with "ui_right" to the light
    // switch, "backpack" released; fails when the ring has no light switch.
    ::testing::AssertionResult light();
    // Faces `d` and releases "interact" with empty hands.
    ::testing::AssertionResult shoot(engine::Vector2 d);
    // Runs the open dialog, text overlay or map to its end: "ui_accept" every 0.2 s while a
    // dialog runs, "ui_cancel" for a text overlay (the key that closes it), "map" for the map;
    // done when none has been open for 0.5 s.
    ::testing::AssertionResult dialogs(double limit = 60);
    // Holds "ui_cancel" 1.1 s.
    ::testing::AssertionResult skip();
    // Runs frames until `done`, at most `seconds` of game time.
    ::testing::AssertionResult await(const std::string& what, const std::function<bool()>& done, double seconds);
    // A landed hit of 10 on the foreground node `name`, from her direction; only while no soft
    // pause is on and one of the node's hurt boxes is on.
    ::testing::AssertionResult hurt(const std::string& name);
    // Command + one of the allowed cheat keys: F1 (speed), F4 (invincible), F5, F6 (save).
    ::testing::AssertionResult cheat(engine::Key key);

    // --- plain input, for menus
    void tap(const std::string& action);
    void hold(const std::string& action, double seconds);
    void wait(double seconds);
    void frames(int n);

    // Writes the last drawn frame as PNG at three times the view's size, each pixel a block (GL
    // runs only); the failure says why not.
    ::testing::AssertionResult screenshot(const std::string& png_path);

    // The failure text of `action`: the step, the action and `why`, then where she is.
    ::testing::AssertionResult fail(const std::string& action, const std::string& why) const;

private:
    void frame();
    void set_stick(engine::Vector2 v);
    bool in_soft_pause() const;

    Options options_;
    TempDir root_;
    std::unique_ptr<engine::Engine> eng_;
    std::unique_ptr<InputDriver> driver_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::deque<std::string> log_tail_;
    std::vector<std::string> errors_;
    std::string step_ = "(no step)";
    engine::Vector2 stick_;
    long long frames_ = 0;
    bool ok_ = false;
};
