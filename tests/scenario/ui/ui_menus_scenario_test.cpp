// A player's run through the menus of a running world, by keys, pad and mouse: the pause menu,
// the settings and every panel, German, back (the settings written once); "dash" rebound to the
// left mouse button, which then drives it; a merchant's shop (too few ingredients, enough, a
// second "interact" while the row is bought); the printer once a recipe is learnt, the letter
// list and the compendium from the map; and the cheat panel's walkthrough over a small layout
// of test rooms with a chain of three dialogs in its way; and, with the gate off, no shortcut.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/gui/button.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/class_db.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/UI/Cheats.hpp"
#include "game/global/UI/LetterList.hpp"
#include "game/global/UI/TextOverlay.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/global/UI/Shop.hpp"
#include "game/global/UI/SpeechControl.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"
#include "tests/game/ui_menus/menus_fixture.hpp"

// The protagonist as the walkthrough moves her.
class ScenarioHero : public engine::Node2D {
    VCLASS(ScenarioHero, engine::Node2D)
public:
    static void bind(engine::ClassBuilder<ScenarioHero>& b) { b.field("invincible", &ScenarioHero::invincible); }
    bool invincible = false;
};
VREGISTER(ScenarioHero)

namespace {

class MenusScenario : public MenusFixture {
protected:
    void SetUp() override {
        StandInPickup::static_class_info();
        StandInMerchant::static_class_info();
        ScenarioHero::static_class_info();
        StandInRoomLimits::static_class_info();
        for (const char* name : {"Recipes", "Ability", "Gift", "WhiteDwarf", "Stone"})
            write_data(std::string("actors/objects/") + name + ".json",
                       std::string(R"({"root": {"type": "StandInPickup", "name": ")") + name + "\"}}");
        boot_world();
        ui->add_player_ui_entites();
        step();
    }
    static int pad_of(std::string_view action) {
        for (const engine::InputEventPtr& e : engine::InputMap::get().get_action_list(action))
            if (const auto* b = e->as<engine::InputEventJoypadButton>()) return b->button_index;
        return -1;
    }
    // Moves the focus with `step_focus` until it is on `target` (at most 12 moves).
    template <class F>
    ::testing::AssertionResult focus_onto(engine::Control* target, F step_focus) {
        for (int i = 0; i < 12 && focus_owner() != target; ++i) step_focus();
        if (focus_owner() == target) return ::testing::AssertionSuccess();
        engine::Control* at = focus_owner();
        return ::testing::AssertionFailure() << "the focus does not reach " << target->get_name() << "; it is on "
                                             << (at ? std::string(at->get_name()) : std::string("nothing"));
    }
    void click(engine::Control* c) {
        const engine::Rect2 r = c->get_global_rect();
        driver->click(r.position + r.size * 0.5);
    }
    std::string config_text() const {
        std::ifstream in(user_file("config.cfg"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool bound_to_left_button(const char* action) {
        for (const auto& e : engine::InputMap::get().get_action_list(action))
            if (const auto* m = e->as<engine::InputEventMouseButton>(); m && m->button_index == 1) return true;
        return false;
    }
};

TEST_F(MenusScenario, PauseSettingsPanelsGermanBackRebindAndAShop) {
    // The pause menu by its key, the settings by keys.
    driver->tap_action("menu");
    ASSERT_TRUE(ui_node("PauseMenu")->is_visible());
    ASSERT_TRUE(tree().is_paused());
    ASSERT_TRUE(focus_onto(ui_node("PauseMenu/Menu/Settings"), [&] { driver->tap_action("ui_down"); }));
    driver->tap_action("ui_accept");
    step(2);
    ASSERT_TRUE(settings()->is_visible());
    remove_config_file();

    // The languages by the pad: German changes every visible text at once.
    const int pad_up = pad_of("ui_up"), pad_down = pad_of("ui_down"), pad_accept = pad_of("ui_accept");
    ASSERT_GE(pad_up, 0);
    ASSERT_GE(pad_down, 0);
    ASSERT_GE(pad_accept, 0);
    ASSERT_TRUE(focus_onto(main("SetTranslation"), [&] { driver->tap_pad(pad_up); }));
    driver->tap_pad(pad_accept);
    step(2);
    ASSERT_TRUE(ui_node("Settings/TranslationsList")->is_visible());
    ASSERT_TRUE(focus_onto(button("TranslationsList/Translations/de"), [&] { driver->tap_pad(pad_up); }));
    driver->tap_pad(pad_accept);
    step();
    EXPECT_EQ(dynamic_cast<engine::Button*>(button("TranslationsList/Translations/Back"))->get_text(), "Zurück");
    EXPECT_EQ(dynamic_cast<engine::Button*>(main("Back"))->get_text(), "Zurück");
    EXPECT_NE(ui->get_node_as<engine::Button>("PauseMenu/Menu/Continue")->get_text(), "Continue");
    driver->tap_action("ui_cancel");
    ASSERT_TRUE(ui_node("Settings/SettingsList")->is_visible());

    // The other two panels by the mouse, the first left by the cancel key; no panel writes.
    for (const char* panel : {"SetAccessibility", "SetInput"}) {
        // Brought into view by the wheel, then clicked.
        const engine::Rect2 list = ui_node("Settings/SettingsList")->get_global_rect();
        driver->mouse_motion(list.position + list.size * 0.5);
        for (int i = 0; i < 40; ++i) {
            driver->wheel(true, list.position + list.size * 0.5);
            step();
        }
        click(main(panel));
        step(2);
        ASSERT_FALSE(ui_node("Settings/SettingsList")->is_visible()) << panel;
        if (std::string(panel) == "SetInput") break;
        driver->tap_action("ui_cancel");
        ASSERT_TRUE(ui_node("Settings/SettingsList")->is_visible()) << panel;
    }
    EXPECT_FALSE(config_file_exists()) << "a panel writes nothing";

    // "dash" to the left mouse button: "interact" loses it, and the button then drives "dash".
    ASSERT_TRUE(input_list()->is_visible());
    ASSERT_TRUE(bound_to_left_button("interact"));
    click(row_button("dash"));
    ASSERT_TRUE(input_list()->is_capturing());
    driver->click({300, 200});
    step_seconds(game::InputList::SETTLE_TIME + 0.1);
    EXPECT_FALSE(input_list()->is_capturing());
    EXPECT_TRUE(bound_to_left_button("dash"));
    EXPECT_FALSE(bound_to_left_button("interact"));
    driver->mouse_button(engine::MouseButton::LEFT, true, {300, 200});
    step();
    EXPECT_TRUE(engine::Input::get().is_action_pressed("dash"));
    EXPECT_FALSE(engine::Input::get().is_action_pressed("interact"));
    driver->mouse_button(engine::MouseButton::LEFT, false, {300, 200});
    step();

    // Back to the main list and out: the settings are written once, in German.
    driver->tap_action("ui_cancel");
    ASSERT_TRUE(ui_node("Settings/SettingsList")->is_visible());
    remove_config_file();
    driver->tap_action("ui_cancel");
    EXPECT_FALSE(settings()->is_visible());
    ASSERT_TRUE(config_file_exists());
    EXPECT_NE(config_text().find("\"de\""), std::string::npos);
    remove_config_file();
    step(10);
    EXPECT_FALSE(config_file_exists()) << "written once";
    EXPECT_TRUE(ui_node("PauseMenu")->is_visible());
    driver->tap_action("menu");
    EXPECT_FALSE(ui_node("PauseMenu")->is_visible());
    EXPECT_FALSE(tree().is_paused());

    // A merchant: too few ingredients, enough, then a second "interact" while the row is bought.
    auto owner = std::make_unique<StandInMerchant>();
    owner->set_name("Merchant");
    owner->add_child(engine::PackedScene::load("global/UI/Shop")->instance());
    auto* merchant = tree().get_current_scene()->add_child(std::move(owner));
    step(2);
    int purchased = 0;
    merchant->shop->connect_fn(game::Shop::ITEM_PURCHASED, merchant, [&](const engine::Variant*, int) { ++purchased; });
    game::Save& save = game::Save::get();
    save.SAVEDATA.set("ingredients", 29);
    merchant->shop->activate(merchant);
    step(3);
    ASSERT_EQ(focus_owner(), merchant->shop->get_list()->get_node_or_null("WHITEDWARF"));  // 30
    driver->tap_action("interact");
    step_seconds(1);
    EXPECT_EQ(save.SAVEDATA.get("ingredients").to_int(), 29);
    EXPECT_EQ(purchased, 0);
    // The interact key is still the keyboard's (only its mouse button moved to "dash").
    driver->tap_action("ui_cancel");
    step(2);
    save.SAVEDATA.set("ingredients", 30);
    merchant->shop->activate(merchant);
    step(3);
    driver->tap_action("interact");
    driver->tap_action("interact");
    step_seconds(1);
    EXPECT_EQ(save.SAVEDATA.get("ingredients").to_int(), 0) << "one payment";
    EXPECT_EQ(purchased, 1);
    EXPECT_EQ(merchant->bought.size(), 1u);
    driver->tap_action("ui_cancel");
    step(2);
    EXPECT_FALSE(ui_node("PauseMenu")->is_visible()) << "closing the list opens no menu";
}

TEST_F(MenusScenario, ThePrinterAfterARecipeTheLettersAndTheCompendiumFromTheMap) {
    game::Save& save = game::Save::get();
    engine::Node* world = tree().get_current_scene();
    // The printer: nothing to print until a recipe is learnt, then that recipe.
    auto printer_node = std::make_unique<StandInMerchant>();
    printer_node->set_name("Printer");
    printer_node->id = game::shops::Shop::PRINTER;
    printer_node->add_child(engine::PackedScene::load("global/UI/Shop")->instance());
    auto* printer = world->add_child(std::move(printer_node));
    step(2);
    printer->shop->activate(printer);
    step(3);
    EXPECT_EQ(printer->shop->get_number_of_items(), 0);
    driver->tap_action("ui_cancel");
    step(2);
    engine::Dictionary learnt;
    learnt.set("WHITEDWARF", true);
    save.SAVEDATA.set("recipes", learnt);
    save.SAVEDATA.set("ingredients", 10);
    printer->shop->activate(printer);
    step(3);
    ASSERT_EQ(printer->shop->get_number_of_items(), 1);
    driver->tap_action("interact");
    step_seconds(1);
    ASSERT_EQ(printer->bought.size(), 1u);
    EXPECT_EQ(printer->bought[0]->get_name(), "WhiteDwarf");
    driver->tap_action("ui_cancel");
    step(2);

    // The letters: a row's page in the overlay by "ui_accept", closed by cancel, the list by cancel.
    engine::Dictionary collected;
    for (const char* key : {"letter_2", "letter_0"}) collected.set(key, true);
    save.SAVEDATA.set("letters", collected);
    auto letters_owner = std::make_unique<engine::Node>();
    letters_owner->set_name("Mailbox");
    letters_owner->add_child(engine::PackedScene::load("global/UI/LetterList")->instance());
    auto* letters = dynamic_cast<game::LetterList*>(world->add_child(std::move(letters_owner))->get_child(0));
    ASSERT_NE(letters, nullptr);
    step(2);
    letters->activate(nullptr);
    step(3);
    ASSERT_EQ(letters->get_number_of_items(), 2);
    driver->tap_action("ui_down");
    EXPECT_EQ(focus_owner(), letters->get_list()->get_child(1));
    driver->tap_action("ui_accept");
    auto* overlay = ui_node<game::TEXT_OVERLAY>("TextOverlay/TextOverlay");
    EXPECT_TRUE(overlay->is_visible());
    driver->tap_action("ui_cancel");
    step(2);
    EXPECT_FALSE(overlay->is_visible());
    EXPECT_TRUE(letters->is_open()) << "the overlay's closing release is its own";
    driver->tap_action("ui_cancel");
    step(2);
    EXPECT_FALSE(letters->is_open());

    // The compendium from the map, by keys.
    engine::Dictionary items, stone;
    stone.set("new", true);
    stone.set("path", "actors/objects/Stone");
    items.set("Stone", stone);
    save.SAVEDATA.set("items", items);
    driver->tap_action("map");
    auto* map = dynamic_cast<engine::Control*>(ui->Map());
    ASSERT_TRUE(map->is_visible());
    auto* entry = map->get_node_as<engine::Control>("Items/COMPENDIUM");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(focus_onto(entry, [&] { driver->tap_action("ui_right"); }));
    driver->tap_action("ui_accept");
    auto* comp = map->get_node_as<game::Compendium>("Compendium");
    ASSERT_TRUE(driver->step_until([&] { return comp->is_open(); }, 60));
    EXPECT_EQ(focus_owner(), comp->get_list()->get_child(0));
    driver->tap_action("map");
    ASSERT_TRUE(driver->step_until([&] { return !comp->is_open() && focus_owner() == entry; }, 120));
    EXPECT_TRUE(map->is_visible()) << "closing the list with the map key leaves the map open";
    driver->tap_action("map");
    step(2);
    EXPECT_FALSE(map->is_visible());
}

TEST_F(MenusScenario, TheWalkthroughFromThePanelOverTestRoomsWithADialogChainInItsWay) {
    auto* map = dynamic_cast<game::MAP*>(ui->Map());
    ASSERT_NE(map, nullptr);
    use_test_rooms(map, {{"TST_Left", {13, 13}}, {"TST_Right", {26, 13}}});
    engine::Node* world = tree().get_current_scene();
    auto* hero = world->add_child(std::make_unique<ScenarioHero>());
    hero->add_to_group("players");
    auto* camera = world->add_child(std::make_unique<game::PLAYER_CAMERA>());
    game::WorldManager::get().set_camera(camera);
    auto limits = std::make_unique<StandInRoomLimits>();
    limits->map = map;
    limits->camera = camera;
    limits->hero = hero;
    world->add_child(std::move(limits));
    step();

    // A dialog trigger in the first room: a chain of three dialogs under a soft pause.
    auto* speech = dynamic_cast<game::SpeechControl*>(ui->Speech());
    int finished = 0;
    speech->connect_fn(game::SpeechControl::DIALOG_FINISHED, speech, [&](const engine::Variant*, int) {
        if (++finished < 3) speech->start_dialog("SCENARIO_CHAIN");
        else game::Effects::get().softpause_active = false;
    });
    auto* cheats = ui_node<game::Cheats>("PauseMenu/Cheats");
    engine::log::set_level(engine::log::Level::INFO);
    engine::log::Capture log;

    driver->tap_action("menu");
    ASSERT_TRUE(ui_node("PauseMenu")->is_visible());
    click(cheats->get_node_as<engine::Control>("AutoTest"));
    EXPECT_FALSE(ui_node("PauseMenu")->is_visible()) << "the walk closes the menu";
    EXPECT_FALSE(tree().is_paused());
    EXPECT_TRUE(engine::ProjectSettings::has_setting(game::world_names::AUTOTEST_ACTIVE));
    step_seconds(0.7);
    game::Effects::get().softpause_active = true;
    speech->start_dialog("SCENARIO_CHAIN");

    ASSERT_TRUE(driver->step_until([&] { return !cheats->is_walking(); }, 40 * 60));
    EXPECT_EQ(finished, 3) << "each dialog ended once";
    EXPECT_TRUE(hero->invincible);
    for (const char* line : {"this will take roughly 8s", "...room TST_Left ok", "...room TST_Right ok",
                             "auto walkthrough completed", "recipes: ", "-[COPPEREGG, shop 3]", "pinatas: 0",
                             "Rooms with floor shadow: []"})
        EXPECT_TRUE(log.contains(line)) << line;
    game::WorldManager::get().set_camera(nullptr);
}

// A release build without the "cheats" tag: the panel is not shown and no shortcut acts.
class MenusScenarioGatedOff : public MenusScenario {
protected:
    void SetUp() override {
        engine::os::set_debug_build_override(0);
        MenusScenario::SetUp();
    }
    void TearDown() override { engine::os::set_debug_build_override(-1); }
    void command_tap(engine::Key k) {
        for (bool down : {true, false}) {
            auto e = engine::InputEventKey::make(k, down);
            e->physical_keycode = k;
            e->ctrl = true;
            engine::Input::get().parse_input_event(e);
            step();
        }
    }
};

TEST_F(MenusScenarioGatedOff, NoShortcutActsAndThePanelIsNotShown) {
    engine::Node* world = tree().get_current_scene();
    auto* hero = world->add_child(std::make_unique<ScenarioHero>());
    hero->add_to_group("players");
    step();
    driver->tap_action("menu");
    ASSERT_TRUE(ui_node("PauseMenu")->is_visible());
    EXPECT_FALSE(ui_node("PauseMenu/Cheats")->is_visible_in_tree());
    driver->tap_action("menu");
    ASSERT_FALSE(tree().is_paused());
    for (engine::Key k : {engine::Key::F4, engine::Key::F9, engine::Key::F10, engine::Key::F12}) command_tap(k);
    EXPECT_FALSE(hero->invincible);
    EXPECT_DOUBLE_EQ(eng->get_time_scale(), 1.0);
    EXPECT_FALSE(engine::ProjectSettings::has_setting(game::world_names::AUTOTEST_ACTIVE));
}

}  // namespace
