/*
 * Sets up an engine in which effect scenes can run without the real game world, and records what
 * they do to it. The tree holds a "World" with a foreground and a camera, and beside it a fake
 * world manager that hands these out by the method names the effects call. A test instances scenes
 * below the world, steps the engine by frames or seconds, and then reads the recorded shakes,
 * drops and signal counts. Types, data folders, the random seed and the system name are set before
 * the engine is created, and the engine goes first at the end.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/core/rng.hpp"
#include "engine/physics/kinematic_body_2d.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/effects/EFFECT.hpp"
#include "game/actors/effects/EffectTypes.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Singletons.hpp"

// Text form of a vector, for messages and as a key where vectors have to be told apart in a set.
inline std::string str(engine::Vector2 v) { return engine::Variant(v).to_string(); }

// Stand-ins for the world's singleton and the camera and player it hands out.
class FakeCamera : public engine::Node {
    VCLASS(FakeCamera, engine::Node)
public:
    static void bind(engine::ClassBuilder<FakeCamera>& b) {
        // Bound with a variable argument count, so a test can check how many arguments an effect
        // passed as well as their values.
        b.method_vararg("shake", [](FakeCamera* self, const engine::Variant* args, int argc) {
            // Builds a list of its own from the range, because the argument array belongs to the
            // caller and may be gone after the call.
            self->shakes.emplace_back(args, args + argc);
            return engine::Variant();
        });
    }
    std::vector<engine::VariantList> shakes;
};

class FakeGrabber : public engine::Node {
    VCLASS(FakeGrabber, engine::Node)
public:
    static void bind(engine::ClassBuilder<FakeGrabber>& b) {
        b.field("grabbed_object", &FakeGrabber::grabbed_object);
        b.method("drop", &FakeGrabber::drop);
    }
    // Not owned: the held node belongs to the tree.
    engine::Node* grabbed_object = nullptr;
    // Emptying the hand matters as much as the record: an effect that looks at `grabbed_object` on
    // each frame then drops once and finds nothing afterwards.
    void drop(engine::Vector2 direction) {
        drops.push_back(direction);
        grabbed_object = nullptr;
    }
    std::vector<engine::Vector2> drops;
};

class FakePlayer : public engine::KinematicBody2D {
    VCLASS(FakePlayer, engine::KinematicBody2D)
public:
    static void bind(engine::ClassBuilder<FakePlayer>& b) { b.property_ro("Grabber", &FakePlayer::get_grabber); }
    // Looked up by child name at each call, so a test has to add the grabber as "GrabControl".
    FakeGrabber* get_grabber() const { return get_node_as<FakeGrabber>("GrabControl"); }
};

class FakeWorldManager : public engine::Node {
    VCLASS(FakeWorldManager, engine::Node)
public:
    static void bind(engine::ClassBuilder<FakeWorldManager>& b) {
        b.method("get_foreground", &FakeWorldManager::get_foreground);
        b.method("get_camera", &FakeWorldManager::get_camera);
        b.method("get_player", &FakeWorldManager::get_player);
    }
    engine::Node* get_foreground() const { return foreground.get(); }
    engine::Node* get_camera() const { return camera.get(); }
    engine::Node* get_player() const { return player.get(); }
    // Handles do not own their nodes. `player` stays empty until a test sets one, and a test
    // assigns an empty `foreground` to play without a world.
    engine::Handle<engine::Node> foreground, camera, player;
};

// A fresh engine with the game's data folders, seeded generators and, unless a test takes it
// away, a world: a foreground, a camera that records its shakes, and a WorldManager.
class EffectFixture : public ::testing::Test {
protected:
    static constexpr double TICK = engine::Engine::TICK;

    // Registration and data roots come before any scene is loaded, since scenes refer to types by
    // name and to files by relative path.
    EffectFixture() {
        engine::register_all_types();
        game::register_effect_types();
        FakeCamera::static_class_info();
        FakeGrabber::static_class_info();
        FakePlayer::static_class_info();
        FakeWorldManager::static_class_info();
        engine::ResourceLoader::set_data_roots({VESSA_BUILD_ASSET_DIR, VESSA_SOURCE_ASSET_DIR});
        // The same seed for each test keeps random directions, amounts and offsets repeatable,
        // whatever ran before.
        engine::rng::seed_all(7);
        // Process-wide state that chunk emitters react to: they spawn under "X11" and stay quiet
        // under "NX".
        engine::os::set_os_name("X11");
        eng = std::make_unique<engine::Engine>();
        root = eng->tree().get_root();
        world = root->add_new<engine::Node2D>("World");
        foreground = world->add_new<engine::Node2D>("Foreground");
        camera = world->add_new<FakeCamera>("Camera");
        wm = root->add_new<FakeWorldManager>(game::names::WORLD_MANAGER);
        wm->foreground = foreground;
        wm->camera = camera;
    }
    ~EffectFixture() override {
        // Destroys the tree while the singletons still exist. All the raw node pointers below are
        // dangling from here on.
        eng.reset();
        engine::os::set_os_name("");
    }

    // Loads a scene, checks its root type and adds it to `parent`, or to the world if none is
    // given. On failure it records the error and returns null without ending the test; a node of
    // the wrong type is freed and does not enter the tree.
    template <class T = engine::Node>
    T* instance(const std::string& scene, engine::Node* parent = nullptr) {
        auto packed = engine::PackedScene::load(scene);
        if (!packed) {
            ADD_FAILURE() << "scene " << scene << " does not load";
            return nullptr;
        }
        std::unique_ptr<engine::Node> node = packed->instance();
        // Taken before the move: ownership passes to the parent, while this pointer stays good for
        // as long as the node is in the tree.
        auto* typed = dynamic_cast<T*>(node.get());
        if (!typed) {
            ADD_FAILURE() << "scene " << scene << " has another root type";
            return nullptr;
        }
        (parent ? parent : world)->add_child(std::move(node));
        return typed;
    }

    // Counts the emissions of a signal.
    static std::shared_ptr<int> count(engine::Object* o, const char* signal) {
        // The handler shares ownership of the counter, so it can still be read after the emitting
        // object has freed itself.
        auto n = std::make_shared<int>(0);
        o->connect_fn(signal, nullptr, [n](const engine::Variant*, int) { ++*n; });
        return n;
    }

    void frames(int n) { eng->step_ticks(n); }
    // Rounds to the nearest whole tick at 60 per second: 1.5 s gives 90 and 0.05 s gives 3.
    void seconds(double s) { frames(int(s * 60 + 0.5)); }

    game::Singletons::Scope singletons;  // dropped after the engine
    std::unique_ptr<engine::Engine> eng;
    engine::Node* root = nullptr;
    engine::Node2D* world = nullptr;
    engine::Node2D* foreground = nullptr;
    FakeCamera* camera = nullptr;
    FakeWorldManager* wm = nullptr;
};
