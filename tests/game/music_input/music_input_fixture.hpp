#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/global/Singletons.hpp"
#include "tests/support/temp_dir.hpp"

// A headless engine with the null audio driver, the game's data folders, a fresh user data
// folder and a fresh input state per test. The OS name is set before the engine starts, so a
// test of the console passes it to the constructor.
class MusicInputFixture : public ::testing::Test {
protected:
    explicit MusicInputFixture(const char* os_name = "X11") {
        // The singletons' banners stay out of the output; log::Capture still sees everything.
        engine::log::set_level(engine::log::Level::WARNING);
        engine::fs::set_user_data_dir(root_.path());
        engine::ProjectSettings::reset();
        engine::os::set_os_name(os_name);
        engine::Input::get().reset();
        engine::ResourceLoader::clear_cache();
        eng = std::make_unique<engine::Engine>();
        engine::PlatformOptions options;
        options.headless = true;
        options.data_roots = {VESSA_BUILD_ASSET_DIR, VESSA_SOURCE_ASSET_DIR};
        engine::platform_start(*eng, options);
    }

    ~MusicInputFixture() override {
        eng.reset();
        engine::Input::get().reset();
        engine::ResourceLoader::clear_cache();
        engine::ProjectSettings::reset();
        engine::os::set_os_name("");
        engine::fs::set_user_data_dir("");
        engine::log::set_level(engine::log::Level::INFO);
    }

    engine::SceneTree& tree() { return eng->tree(); }
    engine::Node* root() { return tree().get_root(); }
    // Frames of one physics tick each (1/60 s of real time).
    void frames(int n) { eng->step_ticks(n); }
    void seconds(double s) { frames(int(s * engine::Engine::PHYSICS_TICKS_PER_SECOND + 0.5)); }

    std::unique_ptr<engine::Engine> eng;

private:
    game::Singletons::Scope singletons_;
    TempDir root_;
};
