/*
 * Drives the game's trigger areas inside a running world: plain area triggers, chapter cards,
 * teleporters and music triggers. The usual test calls begin(), puts a trigger scene at an offset
 * from the player with place(), moves her or steps frames, and then reads what the activation
 * signal left in the shared fired list. ChapterTest adds real key input and a count of completed
 * saves, while TeleportTest notes whether the soft pause is on at the moment of activation.
 * begin() has to come first, because place() needs both the player and the world's foreground.
 */
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "game/actors/objects/AreaTrigger.hpp"
#include "game/actors/objects/ChapterTrigger.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/MusicTrigger.hpp"
#include "game/actors/objects/TeleportTrigger.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"
#include "tests/game/world/world_fixture.hpp"
#include "tests/support/input_driver.hpp"

using engine::Vector2;
using game::AreaTrigger;
using game::Effects;
using game::TRIGGER;

namespace {

class TriggerTest : public WorldFixture {
protected:
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void begin() {
        ASSERT_NE(start_world(), nullptr);
        ASSERT_TRUE(settle());
        step_frames(5);
    }
    // A trigger scene placed in the world foreground `offset` from her.
    template <class T>
    T* place(const char* scene, Vector2 offset, const std::function<void(T*)>& before = {}) {
        // t is taken from node before the move below. Afterwards the foreground owns the trigger
        // and t is only a borrowed pointer.
        auto node = engine::PackedScene::load(scene)->instance();
        auto* t = dynamic_cast<T*>(node.get());
        EXPECT_NE(t, nullptr) << scene;
        // The hook runs before the node joins the tree, so exported fields such as players or
        // room_name already hold the test's values when the trigger sets itself up.
        if (before) before(t);
        game::WorldManager::get().get_foreground()->add_child(std::move(node));
        // The offset counts from where she stands at this call, so moving her first moves the spot
        // too. An offset of {0, 0} puts the trigger right on her, and it fires without her taking
        // a step.
        t->set_global_position(player()->get_global_position() + offset);
        // The second signal argument is the triggering object. The listener is added after
        // add_child, so an activation during tree entry would not be recorded.
        t->connect_fn(TRIGGER::TRIGGER_ACTIVATED, t,
                      [this](const engine::Variant* args, int) { fired.push_back(args[1].to_object()); });
        return t;
    }
    // Shared by all triggers a test places, in order of activation. Clear it, or count separately,
    // before checking a second trigger.
    std::vector<engine::Object*> fired;
};

// Each exported flag adds one mask bit: players 5, npcs 7, grabbables 10. With all three set the
// mask is 32 + 128 + 1024 = 1184, or 1185 with the scene's own bit 0. Disabling must leave just 1,
// and enabling must bring back 1185 rather than a default mask.
TEST_F(TriggerTest, AreaTriggerExportsChooseTheMaskAndEnableRestoresExactlyThem) {
    begin();
    struct Case {
        bool players, npcs, grabbables;
        uint32_t mask;
    } cases[] = {
        {true, false, false, 1u << 5},
        {false, true, false, 1u << 7},
        {false, false, true, 1u << 10},
        {true, true, true, (1u << 5) | (1u << 7) | (1u << 10)},
    };
    for (const Case& c : cases) {
        // Earlier triggers stay in the world at the same spot. That does no harm here, since only
        // the mask of the newest one is read.
        auto* t = place<AreaTrigger>("actors/objects/AreaTrigger", {500, 500}, [&](AreaTrigger* a) {
            a->players = c.players;
            a->npcs = c.npcs;
            a->grabbables = c.grabbables;
            a->set_collision_mask_bit(0, true);  // a scene's own bit stays
        });
        EXPECT_EQ(t->get_collision_mask(), c.mask | 1u);
        t->enable(false);
        EXPECT_EQ(t->get_collision_mask(), 1u);
        t->enable(true);
        EXPECT_EQ(t->get_collision_mask(), c.mask | 1u);
    }
}

TEST_F(TriggerTest, AnAreaTriggerFiresForHerAndACarriedObjectAndAOneShotOnlyOnce) {
    begin();
    // Not a one-shot, so it can fire again whenever she comes back to this spot. That is why the
    // second half of the test does not rely on fired.
    auto* t = place<AreaTrigger>("actors/objects/AreaTrigger", {0, 0});
    step_frames(3);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], player());
    EXPECT_EQ(t->triggerer.get(), player());

    fired.clear();
    auto* once =
        place<AreaTrigger>("actors/objects/AreaTrigger", {150, 0}, [](AreaTrigger* a) { a->_one_shot = true; });
    // A counter of its own, because fired also collects the activations of the first trigger,
    // which she re-enters each time she is put back home.
    int once_fired = 0;
    once->connect_fn(TRIGGER::TRIGGER_ACTIVATED, once, [&](const engine::Variant*, int) { ++once_fired; });
    const Vector2 home = player()->get_global_position();
    // The sequence is in, out, disable and enable, in again. She has to be outside before the
    // second visit, or there would be no new entry to test, and the three frames after each move
    // give the physics time to notice it.
    player()->set_global_position(home + Vector2(150, 0));
    step_frames(3);
    player()->set_global_position(home);
    step_frames(3);
    once->enable(false);
    once->enable(true);
    player()->set_global_position(home + Vector2(150, 0));
    step_frames(3);
    EXPECT_EQ(once_fired, 1) << "a one-shot is not re-armed by enable";
    player()->set_global_position(home);
    step_frames(3);
}

TEST_F(TriggerTest, AGrabbableTriggerFiresForACarriedObjectWithItAsTriggerer) {
    begin();
    const Vector2 home = player()->get_global_position();
    place<AreaTrigger>("actors/objects/AreaTrigger", {0, 60}, [](AreaTrigger* a) {
        // With players off, a single entry in fired can only come from the stone and not from her
        // standing 60 px above.
        a->players = false;
        a->grabbables = true;
    });
    auto stone = engine::PackedScene::load("actors/objects/StonesSoul")->instance();
    // Taken before the move, as the foreground owns the stone from the next line on. The pointer
    // is later compared with the recorded triggerer.
    auto* s = static_cast<game::GRABBABLE*>(stone.get());
    game::WorldManager::get().get_foreground()->add_child(std::move(stone));
    s->set_global_position(home + Vector2(0, 60));
    step_frames(3);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], s);
}

// Triggers over a climb area's or a door's blocking body, whatever they mask, are named with
// both nodes by the room's set-up, before any body could enter them; one apart is not.
TEST_F(TriggerTest, ARoomNamesEveryTriggerOverAClimbOrDoorCollisionAtItsSetUp) {
    if (!engine::os::is_debug_build()) GTEST_SKIP() << "a check of debug builds";
    std::string text;
    ASSERT_EQ(engine::ResourceLoader::read_file("scenes/DevRoom.json", text), engine::Error::OK);
    // Finds the room's Foreground node by its name text. The insertion goes before the next
    // closing brace, which puts the children into that node only as long as its entry has no
    // nested object after the name.
    const size_t at = text.find("\"name\": \"Foreground\"");
    ASSERT_NE(at, std::string::npos);
    // Extents are half sizes. The ladder's area covers y 70 to 130, so AtLadderFoot at y 150 is
    // centred 20 px below it. The door body covers y 96 to 104, and InDoorway is centred 6 px
    // below that. Apart lies between them at x 200, 92 px from the ladder's edge at 108 and 84 px
    // from the door's edge at 284.
    text.insert(text.find('}', at), R"(, "children": [
      {"type": "ClimbArea", "name": "Ladder", "props": {"position": [100, 100], "collision_mask": 32}, "children": [
        {"type": "CollisionShape2D", "name": "Shape", "props": {"shape": {"$type": "RectangleShape2D", "extents": [8, 30]}}}]},
      {"instance": "actors/objects/AreaTrigger", "name": "AtLadderFoot", "props": {"position": [100, 150]}},
      {"type": "Node2D", "name": "Door", "props": {"position": [300, 100]}, "children": [
        {"type": "StaticBody2D", "name": "DoorCollision", "props": {"collision_layer": 32, "collision_mask": 0}, "children": [
          {"type": "CollisionShape2D", "name": "Shape", "props": {"shape": {"$type": "RectangleShape2D", "extents": [16, 4]}}}]}]},
      {"instance": "actors/objects/AreaTrigger", "name": "InDoorway", "props": {"position": [300, 110], "players": false, "npcs": true}},
      {"instance": "actors/objects/AreaTrigger", "name": "Apart", "props": {"position": [200, 100]}}])");
    // Has to be written before load_room below, which reads the room from this file.
    write_data("scenes/DevRoom.json", text);
    begin();
    // Starts after begin(), so messages from starting the world are not part of the text searched
    // below.
    engine::log::Capture log;
    std::string at_set_up;
    // Copies the log at the moment the room is added, which shows the overlaps were reported by
    // then and not in a later physics frame. The added space makes the copy non-empty even when
    // nothing was logged, so emptiness means only that no room came, and later rooms do not
    // overwrite the first copy.
    world()->connect_fn("room_added", world(), [&](const engine::Variant*, int) {
        if (at_set_up.empty()) at_set_up = log.text() + " ";
    });
    // COMING means the load has only been started; the room itself arrives during the frame
    // stepped next.
    ASSERT_EQ(world()->load_room(std::string("DevRoom")), game::World::Load::COMING);
    step_frames(1);
    ASSERT_FALSE(at_set_up.empty()) << "the room came";
    // 20 px below the ladder's area its blocking body still reaches the trigger.
    EXPECT_NE(at_set_up.find("Foreground/AtLadderFoot overlaps Foreground/Ladder/ClimbCollision"), std::string::npos)
        << at_set_up;
    // InDoorway masks npcs, bit 7, while the door body is on layer 32, bit 5. The two could never
    // meet by mask, yet the pair must still be named.
    EXPECT_NE(at_set_up.find("Foreground/InDoorway overlaps Foreground/Door/DoorCollision"), std::string::npos)
        << at_set_up;
    EXPECT_EQ(at_set_up.find("Apart"), std::string::npos) << at_set_up;
    // A few frames more, so that a late report about the trigger standing apart would also be
    // caught.
    step_frames(5);
    EXPECT_EQ(log.text().find("Apart"), std::string::npos) << log.text();
}

// A chapter card as she meets it: her real scene, walked by the keys of the input map.
class ChapterTest : public TriggerTest {
protected:
    // Runs before begin() starts the world, so her real scene and the key input are in place by
    // then. The driver member is already built when this body runs.
    ChapterTest() {
        use_her();
        driver.deliver();
    }
    // Hides the base begin() and extends it. Keys pressed while her input is locked would be lost,
    // so it waits up to 600 frames until she is unlocked and idle.
    void begin() {
        TriggerTest::begin();
        vessa = dynamic_cast<game::Vessa*>(player());
        ASSERT_NE(vessa, nullptr);
        ASSERT_TRUE(step_until([&] { return !vessa->inputlock && vessa->state == game::PLAYER::IDLE; }, 600));
    }
    int saves = 0;
    // Waits for pending writes before reading the counter, so a save still being written is not
    // missed.
    int landed_saves() {
        game::Save::get().wait_for_writes();
        return saves;
    }
    // Call this before the action under test; saves completed earlier are not counted.
    void count_saves() {
        game::Save::get().connect_fn(game::names::SAVE_COMPLETED, &game::Save::get(),
                                     [this](const engine::Variant*, int) { ++saves; });
    }
    // A section missing from the save reads as an empty dictionary, so has() on it is simply
    // false.
    engine::Dictionary section(const char* s) {
        return game::Save::get().SAVEDATA.get(s, engine::Dictionary()).to_dictionary();
    }
    // Holds the key of `action` until `done`, then lets go.
    bool walk(const char* action, const std::function<bool()>& done, int limit = 240) {
        // The key is released on a timeout too, and one more frame lets the game see the release,
        // so a failed walk does not leave her moving.
        driver.action_key(action, true);
        const bool ok = step_until(done, limit);
        driver.action_key(action, false);
        step_frames(1);
        return ok;
    }
    InputDriver driver{*eng};
    game::Vessa* vessa = nullptr;
};

// Walks her in without the ability, out again, and in with it. The first entry must leave no
// trace, and the second must show the card, record the chapter and save exactly once.
TEST_F(ChapterTest, AChapterWaitsForItsAbilityThenShowsOneCardOnceAndStaysGone) {
    begin();
    count_saves();
    // A handle and not a raw pointer, because the trigger frees itself after its card. The handle
    // then reads as null, which the test waits for.
    engine::Handle<game::ChapterTrigger> t = place<game::ChapterTrigger>(
        "actors/objects/ChapterTrigger", {60, 0}, [](game::ChapterTrigger* c) { c->chapter = "MNT"; });
    step_frames(2);
    ASSERT_FALSE(t->overlaps_body(vessa));
    ASSERT_TRUE(walk("ui_right", [&] { return t->overlaps_body(vessa); })) << "she walks into it";
    // Half a second at 60 frames a second, in which a wrongly shown card would have started its
    // soft pause.
    step_frames(30);
    EXPECT_FALSE(Effects::get().softpause_active);
    EXPECT_FALSE(section("quests").has("chapter_MNT"));
    EXPECT_EQ(landed_saves(), 0);
    ASSERT_NE(t.get(), nullptr) << "stays for a later entry";
    // Without leaving first, the second walk would not count as a new entry.
    ASSERT_TRUE(walk("ui_left", [&] { return !t->overlaps_body(vessa); })) << "and out again";

    // The ability goes into the save data directly, and the changed section is put back under its
    // key before she walks in again.
    engine::Dictionary abilities = section("abilities");
    abilities.set("BONEROOT", true);
    game::Save::get().SAVEDATA.set("abilities", abilities);
    // A second body entering in the same frame as her makes no second card.
    auto other = std::make_unique<engine::StaticBody2D>();
    engine::Node* second = game::WorldManager::get().get_foreground()->add_child(std::move(other));
    // The predicate calls the handler itself in the first frame that shows the soft pause, so the
    // second body arrives while the card is up. The single save checked below shows it was
    // ignored.
    ASSERT_TRUE(walk("ui_right", [&] {
        if (!Effects::get().softpause_active) return false;
        t->_on_Trigger_body_entered(second);
        return true;
    })) << "her entry shows the card";
    auto* label = dynamic_cast<engine::CanvasItem*>(t->get_node_or_null(game::ChapterTrigger::LABEL));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->is_visible());
    ASSERT_TRUE(step_until([&] { return t.get() == nullptr; }, 400));
    EXPECT_FALSE(Effects::get().softpause_active);
    EXPECT_EQ(section("quests").get("chapter_MNT"), engine::Variant(true));
    EXPECT_EQ(landed_saves(), 1);

    // Placed again (the room reloaded): gone at once.
    engine::Handle<game::ChapterTrigger> again = place<game::ChapterTrigger>(
        "actors/objects/ChapterTrigger", {0, 0}, [](game::ChapterTrigger* c) { c->chapter = "MNT"; });
    // She stands inside this one and has the ability, yet the chapter is already recorded, so the
    // trigger must go without a card or another save.
    step_frames(2);
    EXPECT_EQ(again.get(), nullptr);
    EXPECT_EQ(landed_saves(), 1);
}

class TeleportTest : public TriggerTest {
protected:
    // By default the trigger lands on her, and the teleport starts by itself within the next
    // frames. Room and position are set before the node enters the tree.
    game::TeleportTrigger* teleporter(const char* room, Vector2 in_room, Vector2 offset = {0, 0}) {
        auto* t =
            place<game::TeleportTrigger>("actors/objects/TeleportTrigger", offset, [&](game::TeleportTrigger* tt) {
                tt->room_name = room;
                tt->position_in_room = in_room;
            });
        t->connect_fn(game::TeleportTrigger::TELEPORT_FINISHED, t, [this](const engine::Variant*, int) { ++finished; });
        // Reads the soft pause inside the signal, because by the time a test looks the pause may
        // be over.
        t->connect_fn(TRIGGER::TRIGGER_ACTIVATED, t, [this](const engine::Variant*, int) {
            softpause_at_activation = Effects::get().softpause_active;
        });
        return t;
    }
    int finished = 0;
    bool softpause_at_activation = false;
};

TEST_F(TeleportTest, ATeleportCarriesHerIntoAnotherRoomAndActivatesAfterItBegan) {
    begin();
    teleporter("FRM_Silo", {100, 80});
    // The position in the room is local, so the room's place on the map is added to get the world
    // position she must end at.
    const Vector2 target = map()->get_room_position("FRM_Silo") + Vector2(100, 80);
    ASSERT_TRUE(step_until([&] { return finished == 1; }, 1200));
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_TRUE(softpause_at_activation) << "listeners run while the teleport waits";
    EXPECT_EQ(player()->get_global_position(), target);
    EXPECT_FALSE(Effects::get().softpause_active);
    // The camera limits are compared only after the world has settled in the new room.
    ASSERT_TRUE(settle());
    EXPECT_EQ(world()->Cam()->get_limits(), world()->get_room_in_tree(std::string("FRM_Silo"))->limits);
}

TEST_F(TeleportTest, WithoutATransitionSheIsPlacedAtOnceAndTheSoftPauseStillEnds) {
    begin();
    // Her own room: the world starts no transition.
    teleporter("ISL_Start", {150, 100});
    // Three frames are enough to place her, but the soft pause must still be on. It ends only with
    // the finished signal, within another 60 frames.
    step_frames(3);
    EXPECT_EQ(player()->get_global_position(), map()->get_room_position("ISL_Start") + Vector2(150, 100));
    EXPECT_TRUE(Effects::get().softpause_active);
    ASSERT_TRUE(step_until([&] { return finished == 1; }, 60));
    EXPECT_FALSE(Effects::get().softpause_active);
}

TEST_F(TeleportTest, OtherBodiesOnlyActivateAndTheWalkthroughSilencesIt) {
    begin();
    // Placed 700 px below her so that she does not set it off herself; the test calls the entry
    // handler directly.
    auto* t = teleporter("FRM_Silo", {100, 80}, {0, 700});
    auto body = std::make_unique<engine::StaticBody2D>();
    engine::Node* b = game::WorldManager::get().get_foreground()->add_child(std::move(body));
    t->_on_Trigger_body_entered(b);
    // A plain body does activate the trigger, but the listener gets a null triggerer, and no
    // teleport or soft pause begins.
    EXPECT_EQ(fired, (std::vector<engine::Object*>{nullptr}));
    EXPECT_FALSE(Effects::get().softpause_active);

    engine::ProjectSettings::set_setting(game::world_names::AUTOTEST_ACTIVE, true);
    t->_on_Trigger_body_entered(player());
    step_frames(60);
    // Still the one entry from the other body: with the setting on, her entry does not even
    // activate the trigger.
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(Effects::get().softpause_active);
}

TEST_F(TriggerTest, AMusicTriggerPlaysEachTimeItComesOnScreen) {
    begin();
    auto node = engine::PackedScene::load("actors/objects/MusicTrigger")->instance();
    auto* m = static_cast<game::MusicTrigger*>(node.get());
    m->track_name = "FRSTBoss";
    game::WorldManager::get().get_foreground()->add_child(std::move(node));
    // Measured from the centre of the camera and not from her, since what counts is whether the
    // trigger is on screen.
    const Vector2 here = world()->Cam()->get_camera_screen_center();
    m->set_global_position(here + Vector2(4000, 0));
    step_frames(2);
    EXPECT_FALSE(m->is_visible());
    m->set_global_position(here);
    step_frames(2);
    EXPECT_EQ(game::Music::get().current_track_name, "FRSTBoss");
    // Another track is started in between, so the last check cannot pass on music left over from
    // the first appearance.
    game::Music::get().music_play("IslandTutorial");
    m->set_global_position(here + Vector2(4000, 0));
    step_frames(2);
    m->set_global_position(here);
    step_frames(2);
    EXPECT_EQ(game::Music::get().current_track_name, "FRSTBoss");
}

}  // namespace
