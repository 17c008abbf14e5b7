/*
 * Runs the bridge, the bridge machine, the construct, the throne, the one-way wall and the worm
 * inside a started world and checks their state, their save entries and their timing. Each test
 * calls begin() first, places its objects near the player, triggers them by direct calls, signals
 * or input, and then steps frames until the result shows or a limit runs out. Two small node
 * classes record what the objects ask of them. The save is shared by all objects of a test, so
 * what one placement stores decides how the next one starts.
 */
#include <cmath>

#include "engine/core/os.hpp"
#include "engine/input/input_event.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_polygon_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/line2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/objects/AntlerBridge.hpp"
#include "game/actors/objects/BridgeMachine.hpp"
#include "game/actors/objects/DFSConstruct.hpp"
#include "game/actors/objects/DungBallThrone.hpp"
#include "game/actors/objects/OneWayWall.hpp"
#include "game/actors/objects/OneWayWorm.hpp"
#include "game/actors/objects/WaterSocket.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"
#include "game/scenes/ROOM.hpp"
#include "tests/game/objects_mechanisms/mechanisms_fixture.hpp"

using engine::Vector2;

namespace {

// The walking dung beetle as the throne sees it: a target to walk to and a signal there.
class TestDungBeetle : public engine::Node2D {
    VCLASS(TestDungBeetle, engine::Node2D)
public:
    // Makes the signal, the target and idle() reachable by name, so an object can drive the beetle
    // without knowing this class.
    static void bind(engine::ClassBuilder<TestDungBeetle>& b) {
        b.signal("target_reached");
        b.property("target", &TestDungBeetle::get_target, &TestDungBeetle::set_target);
        b.method("idle", &TestDungBeetle::idle);
    }
    engine::Node* get_target() const { return target.get(); }
    void set_target(engine::Node* t) { target = t; }
    void idle() { ++idles; }
    // A handle instead of a raw pointer, so that a freed target can be told from a living one.
    engine::Handle<engine::Node> target;
    int idles = 0;
};
VREGISTER(TestDungBeetle)

// A target that counts the raises it is asked for.
class TestRaisable : public engine::Node {
    VCLASS(TestRaisable, engine::Node)
public:
    static void bind(engine::ClassBuilder<TestRaisable>& b) { b.method("raise", &TestRaisable::raise); }
    void raise() { ++raises; }
    int raises = 0;
};
VREGISTER(TestRaisable)

class Mechanisms : public MechanismsFixture {
protected:
    // The base constructor has already cleared the resource cache, so the beetle scene written
    // here is the one that gets loaded. Its root type is TestDungBeetle, which is why the throne's
    // walkers can later be cast to that class.
    Mechanisms() {
        TestDungBeetle::static_class_info();
        TestRaisable::static_class_info();
        write_data("actors/npcs/DungBeetle.json", R"({"root": {"type": "TestDungBeetle", "name": "DungBeetle"}})");
    }
    // Needs `vessa`, so it may only be called after begin().
    Vector2 spot() const { return vessa->get_global_position() + Vector2(0, -80); }
};

TEST_F(Mechanisms, TheAntlerBridgeRisesInElevenStepsAndKeepsItsHeight) {
    begin();
    auto* bridge = place<game::AntlerBridge>("actors/objects/AntlerBridge", spot());
    EXPECT_EQ(bridge->height, 440);
    EXPECT_EQ(bridge->platform_y(), 440);
    auto* chain1 = bridge->get_node_as<engine::Line2D>("Chain1");
    EXPECT_EQ(chain1->get_points()[0].y, -440) << "drawn upside down, so its end follows the platform";
    // Ten steps of 35 lead from 440 down to 90. The eleventh goes from 90 straight to 0 instead of
    // stopping at 55.
    const int expected[] = {405, 370, 335, 300, 265, 230, 195, 160, 125, 90, 0};
    for (int h : expected) {
        bridge->raise();
        // The height and its save entry change at once with the call, while the platform takes
        // frames to follow. That is why only the platform is waited for.
        EXPECT_EQ(bridge->height, h);
        EXPECT_EQ(savedata("objects").get("AntlerBridge"), engine::Variant(int64_t(h)));
        ASSERT_TRUE(step_until([&] { return bridge->platform_y() == h; }, 60 * 10)) << h;
    }
    step_frames(5);
    auto* timer = bridge->get_node_as<engine::Timer>("RaiseTimer");
    EXPECT_TRUE(timer->is_stopped());
    bridge->raise();
    EXPECT_EQ(bridge->height, 0);
    EXPECT_TRUE(timer->is_stopped()) << "a raise at the top starts nothing";
    EXPECT_EQ(bridge->get_node_as<engine::CollisionPolygon2D>("Walls/Coll0")->get_polygon()[0].y, -12);

    // Placed again it starts at its stored height.
    savedata("objects").set("AntlerBridge", int64_t(230));
    // The first bridge left 0 in the save, so 230 can only come from the entry just written. That
    // write goes through the dictionary savedata() returned, so the test relies on it sharing its
    // contents with the save.
    auto* again = place<game::AntlerBridge>("actors/objects/AntlerBridge", spot());
    EXPECT_EQ(again->platform_y(), 230);
}

TEST_F(Mechanisms, TheKeyJRaisesTheBridgeInDebugBuildsOnly) {
    begin();
    auto* bridge = place<game::AntlerBridge>("actors/objects/AntlerBridge", spot());
    tree().input_event(*engine::InputEventKey::make(engine::Key::J, true), true);
    // One raise takes the height from 440 to 405; in other builds the key changes nothing.
    EXPECT_EQ(bridge->height, engine::os::is_debug_build() ? 405 : 440);
}

TEST_F(Mechanisms, TheBridgeMachineIgnoresWaterWhileItRunsAndRaisesItsTarget) {
    begin();
    auto* machine = place<game::BridgeMachine>("actors/objects/BridgeMachine", spot());
    auto* socket = machine->get_node_as<game::WaterSocket>("WaterSocket");
    ASSERT_NE(socket, nullptr);
    // Added as a child of the machine, which then owns it; the machine's `target` only refers to
    // it.
    auto* target = machine->add_child(std::make_unique<TestRaisable>());
    machine->target = target;
    machine->_on_WaterSocket_socket_planted(socket, nullptr);
    EXPECT_TRUE(socket->is_active) << "the socket refuses water while the machine runs";
    // Planted again in the middle of the run. The single raise counted below shows that this
    // second call started nothing, neither at once nor queued for later.
    machine->_on_WaterSocket_socket_planted(socket, nullptr);
    ASSERT_TRUE(step_until([&] { return !socket->is_active; }, 200));
    EXPECT_EQ(target->raises, 1);
    // Without a target it still runs its animations.
    machine->target.reset();
    machine->_on_WaterSocket_socket_planted(socket, nullptr);
    EXPECT_TRUE(socket->is_active);
    ASSERT_TRUE(step_until([&] { return !socket->is_active; }, 200));
    // Still 1 from the first run, so the run without a target did not reach the old one.
    EXPECT_EQ(target->raises, 1);
}

TEST_F(Mechanisms, TheConstructOpensOnceBothComponentsAreInWhicheverFirst) {
    for (bool cog_first : {true, false}) {
        SCOPED_TRACE(cog_first ? "cog first" : "fire first");
        // Only the first pass starts the world; the second goes on in the same one.
        if (!world()) begin();
        // The first pass leaves its solved flag in this section, and a construct placed while the
        // flag is set removes itself. Without the reset the second pass would have nothing to
        // test.
        game::Save::get().SAVEDATA.set("quests", engine::Dictionary());
        auto* construct = place<game::DFSConstruct>("actors/objects/DFSConstruct", spot());
        auto plant = [&](bool cog) {
            engine::Node2D* thing = construct->add_child(std::make_unique<engine::Node2D>());
            if (cog) construct->_on_SocketCog_socket_planted(nullptr, thing);
            else construct->_on_SocketFire_socket_planted(nullptr, thing);
            EXPECT_FALSE(thing->is_visible()) << "the planted component vanishes into the machine";
        };
        plant(cog_first);
        // Two seconds at 60 frames each, long enough for a wrongly started opening to show itself.
        step_frames(120);
        EXPECT_FALSE(vessa->softpause) << "one component only waits";
        EXPECT_FALSE(construct->get_node_as<engine::CollisionPolygon2D>("Collision")->is_disabled());
        plant(!cog_first);
        EXPECT_TRUE(vessa->softpause);
        ASSERT_TRUE(step_until([&] { return savedata("quests").has("dfs_construct_activated"); }, 60 * 12));
        EXPECT_TRUE(construct->get_node_as<engine::CollisionPolygon2D>("Collision")->is_disabled());
        ASSERT_TRUE(step_until([&] { return !vessa->softpause; }, 200));
        // Makes room for the next pass, which places its construct on the same spot.
        construct->free();
    }
    // Solved: absent in later placements.
    auto* later = place<game::DFSConstruct>("actors/objects/DFSConstruct", spot());
    // The construct frees itself within the next frame, after which the raw pointer may no longer
    // be used. The handle can still be asked whether the node exists.
    engine::Handle<engine::Node> h(later);
    step_frames(1);
    EXPECT_FALSE(h.is_valid());
}

TEST_F(Mechanisms, TheThroneRollsOnlyAfterTheThirdBeetleReachesItsPlace) {
    begin();
    auto* throne = place<game::DungBallThrone>("actors/objects/DungBallThrone", spot());
    // Drops a carried beetle 36 px below the centre of the throne's detection area, with a circle
    // of radius 4 as its body. The throne has to notice it through physics, since nothing calls
    // the throne directly.
    auto beetle = [&]() {
        auto b = std::make_unique<game::GRABBABLE>();
        b->type = game::GRABBABLE::DUNGBEETLE;
        b->set_collision_layer(1u << 10);
        auto s = std::make_unique<engine::CollisionShape2D>();
        s->set_shape(std::make_shared<engine::CircleShape2D>(4));
        b->add_child(std::move(s));
        auto* raw = game::WorldManager::get().get_foreground()->add_child(std::move(b));
        raw->set_global_position(throne->get_node_as<engine::Node2D>("DetectionArea")->get_global_position() +
                                 Vector2(0, 36));
        return raw;
    };
    for (int i = 1; i <= 3; ++i) {
        beetle();
        // A few frames let the area detect the new body before the count is read.
        step_frames(4);
        ASSERT_EQ(throne->beetle_count, i);
        // What the throne keeps is not the dropped object but a walker, made from the beetle scene
        // that the constructor wrote.
        auto* walker = dynamic_cast<TestDungBeetle*>(throne->beetles.back().get());
        ASSERT_NE(walker, nullptr);
        // The walkers take their places in order: the first heads for PushPosition_1, the third
        // for PushPosition_3. The push collision of the same number is switched on with each.
        EXPECT_EQ(walker->get_target(), throne->get_node_or_null("PushPosition_" + std::to_string(i)));
        EXPECT_FALSE(throne->get_node_as<engine::CollisionShape2D>("Collision/PushCollision_" + std::to_string(i))
                         ->is_disabled());
    }
    step_frames(200);
    EXPECT_FALSE(savedata("quests").has("dung_cleared")) << "it waits for the third to arrive";
    EXPECT_TRUE(vessa->softpause);
    auto* third = static_cast<TestDungBeetle*>(throne->beetles.back().get());
    engine::Handle<engine::Node> h(throne);
    // The test's walker has no movement of its own, so its arrival is announced by hand.
    third->emit_signal("target_reached");
    ASSERT_TRUE(step_until([&] { return savedata("quests").has("dung_cleared"); }, 60 * 10));
    EXPECT_EQ(third->idles, 1);
    EXPECT_EQ(third->get_target(), nullptr);
    step_frames(2);
    EXPECT_FALSE(h.is_valid());
    EXPECT_FALSE(vessa->softpause);
}

TEST_F(Mechanisms, ABrokenOneWayWallIsSavedAndStartsBrokenWithoutEffects) {
    begin();
    game::ROOM* room = current_room();
    auto* wall = place_in_room<game::OneWayWall>("actors/objects/OneWayWall", room, {300, 60});
    // The key starts with the room's name, which is why the wall is placed through a room and not
    // straight into the foreground.
    EXPECT_EQ(wall->save_key(), room->get_name() + "/Onewaywall");
    EXPECT_FALSE(wall->is_destroyed);
    wall->destroy();
    EXPECT_EQ(wall->get_collision_layer(), 0u);
    EXPECT_EQ(savedata("objects").get(wall->save_key()), engine::Variant(false)) << "the key's presence counts";
    wall->free();
    // The same scene in the same room yields the same key, so this wall finds the entry its
    // predecessor left.
    auto* again = place_in_room<game::OneWayWall>("actors/objects/OneWayWall", room, {300, 60});
    EXPECT_TRUE(again->is_destroyed);
    EXPECT_FALSE(again->get_node_as<engine::CanvasItem>("Body")->is_visible());
}

TEST_F(Mechanisms, PullingTheWormGrowsItsAllowanceAndSnapsOnlyBeyond100Pixels) {
    begin();
    game::ROOM* room = current_room();
    // place_in_room expects a position relative to the room, so the global spot 90 px above her is
    // converted first.
    const Vector2 local = vessa->get_global_position() - room->get_global_position() + Vector2(0, -90);
    auto* wall = place_in_room<game::OneWayWall>("actors/objects/OneWayWall", room, local);
    // The worm's path "../Wall" is resolved among its siblings in the foreground, so the wall must
    // bear this name before the worm is placed.
    wall->set_name("Wall");
    // Picked up 30 px out: within the allowance, not close enough to take it in.
    auto* worm = place<game::OneWayWorm>("actors/objects/OneWayWorm", wall->get_global_position() + Vector2(0, 30),
                                         [&](game::OneWayWorm* w) { w->target_path = "../Wall"; });
    ASSERT_EQ(worm->target.get(), wall);
    vessa->set_global_position(worm->get_global_position() + Vector2(0, 8));
    step_frames(1);
    vessa->grab(worm);
    ASSERT_TRUE(step_until([&] { return vessa->state == game::PLAYER::IDLE; }, 120));
    ASSERT_EQ(worm->state, game::GRABBABLE::GRAB);
    // She holds her ground with the worm `d` px from the wall for `seconds`, however hard it
    // pulls (her hand is measured anew each tick: it moves with her pose).
    auto hold_at = [&](double d, double seconds) {
        // Rounded, not cut off, so that a product just below a whole number does not lose a tick.
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) {
            const Vector2 hand = worm->get_global_position() - vessa->get_global_position();
            // Places her so that her hand, and with it the worm, is exactly `d` px below the wall.
            // With the hand at (0, -8) from her and d = 70, she stands 78 px below it.
            vessa->set_global_position(wall->get_global_position() + Vector2(0, d) - hand);
            step_frames(1);
            // Once the worm has left her hand there is no distance left to hold.
            if (worm->state != game::GRABBABLE::GRAB) return;
        }
    };
    EXPECT_EQ(worm->_max_length, 40);
    hold_at(70, 0.5);
    EXPECT_EQ(worm->_max_length, 40) << "the first 0.7 s of pulling are not over";
    hold_at(70, 0.3);
    // 30 and 18 ticks make 48, past the 42 ticks of 0.7 s, so the allowance has grown once, by 20.
    EXPECT_EQ(worm->_max_length, 60);
    hold_at(70, 0.8);
    // After 96 ticks two periods of 42 are complete. 70 px was still more than the 60 allowed, so
    // it grew again.
    EXPECT_EQ(worm->_max_length, 80);
    hold_at(70, 2.0);
    EXPECT_EQ(worm->_max_length, 80) << "within its allowance it no longer pulls";
    EXPECT_FALSE(worm->_is_broken);
    hold_at(95, 0.8);
    EXPECT_EQ(worm->_max_length, 100) << "95 px when the time runs out: the allowance grows";
    EXPECT_FALSE(worm->_is_broken);
    hold_at(130, 1.0);
    EXPECT_TRUE(worm->_is_broken) << "longer than 100 px when the time runs out: it snaps";
    EXPECT_NE(worm->state, game::GRABBABLE::GRAB);
    EXPECT_EQ(vessa->Grabber()->held(), nullptr);
    ASSERT_TRUE(step_until([&] { return wall->is_destroyed; }, 60 * 10)) << "it crawls back and the wall breaks";
    EXPECT_TRUE(savedata("objects").has(wall->save_key()));
}

}  // namespace
