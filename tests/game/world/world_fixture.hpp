#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render_server.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/global/Singletons.hpp"
#include "game/global/UIInterface.hpp"
#include "game/scenes/World.hpp"
#include "tests/support/temp_dir.hpp"

namespace game {
class MAP;
}

// A player for the tests about the world alone: walks by the four direction actions at
// WALK_SPEED and collides with walls (bit 0). Tests about her in the world call use_her().
class TestWalker : public game::PLAYER {
    VCLASS(TestWalker, game::PLAYER)
public:
    static constexpr double WALK_SPEED = 120;
    static void bind(engine::ClassBuilder<TestWalker>&) {}
    void self_ready() override;
    void _physics_process(double delta) override;
};

// An elevator or dandelion exit as the world sees it: a member of "elevators" with an outdoor
// flag and, for dandelions, a fly-in that the arrival calls.
class TestExit : public engine::Node2D {
    VCLASS(TestExit, engine::Node2D)
public:
    static void bind(engine::ClassBuilder<TestExit>& b);
    void _enter_tree() override { add_to_group("elevators"); }
    void fly_in() { ++fly_ins; }
    bool is_outside = false;
    int fly_ins = 0;
};

// A piece of the HUD that counts the world's calls (the Vignette's set_vignette, the
// Minimap's draw_map).
class TestHudPart : public engine::Node {
    VCLASS(TestHudPart, engine::Node)
public:
    static void bind(engine::ClassBuilder<TestHudPart>& b);
    void set_vignette(double opacity) { last_opacity = opacity, ++calls; }
    void draw_map() { ++calls; }
    void _process(double) override {}
    double last_opacity = -1;
    int calls = 0;
};

// The interface as the world sees it, without the real UI: it makes the map screen from its
// real scene under the root and a HUD node; the other screens are absent.
class TestUI : public game::UIInterface {
public:
    explicit TestUI(engine::SceneTree& tree) : tree_(tree) {}
    ~TestUI() override;
    void show_hint(const std::string&, double) override {}
    engine::Node* Map() const override { return map_.get(); }
    engine::Node* Hud() const override { return hud_.get(); }
    void add_player_ui_entites() override;
    void remove_player_ui_entites() override;
    int adds = 0;

private:
    engine::SceneTree& tree_;
    engine::Handle<engine::Node> map_, hud_;
};

// A fresh engine with the real data folders and the game's singletons, a scratch data folder
// searched first (a test may replace a scene or the parameter file there) and the test UI.
// With `with_audio` the platform starts headless with its null audio driver first, so that
// sound players really play.
class WorldFixture : public ::testing::Test {
protected:
    explicit WorldFixture(bool with_audio = false);
    ~WorldFixture() override;

    engine::SceneTree& tree() { return eng->tree(); }
    void write_data(const std::string& path, const std::string& text) const;
    // Her real scene in place of the test walker, for tests about her in the world; call it
    // before start_world().
    void use_her();
    // Starts scenes/World as the current scene with the test walker as the player.
    game::World* start_world();
    // Steps frames until `done` or `limit` frames; false on the limit.
    bool step_until(const std::function<bool()>& done, int limit = 2000);
    void step_frames(int n);
    // Delivers an event as the main loop does: the input state, then the tree.
    void send(const engine::InputEventPtr& e);
    // The first key bound to `action` in the input map, pressed or released.
    void key(const std::string& action, bool pressed);
    // Presses the key of `action`, holds it `hold_frames` frames and releases it.
    void tap(const std::string& action, int hold_frames = 1);
    // Runs until no transition is running (and at least one frame).
    bool settle(int limit = 2000);
    game::World* world() const;
    game::MAP* map() const;
    game::PLAYER* player() const;

    std::string data_dir;
    game::Singletons::Scope singletons;  // dropped after the engine
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<TestUI> ui;

private:
    TempDir root_;
};
