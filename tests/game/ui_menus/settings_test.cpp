// The settings screen and the rebinding list, driven as the player drives them: raw device
// events through the input map.
#include <cmath>

#include "engine/gui/label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/input/key.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/UI/SpeechBubble.hpp"
#include "tests/game/ui_menus/menus_fixture.hpp"

namespace {

using engine::Key;
using engine::TranslationServer;

class SettingsScreen : public MenusFixture {};

TEST_F(SettingsScreen, TheBuildShowsTheStoredValuesAppliesThemAndMovesOffGridValuesOntoTheGrid) {
    // The recording display now answers false to every vsync request. Both this and the stored
    // file have to be in place before the boot, which is when the screen applies its values.
    display.vsync_taken = false;
    // Two of the numbers lie off their sliders' grids on purpose of the table below: -12.4 with
    // whole steps, and 0.23 with steps of 0.05.
    store_config(
        "[display]\nfullscreen=true\nvsync=true\nshow_fps=true\nshow_runtime=false\n"
        "[accessibility]\nfontsize=2\naim_assist=true\n"
        "[audio]\nmusicvolume=-12.4\nfxvolume=-10.0\n"
        "[system]\njoydeadzone=0.23\njoyvibration=0.5\nscreenshake=0.0\n");
    boot_world();

    // Comparing the whole record checks the number of calls as well as the value: a second call
    // would make the vector longer.
    EXPECT_EQ(display.fullscreen, std::vector<bool>{true}) << "the stored fullscreen is applied once";
    EXPECT_TRUE(main("CheckFullScreen")->is_pressed());
    EXPECT_FALSE(main("CheckVsync")->is_pressed()) << "a refused vsync sets the box back";
    EXPECT_EQ(setting("display", "vsync"), engine::Variant(false));
    EXPECT_TRUE(main("CheckFPS")->is_pressed());
    EXPECT_FALSE(main("CheckTimer")->is_pressed());
    EXPECT_TRUE(access("CheckAimAssist")->is_pressed());
    // The box knows only on and off, while the stored size can be larger than 1. Showing 2 as on
    // must not write 1 back.
    EXPECT_TRUE(access("SetFontSize")->is_pressed()) << "fontsize 2 shows on";
    EXPECT_EQ(setting("accessibility", "fontsize").to_int(), 2) << "and stays 2";

    // The grid starts at the slider's minimum. For the dead zone (0.23 - 0.05) / 0.05 is 3.6,
    // which rounds to 4 steps, and 0.05 + 4 * 0.05 gives 0.25.
    struct Row {
        const char* slider;
        const char* section;
        const char* key;
        double expected;
    } rows[] = {
        {"MusicVolume/MusicVolume", "audio", "musicvolume", -12.0},  // off the 1 dB grid
        {"SFXVolume/SFXVolume", "audio", "fxvolume", -10.0},
        {"Deadzone/SetDeadzone", "system", "joydeadzone", 0.25},  // off the 0.05 grid
        {"Vibration/SetVibration", "system", "joyvibration", 0.5},
        {"Shake/SetShake", "system", "screenshake", 0.0},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(slider(r.slider)->get_value(), r.expected, 1e-9) << r.slider;
        // The slider is compared with a tolerance but the stored number exactly, so rounding
        // leftovers from adding up steps must not reach the settings.
        EXPECT_EQ(setting(r.section, r.key).to_float(), r.expected) << r.key << " is exactly on the grid";
    }
    // Checked only where an audio server with more than two buses exists. Elsewhere the recording
    // display drops the volume and there is nothing to read back.
    if (auto* audio = engine::AudioServer::try_get(); audio && audio->get_bus_count() > 2) {
        EXPECT_NEAR(audio->get_bus_volume_db(1), -12.0, 1e-6) << "the music bus follows";
    }

    // Opening and closing keeps every on-grid value as it is.
    open_settings_from_pause();
    driver->tap_action("ui_cancel");
    ASSERT_FALSE(settings()->is_visible());
    // Repeats the exact comparison after a full open and close, so values that drift a little with
    // each showing would be caught.
    for (const Row& r : rows) EXPECT_EQ(setting(r.section, r.key).to_float(), r.expected) << r.key;

    // The font-size box: off stores 0, on again stores 1.
    access("SetFontSize")->set_pressed(false);
    EXPECT_EQ(setting("accessibility", "fontsize").to_int(), 0);
    // The earlier size of 2 is not remembered: after the box has been off, turning it on stores 1.
    access("SetFontSize")->set_pressed(true);
    EXPECT_EQ(setting("accessibility", "fontsize").to_int(), 1);
}

TEST_F(SettingsScreen, AStoredWindowedModeLeavesTheWindowAndF11TogglesItShownOrHidden) {
    store_config("[display]\nfullscreen=false\n");
    boot_world();
    EXPECT_TRUE(display.fullscreen.empty()) << "a stored false changes nothing";
    ASSERT_FALSE(settings()->is_visible());
    // The settings screen is hidden here, so the key has to work without it being open.
    driver->tap_key(Key::F11);
    EXPECT_EQ(display.fullscreen, std::vector<bool>{true});
    EXPECT_EQ(setting("display", "fullscreen"), engine::Variant(true)) << "the stored value changes at once";
    open_settings_from_pause();
    driver->tap_key(Key::F11);
    // The record now holds one call for each key press and nothing for the boot or for opening the
    // screen.
    EXPECT_EQ(display.fullscreen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(main("CheckFullScreen")->is_pressed());
}

TEST_F(SettingsScreen, BackFromThePanelsWritesNothingAndFromTheMainListWritesOnceAndIsConsumed) {
    boot_world();
    open_settings_from_pause();
    // With the file gone, its mere existence later proves that something wrote the settings.
    remove_config_file();

    // Press and release are fed apart because the screen leaves on the release. Five frames with
    // the key held down must change nothing.
    driver->action_key("ui_cancel", true);
    step(5);
    EXPECT_TRUE(settings()->is_visible()) << "a press alone does nothing";
    driver->action_key("ui_cancel", false);
    step();
    EXPECT_FALSE(settings()->is_visible());
    EXPECT_TRUE(config_file_exists()) << "leaving from the main list writes the settings";
    step(5);
    // The pause menu becomes visible in the same step that handles the release. Were the event
    // passed on, that menu would take it as its own cancel and close.
    EXPECT_TRUE(ui_node("PauseMenu")->is_visible())
        << "the pause menu shown again stays open: the release was consumed";
    EXPECT_TRUE(tree().is_paused());

    // Every panel, by the cancel key and by the menu key: back to the main list, no write.
    ui->_on_Settings_pressed();
    step(2);
    // The file is removed again, since leaving the main list above has just written it.
    remove_config_file();
    for (const char* panel : {"SetInput", "SetTranslation", "SetAccessibility"}) {
        for (const char* action : {"ui_cancel", "menu"}) {
            // The button is flipped, not set to true, so its state changes in every round
            // whichever way the last one left it. Setting the state it already has would not open
            // the panel.
            main(panel)->set_pressed(!main(panel)->is_pressed());
            step(2);
            ASSERT_FALSE(ui_node("Settings/SettingsList")->is_visible()) << panel;
            driver->tap_action(action);
            EXPECT_TRUE(ui_node("Settings/SettingsList")->is_visible()) << panel << " " << action;
            EXPECT_TRUE(settings()->is_visible());
            // The focus returns to the "Back" button of the main list, not to the button that
            // opened the panel.
            EXPECT_EQ(focus_owner(), main("Back")) << panel;
        }
    }
    // Checked once after all six rounds, three panels with two keys each, so a write in any of
    // them would show here.
    EXPECT_FALSE(config_file_exists());
    EXPECT_TRUE(ui_node("PauseMenu")->is_visible() == false);
}

TEST_F(SettingsScreen, ALanguageButtonChangesEveryTextAtOnceAndTheGroupIsExclusive) {
    boot_world();
    open_settings_from_pause();
    auto* back = dynamic_cast<engine::Button*>(main("Back"));
    auto* row = ui->get_node_as<engine::Label>("Settings/SettingsList/VBoxContainer/MusicVolume/Label");
    ASSERT_EQ(back->get_text(), "Back");
    // The language buttons lie in a panel of their own, which has to be open before one of them is
    // used.
    main("SetTranslation")->set_pressed(true);
    step(2);
    button("TranslationsList/Translations/de")->set_pressed(true);
    EXPECT_EQ(setting("translation", "language").to_string(), "de");
    EXPECT_EQ(back->get_text(), "Zurück");
    // The first comparison ties the label to its translation key. The literal after it proves that
    // the server really speaks German now, which the first alone would not.
    EXPECT_EQ(row->get_text(), TranslationServer::tr("G_MUSICVOLUME"));
    EXPECT_EQ(row->get_text(), "Musik");
    EXPECT_EQ(dynamic_cast<engine::Button*>(button("TranslationsList/Translations/Back"))->get_text(), "Zurück");
    EXPECT_FALSE(button("TranslationsList/Translations/en")->is_pressed()) << "one language at a time";
    int on = 0;
    // Adds up the pressed buttons over all available languages, so the sum is 1 only if choosing
    // "de" released the one before.
    for (const std::string& code : game::Config::AVAILABLE_TRANSLATIONS())
        on += button("TranslationsList/Translations/" + code)->is_pressed() ? 1 : 0;
    EXPECT_EQ(on, 1);
}

TEST_F(SettingsScreen, InvincibilityWarnsBesideTheBoxAndASecondWarningReplacesTheFirst) {
    boot_world();
    open_settings_from_pause();
    main("SetAccessibility")->set_pressed(true);
    step(2);
    access("CheckInvincibel")->set_pressed(true);
    step(2);
    // The warning is reached through the settings screen, which reports just the latest bubble, or
    // null when there is none.
    game::SPEECH_BUBBLE* first = settings()->get_warning_bubble();
    ASSERT_NE(first, nullptr);
    // A handle gives null once its node is freed, so the first bubble can be asked about after it
    // was replaced. The raw pointer serves only for comparing addresses from here on.
    engine::Handle<game::SPEECH_BUBBLE> first_handle(first);
    settings()->show_warning("second", {100, 100});
    step(2);
    EXPECT_NE(settings()->get_warning_bubble(), first);
    // Either outcome will do: the old bubble may be gone already or still be playing its closing.
    EXPECT_TRUE(!first_handle.get() || first_handle.get()->is_closing()) << "the first closes at once";
    engine::Handle<game::SPEECH_BUBBLE> second(settings()->get_warning_bubble());
    // Waits one second more than the warning lasts, which leaves the bubble time to close and be
    // freed.
    step_seconds(game::Settings::WARNING_TIME + 1.0);
    EXPECT_EQ(settings()->get_warning_bubble(), nullptr);
    EXPECT_EQ(second.get(), nullptr) << "the bubble is freed after it closed";

    access("CheckInvincibel")->set_pressed(false);
    step(2);
    EXPECT_EQ(settings()->get_warning_bubble(), nullptr) << "turning it off warns of nothing";
}

TEST_F(SettingsScreen, TheGridRule) {
    struct Row {
        double value, min, max, step, expected;
    } rows[] = {{0.23, 0.05, 0.5, 0.05, 0.25}, {0.2, 0.05, 0.5, 0.05, 0.2},
                {0.01, 0.05, 0.5, 0.05, 0.05}, {0.7, 0, 1, 0.5, 0.5},
                {0.8, 0, 1, 0.5, 1.0},         {-12.4, -40, 0, 1, -12},
                {-55, -40, 0, 1, -40},         {3, -40, 0, 1, 0}};
    // Exact equality is meant here: 0.2 is already on its grid and must come back as the same
    // double.
    for (const Row& r : rows)
        EXPECT_EQ(game::Settings::snap_to_grid(r.value, r.min, r.max, r.step), r.expected) << r.value;
}

// --- the console

class SettingsOnTheConsole : public MenusFixture {
protected:
    // The name is set in the constructor, so it is in force before any test body calls boot(),
    // where the screen is built for the platform.
    SettingsOnTheConsole() { engine::os::set_os_name("NX"); }
};

TEST_F(SettingsOnTheConsole, HasNoWindowRowsNoKeyOrMouseColumnsAndAControllerButton) {
    boot();
    EXPECT_NE(button("InputList/Scroll/InputContainer/SetController"), nullptr);
    for (const char* name : {"CheckFullScreen", "CheckVsync"}) {
        EXPECT_FALSE(main(name)->is_visible()) << name;
        // Hiding a row is not enough: it must also refuse the focus, or moving with a controller
        // could land on something that is not shown.
        EXPECT_EQ(main(name)->get_focus_mode(), engine::Control::FocusMode::NONE) << name;
    }
    EXPECT_FALSE(ui_node("Settings/InputList/Scroll/InputContainer/dash/keyicon")->is_visible());
    EXPECT_FALSE(ui_node("Settings/InputList/Scroll/InputContainer/dash/mouseicon")->is_visible());
    EXPECT_TRUE(ui_node("Settings/InputList/Scroll/InputContainer/dash/joyicon")->is_visible());
    // The focus chain starts below the rows the console does not have.
    auto* fps = main("CheckFPS");
    // With the two window rows gone this is the top entry, so it must not name a neighbour above
    // it.
    EXPECT_TRUE(fps->get_focus_neighbour(engine::Control::FOCUS_TOP).empty());
}

TEST_F(SettingsScreen, OnTheDesktopThereIsNoControllerButton) {
    boot();
    // The button is missing from the tree, not merely hidden, so the lookup gives null.
    EXPECT_EQ(button("InputList/Scroll/InputContainer/SetController"), nullptr);
    EXPECT_TRUE(ui_node("Settings/InputList/Scroll/InputContainer/dash/keyicon")->is_visible());
}

// --- rebinding

class Rebinding : public MenusFixture {
protected:
    // The order follows the player's way: the list is a panel of the settings, which are opened
    // from the pause menu.
    void SetUp() override {
        boot_world();
        open_settings_from_pause();
        open_input_list();
    }
    // Starts listening without feeding any input event, because the capture could take that very
    // event as the new binding. The signal and the pressed state are therefore set by hand.
    void start_capture(const std::string& action) {
        row_button(action)->grab_focus();
        row_button(action)->emit_signal("pressed");
        row_button(action)->set_pressed(true);
        step();
        // A failed ASSERT leaves only this helper, not the calling test, so the lines after the
        // call still run.
        ASSERT_TRUE(input_list()->is_capturing());
    }
    // A capture stays open for a short while after its event. The extra tenth of a second makes
    // sure that this time has fully passed.
    void settle() { step_seconds(game::InputList::SETTLE_TIME + 0.1); }
    // Returns the binding as text whatever its stored type, so a key gives "G" and a mouse button
    // gives "2".
    std::string stored(const char* section, const char* action) const {
        return game::Config::get().get_section(section).get(action).to_string();
    }
};

TEST_F(Rebinding, ACaptureTakesTheFirstUsableEventWhateverItIs) {
    // One row for each kind of input: how to feed it, which section it must land in, and the text
    // expected there. Escape, F11 and the menu key have jobs elsewhere, and during a capture they
    // must be plain keys.
    struct Row {
        const char* what;
        std::function<void(InputDriver&)> feed;
        const char* section;
        std::string expected;
    } rows[] = {
        {"key", [](InputDriver& d) { d.tap_key(Key::G); }, "key_input", "G"},
        {"Escape", [](InputDriver& d) { d.tap_key(Key::ESCAPE); }, "key_input", "Escape"},
        {"F11", [](InputDriver& d) { d.tap_key(Key::F11); }, "key_input", "F11"},
        {"the menu key", [](InputDriver& d) { d.tap_action("menu"); }, "key_input",
         engine::key_to_name(InputDriver::key_of("menu"))},
        {"pad button", [](InputDriver& d) { d.tap_pad(3); }, "joy_input", "3"},
        {"right mouse",
         [](InputDriver& d) {
             d.click({300, 200}, engine::MouseButton::RIGHT);
         },
         "mouse_input", "2"},
        {"middle mouse",
         [](InputDriver& d) {
             d.click({300, 200}, engine::MouseButton::MIDDLE);
         },
         "mouse_input", "3"},
        {"wheel down",
         [](InputDriver& d) {
             d.wheel(true, {300, 200});
         },
         "mouse_input", "5"},
    };
    for (const Row& r : rows) {
        start_capture("backpack");
        // Taken before the input is fed, so that the F11 row can show that no window call was
        // added.
        const size_t fullscreen_calls = display.fullscreen.size();
        // Made anew in each round and only after the capture has started, so it counts just the
        // rebuilds caused by this one event.
        RebuildCounter rebuilds;
        r.feed(*driver);
        settle();
        EXPECT_FALSE(input_list()->is_capturing()) << r.what;
        EXPECT_EQ(stored(r.section, "backpack"), r.expected) << r.what;
        EXPECT_EQ(rebuilds.count(), 1) << r.what << ": one write, one map rebuild";
        // Escape and the menu key would close the panel outside a capture, so a visible list
        // proves that the event was used up.
        EXPECT_TRUE(input_list()->is_visible()) << r.what << " leaves nothing";
        EXPECT_TRUE(settings()->is_visible()) << r.what;
        EXPECT_EQ(display.fullscreen.size(), fullscreen_calls) << r.what << " toggles no window";
        EXPECT_EQ(focus_owner(), row_button("backpack")) << r.what;
        EXPECT_FALSE(row_button("backpack")->is_pressed()) << r.what;
    }
}

TEST_F(Rebinding, UpsMotionEchoesWaitTwoDownsInOneFrameTakeTheFirstAndATouchEndsWithNoChange) {
    const std::string before = stored("key_input", "map");
    start_capture("map");
    // A release without a press, a mouse movement and a tilted stick: none of them may end the
    // capture.
    driver->key(Key::H, false);
    driver->mouse_motion({10, 10}, {3, 3});
    driver->pad_axis(0, 0.9);
    // The echo flag is set on an event made by hand, which goes straight to the input parser.
    auto echo = engine::InputEventKey::make(Key::J, true);
    echo->echo = true;
    engine::Input::get().parse_input_event(echo);
    step(3);
    EXPECT_TRUE(input_list()->is_capturing()) << "ups, motion and echoes are not bindings";
    EXPECT_EQ(stored("key_input", "map"), before);

    RebuildCounter rebuilds;
    // No step lies between the two presses, so both wait in the same frame. K was fed first and
    // must win, and the single rebuild counted below shows that L was not applied after it.
    driver->key(Key::K, true);
    driver->key(Key::L, true);
    step(2);
    driver->key(Key::K, false);
    driver->key(Key::L, false);
    settle();
    EXPECT_EQ(stored("key_input", "map"), "K");
    EXPECT_EQ(rebuilds.count(), 1);

    start_capture("map");
    // A touch belongs to none of the three binding sections, so it can only call the capture off.
    // K from the capture before has to survive.
    driver->touch(0, {50, 50}, true);
    step(2);
    settle();
    EXPECT_FALSE(input_list()->is_capturing()) << "a touch ends the capture";
    EXPECT_EQ(stored("key_input", "map"), "K") << "with no change";
    EXPECT_FALSE(row_button("map")->is_pressed());
}

TEST_F(Rebinding, TheLeftMouseButtonMovesFromInteractToDashAndThenDrivesDash) {
    // The test relies on the default binding: without it there would be nothing to move away from
    // "interact".
    ASSERT_EQ(stored("mouse_input", "interact"), "1");
    start_capture("dash");
    driver->click({300, 200});
    settle();
    EXPECT_EQ(stored("mouse_input", "dash"), "1");
    // A mouse button belongs to one action at a time. The action that loses it stores 0, which
    // stands for no button and has no icon.
    EXPECT_EQ(stored("mouse_input", "interact"), "0");
    auto* dash_icon = ui->get_node_as<engine::TextureRect>("Settings/InputList/Scroll/InputContainer/dash/mouseicon");
    auto* interact_icon =
        ui->get_node_as<engine::TextureRect>("Settings/InputList/Scroll/InputContainer/interact/mouseicon");
    ASSERT_NE(dash_icon->get_texture(), nullptr);
    EXPECT_EQ(interact_icon->get_texture(), nullptr);
    // The rebuilt map: the left button now is "dash", no longer "interact".
    bool dash = false, interact = false;
    // The list mixes keys, pad and mouse events. The cast gives null for the other kinds, and one
    // match anywhere is enough.
    for (const auto& e : engine::InputMap::get().get_action_list("dash"))
        if (const auto* m = e->as<engine::InputEventMouseButton>()) dash |= m->button_index == 1;
    for (const auto& e : engine::InputMap::get().get_action_list("interact"))
        if (const auto* m = e->as<engine::InputEventMouseButton>()) interact |= m->button_index == 1;
    EXPECT_TRUE(dash);
    EXPECT_FALSE(interact);
}

TEST_F(Rebinding, AcceptDownOnSetDefaultsRestoresAllBindingsOnce) {
    // Changes a binding first, so that the restore has something to undo.
    start_capture("dash");
    driver->tap_key(Key::Q);
    settle();
    ASSERT_EQ(stored("key_input", "dash"), "Q");
    auto* defaults = button("InputList/Scroll/InputContainer/SetDefaults");
    defaults->grab_focus();
    step();
    // Created after the rebinding above, whose own rebuild must not be counted.
    RebuildCounter rebuilds;
    driver->tap_action("ui_accept");
    step(2);
    EXPECT_EQ(rebuilds.count(), 1) << "one restore, one write";
    game::Config& config = game::Config::get();
    int same = 0;
    // Walks the defaults and counts equal stored values. Comparing the sum with a fixed number
    // also fails when the default table is empty, which a plain loop of comparisons would let
    // pass.
    for (const char* section : {"key_input", "joy_input", "mouse_input"})
        for (const auto& [action, value] : config.DEFAULT_INPUT.get(section).to_dictionary())
            same += config.get_section(section).get(action) == value ? 1 : 0;
    EXPECT_EQ(same, 36);
    EXPECT_TRUE(input_list()->is_visible());
}

TEST_F(Rebinding, DuplicatesWarnWithTheFirstPairKeysBeforePadButtons) {
    game::Config& config = game::Config::get();
    // Read before the capture, so the test works with whatever key "dash" has by default.
    const std::string dash_key = stored("key_input", "dash");
    start_capture("interact");
    driver->tap_key(engine::key_from_name(dash_key));
    settle();
    EXPECT_EQ(stored("key_input", "interact"), dash_key) << "a duplicate is kept";
    // The pair is named with "interact" before "dash", although "interact" is the one that was
    // changed last. The order is thus not that of the changes.
    const std::string expected = TranslationServer::tr("G_DOUBLE_INPUT") + " " + TranslationServer::tr("G_INTERACT") +
                                 "|" + TranslationServer::tr("G_DASH");
    EXPECT_EQ(game::InputList::duplicate_text(), expected);
    ASSERT_NE(settings()->get_warning_bubble(), nullptr) << "the warning shows";

    // With the keys apart, a pad pair is named; with both, the keys win.
    config.set_setting("joy_input", "map", config.get_section("joy_input").get("menu"));
    EXPECT_EQ(game::InputList::duplicate_text(), expected);
    // Giving "interact" a key of its own removes the key pair, and only then does the pad pair of
    // "menu" and "map" come up.
    config.set_setting("key_input", "interact", "F3");
    EXPECT_EQ(game::InputList::duplicate_text(), TranslationServer::tr("G_DOUBLE_INPUT") + " " +
                                                     TranslationServer::tr("G_MENU") + "|" +
                                                     TranslationServer::tr("G_MAP"));
}

TEST_F(Rebinding, MouseIconsAndThePadFolder) {
    // An empty path means that no icon is shown, while "keep" tells the caller to leave the
    // present one. The wheel directions 4 and 5 share the picture of the middle button.
    struct Row {
        int64_t button;
        std::string icon;
    } rows[] = {{0, ""},
                {1, game::InputList::MOUSE_LEFT},
                {2, game::InputList::MOUSE_RIGHT},
                {3, game::InputList::MOUSE_CENTER},
                {4, game::InputList::MOUSE_CENTER},
                {5, game::InputList::MOUSE_CENTER},
                {6, "keep"},
                {9, "keep"}};
    for (const Row& r : rows) EXPECT_EQ(game::InputList::mouse_icon_path(r.button), r.icon) << r.button;

    // Button 6: bound, and the row keeps the icon it showed.
    auto* icon = ui->get_node_as<engine::TextureRect>("Settings/InputList/Scroll/InputContainer/interact/mouseicon");
    const auto before = icon->get_texture();
    ASSERT_NE(before, nullptr);
    // Written straight to the settings, past the capture, so the icons are refreshed by an
    // explicit call afterwards.
    game::Config::get().set_setting("mouse_input", "interact", int64_t(6));
    input_list()->set_mouse_images();
    // The same texture pointer as before: button 6 has no picture, and the row is neither cleared
    // nor given another.
    EXPECT_EQ(icon->get_texture(), before);

    // With the keyboard in use there is no pad to name the folder after, so the function falls
    // back to "xbox".
    game::InputManager::get().input_device = "keys";
    EXPECT_EQ(game::InputList::joypad_folder(), "xbox") << "no pad has a name";
    game::InputManager::get().input_device = "playstation";
    EXPECT_EQ(game::InputList::joypad_folder(), "playstation");
}

TEST_F(SettingsScreen, TheOverviewShowsTheDevicesIconsAndTheLabels) {
    boot();
    auto scene = engine::PackedScene::load("global/UI/InputOverview");
    ASSERT_NE(scene, nullptr);
    // The interface takes ownership of the instance, and the pointer stays valid as long as the
    // interface keeps that child.
    auto* overview = ui->add_child(scene->instance_as<game::InputOverview>());
    step();
    EXPECT_FALSE(overview->is_visible()) << "hidden until something shows it";
    overview->show();
    auto* icon = overview->get_node_as<engine::TextureRect>("Icons/interact");
    auto* label = overview->get_node_as<engine::Label>("Labels/interact");
    ASSERT_NE(icon->get_texture(), nullptr);
    // The expected path is asked from the input manager instead of being spelled out, so the test
    // holds whichever key is bound.
    EXPECT_EQ(icon->get_texture()->get_path(),
              game::InputManager::get().get_input_action_icon_path("interact", "keys"));
    EXPECT_EQ(label->get_text(), TranslationServer::tr("G_INTERACT"));
    // The device changes first, then an unrelated setting is written. The icon is checked with no
    // frame in between, so it has to be refreshed within these two calls.
    game::InputManager::get().input_device = "xbox";
    game::Config::get().set_setting("display", "show_fps", true);
    EXPECT_EQ(icon->get_texture()->get_path(),
              game::InputManager::get().get_input_action_icon_path("interact", "xbox_buttons"));
}

}  // namespace
