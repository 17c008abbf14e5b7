// The game from the title to the farm, played through the input map.
#include <map>
#include <set>

#include "engine/scene/scene_tree.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/ROOM.hpp"
#include "engine/core/rng.hpp"
#include "engine/gui/control.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input_map.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"
#include "game/scenes/World.hpp"
#include "tests/support/game_run.hpp"

namespace {

using engine::Vector2;

bool visible(GameRun& run, const char* path) {
    auto* c = run.ui() ? run.ui()->get_node_as<engine::CanvasItem>(path) : nullptr;
    return c && c->is_visible_in_tree();
}

// Title, start menu, the first slot (empty), the intro, the world.
::testing::AssertionResult new_game(GameRun& run) {
    run.begin_step("0 title to world");
    if (auto r = run.await("title", [&] { return run.scene_path() == game::ui::START_SCREEN_SCENE; }, 60); !r)
        return r;
    run.wait(1);
    run.tap("ui_cancel");
    if (auto r = run.await("start menu", [&] { return visible(run, "StartMenu"); }, 5); !r) return r;
    run.tap("ui_accept");
    run.tap("ui_down");
    run.tap("ui_accept");
    if (auto r = run.await("intro", [&] { return run.scene_path() == game::ui::INTRO_SCENE; }, 5); !r) return r;
    if (auto r = run.await("world", [&] { return run.scene_path() == game::ui::WORLD_SCENE && run.player(); }, 30); !r)
        return r;
    return run.await("her input free", [&] { return !run.player()->inputlock; }, 10);
}

// An opening between two rooms: its point on the edge of each, local to that room.
struct Opening {
    const char* a;
    Vector2 in_a;
    const char* b;
    Vector2 in_b;
};

const Opening OPENINGS[] = {
    {"ISL_Start", {424, 128}, "FRM_Side", {0, 128}},
    {"FRM_Side", {212, 0}, "FRM_Entrance", {212, 256}},
    {"FRM_Side", {848, 128}, "FRM_Silo", {0, 128}},
    {"FRM_Entrance", {848, 128}, "FRM_DFS_inside", {0, 128}},
    {"FRM_Entrance", {636, 0}, "FRM_Greenhouse", {636, 512}},
    {"FRM_Greenhouse", {848, 380}, "FRM_Back", {0, 380}},
};

// The room's inward normal at a point on its edge.
Vector2 inward(GameRun& run, const std::string& room, Vector2 p) {
    const Vector2 size = game::MAP::map_to_world(run.world()->get_map()->get_room_map_rect(room).size);
    if (p.x == 0) return {1, 0};
    if (p.x == size.x) return {-1, 0};
    if (p.y == 0) return {0, 1};
    return {0, -1};
}

bool inside(GameRun& run, const std::string& room) {
    const Vector2 size = game::MAP::map_to_world(run.world()->get_map()->get_room_map_rect(room).size);
    const Vector2 p = run.local_position(room);
    return p.x > 0 && p.y > 0 && p.x < size.x && p.y < size.y;
}

// From the hub of `from` through the opening into `to`, to 24 px inside it.
::testing::AssertionResult cross(GameRun& run, const std::string& from, const std::string& to) {
    for (const Opening& o : OPENINGS) {
        const bool forward = from == o.a && to == o.b;
        if (!forward && !(from == o.b && to == o.a)) continue;
        const Vector2 exit = forward ? o.in_a : o.in_b;
        const Vector2 n = inward(run, from, exit);
        const Vector2 hub = run.world()->get_room_in_tree(from)->get_node_as<engine::Node2D>("RoomControl/StartPosition")->get_position();
        run.begin_step(from + " -> " + to);
        if (auto r = run.walk(from, {hub, exit + n * 16, exit - n * 24}); !r) return r;
        if (auto r = run.await("transition over", [&] { return !run.world()->is_transition_locked(); }, 5); !r)
            return r;
        if (run.room() != to || !inside(run, to)) return run.fail("cross", "she is not inside " + to);
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no opening between " << from << " and " << to;
}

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
    const char* tour[] = {"ISL_Start",      "FRM_Side",     "FRM_Silo",       "FRM_Side",     "FRM_Entrance",
                          "FRM_DFS_inside", "FRM_Entrance", "FRM_Greenhouse", "FRM_Back",     "FRM_Greenhouse",
                          "FRM_Entrance",   "FRM_Side",     "ISL_Start"};
    for (size_t i = 0; i + 1 < std::size(tour); ++i) {
        ASSERT_TRUE(cross(run, tour[i], tour[i + 1]));
        note_rooms();
    }
    for (const char* room : tour) EXPECT_TRUE(instances.count(room)) << room << " never loaded";
    for (const auto& [room, ids] : instances) EXPECT_EQ(ids.size(), 1u) << room << " was loaded " << ids.size() << " times";
    EXPECT_TRUE(run.errors().empty()) << run.errors().front();
}

// From the world through the pause menu's Exit and its confirmation to the title, then the
// first slot (saved) into the world again.
::testing::AssertionResult title_and_load(GameRun& run) {
    run.begin_step("leave to the title");
    run.tap("menu");
    if (auto r = run.await("pause menu", [&] { return visible(run, "PauseMenu"); }, 2); !r) return r;
    for (int i = 0; i < 3; ++i) run.tap("ui_down");
    run.tap("ui_accept");
    run.tap("ui_down");
    run.tap("ui_accept");
    if (auto r = run.await("title", [&] { return run.scene_path() == game::ui::START_SCREEN_SCENE; }, 10); !r) return r;
    if (auto r = run.await("start menu", [&] { return visible(run, "StartMenu"); }, 5); !r) return r;
    run.begin_step("load the first slot");
    run.tap("ui_accept");
    run.tap("ui_down");
    run.tap("ui_accept");
    if (auto r = run.await("world", [&] { return run.scene_path() == game::ui::WORLD_SCENE && run.player(); }, 10); !r)
        return r;
    return run.await("her input free", [&] { return !run.player()->inputlock; }, 10);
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

bool quit_focused(GameRun& run) {
    engine::Control* focus = engine::Gui::of(&run.tree())->get_focus_owner();
    return focus && run.ui() && focus == run.ui()->get_node_or_null("StartMenu/Menu/Exit");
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

TEST(Slice, TitleToTheFarm) {
    GameRun run;
    ASSERT_TRUE(new_game(run));
    EXPECT_EQ(run.room(), "ISL_Start");
    run.begin_step("1 walk east");
    ASSERT_TRUE(run.walk("ISL_Start", {{212, 128}, {440, 128}}));
    EXPECT_EQ(run.room(), "FRM_Side");
}

}  // namespace
