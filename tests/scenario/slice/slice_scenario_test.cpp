// The game from the title to the farm, played through the input map.
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/rng.hpp"
#include "engine/geometry/geometry.hpp"
#include "engine/nav/navigation_2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/gui/control.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/Pinata.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/utils/Hurtbox.hpp"
#include "game/actors/player/LightControl.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/support/farm_road.hpp"

namespace {

using engine::Vector2;

TEST(Slice, EveryOpeningOfTheFarmWalkedBothWays) {
    GameRun run;
    ASSERT_TRUE(new_game(run));
    // Every room instance seen, by name: a second instance of a name is a second load.
    std::map<std::string, std::set<uint64_t>> instances;
    auto note_rooms = [&] {
        game::World* w = run.world();
        for (int i = 0; i < w->get_child_count(); ++i)
            if (auto* room = dynamic_cast<game::ROOM*>(w->get_child(i)))
                instances[std::string(room->get_name())].insert(room->get_instance_id().value);
    };
    note_rooms();
    ASSERT_TRUE(run.cheat(engine::Key::F1));  // walks only: three times the speed
    const char* tour[] = {"ISL_Start",      "FRM_Side",     "FRM_Silo",       "FRM_Side", "FRM_Entrance",
                          "FRM_DFS_inside", "FRM_Entrance", "FRM_Greenhouse", "FRM_Back", "FRM_Greenhouse",
                          "FRM_Entrance",   "FRM_Side",     "ISL_Start"};
    for (size_t i = 0; i + 1 < std::size(tour); ++i) {
        if (std::string(tour[i]) == "FRM_Greenhouse" && std::string(tour[i + 1]) == "FRM_Back") {
            ASSERT_TRUE(open_dfs_gate(run));
        }
        ASSERT_TRUE(cross(run, tour[i], tour[i + 1]));
        note_rooms();
    }
    for (const char* room : tour) EXPECT_TRUE(instances.count(room)) << room << " never loaded";
    for (const auto& [room, ids] : instances)
        EXPECT_EQ(ids.size(), 1u) << room << " was loaded " << ids.size() << " times";
    EXPECT_TRUE(run.errors().empty()) << run.errors().front();
}

// Each room's navigation covers its floor and nothing else: the pieces made from the floor's
// outline add up to the outline less its holes (the props' places), so no hole lies outside the
// floor, overlaps another, or got lost on the way.
TEST(Slice, EachRoomsNavigationCoversItsFloorLessThePropsPlaces) {
    GameRun::Options o;
    o.start = false;
    GameRun run(o);
    for (const char* room : {"ISL_Start", "FRM_Side", "FRM_Silo", "FRM_Entrance", "FRM_DFS_inside", "FRM_Greenhouse",
                             "FRM_Back"}) {
        SCOPED_TRACE(room);
        std::ifstream file(std::string(VESSA_SOURCE_ASSET_DIR) + "/scenes/" + room + ".json");
        const nlohmann::json scene = nlohmann::json::parse(file);
        std::function<const nlohmann::json*(const nlohmann::json&)> floor = [&](const nlohmann::json& n) {
            if (n.value("name", "") == "Floor") return &n;
            if (n.contains("children"))
                for (const auto& c : n["children"])
                    if (const nlohmann::json* f = floor(c)) return f;
            return static_cast<const nlohmann::json*>(nullptr);
        };
        const nlohmann::json* node = floor(scene["root"]);
        ASSERT_NE(node, nullptr);
        double expected = 0;
        bool first = true;
        for (const auto& outline : (*node)["props"]["navpoly"]["outlines"]) {
            engine::geometry::Polygon points;
            for (const auto& p : outline) points.push_back({p[0].get<double>(), p[1].get<double>()});
            expected += (first ? 1 : -1) * std::abs(engine::geometry::polygon_signed_area(points));
            first = false;
        }
        auto packed = engine::PackedScene::load(std::string("scenes/") + room);
        ASSERT_NE(packed, nullptr);
        std::unique_ptr<engine::Node> root = packed->instance();
        auto* nav = root->get_node_as<engine::NavigationPolygonInstance>("RoomControl/Navigation/Floor");
        ASSERT_TRUE(nav && nav->get_navigation_polygon());
        double covered = 0;
        for (const auto& piece : nav->get_navigation_polygon()->get_polygon_points())
            covered += std::abs(engine::geometry::polygon_signed_area(piece));
        EXPECT_NEAR(covered, expected, 0.5);
    }
}

// A slot saved in a room that a later version of the game no longer has: she starts where a
// new game starts, the log says why, and everything else of the save is there.
TEST(Slice, ASaveInARoomThatIsGoneLoadsAtTheStartAndKeepsTheRest) {
    GameRun run;
    ASSERT_TRUE(new_game(run));
    ASSERT_TRUE(run.walk("ISL_Start", {{300, 128}}));
    game::Save& save = game::Save::get();
    save.SAVEDATA.set("saveposition", Vector2(-50000, 70000));
    save.SAVEDATA.get("quests").to_dictionary().set("kept", 7);
    save.SAVEDATA.get("abilities").to_dictionary().set("BACKPACK", true);
    ASSERT_EQ(save.save(), engine::Error::OK);
    ASSERT_EQ(save.wait_for_writes(), engine::Error::OK);

    ASSERT_TRUE(title_and_load(run));
    EXPECT_EQ(run.room(), "ISL_Start");
    EXPECT_LT((run.local_position("ISL_Start") - Vector2(210, 150)).length(), 1.0);
    int said = 0;
    for (const std::string& e : run.errors()) said += e.find("lies in no room") != std::string::npos;
    EXPECT_EQ(said, 1);
    EXPECT_EQ(game::Save::get().SAVEDATA.get("quests").to_dictionary().get("kept").to_int(), 7);
    EXPECT_TRUE(game::Save::get().SAVEDATA.get("abilities").to_dictionary().get("BACKPACK").to_bool());
    EXPECT_TRUE(run.player()->has_backpack);
}

// The light is chosen in the backpack's ring through the input map: the ring opens on
// "backpack", its focus steps round to the light switch, the release switches her light on;
// then she shoots with it.
TEST(Slice, TheRunSwitchesHerLightOnThroughTheRingAndShoots) {
    GameRun run;
    ASSERT_TRUE(new_game(run));
    game::Save& save = game::Save::get();
    engine::Dictionary abilities = save.SAVEDATA.get("abilities").to_dictionary();
    abilities.set("BACKPACK", true);
    abilities.set("BANSHEESTREAK", true);
    ASSERT_EQ(save.save(), engine::Error::OK);
    ASSERT_EQ(save.wait_for_writes(), engine::Error::OK);
    ASSERT_TRUE(title_and_load(run));
    ASSERT_NE(run.player()->Banshee(), nullptr);
    EXPECT_FALSE(run.player()->Banshee()->is_active);
    ASSERT_TRUE(run.light());
    EXPECT_TRUE(run.player()->Banshee()->is_active);
    // With the light on and empty hands, a shot east costs a unit of light.
    const int before = run.player()->Banshee()->amount;
    ASSERT_TRUE(run.shoot({1, 0}));
    EXPECT_EQ(run.player()->Banshee()->amount, before - 1);
    EXPECT_TRUE(run.errors().empty()) << run.errors().front();
}

// hurt() lands a hit only where a throw could: on a node whose hurt box is on.
TEST(Slice, TheRunHurtsOnlyWhatHasAHurtBoxOn) {
    GameRun run;
    ASSERT_TRUE(new_game(run));
    ASSERT_TRUE(cross(run, "ISL_Start", "FRM_Side"));
    auto* pinata = dynamic_cast<game::Pinata*>(
        game::WorldManager::get().get_foreground()->find_node("Pinata_FRM_Side", true));
    ASSERT_NE(pinata, nullptr);
    const double before = pinata->health;
    ASSERT_TRUE(run.hurt("Pinata_FRM_Side"));
    EXPECT_LT(pinata->health, before);
    auto* box = dynamic_cast<game::Hurtbox*>(pinata->find_node("Hurtbox", true));
    ASSERT_NE(box, nullptr);
    box->enable(false);
    const ::testing::AssertionResult refused = run.hurt("Pinata_FRM_Side");
    EXPECT_FALSE(refused);
    EXPECT_NE(std::string(refused.message()).find("hurt box is off"), std::string::npos) << refused.message();
    EXPECT_FALSE(run.hurt("MailboxFRM")) << "a mailbox takes no hits";
}

// Seeded random presses of every action of the input map for 20 000 ticks from the title on:
// no crash, no error in the log, and she never stays outside every room longer than a room
// transition. The monkey never confirms the title's Exit, which would end the game.
TEST(Slice, MonkeyPressesEveryActionForTwentyThousandTicks) {
    engine::RandomNumberGenerator rng(20261231);
    GameRun run;
    std::vector<std::string> actions;
    for (const std::string& a : engine::InputMap::get().get_actions())
        if (InputDriver::key_of(a) != engine::Key::NONE) actions.push_back(a);
    ASSERT_FALSE(actions.empty());
    std::set<std::string> held;
    int outside = 0, world_ticks = 0;
    for (int tick = 0; tick < 20000; ++tick) {
        ASSERT_FALSE(run.tree().is_quit_requested()) << run.fail("monkey", "the game quit").message();
        if (rng.randi() % 4 == 0) {
            const std::string& a = actions[rng.randi() % actions.size()];
            const bool press = !held.count(a);
            if (!(press && a == "ui_accept" && quit_focused(run))) {
                run.input().action_key(a, press);
                if (press) held.insert(a);
                else held.erase(a);
            }
        }
        if (rng.randi() % 30 == 0) {
            run.input().pad_axis(0, rng.randf_range(-1, 1));
            run.input().pad_axis(1, rng.randf_range(-1, 1));
        }
        run.frames(1);
        const bool playing = run.player() && run.world();
        world_ticks += playing;
        outside = playing && run.room().empty() ? outside + 1 : 0;
        ASSERT_LT(outside, 4 * 60) << run.fail("monkey", "outside every room for 4 s").message();
    }
    EXPECT_TRUE(run.errors().empty()) << run.errors().front();
    EXPECT_GT(world_ticks, 2000) << "the monkey hardly played";
}

// The kinds in a saved backpack (the base names of the packed objects' scenes), sorted.
std::vector<std::string> packed_kinds(const engine::Dictionary& savedata) {
    std::vector<std::string> kinds;
    for (const auto& [slot, entry] : savedata.get("backpack").to_dictionary()) {
        const std::string path = entry.to_array().get(0).to_string();
        kinds.push_back(path.substr(path.rfind('/') + 1));
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

// The road's steps 0 to 3, then back to the title and the slot loaded again.
TEST(Slice, TitleToTheFarmWithTheBackpackTheFireAndTheCog) {
    GameRun run;
    ASSERT_TRUE(new_game(run));
    EXPECT_EQ(run.room(), "ISL_Start");
    EXPECT_LT((run.local_position("ISL_Start") - Vector2(210, 150)).length(), 1.0);

    ASSERT_TRUE(take_backpack(run));
    game::Save& save = game::Save::get();
    EXPECT_TRUE(save.SAVEDATA.get("abilities").to_dictionary().get("BACKPACK").to_bool());
    // The pickup saved the slot: the file on disk has the backpack too.
    EXPECT_TRUE(save.load_savedata_from_file(0).get("abilities").to_dictionary().get("BACKPACK").to_bool());

    ASSERT_TRUE(collect_components(run));
    // Any packed kind comes out by its name and goes back in.
    run.begin_step("3 unpack and pack");
    for (const char* kind : {"ComponentFloppy", "ComponentFire", "ComponentCog"}) {
        ASSERT_TRUE(run.unpack(kind));
        EXPECT_EQ(run.player()->Grabber()->held()->get_object_name(), kind);
        ASSERT_TRUE(run.pack());
    }
    run.begin_step("map");
    run.tap("map");
    ASSERT_TRUE(run.await(
        "the map open", [&] { return run.map_open(); }, 2));
    run.wait(0.5);
    run.tap("map");
    ASSERT_TRUE(run.await(
        "the map closed", [&] { return !run.map_open(); }, 2));
    const std::vector<std::string> kinds = {"ComponentCog", "ComponentFire", "ComponentFloppy"};
    run.begin_step("save");
    ASSERT_TRUE(run.cheat(engine::Key::F6));
    EXPECT_EQ(packed_kinds(save.SAVEDATA), kinds);
    const Vector2 saved = game::Helper::get_vector2_from_string(save.SAVEDATA.get("saveposition"));

    ASSERT_TRUE(title_and_load(run));
    const engine::Dictionary& loaded = game::Save::get().SAVEDATA;
    EXPECT_TRUE(loaded.get("abilities").to_dictionary().get("BACKPACK").to_bool());
    EXPECT_TRUE(run.player()->has_backpack);
    EXPECT_EQ(packed_kinds(loaded), kinds);
    EXPECT_EQ(loaded.get("quests").to_dictionary().get("mainquest").to_string(), "activate_dfs");
    // She wakes where the save put her (a fresh game's start until the machine sets a place).
    if (saved == Vector2()) {
        EXPECT_EQ(run.room(), "ISL_Start");
        EXPECT_LT((run.local_position("ISL_Start") - Vector2(210, 150)).length(), 1.0);
    } else {
        EXPECT_LT((run.player()->get_global_position() - saved).length(), 1.0);
    }
    EXPECT_TRUE(run.errors().empty()) << run.errors().front();
}

}  // namespace
