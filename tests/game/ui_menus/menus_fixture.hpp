#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/core/log.hpp"
#include "engine/gui/base_button.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/range.hpp"
#include "game/global/PlatformSettings.hpp"
#include "game/global/UI/InputList.hpp"
#include "game/global/UI/PauseMenu.hpp"
#include "game/global/UI/Settings.hpp"
#include "tests/game/ui/ui_fixture.hpp"

// What the settings screen asked of the display; the volumes go on to the audio server so
// that the screen reads them back from the buses.
struct DisplayRecord {
    bool vsync_taken = true;
    std::vector<bool> fullscreen, vsync;
};

class RecordingDisplay : public game::PlatformSettings {
public:
    explicit RecordingDisplay(DisplayRecord& r) : r_(r) {}
    void set_keep_screen_on(bool) override {}
    bool set_vsync(bool on) override {
        r_.vsync.push_back(on);
        return on && r_.vsync_taken;
    }
    void set_target_fps(int) override {}
    engine::Vector2 get_screen_size() const override { return {1280, 720}; }
    int get_bus_count() const override {
        auto* audio = engine::AudioServer::try_get();
        return audio ? audio->get_bus_count() : 0;
    }
    void set_bus_volume_db(int bus, double db) override {
        if (auto* audio = engine::AudioServer::try_get()) audio->set_bus_volume_db(bus, db);
    }
    void set_bus_bypass_effects(int, bool) override {}
    void set_fullscreen(bool on) override { r_.fullscreen.push_back(on); }

private:
    DisplayRecord& r_;
};

// The UI as the game starts it, with the display recorded and a stored settings file of the
// test's choosing.
class MenusFixture : public UIFixture {
protected:
    MenusFixture() { game::PlatformSettings::set(std::make_unique<RecordingDisplay>(display)); }
    ~MenusFixture() override { game::PlatformSettings::set(nullptr); }

    void store_config(const std::string& text) const {
        std::ofstream(user_file("config.cfg"), std::ios::binary) << text;
    }
    void boot_world() {
        boot();
        set_scene("World");
        ui->set_menu_keys(true);
        step();
    }

    game::Settings* settings() const { return ui_node<game::Settings>("Settings"); }
    game::InputList* input_list() const { return ui_node<game::InputList>("Settings/InputList"); }
    engine::BaseButton* button(const std::string& path) const {
        return ui->get_node_as<engine::BaseButton>("Settings/" + path);
    }
    engine::Range* slider(const std::string& path) const {
        return ui->get_node_as<engine::Range>("Settings/SettingsList/VBoxContainer/" + path);
    }
    engine::BaseButton* main(const char* name) const {
        return button(std::string("SettingsList/VBoxContainer/") + name);
    }
    engine::BaseButton* access(const char* name) const {
        return button(std::string("AccessibilityList/VBoxContainer/") + name);
    }
    engine::BaseButton* row_button(const std::string& action) const {
        return button("InputList/Scroll/InputContainer/" + action + "/Button");
    }
    engine::Variant setting(const char* section, const char* key) const {
        return game::Config::get().get_setting(section, key);
    }
    bool config_file_exists() const { return std::filesystem::exists(user_file("config.cfg")); }
    void remove_config_file() const { std::filesystem::remove(user_file("config.cfg")); }

    // Opens the pause menu with the menu key, then the settings from it.
    void open_settings_from_pause() {
        driver->tap_action("menu");
        ASSERT_TRUE(ui_node("PauseMenu")->is_visible());
        ui->_on_Settings_pressed();
        step(2);
        ASSERT_TRUE(settings()->is_visible());
    }
    void open_input_list() {
        main("SetInput")->set_pressed(true);
        step(2);
        ASSERT_TRUE(input_list()->is_visible());
    }

    DisplayRecord display;
};

// Counts the input map's rebuilds (each also writes the settings file) while it lives.
class RebuildCounter {
public:
    RebuildCounter() { engine::log::set_level(engine::log::Level::INFO); }
    ~RebuildCounter() { engine::log::set_level(engine::log::Level::WARNING); }
    int count() const {
        int n = 0;
        const std::string& t = capture_.text();
        for (size_t at = t.find(MARK); at != std::string::npos; at = t.find(MARK, at + 1)) ++n;
        return n;
    }

private:
    static constexpr const char* MARK = "----------input map----------";
    engine::log::Capture capture_;
};
