#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/control.hpp"
#include "engine/gui/gui.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "game/GameTypes.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"
#include "game/global/Singletons.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"
#include "tests/support/input_driver.hpp"
#include "tests/support/temp_dir.hpp"

// The game as the executable starts it, headless (null render and audio devices): the
// platform, every singleton on the real data, a fresh user folder, and a data folder of the
// test's own in front of the real ones for stand-in scenes. No scene is current until a test
// sets one.
class UIFixture : public ::testing::Test {
protected:
    UIFixture() {
        namespace stdfs = std::filesystem;
        stdfs::create_directories(root_.file("user"));
        stdfs::create_directories(root_.file("data"));
        engine::log::set_level(engine::log::Level::WARNING);
        engine::fs::set_user_data_dir(root_.file("user"));
        engine::ProjectSettings::reset();
        engine::ResourceLoader::clear_cache();
        engine::os::set_os_name("X11");
    }
    ~UIFixture() override {
        eng.reset();
        engine::os::set_os_name("");
        engine::ProjectSettings::reset();
        engine::log::set_level(engine::log::Level::INFO);
        engine::fs::set_user_data_dir("");
        engine::ResourceLoader::clear_cache();
        engine::ResourceLoader::set_data_roots({});
        engine::TranslationServer::clear();
    }

    void boot() {
        eng = std::make_unique<engine::Engine>();
        engine::PlatformOptions po;
        po.headless = true;
        po.data_roots = {root_.file("data")};
#ifdef VESSA_BUILD_ASSET_DIR
        po.data_roots.push_back(VESSA_BUILD_ASSET_DIR);
#endif
        po.data_roots.push_back(VESSA_SOURCE_ASSET_DIR);
        ASSERT_EQ(engine::platform_start(*eng, po), engine::Error::OK);
        game::register_game_types();
        game::add_singletons(eng->tree());
        driver = std::make_unique<InputDriver>(*eng);
        ui = game::UI::try_get();
        ASSERT_NE(ui, nullptr);
        driver->step();
    }

    // A plain scene as the current one (the tests' stand-in for a room, the title or the world).
    engine::Node* set_scene(const std::string& name) {
        auto node = std::make_unique<engine::Node>();
        node->set_name(name);
        return tree().set_current_scene(std::move(node));
    }

    void write_data(const std::string& path, const std::string& text) const {
        std::string file = root_.file("data/" + path);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string user_file(const std::string& name) const { return root_.file("user/" + name); }
    std::string data_file(const std::string& path) const { return root_.file("data/" + path); }

    engine::SceneTree& tree() { return eng->tree(); }
    template <class T = engine::Control>
    T* ui_node(const char* path) const {
        return ui->get_node_as<T>(path);
    }
    engine::Control* focus_owner() { return engine::Gui::of(&tree())->get_focus_owner(); }
    void step(int frames = 1) { driver->step(frames); }
    void step_seconds(double s) { driver->step_seconds(s); }

    game::Singletons::Scope singletons;  // dropped after the engine
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<InputDriver> driver;
    game::UI* ui = nullptr;

private:
    TempDir root_;
};
