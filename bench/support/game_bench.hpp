#pragma once
// The start-up that the game's benchmarks share: a scratch folder of their own for the user
// data and any data files they write, an engine headless on the null devices with the game's
// data roots, the game's types and singletons. Each benchmark then builds its own scene.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "engine/canvas/node2d.hpp"
#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/GameTypes.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/Music.hpp"
#include "tests/support/game_data.hpp"

// Wall time since `t0`, in milliseconds and in microseconds.
inline double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
inline double us_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// Instances `packed` at `at` under `parent`; null (and nothing added) when its root is no T.
template <class T>
T* add_instance(engine::Node* parent, const engine::PackedScene& packed, engine::Vector2 at) {
    auto node = packed.instance();
    auto* n = dynamic_cast<T*>(node.get());
    if (!n) return nullptr;
    n->set_position(at);
    parent->add_child(std::move(node));
    return n;
}

class GameBench {
public:
    // Makes <temp>/<name>_<pid>/user the user data folder; logs errors only.
    explicit GameBench(const std::string& name)
        : scratch_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {}
    GameBench(const GameBench&) = delete;
    GameBench& operator=(const GameBench&) = delete;

    engine::Engine& eng() { return eng_; }
    engine::SceneTree& tree() { return eng_.tree(); }

    // Writes `text` to the data file `rel` of the scratch folder, which then stands first among
    // the data roots; call it before start().
    void write_data(const std::string& rel, const std::string& text) {
        const std::filesystem::path file = scratch_.path / "data" / rel;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        own_data_ = true;
    }

    // Starts the platform headless on the data roots, registers the game's types and then the
    // benchmark's own (`register_own`), and adds the game's singletons. False when the platform
    // does not start.
    bool start(const std::function<void()>& register_own = {}) {
        engine::PlatformOptions po;
        po.headless = true;
        po.data_roots = game_data_roots(own_data_ ? std::vector<std::string>{(scratch_.path / "data").string()}
                                                  : std::vector<std::string>{});
        if (engine::platform_start(eng_, po) != engine::Error::OK) return false;
        game::register_game_types();
        if (register_own) register_own();
        game::add_singletons(eng_.tree());
        return true;
    }

    // Makes an empty T named `name` the current scene.
    template <class T = engine::Node2D>
    T* set_scene(const char* name = "Room") {
        auto node = std::make_unique<T>();
        node->set_name(name);
        T* scene = node.get();
        eng_.tree().set_current_scene(std::move(node));
        return scene;
    }

    // The music cache loads every track on its own thread at start-up; steps until it is done
    // (at most 100 s of ticks) so that no measured frame pays for it.
    void wait_for_music_cache() {
        if (game::Music* music = game::Music::try_get())
            for (int i = 0; i < 6000 && music->is_music_cache_running() && !music->is_music_cache_done(); ++i)
                eng_.step(engine::Engine::TICK);
    }

    // Frees the current scene while the platform still runs, then shuts the platform down.
    void stop() {
        eng_.tree().get_current_scene()->free();
        eng_.shutdown();
    }

private:
    // Declared before the engine, so that the folder goes once the engine is gone.
    struct Scratch {
        explicit Scratch(std::filesystem::path p) : path(std::move(p)) {
            engine::log::set_level(engine::log::Level::ERROR);
            std::filesystem::create_directories(path / "user");
            engine::fs::set_user_data_dir((path / "user").string());
        }
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        std::filesystem::path path;
    };
    Scratch scratch_;
    engine::Engine eng_;
    bool own_data_ = false;
};
