/*
 * Checks how Config turns a config.cfg in the user folder into settings, platform calls, a locale
 * and input bindings, and what it writes back. Constructing a Config already loads, corrects,
 * applies and saves, so each test prepares its file, LANG and OS name before calling make().
 * Results are read from the object itself, from the file parsed afresh by written(), and from the
 * recorders and global services that GlobalFixture resets per test. PlatformRecord keeps
 * collecting across Configs, which matters to tests that build several.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/config_file.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_event.hpp"
#include "game/global/Config.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Singletons.hpp"
#include "global_fixture.hpp"

using namespace engine;
using game::Config;

namespace {

// These tests never call start(), so the Config under test is a plain object owned by the test and
// not the registered singleton.
class ConfigTest : public GlobalFixture {
protected:
    std::unique_ptr<Config> make() { return std::make_unique<Config>(); }
    std::string cfg_path() const { return user_dir + "/config.cfg"; }
    // Parses the file from disk on each call, so it shows what was saved and not what a Config
    // holds in memory. The check is EXPECT because a fatal gtest assertion needs a function that
    // returns void; after a failed load the caller still gets f.
    ConfigFile written() const {
        ConfigFile f;
        EXPECT_EQ(f.load(cfg_path()), Error::OK);
        return f;
    }
};

// Asks the global InputMap that Config fills. The event is dereferenced, so it must not be null.
bool action_hit(const InputEventPtr& e, const char* action) { return InputMap::get().event_is_action(*e, action); }

}  // namespace

TEST_F(ConfigTest, FirstStartWritesEveryDefaultAndAppliesThem) {
    // The fixture leaves this folder uncreated, so the test also proves that the first save
    // creates it.
    ASSERT_FALSE(std::filesystem::exists(user_dir));
    auto config = make();
    ConfigFile file = written();
    const Dictionary defaults = Config::make_defaults();
    // Stops here if the defaults are not the eight sections; with an empty dictionary the loop
    // below would pass without checking a thing.
    ASSERT_EQ(defaults.size(), 8);
    for (const auto& [section, values] : defaults)
        for (const auto& [key, value] : values.to_dictionary()) {
            // The type is checked apart from the value, so a float that came back from the file as
            // an int would fail even if the two compare equal.
            Variant stored = file.get_value(section.to_string(), key.to_string());
            EXPECT_EQ(stored, value) << section.to_string() << "/" << key.to_string();
            EXPECT_EQ(stored.type(), value.type()) << section.to_string() << "/" << key.to_string();
        }
    for (const char* section : {"key_input", "joy_input", "mouse_input"})
        EXPECT_EQ(file.get_section_keys(section).size(), 12u) << section;
    EXPECT_EQ(file.get_value("key_input", "interact"), Variant("I"));
    EXPECT_EQ(file.get_value("joy_input", "quick_grab"), Variant(7));
    EXPECT_EQ(file.get_value("mouse_input", "ui_next"), Variant(5));
    EXPECT_EQ(file.get_value("system", "debuglevel"), Variant(2)) << "a version starting with 0 logs progress";

    EXPECT_TRUE(platform.keep_screen_on);
    // Comparing whole vectors pins the number of calls too: start-up sets vsync and the frame cap
    // exactly once.
    EXPECT_EQ(platform.vsync, std::vector<bool>{false});
    EXPECT_EQ(platform.target_fps, std::vector<int>{60});
    // Bus 1 takes the music volume and bus 2 the effects volume; bus 0 gets no volume, yet the
    // bypass flag below goes to all three buses that RecordingPlatform reports.
    EXPECT_EQ(platform.volumes, (std::vector<std::pair<int, double>>{{1, -20.0}, {2, -10.0}}));
    EXPECT_EQ(platform.bypass, (std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {2, false}}));
}

// One stored entry per row: what CONFIGDATA and the rewritten file hold after start-up.
TEST_F(ConfigTest, StoredValuesAreCorrectedOrKeptByType) {
    // The stored text goes into the file unchanged after "key=", so inner quotes make it a string
    // and bare digits a number. The expected Variant fixes the type as well as the value.
    struct Row {
        const char* section;
        const char* key;
        const char* stored;
        Variant expected;
    };
    // Numbers of the other kind are converted (fontsize 1.0 to int 1, musicvolume -15 to -15.0),
    // while a text for a number or a number for a bool gives the default. Values out of range, nan
    // and the infinities are replaced too. The last row keeps its 64-bit value, because narrowing
    // happens only where the setting is applied.
    const Row rows[] = {
        {"system", "joyvibration", "0.7", 1.0},
        {"system", "screenshake", "0.0", 0.0},
        {"system", "joyvibration", "1", 1.0},
        {"accessibility", "fontsize", "5", 0},
        {"accessibility", "fontsize", "2", 2},
        {"accessibility", "fontsize", "\"big\"", 0},
        {"accessibility", "fontsize", "1.0", 1},
        {"audio", "musicvolume", "-15", -15.0},
        {"audio", "fxvolume", "-7.5", -7.5},
        {"system", "force_fps", "\"fast\"", 60},
        {"display", "vsync", "1", false},
        {"translation", "language", "3", "en_US"},
        {"system", "joydeadzone", "0.35", 0.35},
        {"system", "joydeadzone", "nan", 0.2},
        {"audio", "musicvolume", "inf", -20.0},
        {"audio", "fxvolume", "-inf", -10.0},
        {"system", "force_fps", "4294967297", int64_t(4294967297)},
    };
    for (const Row& r : rows) {
        // The write replaces the previous row's file, so each Config sees one stored entry and
        // takes defaults for the rest.
        write_user("config.cfg", std::string("[") + r.section + "]\n" + r.key + "=" + r.stored + "\n");
        auto config = make();
        Variant got = config->get_setting(r.section, r.key);
        EXPECT_EQ(got, r.expected) << r.key << "=" << r.stored;
        EXPECT_EQ(got.type(), r.expected.type()) << r.key << "=" << r.stored;
        // No setter ran, so this shows that the correction reaches the file during construction.
        EXPECT_EQ(written().get_value(r.section, r.key), r.expected) << r.key << "=" << r.stored;
    }
}

TEST_F(ConfigTest, UnknownEntriesSurviveEverySave) {
    // Covers both kinds of unknown entry: a strange key in a known section and a whole strange
    // section. Neither is in the defaults, so a save that wrote only CONFIGDATA to an empty file
    // would lose them.
    write_user("config.cfg", "[display]\nvsync=true\nextra=3\n[mystery]\nk=\"v\"\n");
    auto config = make();
    EXPECT_EQ(config->get_setting("display", "vsync"), Variant(true));
    EXPECT_FALSE(config->CONFIGDATA.has("mystery")) << "only the settings the game defines are read";
    config->set_setting("display", "show_fps", true);
    ASSERT_EQ(config->save_config(), Error::OK);
    ConfigFile file = written();
    EXPECT_EQ(file.get_value("display", "extra"), Variant(3));
    EXPECT_EQ(file.get_value("mystery", "k"), Variant("v"));
    EXPECT_EQ(file.get_value("display", "show_fps"), Variant(true));
}

TEST_F(ConfigTest, GarbageFileGivesDefaultsAndIsKept) {
    std::string garbage = "\x01\xff[[[\n=\n\"\nfontsize=\n";
    // 37 is odd, so i * 37 modulo 256 passes through each byte value exactly once, zero and line
    // breaks included.
    for (int i = 0; i < 256; ++i) garbage += char(i * 37);
    write_user("config.cfg", garbage);
    // Must exist before make(), since the message naming the backup is logged during construction.
    log::Capture capture;
    auto config = make();
    EXPECT_EQ(config->CONFIGDATA, Config::make_defaults());
    EXPECT_EQ(read_file(cfg_path() + ".bak"), garbage);
    EXPECT_TRUE(capture.contains("config.cfg.bak"));
    // The backup holds the old bytes, while config.cfg itself has become a readable file with
    // defaults.
    EXPECT_EQ(written().get_value("accessibility", "fontsize"), Variant(0));
}

TEST_F(ConfigTest, LanguageResolverTable) {
    struct Row {
        const char* stored;
        const char* os;
        const char* locale;
    };
    // A region suffix is cut off with either separator, as in "pt-BR" to "pt". An unsupported
    // stored language falls back to the OS locale ("xx" with "fr_FR" gives "fr") and, if that is
    // unsupported as well, to "en". Matching is case-sensitive: "ZH" is not taken as "zh", and
    // "ja" does not help, so the result is "en".
    const Row rows[] = {
        {"de", "fr_FR", "de"}, {"de_DE", "de_DE", "de"}, {"pt-BR", "en_US", "pt"}, {"xx", "fr_FR", "fr"},
        {"xx", "ja_JP", "en"}, {"", "zh_CN", "zh"},      {"ZH", "ja", "en"},       {"ru", "", "ru"},
    };
    for (const Row& r : rows) EXPECT_EQ(Config::resolve_language(r.stored, r.os), r.locale) << r.stored << " " << r.os;
}

TEST_F(ConfigTest, StoredLanguageStaysAsWrittenBeforeAndAfterAWrite) {
    // Overrides the fixture's LANG before Config reads it; the fixture's destructor restores the
    // value from before the test.
    setenv("LANG", "de_DE.UTF-8", 1);
    auto fresh = make();
    EXPECT_EQ(fresh->get_setting("translation", "language"), Variant("de_DE")) << "the default is the OS locale";
    EXPECT_EQ(TranslationServer::get_locale(), "de");
    fresh.reset();

    setenv("LANG", "fr_FR.UTF-8", 1);
    // "xx" has no translation, so the locale comes from LANG, but the stored text must stay "xx"
    // and not become the resolved "fr".
    write_user("config.cfg", "[translation]\nlanguage=\"xx\"\n");
    auto config = make();
    EXPECT_EQ(TranslationServer::get_locale(), "fr");
    config->set_setting("display", "show_fps", true);
    EXPECT_EQ(TranslationServer::get_locale(), "fr") << "the setter resolves the stored text the same way";
    EXPECT_EQ(config->get_setting("translation", "language"), Variant("xx"));
    EXPECT_EQ(written().get_value("translation", "language"), Variant("xx"));
}

TEST_F(ConfigTest, EachOutsideWriteEmitsOnceAndReappliesTheLanguage) {
    auto config = make();
    int emitted = 0;
    // Connected after make(), so the count starts at zero whatever start-up emits.
    config->connect_fn("config_changed", nullptr, [&](const Variant*, int) { ++emitted; });
    // Gives all twelve actions the same key; a binding that repeats another action's still counts
    // as a write.
    for (const auto& b : InputMap::default_game_bindings()) config->set_setting("key_input", b.action, "K");
    EXPECT_EQ(emitted, 12);
    config->set_setting("translation", "language", "it");
    EXPECT_EQ(emitted, 13);
    EXPECT_EQ(TranslationServer::get_locale(), "it");
    // A whole section counts as one write. It is duplicated because dictionaries share storage,
    // and later changes to the setting would otherwise reach DEFAULT_INPUT.
    config->set_section("joy_input", config->DEFAULT_INPUT.get("joy_input").to_dictionary().duplicate());
    EXPECT_EQ(emitted, 14);
    // A call by method name takes the same path as a direct one, signal included.
    config->call("set_setting", Variant("display"), Variant("vsync"), true);
    EXPECT_EQ(emitted, 15);
    EXPECT_EQ(config->get_setting("display", "vsync"), Variant(true));
}

TEST_F(ConfigTest, InputMapOnDesktopAndConsole) {
    struct Row {
        const char* os;
        int devices;
        int accept_button;
        bool mouse_aiming_off;
        bool screenshots;
    };
    // On X11 only joypad 0 drives the game and button 0 accepts; on NX joypads 0 to 3 do and
    // buttons 0 and 1 trade places.
    for (const Row& r : {Row{"X11", 1, 0, false, true}, Row{"NX", 4, 1, true, false}}) {
        os::set_os_name(r.os);
        // Without this the second round would read the X11 values saved by the first and never see
        // the console defaults.
        std::filesystem::remove(cfg_path());
        auto config = make();
        SCOPED_TRACE(r.os);
        EXPECT_EQ(config->get_setting("system", "disable_mouse_aiming"), Variant(r.mouse_aiming_off));
        EXPECT_EQ(config->get_setting("system", "screenshots"), Variant(r.screenshots));
        for (const char* gone : {"ui_select", "ui_page_up", "ui_page_down"})
            EXPECT_FALSE(InputMap::get().has_action(gone));
        EXPECT_TRUE(action_hit(InputEventKey::make(Key::I, true), "interact"));
        EXPECT_TRUE(action_hit(InputEventKey::make(Key::ESCAPE, true), "ui_cancel"));
        EXPECT_TRUE(action_hit(InputEventKey::make(Key::UP, true), "ui_up"));
        EXPECT_TRUE(action_hit(InputEventMouseButton::make(MouseButton::LEFT, true), "interact"));
        EXPECT_TRUE(action_hit(InputEventMouseButton::make(MouseButton::RIGHT, true), "ui_cancel"));
        // Runs to device 4, one past the console's four, so both rows include a joypad that must
        // not respond.
        for (int device = 0; device < 5; ++device) {
            const bool drives = device < r.devices;
            EXPECT_EQ(action_hit(InputEventJoypadButton::make(device, 2, true), "interact"), drives) << device;
            EXPECT_EQ(action_hit(InputEventJoypadButton::make(device, r.accept_button, true), "ui_accept"), drives);
            // Cancel sits on the other one of buttons 0 and 1, hence 1 minus the accept button.
            EXPECT_EQ(action_hit(InputEventJoypadButton::make(device, 1 - r.accept_button, true), "ui_cancel"), drives);
        }
        for (int button = 1; button <= 5; ++button)
            EXPECT_FALSE(action_hit(InputEventMouseButton::make(button, true), "backpack")) << "mouse binding 0";
    }
}

TEST_F(ConfigTest, RebindingReplacesTheOldBinding) {
    auto config = make();
    config->set_setting("key_input", "interact", "K");
    config->set_setting("joy_input", "interact", 3);
    ASSERT_EQ(config->_build_input_map(), Error::OK);
    // The old key and button must stop working; a rebuild that only added events would leave both
    // bindings active.
    EXPECT_FALSE(action_hit(InputEventKey::make(Key::I, true), "interact"));
    EXPECT_TRUE(action_hit(InputEventKey::make(Key::K, true), "interact"));
    EXPECT_FALSE(action_hit(InputEventJoypadButton::make(0, 2, true), "interact"));
    EXPECT_TRUE(action_hit(InputEventJoypadButton::make(0, 3, true), "interact"));
    EXPECT_EQ(written().get_value("key_input", "interact"), Variant("K"));
    // An unknown key name still clears the previous binding, so K no longer triggers the action.
    config->set_setting("key_input", "interact", "NoSuchKey");
    config->_build_input_map();
    EXPECT_FALSE(action_hit(InputEventKey::make(Key::K, true), "interact"));
}

TEST_F(ConfigTest, FrameCapZeroLeavesTheRateAlone) {
    write_user("config.cfg", "[system]\nforce_fps=0\n[audio]\naudioeffects=false\n");
    auto config = make();
    // A cap of 0 makes no call at all, not a call with 0. The bypass flags are the inverse of
    // audioeffects, so false gives true on each bus.
    EXPECT_TRUE(platform.target_fps.empty());
    EXPECT_EQ(platform.bypass, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, true}}));
}

// The file holds 64-bit numbers; each setting narrowed to an int is clamped, never wrapped
// (4294967297 would wrap to 1 frame per second, 4294967296 to the bottom face button).
TEST_F(ConfigTest, WholeNumbersBeyondTheIntRangeAreClampedNotWrapped) {
    constexpr int MAX = std::numeric_limits<int>::max();
    struct Row {
        const char* stored;
        std::vector<int> target_fps;
    };
    // -4294967295 would wrap to 1 as well; clamped it stays negative, which sets no frame rate,
    // like 0.
    const Row rows[] = {
        {"4294967297", {MAX}},
        {"2147483648", {MAX}},
        {"-4294967295", {}},
        {"30", {30}},
    };
    for (const Row& r : rows) {
        // The record outlives each Config, so the previous row's call has to go first.
        platform.target_fps.clear();
        write_user("config.cfg", std::string("[system]\nforce_fps=") + r.stored + "\n");
        auto config = make();
        EXPECT_EQ(platform.target_fps, r.target_fps) << r.stored;
    }

    // Wrapped to 32 bits, the first two values would become 0 and the mouse button 1, the left
    // one. Clamped, they match no real button.
    write_user("config.cfg",
               "[system]\ndebuglevel=4294967296\n[joy_input]\ndash=4294967296\n[mouse_input]\n"
               "backpack=4294967297\n");
    auto config = make();
    EXPECT_FALSE(action_hit(InputEventJoypadButton::make(0, 0, true), "dash"));
    EXPECT_FALSE(action_hit(InputEventMouseButton::make(MouseButton::LEFT, true), "backpack"));
    // Helper finds its Config through Singletons, so this one is registered for the check and
    // removed again before it is destroyed.
    game::Singletons::add(*config);
    EXPECT_EQ(game::Helper::debug_level(), MAX);
    game::Singletons::remove(*config);
}

TEST_F(ConfigTest, ParameterFileCases) {
    struct Row {
        const char* name;
        const char* text;  // null: no file
        int64_t rooms;
        const char* message;  // expected in the log, or null for none
    };
    const Row rows[] = {
        {"ok", R"({"ROOMS": {"B": {}, "A": {}, "C": {}}, "NPCS": {"Zuvida": {"max_health": 3}}})", 3, nullptr},
        {"missing", nullptr, 0, "parameter json file not found"},
        {"empty", "", 0, nullptr},
        {"broken", "{\n\"ROOMS\": {\n", 0, "global/Parameters.json: line"},
        {"array", "[1, 2]", 0, "global/Parameters.json"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The fixture has already written a valid file here, which the "missing" row would
        // otherwise load.
        std::filesystem::remove(data_dir + "/global/Parameters.json");
        if (r.text) write_data("global/Parameters.json", r.text);
        log::Capture capture;
        auto config = make();
        EXPECT_EQ(config->PARAMETERS.get("ROOMS", Dictionary()).to_dictionary().size(), r.rooms);
        if (r.message) EXPECT_TRUE(capture.contains(r.message)) << capture.text();
        else EXPECT_FALSE(capture.contains("Parameters.json:") || capture.contains("not found"));
    }
    write_data("global/Parameters.json", R"({"ROOMS": {"B": {}, "A": {}}, "NPCS": {"Zuvida": {"max_health": 3}}})");
    auto config = make();
    // The keys were written as B, A; sorted keys would come out the other way round.
    EXPECT_EQ(config->PARAMETERS["ROOMS"].to_dictionary().keys(), (Array{"B", "A"})) << "file order";
    // Numbers from JSON arrive as floats, even a 3 written without a decimal point.
    EXPECT_EQ(config->PARAMETERS["NPCS"].to_dictionary()["Zuvida"].to_dictionary()["max_health"].type(),
              Variant::Type::FLOAT);
}
