/*
 * Takes the title, save, pause and settings menus through whole visits with keys, pad, wheel and
 * drag, and checks visibility, focus, texts and the scene that follows. The fixture writes a tiny
 * world scene before it boots, so choosing a slot has somewhere light to arrive. Save slots are
 * prepared as real files through the game's own save object, which the menu then reads back. Scene
 * changes and screen covers take time, so tests step until a condition holds or a frame limit runs
 * out.
 */
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/scroll_container.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/global/Helper.hpp"
#include "game/global/UI/PauseMenu.hpp"
#include "game/global/UI/SaveMenu.hpp"
#include "game/global/UI/SaveNode.hpp"
#include "game/global/UI/WheelScroll.hpp"
#include "game/scenes/cinematics/StartScreen.hpp"
#include "tests/game/ui/stand_ins.hpp"
#include "tests/game/ui/ui_fixture.hpp"

using engine::Key;

namespace {

// A world of one bare node, enough for tests that only ask which scene is current. Two tests
// delete the written file, one to get the real world and one to have none at all.
constexpr const char* WORLD_STAND_IN = R"({"root": {"type": "Node2D", "name": "World"}})";

class Menus : public UIFixture {
protected:
    void SetUp() override {
        write_data("scenes/World.json", WORLD_STAND_IN);
        boot();
    }
    engine::Node* current() { return tree().get_current_scene(); }
    // Gives an empty string while there is no current scene, so a path comparison made during a
    // change is simply false.
    std::string current_path() { return current() ? current()->get_filename() : std::string(); }
    // Changes to the title and runs until its menu shows; false at the limit.
    bool to_title_menu(double limit_seconds = 30) {
        // The scene before the change is remembered because it may itself be a title with its menu
        // open, which would otherwise end the wait at once.
        engine::Handle<engine::Node> before(current());
        tree().change_scene(game::ui::START_SCREEN_SCENE);
        return driver->step_until(
            [&] { return current() && current() != before.get() && ui_node("StartMenu")->is_visible(); },
            int(limit_seconds * 60));
    }
    game::SaveMenu* save_menu() { return ui_node<game::SaveMenu>("SaveMenu"); }
    game::SaveNode* slot(int i) { return save_menu()->slot(i); }
    // Writes a slot file from a fresh save with the given keys laid over it. It also replaces the
    // live save data and the current slot index, so a test that later checks what was loaded has
    // to reset them first. A failed assertion here leaves only this helper, and the calling test
    // runs on.
    void write_slot(int i, engine::Dictionary data) {
        game::Save* save = game::Save::try_get();
        engine::Dictionary d = save->_create_save_dict();
        for (const auto& [k, v] : data) d.set(k, v);
        save->SAVEDATA = d;
        save->current_save_index = i;
        ASSERT_EQ(save->save(), engine::Error::OK);
        // The write may still be under way when save() returns, and the menu must not read the
        // slot before it is finished.
        ASSERT_EQ(save->wait_for_writes(), engine::Error::OK);
    }
};

TEST_F(Menus, FirstTitleVisitPansInFullAndCancelSpeedsItUpOnce) {
    tree().change_scene(game::ui::START_SCREEN_SCENE);
    step(2);
    auto* title = dynamic_cast<game::StartScreen*>(current());
    ASSERT_NE(title, nullptr);
    auto* pan = title->get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    EXPECT_EQ(pan->get_assigned_animation(), "pan");
    // Two steps after the change the pan is still near its beginning, so a first visit does not
    // jump ahead.
    EXPECT_LT(pan->get_current_animation_position(), 0.5);
    EXPECT_FALSE(engine::Gui::of(&tree())->is_input_disabled()) << "GUI input back on after the boot";
    step_seconds(3);
    EXPECT_FALSE(ui_node("StartMenu")->is_visible());

    driver->tap_action("ui_cancel");
    EXPECT_EQ(pan->get_speed_scale(), 12.0);
    // Set back to normal speed so that a second speed-up would show; at 12 it could not be told
    // from the first.
    pan->set_speed_scale(1.0);
    driver->tap_action("ui_cancel");
    EXPECT_EQ(pan->get_speed_scale(), 1.0) << "one press is enough; a second does nothing";
    // Fast again to keep the test short: of the 22 seconds about 19 are left, which takes some 1.6
    // seconds against a limit of 3.
    pan->set_speed_scale(12.0);
    EXPECT_TRUE(driver->step_until([&] { return ui_node("StartMenu")->is_visible(); }, 60 * 3)) << "22 s at ×12";
    EXPECT_EQ(focus_owner(), ui_node("StartMenu/Menu/Start"));
    // The fallback is false, so the check passes only if the first visit has really stored the
    // setting.
    EXPECT_TRUE(engine::ProjectSettings::get_setting("just_started", false).to_bool());

    // Later visits: the menu 2 s after entering, no pan from the start, no speed-up.
    ASSERT_TRUE(to_title_menu(2.5));
    // The first title has been replaced, so the pointer is fetched again; the old title and its
    // pan must not be used from here on.
    title = dynamic_cast<game::StartScreen*>(current());
    EXPECT_GE(title->get_node_as<engine::AnimationPlayer>("AnimationPlayer")->get_current_animation_position(), 20.0);
    EXPECT_FALSE(title->is_processing_unhandled_input());
    // The pan's own call comes later; it leaves the player's focus alone.
    ui_node("StartMenu/Menu/Tesk")->grab_focus();
    // At 20 seconds or later the pan has at most 2 of its 22 seconds left, so this wait runs past
    // its end.
    step_seconds(2.5);
    EXPECT_EQ(focus_owner(), ui_node("StartMenu/Menu/Tesk"));
}

TEST_F(Menus, TheTitleClearsTheWorldsScreensAndKeys) {
    // Bare controls take the place of the real HUD and map, and have to be written before the
    // player screens are added below.
    write_data("global/UI/Hud/Hud.json", R"({"root": {"type": "Control", "name": "Hud"}})");
    write_data("global/UI/Map/Map.json", R"({"root": {"type": "Control", "name": "Map"}})");
    ui->add_player_ui_entites();
    // Menu keys on and the tree paused is the state a running world can leave behind, and the
    // title has to undo both.
    ui->set_menu_keys(true);
    tree().set_pause(true);
    ASSERT_TRUE(to_title_menu());
    EXPECT_EQ(ui->Hud(), nullptr);
    EXPECT_EQ(ui->Map(), nullptr);
    EXPECT_FALSE(ui->is_processing_unhandled_input());
    EXPECT_FALSE(tree().is_paused());
    driver->tap_action("menu");
    EXPECT_FALSE(ui_node("PauseMenu")->is_visible());
}

TEST_F(Menus, SlotSummaries) {
    // Slot times are hours and minutes, cut and not rounded: 59.9 seconds is still 00:00, and
    // 7265.5 seconds is 2 hours, 1 minute and a rest, so 02:01. Hours may grow past two digits, as
    // 360000 / 3600 = 100 does.
    struct Time {
        double playtime;
        const char* text;
    } times[] = {{0, "00:00"},    {59.9, "00:00"},    {3599, "00:59"},
                 {3600, "01:00"}, {360000, "100:00"}, {7265.5, "02:01"}};
    for (const Time& t : times) EXPECT_EQ(game::SaveNode::time_text(t.playtime), t.text) << t.playtime;
    // A whole percentage loses its decimal part, while 37.5 keeps it.
    struct Pct {
        double v;
        const char* text;
    } pcts[] = {{37.5, "37.5%"}, {12.0, "12%"}, {1.0, "1%"}, {0.0, "0%"}, {100.0, "100%"}};
    for (const Pct& p : pcts) EXPECT_EQ(game::SaveNode::percent_text(p.v), p.text) << p.v;

    // A new game reads 1 % (the Helper's figure for a fresh save).
    game::SaveNode* s = slot(2);
    engine::Dictionary fresh = game::Save::try_get()->_create_save_dict();
    s->set_data(fresh);
    EXPECT_EQ(s->get_node_as<engine::Label>("Container/Abilities/Progress")->get_text(),
              game::SaveNode::percent_text(game::Helper::get_save_percentage(fresh)));
    // Slots are counted from 0 but named from 1, so slot 2 is the third dream.
    EXPECT_EQ(s->get_node_as<engine::Label>("Container/Info/Title")->get_text(), "Dream 3");

    engine::Dictionary d = fresh.duplicate(true);
    d.set("playtime", 360000.0);
    // The three backpack flags share one picture, and the highest one held decides which icon it
    // shows.
    d.set("abilities", engine::Dictionary{{"BACKPACK", true}, {"BACKPACK2", true}, {"BACKPACK3", true}});
    d.set("quests", engine::Dictionary{{"conductor_defeated", true}});
    s->set_data(d);
    EXPECT_EQ(s->get_node_as<engine::Label>("Container/Info/Time")->get_text(), "100:00");
    auto* backpack = s->get_node_as<engine::TextureRect>("Container/Abilities/BACKPACK");
    EXPECT_TRUE(backpack->is_visible());
    EXPECT_EQ(backpack->get_texture()->get_path(), game::SaveNode::BACKPACK3_ICON);
    EXPECT_TRUE(s->get_node_as<engine::Control>("Container/Abilities/Conductor")->is_visible());
    EXPECT_FALSE(s->get_node_as<engine::Control>("Container/Abilities/Painter")->is_visible());
    EXPECT_FALSE(s->get_node_as<engine::Control>("Container/Abilities/PETAL")->is_visible());
    auto* del = s->get_node_as<engine::Button>("Delete");
    EXPECT_FALSE(del->is_disabled());
    // The neighbour is stored as a path, so it is resolved from the slot before it is compared
    // with the button.
    EXPECT_EQ(s->get_node_or_null(s->get_focus_neighbour(engine::Control::FOCUS_RIGHT)), del);
    // This replaces the whole abilities entry; without the third flag the picture has to step back
    // to the second icon.
    d.set("abilities", engine::Dictionary{{"BACKPACK", true}, {"BACKPACK2", true}});
    s->set_data(d);
    EXPECT_EQ(backpack->get_texture()->get_path(), game::SaveNode::BACKPACK2_ICON);

    // An empty dictionary stands for a slot without a save. The same node showed a full slot a
    // moment ago, so each element set for it has to be taken back.
    s->set_data({});
    EXPECT_EQ(s->get_node_as<engine::Label>("Container/Info/Title")->get_text(), "Empty dream");
    EXPECT_EQ(s->get_node_as<engine::Label>("Container/Info/Time")->get_text(), "00:00");
    EXPECT_FALSE(s->get_node_as<engine::Control>("Container/Abilities/Progress")->is_visible());
    EXPECT_FALSE(backpack->is_visible());
    EXPECT_TRUE(del->is_disabled());
    EXPECT_EQ(s->get_focus_neighbour(engine::Control::FOCUS_RIGHT), "") << "the delete button is out of reach";
}

TEST_F(Menus, AnEmptySlotPlaysTheIntroAndASavedOneTheWorld) {
    write_slot(1, engine::Dictionary{{"playtime", 125.0}});
    // The helper left 125 seconds in the live data. With a fresh save in its place, finding 125
    // after the choice proves that the slot was loaded from its file.
    game::Save::try_get()->SAVEDATA = game::Save::try_get()->_create_save_dict();
    ASSERT_TRUE(to_title_menu());
    driver->tap_action("ui_accept");  // Start
    ASSERT_TRUE(save_menu()->is_visible());
    EXPECT_EQ(focus_owner(), ui_node("SaveMenu/Menu/Back"));
    // 125 seconds are 2 minutes and 5 seconds, shown as hours and minutes.
    EXPECT_EQ(slot(1)->get_node_as<engine::Label>("Container/Info/Time")->get_text(), "00:02");
    // Down, down: Save1; accept.
    driver->tap_action("ui_down");
    driver->tap_action("ui_down");
    EXPECT_EQ(focus_owner(), slot(1));
    driver->tap_action("ui_accept");
    EXPECT_TRUE(driver->step_until([&] { return current_path() == game::ui::WORLD_SCENE; }, 60 * 5));
    EXPECT_EQ(game::Save::try_get()->SAVEDATA.get("playtime", 0.0).to_float(), 125.0);

    // Three seconds are enough because this is a later visit, which does not play the pan from its
    // start.
    ASSERT_TRUE(to_title_menu(3));
    driver->tap_action("ui_accept");
    // One step down from Back is slot 0, which has no save and therefore leads to the intro.
    driver->tap_action("ui_down");
    EXPECT_EQ(focus_owner(), slot(0));
    driver->tap_pad(engine::JoyButton::BOTTOM);  // the pad's accept
    EXPECT_TRUE(driver->step_until([&] { return current_path() == game::ui::INTRO_SCENE; }, 60 * 5));
    // Untouched, the intro plays through (its opening, the sinking, the cover) into the world.
    EXPECT_TRUE(driver->step_until([&] { return current_path() == game::ui::WORLD_SCENE; }, 60 * 20));
}

TEST_F(Menus, ASlotWhoseSceneIsMissingSaysSoAndStaysInTheMenu) {
    write_slot(1, engine::Dictionary{{"playtime", 5.0}});
    // A build without the world scene: only the generated data and the test's own are left.
    std::filesystem::remove(data_file("scenes/World.json"));
    std::vector<std::string> roots = engine::ResourceLoader::get_data_roots();
    roots.pop_back();  // the hand-written data folder, which holds scenes/World
    engine::ResourceLoader::set_data_roots(roots);
    engine::Node* title = set_scene("StartScreen");
    ui->_on_Start_pressed();
    // The capture starts before the choice so that it holds the line logged when the scene cannot
    // be loaded.
    engine::log::Capture log;
    save_menu()->choose_slot(1);
    EXPECT_TRUE(driver->step_until([&] { return save_menu()->is_visible(); }, 60 * 5));
    EXPECT_TRUE(log.contains("scenes/World")) << log.text();
    EXPECT_EQ(current(), title) << "the title stays";
    // The focus returns to the slot that was chosen, not to Back as on a normal opening.
    EXPECT_EQ(focus_owner(), slot(1));
}

TEST_F(Menus, AWorldStartedAtACheckpointHidesTheStartMenu) {
    // The real world, from a checkpoint in its first room (as a restart after a death).
    std::filesystem::remove(data_file("scenes/World.json"));
    ASSERT_TRUE(to_title_menu());
    game::Save& save = game::Save::get();
    ui->add_player_ui_entites();
    ASSERT_NE(ui->Map(), nullptr);
    const engine::Vector2 room = ui->Map()->call("get_room_position", std::string("ISL_Start")).to_vector2();
    // Set before the scene change so that the world finds it when it starts. The point lies 100
    // units right of and below the first room's corner.
    save.TEMPDATA.set("start_position", room + engine::Vector2(100, 100));
    // The start menu has to be showing now, or the last check would pass without the world hiding
    // anything.
    ASSERT_TRUE(ui_node("StartMenu")->is_visible());
    tree().change_scene("scenes/World");
    ASSERT_TRUE(driver->step_until([&] { return current() && current()->get_name() == "World"; }, 60));
    step(2);
    EXPECT_FALSE(ui_node("StartMenu")->is_visible());
}

TEST_F(Menus, AGarbageSlotShowsEmptyAndIsKeptWhenChosenAndSaved) {
    game::Save* save = game::Save::try_get();
    const std::string path = save->slot_path(3);
    // No save has been written in this test, so the folder may not exist yet and opening the file
    // would fail.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // menu reads them.
    std::ofstream(path, std::ios::binary) << "not a save at all";
    save_menu()->_load_save_data();
    EXPECT_EQ(slot(3)->get_node_as<engine::Label>("Container/Info/Title")->get_text(), "Empty dream");
    ASSERT_TRUE(to_title_menu());
    ui->_on_Start_pressed();
    save_menu()->choose_slot(3);
    // An unreadable slot is treated like an empty one and starts a new game.
    EXPECT_TRUE(driver->step_until([&] { return current_path() == game::ui::INTRO_SCENE; }, 60 * 5));
    ASSERT_EQ(save->save(), engine::Error::OK);
    ASSERT_EQ(save->wait_for_writes(), engine::Error::OK);
    // Saving over the slot moves the old content to the .bak file beside it, and that copy must
    // match byte for byte.
    std::ifstream in(path + ".bak", std::ios::binary);
    // The extra parentheses keep the compiler from reading this line as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "not a save at all");
}

TEST_F(Menus, DeletingSlotThreeNamesThreeAndEmptiesIt) {
    write_slot(2, engine::Dictionary{{"playtime", 10.0}});
    ASSERT_TRUE(to_title_menu());
    ui->_on_Start_pressed();
    step();
    save_menu()->ask_delete(2);
    EXPECT_EQ(ui_node<engine::Button>("SaveMenu/DeleteConfirm/Yes")->get_text(), "Forget dream 3");
    // No has the focus when the question opens, so a hasty accept deletes nothing; the test has to
    // move to Yes itself.
    EXPECT_EQ(focus_owner(), ui_node("SaveMenu/DeleteConfirm/No"));
    ui_node("SaveMenu/DeleteConfirm/Yes")->grab_focus();
    driver->tap_action("ui_accept");
    EXPECT_EQ(ui_node<engine::Label>("Hint")->get_text(), "Dream 3 forgotten");
    EXPECT_EQ(slot(2)->get_node_as<engine::Label>("Container/Info/Title")->get_text(), "Empty dream");
    EXPECT_FALSE(ui_node("SaveMenu/DeleteConfirm")->is_visible());
    EXPECT_EQ(focus_owner(), ui_node("SaveMenu/Menu/Back"));
    // -1 means that no deletion is waiting for an answer.
    EXPECT_EQ(save_menu()->save_delete_index, -1);
}

TEST_F(Menus, ADeletionThatFailsShowsNoHintAndRefreshesAllTheSame) {
    write_slot(0, engine::Dictionary{{"playtime", 10.0}});
    write_slot(1, engine::Dictionary{{"playtime", 600.0}});
    ASSERT_TRUE(to_title_menu());
    ui->_on_Start_pressed();
    // Slot 1 cannot be removed: a folder stands where its file was (root ignores permissions).
    const std::string path = game::Save::try_get()->slot_path(1);
    std::filesystem::remove(path);
    // The inner folder keeps the directory from being empty, and a plain remove refuses a
    // directory that has content.
    std::filesystem::create_directories(path + "/keep");
    // The menu was opened before this, so it still shows slot 0 as used. Only reading the slots
    // again can turn the title to the empty one.
    std::filesystem::remove(game::Save::try_get()->slot_path(0));  // changed behind the menu's back
    save_menu()->ask_delete(1);
    save_menu()->_on_Yes_pressed();
    EXPECT_EQ(ui_node<engine::Label>("Hint")->get_text(), "") << "no hint for a failed deletion";
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(slot(0)->get_node_as<engine::Label>("Container/Info/Title")->get_text(), "Empty dream")
        << "every summary is refreshed all the same";
    EXPECT_FALSE(ui_node("SaveMenu/DeleteConfirm")->is_visible());
}

TEST_F(Menus, CancelAnswersTheConfirmationThenLeavesTheSaveMenu) {
    write_slot(0, engine::Dictionary{{"playtime", 10.0}});
    ASSERT_TRUE(to_title_menu());
    ui->_on_Start_pressed();
    step();
    save_menu()->ask_delete(0);
    // The same key has two meanings in turn: with the question open it answers No, and with the
    // question gone it leaves the menu.
    driver->tap_action("ui_cancel");
    EXPECT_FALSE(ui_node("SaveMenu/DeleteConfirm")->is_visible()) << "as No";
    EXPECT_TRUE(save_menu()->is_visible());
    EXPECT_EQ(focus_owner(), ui_node("SaveMenu/Menu/Back"));
    driver->tap_action("ui_cancel");
    EXPECT_FALSE(save_menu()->is_visible()) << "as Back";
    EXPECT_TRUE(ui_node("StartMenu")->is_visible()) << "the start menu returns on the title";
    // The slot's file must still be there, since neither cancel confirmed the deletion.
    EXPECT_TRUE(std::filesystem::exists(game::Save::try_get()->slot_path(0)));
}

TEST_F(Menus, PauseMenuResumesOnCancelWhateverPanelIsOpen) {
    set_scene("World");
    ui->set_menu_keys(true);
    // The empty name is the round with no extra panel open. Each round opens the menu again, so
    // the focus on Continue also shows that the panel of the round before left nothing behind.
    for (const char* panel : {"", "AchievementsList", "ExitConfirm"}) {
        driver->tap_action("menu");
        ASSERT_TRUE(ui_node("PauseMenu")->is_visible());
        EXPECT_EQ(focus_owner(), ui_node("PauseMenu/Menu/Continue"));
        auto* pm = ui_node<game::PauseMenu>("PauseMenu");
        if (std::string(panel) == "AchievementsList") pm->_on_Achievements_pressed();
        if (std::string(panel) == "ExitConfirm") pm->_on_Exit_pressed();
        driver->tap_action("ui_cancel");
        EXPECT_FALSE(ui_node("PauseMenu")->is_visible()) << panel;
        EXPECT_FALSE(tree().is_paused()) << panel;
    }
    // The "menu" release that closes the menu is consumed: nothing opens again.
    driver->tap_action("menu");
    ASSERT_TRUE(ui_node("PauseMenu")->is_visible());
    driver->tap_action("menu");
    EXPECT_FALSE(ui_node("PauseMenu")->is_visible());
    // A few more frames give a late reopening the chance to show itself.
    step(5);
    EXPECT_FALSE(ui_node("PauseMenu")->is_visible());
}

TEST_F(Menus, ExitTimeAndLeavingForTheTitle) {
    // The exit time is minutes and seconds with no hours, unlike the slot summaries: 3725 = 62 *
    // 60 + 5 gives 62:05. Fractions are dropped, so 59.9 stays at 0:59.
    struct Row {
        double t;
        const char* text;
    } rows[] = {{125, "2:05"}, {0, "0:00"}, {59.9, "0:59"}, {3725, "62:05"}};
    for (const Row& r : rows) EXPECT_EQ(game::PauseMenu::exit_time_text(r.t), r.text) << r.t;

    set_scene("World");
    ui->set_menu_keys(true);
    driver->tap_action("menu");
    auto* pm = ui_node<game::PauseMenu>("PauseMenu");
    pm->_on_Exit_pressed();
    EXPECT_EQ(focus_owner(), ui_node("PauseMenu/ExitConfirm/No"));
    EXPECT_EQ(ui_node<engine::Label>("PauseMenu/ExitConfirm/SaveTime")->get_text(), "Unsaved time: 0:00")
        << "no player: 0";
    driver->tap_action("ui_down");
    EXPECT_EQ(focus_owner(), ui_node("PauseMenu/ExitConfirm/Yes"));
    driver->tap_action("ui_accept");
    EXPECT_TRUE(driver->step_until([&] { return current_path() == game::ui::START_SCREEN_SCENE; }, 60 * 5));
    step(2);
    EXPECT_FALSE(tree().is_paused());
    EXPECT_FALSE(pm->is_visible());
}

TEST_F(Menus, OnTheConsoleTheStartMenuEndsAtTesk) {
    // The setup has already booted once under the normal system name. That engine is dropped and a
    // new one booted, because the start menu is arranged for the platform during the boot.
    eng.reset();
    engine::os::set_os_name("NX");
    boot();
    // Looked up with the variant that may return null, since the node is expected to be absent.
    EXPECT_EQ(ui->get_node_or_null("StartMenu/Menu/Exit"), nullptr);
    auto* tesk = ui_node("StartMenu/Menu/Tesk");
    // With Exit gone the way down from Tesk has to be empty, while the way up must remain.
    EXPECT_EQ(tesk->get_focus_neighbour(engine::Control::FOCUS_BOTTOM), "");
    EXPECT_NE(tesk->get_focus_neighbour(engine::Control::FOCUS_TOP), "");
}

TEST_F(Menus, QuitCoversTheScreenAndExitsZero) {
    ASSERT_TRUE(to_title_menu());
    ui_node("StartMenu/Menu/Exit")->grab_focus();
    driver->tap_action("ui_accept");
    // The quit is requested only after the screen has been covered, so the test waits up to five
    // seconds for it.
    EXPECT_TRUE(driver->step_until([&] { return tree().is_quit_requested(); }, 60 * 5));
    EXPECT_EQ(tree().get_exit_code(), 0);
}

TEST_F(Menus, WheelScrollingCarriesTheFraction) {
    auto* settings = ui_node("Settings");
    settings->show();
    auto* view = ui_node<engine::ScrollContainer>("Settings/SettingsList");
    auto* content = ui_node<game::WheelScroll>("Settings/SettingsList/VBoxContainer");
    ASSERT_NE(content, nullptr) << "the settings list scrolls by wheel and drag";
    // Content 4000 pixels high leaves far more room than the few pixels scrolled here, so the end
    // of the list cannot cut a result short.
    content->set_custom_minimum_size({100, 4000});
    // The expected pixels fit a speed of 200 per second of frame time. Ten events at 1/1000 s give
    // 0.2 each, 2 in total; three at 1/60 s give about 3.33 each, 10 in total. If the fraction
    // were lost at each event, the first row would stay at 0 and the second would reach only 9.
    struct Row {
        double frame_time;
        int events;
        int pixels;
    } rows[] = {{1.0 / 1000, 10, 2}, {1.0 / 60, 3, 10}};
    for (const Row& r : rows) {
        view->set_v_scroll(0);
        // The carried fraction is cleared together with the position, or a rest from one row would
        // leak into the next.
        content->fraction = 0;
        // One step with this row's frame time comes first, so that the first event does not still
        // meet the previous one.
        eng->step(r.frame_time);
        for (int i = 0; i < r.events; ++i) {
            // One event per frame, press and release alike.
            driver->mouse_button(engine::MouseButton::WHEEL_DOWN, i % 2 == 0, {60, 60});
            eng->step(r.frame_time);
        }
        EXPECT_EQ(view->get_v_scroll(), r.pixels) << r.frame_time;
    }
    // A drag up scrolls down; one with sideways motion does nothing.
    view->set_v_scroll(0);
    content->fraction = 0;
    // Three drags of 4 pixels would be 12 if the distance counted. The result is 10, the same as
    // three wheel events, so a drag gives only the direction.
    for (int i = 0; i < 3; ++i) {
        driver->drag(0, {60, 60}, {0, -4});
        step();
    }
    EXPECT_EQ(view->get_v_scroll(), 10);
    driver->drag(0, {60, 60}, {0, 4});
    step();
    // The way back is also about 3.33 pixels: 3 whole ones are taken now, 10 - 3 = 7, and the rest
    // stays in the fraction.
    EXPECT_EQ(view->get_v_scroll(), 7);
}

TEST_F(Menus, TheExitConfirmationCountsThePlayersUnsavedTimeAndASlotStartsTheRunTimer) {
    StandInWorldManager::static_class_info();
    StandInPlayer::static_class_info();
    // The running world's manager as the interface sees it (by name): a stand-in that hands out
    // a protagonist with unsaved play time.
    if (engine::Node* real = tree().get_root()->get_node_or_null("WorldManager")) real->free();
    // The manager is found by its name, so the real one had to be freed first to leave that name
    // to this node.
    auto* wm = tree().get_root()->add_new<StandInWorldManager>("WorldManager");
    engine::Node* world = set_scene("World");
    auto* player = world->add_new<StandInPlayer>("Vessa");
    // Expected as 2:05: the 0.9 is cut off, not rounded up to 2:06.
    player->playtime = 125.9;
    wm->world = world;
    wm->player = player;
    ui->set_menu_keys(true);
    driver->tap_action("menu");
    ui_node<game::PauseMenu>("PauseMenu")->_on_Exit_pressed();
    EXPECT_EQ(ui_node<engine::Label>("PauseMenu/ExitConfirm/SaveTime")->get_text(), "Unsaved time: 2:05");
    // Cancel closes the pause menu and lifts the pause, so that the visit to the title begins from
    // a running tree.
    driver->tap_action("ui_cancel");
    ASSERT_FALSE(tree().is_paused());

    // With "show_runtime" on, choosing a slot starts the run timer and lets it count.
    game::Config::try_get()->set_setting("display", "show_runtime", true);
    ASSERT_TRUE(to_title_menu());
    ui->_on_Start_pressed();
    save_menu()->choose_slot(4);
    step();
    auto* timer = ui_node<engine::Label>("RunTimer");
    EXPECT_TRUE(timer->is_visible());
    // Being visible is not enough: a label that is shown but not processed would stand still at
    // its first time.
    EXPECT_TRUE(timer->is_processing());
}

}  // namespace
