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
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/engine.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/ConsoleServices.hpp"
#include "game/global/PlatformSettings.hpp"
#include "game/global/PromptIconSource.hpp"
#include "game/global/ScreenCapture.hpp"
#include "game/global/Singletons.hpp"
#include "game/global/StoreService.hpp"
#include "game/global/UIInterface.hpp"
#include "tests/support/temp_dir.hpp"

namespace engine {
inline void PrintTo(const Variant& v, std::ostream* os) { *os << v.type_name() << " " << v.to_string(); }
}  // namespace engine

// What Config asked of the display and the sound.
struct PlatformRecord {
    bool keep_screen_on = false;
    std::vector<bool> vsync;
    std::vector<int> target_fps;
    std::vector<std::pair<int, double>> volumes;
    std::vector<std::pair<int, bool>> bypass;
};

class RecordingPlatform : public game::PlatformSettings {
public:
    explicit RecordingPlatform(PlatformRecord& r) : r_(r) {}
    void set_keep_screen_on(bool on) override { r_.keep_screen_on = on; }
    bool set_vsync(bool on) override {
        r_.vsync.push_back(on);
        return on;
    }
    void set_target_fps(int fps) override { r_.target_fps.push_back(fps); }
    engine::Vector2 get_screen_size() const override { return {1920, 1080}; }
    int get_bus_count() const override { return 3; }
    void set_bus_volume_db(int bus, double db) override { r_.volumes.emplace_back(bus, db); }
    void set_bus_bypass_effects(int bus, bool bypass) override { r_.bypass.emplace_back(bus, bypass); }

private:
    PlatformRecord& r_;
};

class RecordingUI : public game::UIInterface {
public:
    void show_hint(const std::string& text, double) override { hints.push_back(text); }
    std::vector<std::string> hints;
};

// A fresh user data folder, data folder, settings, input state and engine per test. The
// singletons start only when a test calls start(), so a test can prepare files first.
class GlobalFixture : public ::testing::Test {
protected:
    GlobalFixture() {
        namespace stdfs = std::filesystem;
        user_dir = root_.file("user");
        data_dir = root_.file("data");
        // The user data folder does not exist yet, as on a machine the game never ran on.
        stdfs::create_directories(data_dir + "/global");
        // The services' banners and progress lines stay out of the test output; log::Capture
        // still sees everything.
        engine::log::set_level(engine::log::Level::WARNING);
        engine::fs::set_user_data_dir(user_dir);
        engine::ResourceLoader::set_data_roots({data_dir});
        engine::ResourceLoader::clear_cache();
        engine::ProjectSettings::reset();
        engine::os::set_os_name("X11");
        engine::Input::get().reset();
        engine::TranslationServer::clear();
        saved_lang_ = getenv("LANG") ? getenv("LANG") : "";
        setenv("LANG", "en_US.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        game::PlatformSettings::set(std::make_unique<RecordingPlatform>(platform));
        game::StoreService::get().reset();
        game::ConsoleServices::get().reset();
        game::Singletons::add<game::UIInterface>(ui);
        write_data("global/Parameters.json", R"({"ROOMS": {"ISL_Start": {"music": "Island"}}})");
        eng = std::make_unique<engine::Engine>();
    }

    ~GlobalFixture() override {
        eng.reset();
        game::ScreenCapture::set(nullptr);
        game::PlatformSettings::set(nullptr);
        engine::ProjectSettings::reset();
        engine::os::set_os_name("");
        engine::log::set_level(engine::log::Level::INFO);
        engine::fs::set_user_data_dir("");
        engine::ResourceLoader::clear_cache();
        engine::ResourceLoader::set_data_roots({});
        engine::TranslationServer::clear();
        if (saved_lang_.empty()) unsetenv("LANG");
        else setenv("LANG", saved_lang_.c_str(), 1);
    }

    void start() { game::add_singletons(tree()); }
    engine::SceneTree& tree() { return eng->tree(); }

    void write_data(const std::string& path, const std::string& text) const { write_file(data_dir + "/" + path, text); }
    void write_user(const std::string& name, const std::string& text) const { write_file(user_dir + "/" + name, text); }
    static void write_file(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read_file(const std::string& path) {
        std::string out;
        engine::fs::read_file(path, out);
        return out;
    }

    // Delivers queued input to the tree at the start of every frame, as the main loop does.
    void deliver_input_each_frame() {
        eng->add_frame_begin_hook([this] {
            engine::Input& in = engine::Input::get();
            in.begin_frame();
            for (const engine::InputEventPtr& e : in.flush_events()) {
                in.update_from_event(*e);
                tree().input_event(*e, e->is_key_event());
            }
        });
    }

    // First, so that it is dropped last, after the engine and the stand-ins.
    game::Singletons::Scope singletons;
    std::string user_dir, data_dir;
    PlatformRecord platform;
    RecordingUI ui;
    std::unique_ptr<engine::Engine> eng;

private:
    TempDir root_;  // removed with all in it after the teardown above
    std::string saved_lang_;
};
