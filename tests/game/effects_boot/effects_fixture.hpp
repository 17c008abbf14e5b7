#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render_server.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/engine.hpp"
#include "game/GameTypes.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/Effects.hpp"
#include "tests/support/game_data.hpp"
#include "tests/support/temp_dir.hpp"

// A fresh engine with the real data folders (the real Effects scene) and a scratch folder for
// the user data and for data files a test writes. Nothing is added to the tree until a test
// asks for it.
class EffectsFixture : public ::testing::Test {
protected:
    EffectsFixture() {
        namespace stdfs = std::filesystem;
        user_dir = root_.file("user");
        data_dir = root_.file("data");
        stdfs::create_directories(user_dir);
        stdfs::create_directories(data_dir + "/global");
        engine::log::set_level(engine::log::Level::WARNING);
        engine::register_all_types();
        game::register_game_types();
        engine::fs::set_user_data_dir(user_dir);
        std::vector<std::string> roots = game_data_roots({data_dir});
        engine::ResourceLoader::set_data_roots(roots);
        engine::ResourceLoader::clear_cache();
        engine::ProjectSettings::reset();
        engine::os::set_os_name("X11");
        engine::RenderServer::reset();
        eng = std::make_unique<engine::Engine>();
    }

    ~EffectsFixture() override {
        eng.reset();
        engine::RenderServer::reset();
        engine::ProjectSettings::reset();
        engine::os::set_os_name("");
        engine::log::set_level(engine::log::Level::INFO);
        engine::fs::set_user_data_dir("");
        engine::ResourceLoader::clear_cache();
        engine::ResourceLoader::set_data_roots({});
    }

    engine::SceneTree& tree() { return eng->tree(); }

    // The Effects singleton from its real scene, under the root.
    game::Effects* add_effects() { return &game::add_singleton(*tree().get_root(), game::Effects::create()); }

    void write_data(const std::string& path, const std::string& text) const {
        std::string file = data_dir + "/" + path;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // Steps frames of `dt` seconds of wall time until `done` or `limit` frames; false on limit.
    template <class F>
    bool step_until(F done, int limit = 2000, double dt = engine::Engine::TICK) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            eng->step(dt);
        }
        return done();
    }
    void step_seconds(double seconds, double dt = engine::Engine::TICK) {
        for (double t = 0; t < seconds - 1e-9; t += dt) eng->step(dt);
    }

    std::string user_dir, data_dir;
    std::unique_ptr<engine::Engine> eng;

private:
    game::Singletons::Scope singletons_;
    TempDir root_;  // removed with all in it after the teardown above
};
