/*
 * Plays the stretch from the title through the farm rooms by sending a GameRun taps, walks and
 * waits. A step that fails hands its AssertionResult straight up, so a chain ends at the first
 * failure and the message carries the name given to the last begin_step. Room changes go through
 * cross, which looks the pair up in the opening table and steers from the room's hub out past its
 * edge. The item steps build on where the step before left her: collect_components starts in
 * FRM_Entrance, where take_backpack ends.
 */
#include "tests/support/farm_road.hpp"

#include "engine/gui/control.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/key.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/Effects.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/World.hpp"

using engine::Vector2;

// False as well while there is no interface or no such node, so a wait on it can begin before the
// menu exists. A hidden parent also makes the node count as not shown.
bool ui_visible(GameRun& run, const char* path) {
    auto* c = run.ui() ? run.ui()->get_node_as<engine::CanvasItem>(path) : nullptr;
    return c && c->is_visible_in_tree();
}

::testing::AssertionResult new_game(GameRun& run) {
    run.begin_step("0 title to world");
    if (auto r = run.await(
            "title", [&] { return run.scene_path() == game::ui::START_SCREEN_SCENE; }, 60);
        !r)
        return r;
    run.wait(1);
    run.tap("ui_cancel");
    if (auto r = run.await(
            "start menu", [&] { return ui_visible(run, "StartMenu"); }, 5);
        !r)
        return r;
    // A tap runs two frames, one with the key down and one with it up, so these three choices take
    // six frames and cannot merge into one press.
    run.tap("ui_accept");
    run.tap("ui_down");
    run.tap("ui_accept");
    if (auto r = run.await(
            "intro", [&] { return run.scene_path() == game::ui::INTRO_SCENE; }, 5);
        !r)
        return r;
    // Past its opening the intro can be skipped: the world follows within the skip's fade,
    // long before the drowning would have ended by itself.
    run.wait(4.2);
    // 4.2 s are 252 frames. If the scene had already changed, the long "ui_cancel" of skip() would
    // go to whatever came next.
    if (run.scene_path() != game::ui::INTRO_SCENE) return run.fail("skip", "the intro ended within its opening");
    if (auto r = run.skip(); !r) return r;
    // The player is awaited together with the scene because the next condition reads inputlock
    // through that pointer without a null test.
    if (auto r = run.await(
            "world after the skip", [&] { return run.scene_path() == game::ui::WORLD_SCENE && run.player(); }, 4);
        !r)
        return r;
    return run.await(
        "her input free", [&] { return !run.player()->inputlock; }, 10);
}

const std::vector<Opening>& farm_openings() {
    // Built once and handed out by reference. The points must lie exactly on an edge, since
    // inward() finds the side by comparing coordinates for equality.
    static const std::vector<Opening> rows = {
        {"ISL_Start", {424, 128}, "FRM_Side", {0, 128}},
        {"FRM_Side", {212, 0}, "FRM_Entrance", {212, 256}},
        {"FRM_Side", {848, 128}, "FRM_Silo", {0, 128}},
        {"FRM_Entrance", {848, 128}, "FRM_DFS_inside", {0, 128}},
        {"FRM_Entrance", {636, 0}, "FRM_Greenhouse", {636, 512}},
        {"FRM_Greenhouse", {848, 380}, "FRM_Back", {0, 380}},
    };
    return rows;
}

// The room's inward normal at a point on its edge.
static Vector2 inward(GameRun& run, const std::string& room, Vector2 p) {
    // The map's rectangle is in map units, so its size is converted before it is compared with the
    // point. The left and right edges are tested first, and whatever matches none of the three
    // tests counts as the bottom edge.
    const Vector2 size = game::MAP::map_to_world(run.world()->get_map()->get_room_map_rect(room).size);
    if (p.x == 0) return {1, 0};
    if (p.x == size.x) return {-1, 0};
    if (p.y == 0) return {0, 1};
    return {0, -1};
}

// The comparisons are strict: a position exactly on the edge is not inside.
static bool inside(GameRun& run, const std::string& room) {
    const Vector2 size = game::MAP::map_to_world(run.world()->get_map()->get_room_map_rect(room).size);
    const Vector2 p = run.local_position(room);
    return p.x > 0 && p.y > 0 && p.x < size.x && p.y < size.y;
}

::testing::AssertionResult cross(GameRun& run, const std::string& from, const std::string& to) {
    // A row serves both directions. Walked from its second room to its first, the exit point is
    // the one local to the second.
    for (const Opening& o : farm_openings()) {
        const bool forward = from == o.a && to == o.b;
        if (!forward && !(from == o.b && to == o.a)) continue;
        const Vector2 exit = forward ? o.in_a : o.in_b;
        const Vector2 n = inward(run, from, exit);
        // The hub is read from the loaded room, so `from` must be in the tree when the crossing
        // starts.
        const Vector2 hub = run.world()
                                ->get_room_in_tree(from)
                                ->get_node_as<engine::Node2D>("RoomControl/StartPosition")
                                ->get_position();
        run.begin_step(from + " -> " + to);
        // All three points are local to `from`, even the last one, which lies beyond it. From
        // FRM_Side to ISL_Start the exit is (0, 128) and the normal (1, 0), so she goes to the
        // hub, to (16, 128) to line up, then to (-24, 128). As walk() accepts 6 px of error, she
        // ends at least 18 px past the edge.
        if (auto r = run.walk(from, {hub, exit + n * 16, exit - n * 24}); !r) return r;
        // The walk may reach its last point while the transition is still locked, so the room is
        // judged once the lock is off.
        if (auto r = run.await(
                "transition over", [&] { return !run.world()->is_transition_locked(); }, 5);
            !r)
            return r;
        if (run.room() != to || !inside(run, to)) return run.fail("cross", "she is not inside " + to);
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no opening between " << from << " and " << to;
}

::testing::AssertionResult title_and_load(GameRun& run) {
    run.begin_step("leave to the title");
    run.tap("menu");
    if (auto r = run.await(
            "pause menu", [&] { return ui_visible(run, "PauseMenu"); }, 2);
        !r)
        return r;
    // These taps count on the order of the menu's entries. Nothing is checked between them; the
    // wait for the title scene shows whether they reached the right one.
    for (int i = 0; i < 3; ++i) run.tap("ui_down");
    run.tap("ui_accept");
    run.tap("ui_down");
    run.tap("ui_accept");
    if (auto r = run.await(
            "title", [&] { return run.scene_path() == game::ui::START_SCREEN_SCENE; }, 10);
        !r)
        return r;
    // Unlike in new_game, no key is sent first: the start menu has to show up by itself here.
    if (auto r = run.await(
            "start menu", [&] { return ui_visible(run, "StartMenu"); }, 5);
        !r)
        return r;
    run.begin_step("load the first slot");
    run.tap("ui_accept");
    run.tap("ui_down");
    run.tap("ui_accept");
    if (auto r = run.await(
            "world", [&] { return run.scene_path() == game::ui::WORLD_SCENE && run.player(); }, 10);
        !r)
        return r;
    return run.await(
        "her input free", [&] { return !run.player()->inputlock; }, 10);
}

// False without a focus owner. The focus is known to be non-null before the comparison, so a
// missing Exit node cannot match it.
bool quit_focused(GameRun& run) {
    engine::Control* focus = engine::Gui::of(&run.tree())->get_focus_owner();
    return focus && run.ui() && focus == run.ui()->get_node_or_null("StartMenu/Menu/Exit");
}

::testing::AssertionResult open_dfs_gate(GameRun& run) {
    game::World* w = run.world();
    game::ROOM* greenhouse = w ? w->get_room_in_tree("FRM_Greenhouse") : nullptr;
    if (!greenhouse) return run.fail("open_dfs_gate", "the greenhouse, where the gate stands, is not loaded");
    game::Effects::get().trigger_event("open_dfs_gates");
    run.wait(1);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult farm_tour(GameRun& run) {
    const char* tour[] = {"FRM_Greenhouse", "FRM_Entrance", "FRM_Side",      "ISL_Start",      "FRM_Side",
                          "FRM_Silo",       "FRM_Side",     "FRM_Entrance",  "FRM_DFS_inside", "FRM_Entrance",
                          "FRM_Greenhouse", "FRM_Back",     "FRM_Greenhouse"};
    // Thirteen stops give twelve pairs, and the stop reached is the start of the next pair.
    for (size_t i = 0; i + 1 < std::size(tour); ++i) {
        // The gate is opened right before the leg that needs it, when she stands in the greenhouse
        // and the room is loaded. The strings are built because comparing the bare pointers would
        // compare addresses.
        if (std::string(tour[i]) == "FRM_Greenhouse" && std::string(tour[i + 1]) == "FRM_Back")
            if (auto r = open_dfs_gate(run); !r) return r;
        if (auto r = cross(run, tour[i], tour[i + 1]); !r) return r;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult pickup_ceremony(GameRun& run) {
    game::Effects& fx = game::Effects::get();
    // The pause has to be seen on first. Without this wait the loop below could be skipped and
    // success returned before the ceremony had begun.
    if (auto r = run.await(
            "the ceremony's soft pause", [&] { return fx.softpause_active; }, 3);
        !r)
        return r;
    // dialogs() returns after half a second without an open text, though the ceremony may go on,
    // so it is repeated. Twenty rounds cover at least 10 s of game time.
    for (int i = 0; i < 20 && fx.softpause_active; ++i)
        if (auto r = run.dialogs(); !r) return r;
    if (fx.softpause_active) return run.fail("pickup_ceremony", "the soft pause is still on");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult take_backpack(GameRun& run) {
    run.begin_step("1 wake up");
    if (auto r = run.await(
            "soft pause off", [&] { return !run.player()->softpause && !run.player()->inputlock; }, 20);
        !r)
        return r;
    if (auto r = run.cheat(engine::Key::F4); !r) return r;
    run.begin_step("2 backpack");
    if (auto r = cross(run, "ISL_Start", "FRM_Side"); !r) return r;
    if (auto r = cross(run, "FRM_Side", "FRM_Entrance"); !r) return r;
    if (auto r = run.walk("FRM_Entrance", {{180, 175}}); !r) return r;
    // The walk leaves her facing whichever way the last steering went, so she is turned north
    // before the key is pressed.
    if (auto r = run.face({0, -1}); !r) return r;
    if (auto r = run.use(); !r) return r;
    return pickup_ceremony(run);
}

::testing::AssertionResult collect_components(GameRun& run) {
    run.begin_step("3 fire");
    if (auto r = cross(run, "FRM_Entrance", "FRM_Side"); !r) return r;
    if (auto r = cross(run, "FRM_Side", "FRM_Silo"); !r) return r;
    // She stands on the lane 20 px north of the fire and faces it.
    if (auto r = run.walk("FRM_Silo", {{212, 160}}); !r) return r;
    if (auto r = run.face({0, 1}); !r) return r;
    if (auto r = run.use(); !r) return r;
    if (auto r = run.await(
            "holding the fire", [&] { return run.holding(); }, 3);
        !r)
        return r;
    // Her hands must be empty before the cog: with the fire still held, the later wait for
    // holding() would pass at once without a pickup.
    if (auto r = run.pack(); !r) return r;
    run.begin_step("3 cog");
    // cross() knows direct openings only, so the way from the silo to the greenhouse goes through
    // FRM_Side and FRM_Entrance.
    if (auto r = cross(run, "FRM_Silo", "FRM_Side"); !r) return r;
    if (auto r = cross(run, "FRM_Side", "FRM_Entrance"); !r) return r;
    if (auto r = cross(run, "FRM_Entrance", "FRM_Greenhouse"); !r) return r;
    if (auto r = run.walk("FRM_Greenhouse", {{300, 280}}); !r) return r;
    if (auto r = run.face({0, 1}); !r) return r;
    if (auto r = run.use(); !r) return r;
    if (auto r = run.await(
            "holding the cog", [&] { return run.holding(); }, 3);
        !r)
        return r;
    return run.pack();
}
