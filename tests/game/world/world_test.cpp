/*
 * Runs the real world scene through starts, room changes, loading and freeing, and checks the
 * player, the camera limits, the rooms in the tree and the log. A transition is requested from the
 * world with a point and an effect; stepping frames then carries it through covering, room change
 * and uncovering until the lock is released. Saved positions, settings and changed scene files are
 * mostly prepared before begin(), which starts the world and waits for its first transition. The
 * arrival tests add two exits and check where the player lands.
 */
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/json.hpp"
#include "engine/gui/gui.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Loader.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/world/world_fixture.hpp"

namespace {

using engine::Vector2;
using game::Effects;
using game::ROOM;
using game::World;

class WorldTest : public WorldFixture {
protected:
    // A fresh game: the world started and its first transition done.
    World* begin() {
        // EXPECT is used here because ASSERT cannot be used in a function that returns a value.
        World* w = start_world();
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(settle());
        fx = &Effects::get();
        // Connected after the first transition has settled, so coverings counts only the
        // transitions a test asks for itself.
        fx->connect_fn(Effects::TRANSITION_IN_FINISHED, fx, [this](const engine::Variant*, int) { ++coverings; });
        return w;
    }
    // Turns a room's local point into a world point: {100, 100} in ISL_Start is {2644, 3172}.
    Vector2 room_point(const char* room, Vector2 local) const { return map()->get_room_position(room) + local; }
    engine::Array limits_of(const char* room) const {
        ROOM* r = world()->get_room_in_tree(std::string(room));
        // An unloaded room gives an empty array, so a comparison with the camera's four limits
        // fails instead of reading a null room.
        return r ? r->limits : engine::Array();
    }
    engine::Array camera_limits() const { return world()->Cam()->get_limits(); }
    bool loaded(const char* room) const { return world()->get_room_in_tree(std::string(room)) != nullptr; }
    // Teleports into the room at `local` and waits until the transition is over.
    void teleport(const char* room, Vector2 local) {
        const Vector2 p = room_point(room, local);
        // The player goes first, so that she stands in the room by the time the transition brings
        // it in.
        player()->set_global_position(p);
        ASSERT_TRUE(world()->transition_to_room(p, Effects::TELEPORT)) << room;
        ASSERT_TRUE(settle()) << room;
    }
    Effects* fx = nullptr;
    int coverings = 0;
};

TEST_F(WorldTest, ANewGameStartsAtTheIslandWithItsNeighboursLoaded) {
    begin();
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->get_global_position(), Vector2(2544 + 210, 3072 + 150));
    ROOM* start = world()->get_room_in_tree(std::string("ISL_Start"));
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->is_visible());
    // The limits are left, top, right and bottom: the origin {2544, 3072} plus one cell of 424 x
    // 256 gives 2968 and 3328.
    EXPECT_EQ(camera_limits(), (engine::Array{2544.0, 3072.0, 2968.0, 3328.0}));
    // The neighbours are loaded ahead but stay hidden. Their place in the child order lies between
    // the camera and the foreground.
    for (const char* n : {"FRM_Side", "FRM_Entrance", "ISL_Spirit"}) {
        ROOM* r = world()->get_room_in_tree(std::string(n));
        ASSERT_NE(r, nullptr) << n;
        EXPECT_FALSE(r->is_visible()) << n;
        EXPECT_GT(r->get_index(), world()->Cam()->get_index()) << "rooms sit after the camera";
        EXPECT_LT(r->get_index(), world()->Foreground()->get_index()) << "and before the foreground";
    }
    EXPECT_FALSE(tree().is_paused());
    // Gui::of may give null; that counts as input not being disabled.
    EXPECT_FALSE(engine::Gui::of(&tree()) && engine::Gui::of(&tree())->is_input_disabled());
    EXPECT_NE(game::WorldManager::get().get_razezari(), nullptr);
    EXPECT_NE(tree().get_root()->get_node_or_null("World/Navigation/nav_ISL_Start"), nullptr);
    EXPECT_EQ(ui->adds, 1);
    step_frames(5);
    EXPECT_TRUE(game::Save::get().SAVEDATA.get("rooms").to_dictionary().has("ISL_Start"))
        << "her entry records the room";
}

TEST_F(WorldTest, ACheckpointWinsOverTheSavePositionAndSetsTheOutdoorFlag) {
    game::Save& save = game::Save::get();
    // Both positions lie in FRM_Side, so only the exact position tells which one won. The
    // checkpoint is stored as text and has to be read back as a vector.
    save.SAVEDATA.set("saveposition", Vector2(3000, 3100));
    save.TEMPDATA.set("start_position", "(3200, 3150)");
    save.TEMPDATA.set("save_is_outside", false);
    begin();
    EXPECT_EQ(player()->get_global_position(), Vector2(3200, 3150));
    EXPECT_FALSE(world()->is_outside());
    EXPECT_TRUE(world()->get_room_in_tree(std::string("FRM_Side"))->is_visible());
}

TEST_F(WorldTest, AStartPositionInNoRoomFallsBackToTheIsland) {
    game::Save::get().SAVEDATA.set("saveposition", Vector2(-5000, -5000));
    // The capture begins before the world starts, because the message is written during the start.
    engine::log::Capture log;
    begin();
    EXPECT_EQ(player()->get_global_position(), Vector2(2544 + 210, 3072 + 150));
    EXPECT_TRUE(world()->get_room_in_tree(std::string("ISL_Start"))->is_visible());
    EXPECT_TRUE(log.contains("lies in no room")) << log.text();
}

TEST_F(WorldTest, TheGuardsDecideWhetherATransitionRuns) {
    begin();
    const Vector2 here = room_point("ISL_Start", {100, 100});
    EXPECT_FALSE(world()->transition_to_room(here, Effects::REGULAR)) << "the camera already holds these limits";
    // A second of frames gives a transition that wrongly started the time to cover the screen and
    // be counted.
    step_frames(60);
    EXPECT_EQ(coverings, 0);

    EXPECT_TRUE(world()->transition_to_room(here, Effects::TELEPORT)) << "a teleport runs into the current room";
    // Asked for in the same frame as the teleport, which still holds the lock. The single covering
    // counted below shows that the request was not kept for later either.
    EXPECT_FALSE(world()->transition_to_room(room_point("FRM_Side", {100, 100}), Effects::REGULAR))
        << "a request while another runs is dropped";
    ASSERT_TRUE(settle());
    EXPECT_EQ(coverings, 1);
    EXPECT_EQ(camera_limits(), limits_of("ISL_Start"));

    // A set piece moved the limits: the same room's transition runs in full.
    world()->Cam()->set_limits(engine::Array{0.0, 0.0, 100.0, 100.0});
    // The camera's limits no longer match the room's, so the guard that refused the same REGULAR
    // request earlier lets it run.
    EXPECT_TRUE(world()->transition_to_room(here, Effects::REGULAR));
    ASSERT_TRUE(settle());
    EXPECT_EQ(coverings, 2);
    EXPECT_EQ(camera_limits(), limits_of("ISL_Start"));
}

TEST_F(WorldTest, AnAlreadyLoadedNeighbourNeedsNoLoadAndBringsItsOwnNeighbours) {
    begin();
    // FRM_Silo borders FRM_Side but not the island, so it must come in only with the move to
    // FRM_Side.
    EXPECT_FALSE(loaded("FRM_Silo"));
    // The pointer is kept to prove that the room shown later is this loaded instance and not a
    // second copy.
    ROOM* side = world()->get_room_in_tree(std::string("FRM_Side"));
    ASSERT_TRUE(world()->transition_to_room(room_point("FRM_Side", {100, 100})));
    ASSERT_TRUE(settle());
    EXPECT_EQ(world()->get_room_in_tree(std::string("FRM_Side")), side) << "the same instance";
    EXPECT_TRUE(side->is_visible());
    EXPECT_FALSE(world()->get_room_in_tree(std::string("ISL_Start"))->is_visible());
    for (const char* n : {"FRM_Silo", "FRM_DFS_inside"}) EXPECT_TRUE(loaded(n)) << n;
}

TEST_F(WorldTest, APointInNoRoomUncoversAndUnlocksAndALaterAnnouncementChangesNothing) {
    begin();
    engine::log::Capture log;
    const engine::Array before = camera_limits();
    // The request is accepted although the point hits no room; the failure shows up later, while
    // the transition is running.
    ASSERT_TRUE(world()->transition_to_room(Vector2(0, 0), Effects::REGULAR));
    ASSERT_TRUE(settle(600)) << "the transition ends although no room came";
    EXPECT_FALSE(tree().is_paused());
    EXPECT_FALSE(engine::Gui::of(&tree()) && engine::Gui::of(&tree())->is_input_disabled());
    EXPECT_TRUE(log.contains("no room of the layout")) << log.text();
    // A room announced afterwards (a preload by some object) is no late arrival for it.
    ASSERT_EQ(world()->load_room(std::string("FRM_Silo")), World::Load::COMING);
    step_frames(30);
    EXPECT_EQ(camera_limits(), before);
    EXPECT_FALSE(world()->get_room_in_tree(std::string("FRM_Silo"))->is_visible());
    EXPECT_FALSE(world()->is_transition_locked());
}

TEST_F(WorldTest, ABrokenOrMissingRoomSceneIsNamedAndTheGameGoesOn) {
    // A layout room without a scene, and a room whose scene is damaged.
    std::string text;
    ASSERT_EQ(engine::ResourceLoader::read_file("global/UI/Map/Map.json", text), engine::Error::OK);
    // Ends in a comma because it goes in front of an existing object in the list. The position is
    // a free map cell, column 26 and row 16, so the room does not overlap another.
    const std::string sprite =
        R"({"type": "Sprite", "name": "NoSuchRoom", "props": {"texture": "global/UI/Map/assets/room.png", "centered": false, "position": [338, 208]}},)";
    const size_t sprite_type = text.find(R"("Sprite")");
    ASSERT_NE(sprite_type, std::string::npos);
    // Searches back from the first Sprite type to the brace that opens its object, which is where
    // the new one can be inserted.
    const size_t at = text.rfind('{', sprite_type);
    text.insert(at, sprite);
    write_data("global/UI/Map/Map.json", text);
    // The text stops in the middle of an object, so the file exists but cannot be parsed.
    write_data("scenes/DevRoom.json", "{\"root\": {\"type\": ");
    begin();
    for (const char* room : {"NoSuchRoom", "DevRoom"}) {
        engine::log::Capture log;
        const engine::Array before = camera_limits();
        ASSERT_TRUE(world()->transition_to_room(map()->get_room_position(room) + Vector2(10, 10), Effects::TELEPORT));
        ASSERT_TRUE(settle(600)) << room;
        EXPECT_TRUE(log.contains(std::string("scenes/") + room)) << log.text();
        EXPECT_FALSE(tree().is_paused()) << room;
        EXPECT_EQ(camera_limits(), before) << room;
        EXPECT_FALSE(loaded(room));
    }
}

TEST_F(WorldTest, TwoRequestsInOneFrameMakeOneRoom) {
    begin();
    int announced = 0;
    world()->connect_fn("room_added", world(), [&](const engine::Variant*, int) { ++announced; });
    EXPECT_EQ(world()->load_room(std::string("CR_Boss")), World::Load::COMING);
    // The same room asked for by a point inside it instead of by name; both forms must meet in a
    // single pending load.
    EXPECT_EQ(world()->load_room(room_point("CR_Boss", {5, 5})), World::Load::COMING);
    step_frames(1);
    EXPECT_EQ(announced, 1);
    // The island, its three neighbours and CR_Boss make five; a second CR_Boss would make six.
    EXPECT_EQ(tree().get_nodes_in_group("rooms").size(), 5u);
    EXPECT_EQ(world()->load_room(std::string("CR_Boss")), World::Load::PRESENT);
    // No frame has passed since the call, so the signal for a present room comes from within
    // load_room.
    EXPECT_EQ(announced, 2) << "a present room is announced at once";
}

TEST_F(WorldTest, APreloadedOrQueuedRoomComesAsFromItsFile) {
    begin();
    game::Loader& loader = game::Loader::get();
    loader.queue_resource("scenes/FRM_Silo");
    // Loading goes on in a worker, so real time has to pass, not frames: 500 waits of 5 ms allow
    // about 2.5 s.
    for (int i = 0; i < 500 && !loader.is_ready("scenes/FRM_Silo"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(loader.is_ready("scenes/FRM_Silo"));
    EXPECT_EQ(world()->load_room(std::string("FRM_Silo")), World::Load::COMING);
    // A load still queued (or just finished: the worker runs on) gives the room all the same.
    loader.queue_resource("scenes/CR_Boss");
    EXPECT_EQ(world()->load_room(std::string("CR_Boss")), World::Load::COMING);
    step_frames(1);
    EXPECT_TRUE(loaded("FRM_Silo"));
    EXPECT_TRUE(loaded("CR_Boss"));
}

TEST_F(WorldTest, TwentyRecentRoomsStayAndTheOldestGoesOnceFarAway) {
    begin();
    const auto& rooms = map()->get_rooms()->get_children();
    std::vector<std::string> names;
    for (const auto& c : rooms) names.push_back(c->get_name());
    // ISL_Start is the first entry; 20 more distinct rooms push it out.
    for (int i = 1; i <= 20; ++i) teleport(names[size_t(i)].c_str(), {20, 20});
    // Oldest first, newest last. The start and the 20 teleports make 21 visits, so the first one
    // falls out of the list.
    std::vector<ROOM*> recent = world()->get_last_visited_rooms();
    ASSERT_EQ(recent.size(), 20u);
    EXPECT_EQ(recent.back()->get_name(), names[20]);
    // An entry can be null, so it is checked before its name is read.
    for (ROOM* r : recent) EXPECT_NE(r ? r->get_name() : "", "ISL_Start");
    step_frames(3);
    // In the order of room_table(), names[20] is MNT_Spirit, which begins at x 6360, while the
    // island ends at 2968. FRM_Side ends at 3816 and is also more than 2000 px away, so only its
    // place in the list keeps it.
    EXPECT_FALSE(loaded("ISL_Start")) << "out of the list and more than 2000 px from " << names[20];
    EXPECT_TRUE(loaded(names[1].c_str())) << "still among the recent rooms";
}

TEST_F(WorldTest, WithTheWalkthroughRunningNoRoomIsFreed) {
    // Set before begin() so that it holds from the world's start; the fixture's destructor resets
    // the project settings.
    engine::ProjectSettings::set_setting("autotest_active", true);
    begin();
    teleport("CR_Boss", {20, 20});
    step_frames(3);
    EXPECT_TRUE(loaded("ISL_Start"));
}

TEST_F(WorldTest, FreeingARoomTakesItsObjectsWhereverTheyWereCarried) {
    std::string text;
    ASSERT_EQ(engine::ResourceLoader::read_file("scenes/DevRoom.json", text), engine::Error::OK);
    const size_t at = text.find("\"name\": \"Foreground\"");
    ASSERT_NE(at, std::string::npos);
    // The first closing brace after the name is taken as the end of the Foreground object, so
    // nothing nested may stand between them.
    const size_t close = text.find('}', at);
    text.insert(close, R"(, "children": [{"type": "GRABBABLE", "name": "Stone", "props": {"position": [100, 100]}}])");
    write_data("scenes/DevRoom.json", text);
    begin();
    teleport("DevRoom", {200, 100});
    engine::Node2D* world_fg = world()->Foreground();
    // The stone was written into the room's own Foreground but is found in the world's. Its owner
    // remains the room, and that link decides later what is freed along with it.
    auto* stone = world_fg->get_node_as<game::GRABBABLE>("Stone");
    ASSERT_NE(stone, nullptr) << "handed over under its own name";
    EXPECT_EQ(stone->get_global_position(), room_point("DevRoom", {100, 100}));
    ROOM* dev = world()->get_room_in_tree(std::string("DevRoom"));
    EXPECT_EQ(stone->get_owner(), dev) << "the owner survives the hand-over";

    // Carried out into another room, and a spawn of the island lying in the dev room.
    teleport("ISL_Start", {200, 150});
    stone->set_global_position(room_point("ISL_Start", {50, 50}));
    auto spawn = std::make_unique<engine::Node2D>();
    spawn->set_name("Spawned");
    // This node has no owner room, so only its position inside DevRoom can make it go when that
    // room is freed.
    world_fg->add_child(std::move(spawn))->set_global_position(room_point("DevRoom", {10, 10}));
    // The handle can be asked whether the stone still exists; the raw pointer must not be used
    // once the room has gone.
    engine::Handle<game::GRABBABLE> stone_h(stone);
    dev->queue_free();
    step_frames(3);
    EXPECT_FALSE(loaded("DevRoom"));
    EXPECT_FALSE(stone_h.is_valid()) << "its object went with it although it lay elsewhere";
    EXPECT_EQ(world_fg->get_node_or_null("Spawned"), nullptr) << "a run-time spawn inside it went too";
    EXPECT_NE(player(), nullptr);
    EXPECT_NE(game::WorldManager::get().get_razezari(), nullptr);

    // Loading the room again must give one stone, neither a leftover from the first visit nor a
    // doubled hand-over.
    teleport("DevRoom", {200, 100});
    int stones = 0;
    for (const auto& c : world_fg->get_children())
        if (dynamic_cast<game::GRABBABLE*>(c.get())) ++stones;
    EXPECT_EQ(stones, 1) << "a reload makes it once";
}

TEST_F(WorldTest, HandedOverNamesStayAndAClashTakesTheNextFreeNumber) {
    for (const char* room : {"DevRoom", "Playground"}) {
        std::string text;
        ASSERT_EQ(engine::ResourceLoader::read_file(std::string("scenes/") + room + ".json", text), engine::Error::OK);
        const size_t at = text.find("\"name\": \"Foreground\"");
        ASSERT_NE(at, std::string::npos);
        text.insert(text.find('}', at),
                    R"(, "children": [{"type": "GRABBABLE", "name": "Stone", "props": {"position": [50, 50]}}])");
        write_data(std::string("scenes/") + room + ".json", text);
    }
    begin();
    teleport("DevRoom", {200, 100});
    teleport("Playground", {200, 100});
    engine::Node2D* fg = world()->Foreground();
    // The room entered first keeps the plain name. The owner checks show which room each stone
    // came from, since the names alone do not.
    auto* first = fg->get_node_as<game::GRABBABLE>("Stone");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_owner(), world()->get_room_in_tree(std::string("DevRoom")));
    auto* second = fg->get_node_as<game::GRABBABLE>("Stone2");
    ASSERT_NE(second, nullptr) << "the smallest free suffix";
    EXPECT_EQ(second->get_owner(), world()->get_room_in_tree(std::string("Playground")));
}

TEST_F(WorldTest, ARoomMarkedNotToBeFreedStaysWithItsObjects) {
    begin();
    ROOM* side = world()->get_room_in_tree(std::string("FRM_Side"));
    // Must be set before queue_free(), which is then expected to leave the room and its navigation
    // in place.
    side->disable_free = true;
    side->queue_free();
    step_frames(3);
    EXPECT_TRUE(loaded("FRM_Side"));
    EXPECT_NE(tree().get_root()->get_node_or_null("World/Navigation/nav_FRM_Side"), nullptr);
}

TEST_F(WorldTest, AllRoomsCountOnlyInTheBand) {
    begin();
    game::Save& save = game::Save::get();
    // The entries set below are not written back, so the test relies on this Dictionary sharing
    // its contents with the saved one.
    engine::Dictionary rooms = save.SAVEDATA.get("rooms").to_dictionary();
    // Every band room but two, and a developer room, recorded already.
    int added = 0;
    for (const auto& c : map()->get_rooms()->get_children()) {
        const std::string n = c->get_name();
        if (n == "FRM_Side" || n == "FRM_Entrance") continue;
        if (map()->is_counted_room(n) || n == "DevRoom") rooms.set(n, engine::Dictionary());
        ++added;
    }
    auto has_award = [&] {
        return save.SAVEDATA.get("achievements", engine::Dictionary()).to_dictionary().has("ACH_ALL_ROOMS");
    };
    teleport("FRM_Side", {100, 100});
    step_frames(5);
    // The record now holds 41 names, but DevRoom does not count, so a plain count of entries would
    // give the award one room too early.
    EXPECT_FALSE(has_award()) << "40 band rooms and DevRoom are not all rooms";
    teleport("FRM_Entrance", {100, 100});
    step_frames(5);
    EXPECT_TRUE(has_award()) << "the 41st band room";
}

TEST_F(WorldTest, SetUpFaultsAreNamed) {
    std::string text;
    ASSERT_EQ(engine::ResourceLoader::read_file("scenes/DevRoom.json", text), engine::Error::OK);
    const size_t nav = text.find("\"name\": \"Navigation\"");
    ASSERT_NE(nav, std::string::npos);
    // The replaced text is exactly 20 characters long, quotes included. Renaming the node keeps
    // the scene valid while the room no longer finds its navigation.
    text.replace(nav, 20, "\"name\": \"Elsewhere\"");
    write_data("scenes/DevRoom.json", text);
    // With only ISL_Start in the list, DevRoom has no parameters and must fall back to defaults.
    game::Config::get().PARAMETERS.set("ROOMS", engine::Dictionary{{"ISL_Start", engine::Dictionary()}});
    engine::log::Capture log;
    begin();
    teleport("DevRoom", {200, 100});
    EXPECT_TRUE(log.contains("DevRoom missing in parameter list")) << log.text();
    EXPECT_TRUE(log.contains("DevRoom is missing its navigation")) << log.text();
    EXPECT_TRUE(world()->get_room_in_tree(std::string("DevRoom"))->is_visible()) << "the room works without it";
    ROOM* dev = world()->get_room_in_tree(std::string("DevRoom"));
    // The defaults differ from DevRoom's designed music "DevRoom" and weather "none", which shows
    // that they were really used.
    EXPECT_EQ(dev->music, "IslandTutorial");
    EXPECT_EQ(dev->weather, "regular");
    EXPECT_EQ(dev->ground, "dirt");
    EXPECT_FALSE(dev->darkness);
}

// Shares the world helpers of WorldTest. place_exits() needs a started world, so it must follow
// begin().
class ArrivalTest : public WorldTest {
protected:
    // Two exits: the near one in FRM_Back (outdoors), a far one in the core.
    void place_exits() {
        near_ = add_exit(room_point("FRM_Back", {100, 60}), true);
        far_ = add_exit(room_point("CR_EntranceLeft", {100, 60}), false);
    }
    TestExit* add_exit(Vector2 at, bool outside) {
        auto e = std::make_unique<TestExit>();
        e->is_outside = outside;
        e->set_position(at);
        // The tree owns the exit from here on; the returned pointer is only for looking at it.
        return world()->Foreground()->add_child(std::move(e));
    }
    TestExit* near_ = nullptr;
    TestExit* far_ = nullptr;
};

TEST_F(ArrivalTest, AnElevatorPlacesACurledPlayerBelowTheNearestExitAndTakesItsFlag) {
    begin();
    place_exits();
    // Set against the near exit's flag, so that a true value afterwards can only have come from
    // the arrival.
    world()->_player_is_outside = false;
    player()->state = game::PLAYER::CURL;
    ASSERT_TRUE(world()->transition_to_room(room_point("FRM_Back", {90, 70}), Effects::ELEVATOR_UP));
    ASSERT_TRUE(settle());
    // The exit is at {3916, 2364}, so she lands at {3916, 2370}. The requested point {90, 70} lies
    // about 14 px from it, while the other exit is thousands of pixels below.
    EXPECT_EQ(player()->get_global_position(), near_->get_global_position() + Vector2(0, 6));
    EXPECT_TRUE(world()->is_outside());
    EXPECT_EQ(near_->fly_ins, 0) << "an elevator does not fly in";
}

TEST_F(ArrivalTest, AnElevatorLeavesAPlayerWhoIsNotCurledWhereSheIs) {
    begin();
    place_exits();
    const Vector2 before = player()->get_global_position();
    ASSERT_TRUE(world()->transition_to_room(room_point("CR_EntranceLeft", {90, 70}), Effects::ELEVATOR_DOWN));
    ASSERT_TRUE(settle());
    // The curled state decides only whether she is moved; the outdoor flag is taken from the exit
    // either way.
    EXPECT_EQ(player()->get_global_position(), before);
    EXPECT_FALSE(world()->is_outside()) << "the core exit's flag";
}

TEST_F(ArrivalTest, ADandelionPlacesThePlayerWhateverHerStateAndFliesIn) {
    begin();
    place_exits();
    world()->_player_is_outside = false;
    // Her state is deliberately not set to CURL here, unlike in the elevator test, as a dandelion
    // must place her regardless.
    ASSERT_TRUE(world()->transition_to_room(room_point("FRM_Back", {90, 70}), Effects::DANDELION_UP));
    ASSERT_TRUE(settle());
    EXPECT_EQ(player()->get_global_position(), near_->get_global_position() + Vector2(0, 6));
    EXPECT_TRUE(world()->is_outside());
    // One call on the near exit and none on the far one shows that the same exit gives the
    // position, the flag and the fly-in.
    EXPECT_EQ(near_->fly_ins, 1);
    EXPECT_EQ(far_->fly_ins, 0);
}

}  // namespace
