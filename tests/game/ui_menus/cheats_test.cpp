// The developers' cheat panel: its shortcuts under the command modifier, and its buttons.
#include "game/global/UI/Cheats.hpp"

#include <cctype>

#include "engine/core/os.hpp"
#include "engine/render/sprite.hpp"
#include "game/global/Effects.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/global/UI/SpeechControl.hpp"
#include "game/scenes/WorldNames.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/input/key.hpp"
#include "engine/scene/class_db.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/RECIPE.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "tests/game/ui_menus/menus_fixture.hpp"

// The protagonist as far as the cheats change it.
class StandInHero : public engine::Node2D {
    VCLASS(StandInHero, engine::Node2D)
public:
    // The cheats reach the hero by these names and not through its C++ type, so the strings have
    // to match the ones the panel uses.
    static void bind(engine::ClassBuilder<StandInHero>& b) {
        b.field("speed_modifier", &StandInHero::speed_modifier);
        b.field("invincible", &StandInHero::invincible);
        b.field("collision_disabled", &StandInHero::collision_disabled);
        b.field("collision_mask", &StandInHero::collision_mask);
        b.method("change_color", &StandInHero::change_color);
        b.method("set_abilities", &StandInHero::set_abilities);
    }
    void change_color() { ++color_changes; }
    void set_abilities() { ++ability_reads; }
    int ability_reads = 0;
    double speed_modifier = 1.0;
    bool invincible = false, collision_disabled = false;
    // Four layers set, so that a cheat which clears some of them and keeps one can be told apart
    // from one that clears the whole mask.
    int64_t collision_mask = 0b1111;
    int color_changes = 0;
};
VREGISTER(StandInHero)

// A HUD with a backpack of `free_slots` slots; it counts what the cheat asks of it.
class StandInHud : public game::HUD {
    VCLASS(StandInHud, game::HUD)
public:
    // These two are called by name and need binding. The overrides below are reached through the
    // virtual functions of the base class.
    static void bind(engine::ClassBuilder<StandInHud>& b) {
        b.method("add_ability", &StandInHud::add_ability);
        b.method("set_softpause", &StandInHud::set_softpause);
    }
    // Counts the question even when the answer is no, so a test can tell an object that was
    // refused from one that was not offered.
    bool can_add_object() override {
        ++asked;
        return int(packed.size()) < free_slots;
    }
    void add_object(game::GRABBABLE* object) override {
        // By kind: copies in the world take a numeric suffix.
        std::string name = object->get_name();
        while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
        packed.push_back(name);
    }
    void set_health(int h) override { health = h; }
    void add_ability(const std::string& name) { abilities.push_back(name); }
    void set_softpause(bool on) { softpause = on; }
    // Despite its name, free_slots is compared with the number packed so far, so it acts as the
    // total capacity: 6 with two objects packed leaves room for four.
    int free_slots = 2, asked = 0, health = 0;
    // Starts out true, so the test can see the cheat switch it off.
    bool softpause = true;
    std::vector<std::string> packed, abilities;
};
VREGISTER(StandInHud)

namespace {

class CheatPanel : public MenusFixture {
protected:
    void SetUp() override {
        StandInHero::static_class_info();
        boot_world();
        auto hero = std::make_unique<StandInHero>();
        hero->set_name("Hero");
        hero->add_to_group("players");
        // The scene owns the hero from here on, and player is a plain pointer that must not be
        // deleted.
        player = tree().get_current_scene()->add_child(std::move(hero));
        step();
    }
    // Sends a complete key stroke: down, a frame, up, a frame. Without the release the next call
    // with the same key could pass for a held key and not for a new press.
    void command_key(engine::Key k, bool command = true) {
        auto down = engine::InputEventKey::make(k, true);
        down->ctrl = command;
        engine::Input::get().parse_input_event(down);
        step();
        auto up = engine::InputEventKey::make(k, false);
        up->ctrl = command;
        engine::Input::get().parse_input_event(up);
        step();
    }
    StandInHero* player = nullptr;
};

TEST_F(CheatPanel, ShortcutsActOnlyWithTheCommandModifierAndNotInADialog) {
    // Fatal, since with the gate closed none of the key checks below would mean anything.
    ASSERT_TRUE(game::Cheats::enabled()) << "a debug build shows the panel";
    EXPECT_TRUE(ui_node("PauseMenu/Cheats")->is_visible());
    command_key(engine::Key::F1);
    EXPECT_EQ(player->speed_modifier, 3.0);
    command_key(engine::Key::F1);
    EXPECT_EQ(player->speed_modifier, 1.0) << "twice: back to 1";
    command_key(engine::Key::F1, false);
    EXPECT_EQ(player->speed_modifier, 1.0) << "without the modifier F1 does nothing here";

    command_key(engine::Key::F9);
    // F9 slows the game down. F10 pressed while the time scale is already changed goes back to
    // normal speed instead of jumping to its own fast one.
    EXPECT_DOUBLE_EQ(eng->get_time_scale(), 0.2);
    command_key(engine::Key::F10);
    EXPECT_DOUBLE_EQ(eng->get_time_scale(), 1.0) << "not 4.0";

    command_key(engine::Key::F2);
    EXPECT_TRUE(player->collision_disabled);
    // Of the four layers just the highest stays, and the second press must bring back the mask she
    // had before.
    EXPECT_EQ(player->collision_mask, 0b1000);
    command_key(engine::Key::F2);
    EXPECT_EQ(player->collision_mask, 0b1111);

    // Raises the flag directly, with no real dialog. F4 and F1 are ignored while it is set, and F4
    // working after it is cleared shows that the flag was what held them back.
    ui->Speech()->set("is_dialog_active", true);
    command_key(engine::Key::F4);
    command_key(engine::Key::F1);
    EXPECT_FALSE(player->invincible) << "nothing during a dialog";
    EXPECT_EQ(player->speed_modifier, 1.0);
    ui->Speech()->set("is_dialog_active", false);
    command_key(engine::Key::F4);
    EXPECT_TRUE(player->invincible);
}

TEST_F(CheatPanel, TheAbilityGrantGoesInStagesAndFillsTheBackpackWhileSlotsAreFree) {
    StandInHud::static_class_info();
    write_data("global/UI/Hud/Hud.json", R"({"root": {"type": "StandInHud", "name": "Hud"}})");
    for (const char* name : {"StonesSoul", "TitansEye"})
        write_data(std::string("actors/objects/") + name + ".json",
                   std::string(R"({"root": {"type": "GRABBABLE", "name": ")") + name + "\"}}");
    ui->add_player_ui_entites();
    step();
    auto* hud = dynamic_cast<StandInHud*>(ui->Hud());
    ASSERT_NE(hud, nullptr);
    game::Save& save = game::Save::get();
    save.SAVEDATA.set("ingredients", 5);
    // The empty dictionary as default makes a section that was not written yet count as zero, as
    // "recipes" is on the first press.
    auto count = [&](const char* section) { return save.SAVEDATA.get(section, engine::Dictionary()).to_dictionary().size(); };
    // What each press of F3 should leave: totals for abilities and recipes, but just the objects
    // added by that press. Capacity 2 takes two stones. The second press finds it full. Capacity 6
    // takes four more, three stones and then the eye. Capacity 8 takes the last two.
    struct Row {
        size_t abilities, recipes;
        int free_slots;
        std::vector<std::string> packed;  // by this press
    } rows[] = {
        {8, 0, 2, {"StonesSoul", "StonesSoul"}},
        {11, 0, 2, {}},  // a full backpack: only the ingredients
        {11, 7, 6, {"StonesSoul", "StonesSoul", "StonesSoul", "TitansEye"}},
        {11, 7, 8, {"StonesSoul", "StonesSoul"}},  // the fourth press grants no more, but packs
    };
    size_t packed_before = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        hud->free_slots = r.free_slots;
        hud->asked = 0;
        command_key(engine::Key::F3);
        EXPECT_EQ(count("abilities"), r.abilities) << "press " << i + 1;
        EXPECT_EQ(count("recipes"), r.recipes) << "press " << i + 1;
        // Starting from 5, each press adds 100: 105, 205, 305, 405. This goes on after there is
        // nothing left to grant.
        EXPECT_EQ(save.SAVEDATA.get("ingredients").to_int(), 5 + 100 * int64_t(i + 1)) << "press " << i + 1;
        // Cuts off what earlier presses packed, so a row describes its own press and not the sum
        // so far.
        EXPECT_EQ(std::vector<std::string>(hud->packed.begin() + long(packed_before), hud->packed.end()), r.packed)
            << "press " << i + 1;
        packed_before = hud->packed.size();
        // The counter is reset before each press. A full backpack must not end the loop early, so
        // sixteen questions are expected even when nothing fits.
        EXPECT_EQ(hud->asked, 16) << "every object of the list asks for a slot (the HUD's full hint)";
        EXPECT_FALSE(hud->softpause) << "the HUD is shown";
    }
    // Eleven over four presses, so the HUD hears of an ability when it is granted and not again on
    // later presses.
    EXPECT_EQ(hud->abilities.size(), 11u);
    EXPECT_EQ(hud->health, 8);
    EXPECT_EQ(save.SAVEDATA.get("max_health").to_int(), 8);
    // The first press grants eight abilities and the second three more. The last two add none, so
    // there is nothing for her to read again.
    EXPECT_EQ(player->ability_reads, 2) << "the abilities are read again after the first two stages";
}

TEST_F(CheatPanel, F12OpensTheCameraOverTheWholeWorldAndShowsEveryRoom) {
    auto cam = std::make_unique<game::PLAYER_CAMERA>();
    cam->set_name("Camera");
    auto* camera = tree().get_current_scene()->add_child(std::move(cam));
    game::WorldManager::get().set_camera(camera);
    auto room = std::make_unique<engine::Node2D>();
    room->set_name("Room");
    room->add_to_group("rooms");
    // Hidden to begin with, so that its being visible at the end is the cheat's doing.
    room->hide();
    auto* r = tree().get_current_scene()->add_child(std::move(room));
    step();
    command_key(engine::Key::F12);
    EXPECT_EQ(camera->get_limits(), (engine::Array{-60000, -60000, 60000, 60000}));
    EXPECT_TRUE(r->is_visible());
    // The camera belongs to the scene, so the manager must let go of it before the scene is torn
    // down.
    game::WorldManager::get().set_camera(nullptr);
}

TEST_F(CheatPanel, TheColourCycle) {
    // From one channel the cycle goes on to two, {0, 0, 1} to {0, 1, 1}, and from three it wraps
    // to none. Values outside the cycle, such as {2, 0, 0} or an empty array from a save without a
    // colour, start over at {0, 0, 0}.
    struct Row {
        engine::Array from, to;
    } rows[] = {{{1, 1, 1}, {0, 0, 0}}, {{1, 0, 1}, {1, 1, 0}}, {{2, 0, 0}, {0, 0, 0}},
                {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 1, 1}}, {{}, {0, 0, 0}}};
    for (const Row& r : rows) EXPECT_EQ(game::Cheats::next_color(r.from), r.to) << engine::Variant(r.from).to_string();

    auto* cheats = ui_node<game::Cheats>("PauseMenu/Cheats");
    cheats->_on_HairColor_pressed();
    cheats->_on_HairColor_pressed();
    const engine::Dictionary quests = game::Save::get().SAVEDATA.get("quests").to_dictionary();
    // The colour is kept in the save data under "quests", and the hero is told to recolour once
    // for each press.
    EXPECT_EQ(quests.get("rainbowcolor").to_array(), (engine::Array{0, 1, 0}));
    EXPECT_EQ(player->color_changes, 2);
}

class CheatWalkthrough : public CheatPanel {
protected:
    void SetUp() override {
        StandInRoomLimits::static_class_info();
        CheatPanel::SetUp();
        ui->add_player_ui_entites();
        step();
        map = dynamic_cast<game::MAP*>(ui->Map());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use map
        // without checking it.
        ASSERT_NE(map, nullptr);
        // A layout of three rooms in place of the game's: two side by side, one below.
        use_test_rooms(map, {{"TST_A", {13, 13}}, {"TST_B", {26, 13}}, {"TST_C", {13, 26}}});
        auto cam = std::make_unique<game::PLAYER_CAMERA>();
        cam->set_name("Camera");
        camera = tree().get_current_scene()->add_child(std::move(cam));
        game::WorldManager::get().set_camera(camera);
        auto limits = std::make_unique<StandInRoomLimits>();
        // The three pointers are filled in before the node enters the tree, so its first frame
        // finds them set.
        limits->map = map;
        limits->camera = camera;
        limits->hero = player;
        room_limits = tree().get_current_scene()->add_child(std::move(limits));
        step();
    }
    void TearDown() override { game::WorldManager::get().set_camera(nullptr); }
    game::MAP* map = nullptr;
    game::PLAYER_CAMERA* camera = nullptr;
    StandInRoomLimits* room_limits = nullptr;
};

// The camera takes over a new room's limits with a delay. A sweep that did not wait for them would
// run with those of the room before, and the visited list would show rooms twice or out of order.
TEST_F(CheatWalkthrough, ASlowRoomChangeStillSweepsEachRoomOnceInOrder) {
    // She stands in the last room, whose limits the camera has.
    player->set_global_position(map->get_room_position("TST_C") + engine::Vector2(200, 100));
    step();
    room_limits->delay = 1.2;
    // Placing her in TST_C may already have been recorded, so the list is emptied to hold just the
    // walk.
    room_limits->visited.clear();
    auto* cheats = ui_node<game::Cheats>("PauseMenu/Cheats");
    cheats->_on_AutoTest_pressed();
    // Forty seconds of frames as a limit, well above the four seconds a room normally takes.
    ASSERT_TRUE(driver->step_until([&] { return !cheats->is_walking(); }, 40 * 60));
    EXPECT_EQ(room_limits->visited, (std::vector<std::string>{"TST_A", "TST_B", "TST_C"}))
        << "no sweep runs through the room before";
}

TEST_F(CheatWalkthrough, SweepsEveryRoomEndsEachDialogOnceAndReportsTheContent) {
    // The walk and its report log at INFO, so the level is set before the capture starts.
    engine::log::set_level(engine::log::Level::INFO);
    engine::log::Capture log;
    auto* cheats = ui_node<game::Cheats>("PauseMenu/Cheats");
    int rooms_ok = 0;
    // Counts the signal the panel sends for a finished room, independently of the log lines.
    cheats->connect_fn(game::Cheats::ROOM_OK, cheats, [&](const engine::Variant*, int) { ++rooms_ok; });

    // A recipe lying in the second room, for the report.
    auto recipe = engine::PackedScene::load("actors/objects/Recipes")->instance_as<game::RECIPE>();
    ASSERT_NE(recipe, nullptr);
    recipe->set_recipe(3);
    // Lies 100 px inside TST_B. The report has to name that room for it, as the line "-[ANTLER,
    // TST_B]" below expects.
    recipe->set_position(map->get_room_position("TST_B") + engine::Vector2(100, 100));
    auto* card = tree().get_current_scene()->add_child(std::move(recipe));
    step();
    ASSERT_TRUE(card->is_inside_tree());

    // A chain of three dialogs meets the walk in the first room: each new one gets its own
    // second, the ender of the one before does not cut it short.
    auto* speech = dynamic_cast<game::SpeechControl*>(ui->Speech());
    game::Effects& fx = game::Effects::get();
    std::vector<double> finished_at;
    double now = 0;
    // Runs each time a dialog ends. The first two ends start another one from inside the handler,
    // and the third lifts the soft pause so that the walk can go on.
    speech->connect_fn(game::SpeechControl::DIALOG_FINISHED, speech, [&](const engine::Variant*, int) {
        finished_at.push_back(now);
        if (finished_at.size() < 3) speech->start_dialog("TEST_CHAIN_LINE");
        else fx.softpause_active = false;
    });

    ASSERT_FALSE(engine::ProjectSettings::has_setting(game::world_names::AUTOTEST_ACTIVE));
    cheats->_on_AutoTest_pressed();
    EXPECT_TRUE(engine::ProjectSettings::has_setting(game::world_names::AUTOTEST_ACTIVE));
    EXPECT_TRUE(player->invincible);
    // Each sweep begins 30 px in from the room's top left corner, and the jump there happens in
    // the button's handler.
    EXPECT_EQ(player->get_global_position(), map->get_room_position("TST_A") + engine::Vector2(30, 30));

    // Lets the sweep get going first, so that the dialog really interrupts it and the position
    // held below is one on the way.
    driver->step_seconds(0.6);
    fx.softpause_active = true;
    speech->start_dialog("TEST_CHAIN_LINE");
    const engine::Vector2 held = player->get_global_position();
    for (int i = 0; i < 5 * 60 && finished_at.size() < 3; ++i) {
        // Advanced before the step, so a dialog that ends during the step is stamped with the time
        // of that frame.
        now += 1.0 / 60;
        step();
        // Asked again after each step, because the third dialog lifts the soft pause in the middle
        // of one and she may move from then on.
        if (fx.softpause_active) {
            ASSERT_EQ(player->get_global_position(), held) << "nothing moves in a soft pause";
        }
    }
    ASSERT_EQ(finished_at.size(), 3u);
    // The ends are expected at 1, 2 and 3 s, give or take six frames. If the timer started for the
    // first dialog also ended the second, the later times would come too early.
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(finished_at[i], 1.0 * double(i + 1), 0.1) << "dialog " << i + 1;

    // Paused, the sweep stands still too.
    tree().set_pause(true);
    const engine::Vector2 paused_at = player->get_global_position();
    step(10);
    EXPECT_EQ(player->get_global_position(), paused_at);
    tree().set_pause(false);

    // Three rooms at four seconds make twelve, so thirty seconds leave room for the dialogs and
    // the changes of room.
    ASSERT_TRUE(driver->step_until([&] { return !cheats->is_walking(); }, 30 * 60));
    EXPECT_EQ(rooms_ok, 3);
    EXPECT_EQ(finished_at.size(), 3u) << "the walk's timers end no dialog twice";
    EXPECT_TRUE(engine::ProjectSettings::has_setting(game::world_names::AUTOTEST_ACTIVE)) << "never cleared";
    EXPECT_TRUE(player->invincible);
    // Last room swept to its bottom-right corner.
    const engine::Vector2 c = map->get_room_position("TST_C");
    // She has to end within 30 px of the right edge and 50 px of the bottom, with 424 by 256 as
    // the far corner measured from the room's position.
    EXPECT_GT(player->get_global_position().x, c.x + 424 - 30);
    EXPECT_GT(player->get_global_position().y, c.y + 256 - 50);

    const std::string& t = log.text();
    // Looks each line up on its own, wherever it stands. The order of the log is checked
    // separately below.
    for (const char* line : {"starting auto walkthrough", "this will take roughly 12s", "testing room TST_A...",
                             "...room TST_A ok", "...room TST_B ok", "...room TST_C ok", "auto walkthrough completed",
                             "recipes: 8", "-[ANTLER, TST_B]", "-[COPPEREGG, shop 3]", "abilities: 2",
                             "-[BACKPACK2, shop 1]", "gifts: 3", "-[gift_10, shop 2]", "letters: 0", "pinatas: 0",
                             "quest items: ", "!!! number of quest item is wrong!!!", "Rooms with floor shadow: []"})
        EXPECT_NE(t.find(line), std::string::npos) << line;
    EXPECT_LT(t.find("...room TST_A ok"), t.find("testing room TST_B...")) << "one room at a time, in layout order";
    EXPECT_LT(t.find("-[ANTLER, TST_B]"), t.find("-[COPPEREGG, shop 3]")) << "sorted by name";
}

// The report's last two checks read the world's loaded rooms: floors drawn with another light
// mask, and climb areas wider than a ladder.
TEST_F(CheatWalkthrough, TheReportNamesShadowedFloorsAndLargeClimbAreas) {
    // This world is not added to the tree, so the report has to work from the pointer alone. The
    // test keeps ownership of it.
    auto world = std::make_unique<game::World>();
    auto add_room = [&](const char* name, int floor_mask, double climb_half_width, bool with_events = true) {
        auto room = std::make_unique<game::ROOM>();
        room->set_name(name);
        auto background = std::make_unique<engine::Node2D>();
        background->set_name("Background");
        // Floor, Floor2 and Wall get the same light mask, so the wall missing from the report
        // shows that nodes are picked by name. The two floors make the dark room appear twice.
        for (const char* floor : {"Floor", "Floor2", "Wall"}) {
            auto sprite = std::make_unique<engine::Sprite>();
            sprite->set_name(floor);
            sprite->set_light_mask(floor_mask);
            background->add_child(std::move(sprite));
        }
        room->add_child(std::move(background));
        if (with_events) {
            auto events = std::make_unique<engine::Node2D>();
            events->set_name("Events");
            auto climb = std::make_unique<engine::Area2D>();
            climb->set_name("ClimbArea");
            auto shape = std::make_unique<engine::CollisionShape2D>();
            // A rectangle shape takes half its size, so 12 stands for an area 24 px wide. The
            // check compares this half width with 5 and reports what is above it, which leaves out
            // the plain room with exactly 5.
            shape->set_shape(std::make_shared<engine::RectangleShape2D>(engine::Vector2(climb_half_width, 40)));
            climb->add_child(std::move(shape));
            events->add_child(std::move(climb));
            room->add_child(std::move(events));
        }
        world->add_child(std::move(room));
    };
    add_room("TST_Dark", 2, 12);
    add_room("TST_Plain", 1, 5);
    // A room without an Events node has no climb areas to look at, and the report must get past
    // it.
    add_room("TST_NoEvents", 1, 0, false);
    game::WorldManager::get().set_world(world.get());
    engine::log::set_level(engine::log::Level::INFO);
    engine::log::Capture log;
    ui_node<game::Cheats>("PauseMenu/Cheats")->write_content_report();
    // Taken back before world goes out of scope, or the manager would be left with a pointer to a
    // freed world.
    game::WorldManager::get().set_world(nullptr);
    EXPECT_TRUE(log.contains("Rooms with floor shadow: [TST_Dark, TST_Dark]")) << "once per floor, not the wall";
    EXPECT_TRUE(log.contains("large climb: TST_Dark"));
    EXPECT_FALSE(log.contains("large climb: TST_Plain")) << "5 px is not wider than 5";
}

// Needs no fixture, as the text depends on the number of rooms alone: 140 times 4 gives 560, and
// no rooms give "0s".
TEST(CheatEstimate, FourSecondsARoom) {
    EXPECT_EQ(game::Cheats::estimate_text(140), "560s");
    EXPECT_EQ(game::Cheats::estimate_text(0), "0s");
}

// A release build without the feature tag: the panel is hidden and no shortcut acts. The
// gate asks the build kind, which a test may set.
class CheatPanelGatedOff : public CheatPanel {
protected:
    void SetUp() override {
        // Comes before the base SetUp, because the panel decides during boot whether it is shown.
        engine::os::set_debug_build_override(0);
        CheatPanel::SetUp();
    }
    // The override is global and outlives the fixture. Left in place, it would close the gate for
    // the tests that run after this one.
    void TearDown() override { engine::os::set_debug_build_override(-1); }
};

TEST_F(CheatPanelGatedOff, NoShortcutActsAndThePanelIsHidden) {
    ASSERT_FALSE(game::Cheats::enabled());
    EXPECT_FALSE(ui_node("PauseMenu/Cheats")->is_visible());
    command_key(engine::Key::F1);
    command_key(engine::Key::F4);
    command_key(engine::Key::F9);
    // The three keys change speed, invincibility and time scale when the gate is open, so these
    // untouched values show that none of them got through.
    EXPECT_EQ(player->speed_modifier, 1.0);
    EXPECT_FALSE(player->invincible);
    EXPECT_DOUBLE_EQ(eng->get_time_scale(), 1.0);
    // The feature tag opens it in such a build.
    engine::ProjectSettings::add_feature(game::Cheats::FEATURE);
    // The gate is asked anew on each call, so adding the tag takes effect without another boot.
    EXPECT_TRUE(game::Cheats::enabled());
}

}  // namespace
