#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/input/input_event.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/player/Vessa.hpp"
#include "tests/support/temp_dir.hpp"

namespace engine {
class Node2D;
}

// A carried object for the tests: a plain one drops on "interact" released, a throwable aims
// on the press and is thrown (its uses spent) on the release; it counts what it was asked.
class TestThrowable : public game::GRABBABLE {
    VCLASS(TestThrowable, game::GRABBABLE)
public:
    static void bind(engine::ClassBuilder<TestThrowable>&) {}
    void get_dropped(engine::Vector2 d) override;
    void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object) override;
    // While aimed, the direction goes through its AimPointer child, when it has one.
    void set_direction(engine::Vector2 d) override;
    bool throwable = true;
    bool aiming = false;
    int drops = 0, aims = 0, throws = 0;
    bool dropped_outside_tree = false;
};

// A light-sensitive target: counts its wake-ups.
class TestSleeper : public engine::KinematicBody2D {
    VCLASS(TestSleeper, engine::KinematicBody2D)
public:
    static void bind(engine::ClassBuilder<TestSleeper>& b);
    void wake_up(engine::Node*) { ++wake_ups; }
    void get_hurt(double damage, engine::Node*, engine::Vector2) {
        hurt += damage;
        if (free_on_hurt) free();
    }
    bool free_on_hurt = false;
    int wake_ups = 0;
    double hurt = 0;
};

// A fresh engine with the real data folders and the game's singletons, a plain room (a
// Node2D with optional walls and gaps) as the current scene, and the real protagonist scene.
class PlayerFixture : public ::testing::Test {
protected:
    PlayerFixture();
    ~PlayerFixture() override;

    engine::SceneTree& tree() { return eng->tree(); }
    // Adds her at `at`; with `spawned` TEMPDATA["spawn"] is set first (she gets up). Steps
    // until her input is unlocked.
    game::Vessa* spawn(engine::Vector2 at = {100, 100}, bool spawned = false);
    // A static box on the given layer bit, centred at `center`, half size `extents`.
    void add_box(engine::Vector2 center, engine::Vector2 extents, int layer_bit);
    TestThrowable* add_throwable(engine::Vector2 at, bool throwable = true);
    void step_frames(int n);
    bool step_until(const std::function<bool()>& done, int limit = 600);
    // Delivers an event as the main loop does: the input state, then the tree.
    void send(const engine::InputEventPtr& e);
    // The first key bound to `action` in the input map, pressed or released.
    void key(const std::string& action, bool pressed);
    void tap(const std::string& action, int hold_frames = 1);
    void stick(double x, double y);
    engine::Node* room() const { return room_.get(); }

    std::unique_ptr<engine::Engine> eng;
    game::Vessa* vessa = nullptr;

private:
    TempDir root_;
    engine::Handle<engine::Node> room_;
};
