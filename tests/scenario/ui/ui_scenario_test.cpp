// A player's run through the interface, by keys, headless: boot, the title's pan sped up, an
// empty slot to the intro, the title again, a saved slot to the world, the pause menu, the
// settings and back, leaving for the title, deleting a slot, the licence text, and quitting.
// Once on the desktop and once on the console, whose start menu has no Exit.
#include <chrono>
#include <thread>

#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "game/global/Loader.hpp"
#include "game/global/UI/SaveMenu.hpp"
#include "game/global/UI/SaveNode.hpp"
#include "game/global/UI/TextOverlay.hpp"
#include "game/scenes/cinematics/InitScreen.hpp"
#include "game/scenes/cinematics/StartScreen.hpp"
#include "tests/game/ui/ui_fixture.hpp"

namespace {

constexpr const char* WORLD_STAND_IN = R"({"root": {"type": "Node2D", "name": "World"}})";

class UIScenario : public UIFixture, public ::testing::WithParamInterface<const char*> {
protected:
    std::string scene_path() {
        engine::Node* s = tree().get_current_scene();
        return s ? s->get_filename() : std::string();
    }
    // Steps until `done`, at most `seconds` of game time.
    template <class F>
    bool within(double seconds, F done) {
        return driver->step_until(
            [&] {
                // The console boot waits for every room scene to load on the loader's thread:
                // give it wall time, as frames paced by the display would.
                if (game::Loader* loader = game::Loader::try_get(); loader && loader->get_queue_size() > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return done();
            },
            int(seconds * 60));
    }
    bool visible(const char* path) { return ui_node(path)->is_visible_in_tree(); }
    engine::Control* focus() { return focus_owner(); }
};

TEST_P(UIScenario, ARunThroughTheMenus) {
    const bool console = std::string(GetParam()) == "NX";
    engine::os::set_os_name(GetParam());
    write_data("scenes/World.json", WORLD_STAND_IN);
    boot();
    ASSERT_EQ(game::start_first_scene(tree()), engine::Error::OK);
    const engine::Key accept = InputDriver::key_of("ui_accept");
    auto down = [&] { driver->tap_action("ui_down"); };

    // Boot, then the first title visit; one cancel press runs the pan twelve times as fast.
    // The console loads every room before the title.
    ASSERT_TRUE(within(120, [&] { return scene_path() == game::ui::START_SCREEN_SCENE; }));
    step_seconds(1);
    driver->tap_action("ui_cancel");
    ASSERT_TRUE(within(3, [&] { return visible("StartMenu"); })) << "22 s of pan at ×12";
    EXPECT_EQ(focus(), ui_node("StartMenu/Menu/Start"));

    // An empty slot plays the intro.
    driver->tap_key(accept);
    ASSERT_TRUE(visible("SaveMenu"));
    down();
    EXPECT_EQ(focus(), ui_node("SaveMenu/Menu/Save0"));
    driver->tap_key(accept);
    ASSERT_TRUE(within(5, [&] { return scene_path() == game::ui::INTRO_SCENE; }));
    // The intro's end saves the new game and returns to the title (as the intro will).
    ASSERT_EQ(game::Save::try_get()->save(), engine::Error::OK);
    ASSERT_EQ(game::Save::try_get()->wait_for_writes(), engine::Error::OK);
    tree().change_scene(game::ui::START_SCREEN_SCENE);
    step(2);
    EXPECT_FALSE(visible("StartMenu"));
    ASSERT_TRUE(within(2.2, [&] { return visible("StartMenu"); })) << "later visits: the menu after 2 s";

    // The saved slot goes to the world.
    driver->tap_key(accept);
    down();
    EXPECT_NE(
        ui_node<game::SaveMenu>("SaveMenu")->slot(0)->get_node_as<engine::Label>("Container/Info/Title")->get_text(),
        "Empty dream");
    driver->tap_key(accept);
    ASSERT_TRUE(within(5, [&] { return scene_path() == game::ui::WORLD_SCENE; }));
    ui->set_menu_keys(true);  // as the world does at its start
    step();

    // Pause and resume.
    driver->tap_action("menu");
    ASSERT_TRUE(visible("PauseMenu"));
    EXPECT_TRUE(tree().is_paused());
    driver->tap_action("ui_cancel");
    EXPECT_FALSE(visible("PauseMenu"));
    EXPECT_FALSE(tree().is_paused());

    // Settings and back: the pause menu returns.
    driver->tap_action("menu");
    down();
    EXPECT_EQ(focus(), ui_node("PauseMenu/Menu/Settings"));
    driver->tap_key(accept);
    ASSERT_TRUE(visible("Settings"));
    EXPECT_EQ(focus(), ui_node("Settings/SettingsList/VBoxContainer/Back"));
    driver->tap_key(accept);  // Back
    step(2);
    EXPECT_FALSE(visible("Settings"));
    ASSERT_TRUE(visible("PauseMenu"));

    // Exit to the title, through the confirmation.
    ui_node("PauseMenu/Menu/Continue")->grab_focus();
    down();
    down();
    down();
    EXPECT_EQ(focus(), ui_node("PauseMenu/Menu/Exit"));
    driver->tap_key(accept);
    EXPECT_EQ(focus(), ui_node("PauseMenu/ExitConfirm/No"));
    down();
    driver->tap_key(accept);
    ASSERT_TRUE(within(5, [&] { return scene_path() == game::ui::START_SCREEN_SCENE; }));
    ASSERT_TRUE(within(3, [&] { return visible("StartMenu"); }));
    EXPECT_FALSE(tree().is_paused());

    // Delete the slot: Start, down to the slot, right to its delete button, Yes.
    driver->tap_key(accept);
    down();
    driver->tap_action("ui_right");
    EXPECT_EQ(focus(), ui_node("SaveMenu/Menu/Save0/Delete"));
    driver->tap_key(accept);
    ASSERT_TRUE(visible("SaveMenu/DeleteConfirm"));
    EXPECT_EQ(focus(), ui_node("SaveMenu/DeleteConfirm/No"));
    driver->tap_action("ui_up");
    EXPECT_EQ(focus(), ui_node("SaveMenu/DeleteConfirm/Yes"));
    driver->tap_key(accept);
    EXPECT_EQ(ui_node<engine::Label>("Hint")->get_text(), "Dream 1 forgotten");
    EXPECT_EQ(
        ui_node<game::SaveMenu>("SaveMenu")->slot(0)->get_node_as<engine::Label>("Container/Info/Title")->get_text(),
        "Empty dream");
    driver->tap_action("ui_cancel");
    ASSERT_TRUE(visible("StartMenu"));

    // The licence text, and back to Tesk.
    ui_node("StartMenu/Menu/Start")->grab_focus();
    down();
    down();
    EXPECT_EQ(focus(), ui_node("StartMenu/Menu/Tesk"));
    driver->tap_key(accept);
    auto* overlay = dynamic_cast<game::TEXT_OVERLAY*>(ui->TextOverlay());
    ASSERT_TRUE(overlay->is_open());
    driver->tap_action("ui_cancel");
    EXPECT_FALSE(overlay->is_open());
    EXPECT_EQ(focus(), ui_node("StartMenu/Menu/Tesk"));

    // Quit: on the console there is nothing below Tesk.
    down();
    if (console) {
        EXPECT_EQ(ui->get_node_or_null("StartMenu/Menu/Exit"), nullptr);
        EXPECT_EQ(focus(), ui_node("StartMenu/Menu/Tesk"));
        return;
    }
    EXPECT_EQ(focus(), ui_node("StartMenu/Menu/Exit"));
    driver->tap_key(accept);
    ASSERT_TRUE(within(5, [&] { return tree().is_quit_requested(); }));
    EXPECT_EQ(tree().get_exit_code(), 0);
}

INSTANTIATE_TEST_SUITE_P(DesktopAndConsole, UIScenario, ::testing::Values("X11", "NX"));

}  // namespace
