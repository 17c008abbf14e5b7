// The order in which an event reaches the screens, as the player meets it: every row feeds raw
// device events through the input map and checks who acted on it. The table's rows:
//   1. the "ui_accept" release ending a dialog reaches a re-arming trigger of the current scene
//      first, so the dialog does not start again: Dialog.TheReleaseEndingADialogDoesNot...;
//   2. the menu and map keys: release only, never while paused, in a dialog or a soft pause
//      (below); the "menu" release closing the pause menu is consumed:
//      Menus.PauseMenuResumesOnCancelWhateverPanelIsOpen;
//   3. the open overlay's order (closing releases consumed, wheel and drag scroll, Escape
//      consumed, other keys pass, pad buttons consumed): Overlay.InputOrderWhileOpen;
//   4. the first title visit's single "ui_cancel" speed-up: Menus.FirstTitleVisitPansInFull...;
//   5. "ui_cancel" in the save menu as No, then Back: Menus.CancelAnswersTheConfirmation...;
//   6. a left click on a slot or a button acts once (below).
// Rows 1 and 3 to 5 live beside the screens they need.
#include "engine/input/key.hpp"
#include "tests/game/ui/ui_fixture.hpp"

namespace {

class Dispatch : public UIFixture {
protected:
    void SetUp() override {
        boot();
        world = set_scene("World");
        ui->set_menu_keys(true);
        step();
    }
    bool pause_menu_open() { return ui_node("PauseMenu")->is_visible() && tree().is_paused(); }
    engine::Node* world = nullptr;
};

TEST_F(Dispatch, MenuKeyOpensOnReleaseOnlyAndNotWhilePausedOrSoftPausedOrInADialog) {
    const engine::Key menu = InputDriver::key_of("menu");
    ASSERT_NE(menu, engine::Key::NONE);
    driver->key(menu, true);
    step(10);
    EXPECT_FALSE(pause_menu_open()) << "holding opens nothing";
    driver->key(menu, false);
    step();
    EXPECT_TRUE(pause_menu_open()) << "the release opens the pause menu";
    ui_node("PauseMenu")->hide();
    ui->deactivate_ui();
    step();
    ASSERT_FALSE(tree().is_paused());

    struct Row {
        const char* why;
        std::function<void()> set, reset;
    } rows[] = {
        {"tree paused", [&] { tree().set_pause(true); }, [&] { tree().set_pause(false); }},
        {"soft pause", [] { game::Effects::try_get()->softpause_active = true; },
         [] { game::Effects::try_get()->softpause_active = false; }},
        {"dialog", [&] { ui->Speech()->set("is_dialog_active", true); },
         [&] { ui->Speech()->set("is_dialog_active", false); }},
        {"keys off (title screen)", [&] { ui->set_menu_keys(false); }, [&] { ui->set_menu_keys(true); }},
    };
    for (Row& row : rows) {
        row.set();
        driver->tap_action("menu");
        driver->tap_action("map");
        EXPECT_FALSE(ui_node("PauseMenu")->is_visible()) << row.why;
        row.reset();
    }
}

TEST_F(Dispatch, ALeftClickOnASlotOrAButtonActsOnce) {
    // The title's Start: one click opens the save menu, and the same click's release does not
    // press the Back that takes the focus there.
    ui_node("StartMenu")->show();
    ui_node("StartMenu/Menu/Start")->grab_focus();
    step(2);
    auto* start = ui_node("StartMenu/Menu/Start");
    auto* save_back = ui_node("SaveMenu/Menu/Back");
    int start_presses = 0, save_back_presses = 0;
    start->connect_fn("pressed", nullptr, [&](const engine::Variant*, int) { ++start_presses; });
    save_back->connect_fn("pressed", nullptr, [&](const engine::Variant*, int) { ++save_back_presses; });
    const engine::Rect2 s = start->get_global_rect();
    driver->click(s.position + s.size * 0.5);
    step(3);
    EXPECT_EQ(start_presses, 1);
    EXPECT_EQ(save_back_presses, 0);
    EXPECT_TRUE(ui_node("SaveMenu")->is_visible());
    EXPECT_FALSE(ui_node("StartMenu")->is_visible());
    ui_node("SaveMenu")->hide();
    step();

    ui_node("SaveMenu")->show();
    step(2);
    auto* back = ui_node("SaveMenu/Menu/Back");
    auto* slot = ui_node("SaveMenu/Menu/Save2");
    int back_presses = 0, slot_presses = 0;
    back->connect_fn("pressed", nullptr, [&](const engine::Variant*, int) { ++back_presses; });
    slot->connect_fn("pressed", nullptr, [&](const engine::Variant*, int) { ++slot_presses; });
    // The left button is also "ui_accept": the slot still chooses once.
    const engine::Rect2 r = slot->get_global_rect();
    driver->click(r.position + r.size * 0.25);
    EXPECT_EQ(slot_presses, 1);
    step(3);
    ui_node("SaveMenu")->show();  // choosing left the menu; back to it for the button
    step(2);
    const engine::Rect2 b = back->get_global_rect();
    driver->click(b.position + b.size * 0.5);
    EXPECT_EQ(back_presses, 1);
}

}  // namespace
