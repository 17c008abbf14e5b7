#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/core/log.hpp"
#include "engine/gui/base_button.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/range.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "game/global/PlatformSettings.hpp"
#include "game/global/UI/InputList.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/global/UI/PauseMenu.hpp"
#include "game/global/UI/Settings.hpp"
#include "game/global/UI/Shop.hpp"
#include "tests/game/ui/ui_fixture.hpp"

namespace game {
class PLAYER_CAMERA;
}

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

// An object a shop hands over, as far as the shop sets it.
class StandInPickup : public engine::Node {
    VCLASS(StandInPickup, engine::Node)
public:
    static void bind(engine::ClassBuilder<StandInPickup>& b);
    int64_t recipe = -1, ability = -1, version = -1;
};

// A merchant (or the printer) that owns a shop, sets its number in its own ready and keeps
// what it is handed.
class StandInMerchant : public engine::Node {
    VCLASS(StandInMerchant, engine::Node)
public:
    static void bind(engine::ClassBuilder<StandInMerchant>&) {}
    void _ready() override;
    game::shops::Shop id = game::shops::Shop::MERCHANT1;
    game::Shop* shop = nullptr;
    std::vector<engine::Node*> bought;
    int closed = 0;
};

// The world as the walkthrough meets it: the camera takes the limits of the layout room the
// player stands in, as the world sets them on every room change (after `delay` seconds in the
// room, for a slow world), and the rooms she entered are listed in order.
class StandInRoomLimits : public engine::Node {
    VCLASS(StandInRoomLimits, engine::Node)
public:
    static void bind(engine::ClassBuilder<StandInRoomLimits>&) {}
    void _process(double delta) override;
    game::MAP* map = nullptr;
    game::PLAYER_CAMERA* camera = nullptr;
    engine::Node2D* hero = nullptr;
    double delay = 0, in_room = 0;
    std::vector<std::string> visited;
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
    // Puts the named rooms, at their map positions, in place of the game's layout on the map.
    static void use_test_rooms(game::MAP* map, std::initializer_list<std::pair<const char*, engine::Vector2>> layout) {
        engine::Node* rooms = map->get_rooms();
        while (rooms->get_child_count() > 0) rooms->remove_child(rooms->get_child(0));
        for (auto [name, at] : layout) {
            auto sprite = std::make_unique<engine::Sprite>();
            sprite->set_name(name);
            sprite->set_texture(engine::Texture::load("global/UI/Map/assets/room.png"));
            sprite->set_centered(false);
            sprite->set_position(at);
            rooms->add_child(std::move(sprite));
        }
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
