/*
 * Takes the player between rooms and layers by elevator, dandelion, door and breaking bridge, and
 * also covers a respawn at a statue and a titan that has to be shot out of a gap. For an elevator
 * or dandelion trip she is put at the object, given a few ticks, and an "interact" tap starts a
 * sequence that is over once standing() holds. In the round trips the far room is loaded and its
 * object placed before she leaves, so that both ends exist and their exits can be compared.
 */
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "game/actors/objects/BreakingBridge.hpp"
#include "game/actors/objects/Dandelion.hpp"
#include "game/actors/objects/Door.hpp"
#include "game/actors/objects/Elevator.hpp"
#include "game/actors/objects/SaveStatue.hpp"
#include "game/actors/objects/Titan.hpp"
#include "game/actors/player/JumpControl.hpp"
#include "game/actors/player/LightControl.hpp"
#include "game/actors/player/Pointer.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/WorldNames.hpp"
#include "tests/game/objects_mechanisms/mechanisms_fixture.hpp"

using engine::Vector2;
using game::PLAYER;

namespace {

class Transit : public MechanismsFixture {
protected:
    // Returns null if the room is not in the tree within 10 ticks. The result of the wait is
    // ignored because the lookup after it tells the same, and the callers assert on that.
    game::ROOM* loaded(const std::string& name) {
        world()->load_room(name);
        step_until([&] { return world()->get_room_in_tree(name) != nullptr; }, 10);
        return world()->get_room_in_tree(name);
    }
    // IDLE alone does not end a trip: the soft pause or the transition lock can outlast the change
    // of state, so all three are asked for.
    bool standing() const {
        return vessa->state == PLAYER::IDLE && !vessa->softpause && !world()->is_transition_locked();
    }
    bool soft_paused() const { return vessa->softpause; }
    // A room's object by name: the rooms hand their objects to the world's foreground.
    static engine::Node* in_foreground(const std::string& name) {
        for (engine::Node* n : game::WorldManager::get().get_foreground()->get_children_list())
            if (n->get_name() == name) return n;
        return nullptr;
    }
};

TEST_F(Transit, AnElevatorTripGoesDownAndBackUpThroughTheInputMap) {
    begin();
    ASSERT_TRUE(move_to_room("FRM_Back", {100, 100}));
    auto* down = dynamic_cast<game::Elevator*>(in_foreground("RabbitHoleFRM"));  // the farm's own hole
    ASSERT_NE(down, nullptr);
    ASSERT_TRUE(down->is_outside);
    game::ROOM* core = loaded("CR_EntranceLeft");
    ASSERT_NE(core, nullptr);
    // The spot in the lower room is chosen so that the two holes are each other's exit. An exit
    // lies 4608 px away on the same x, here 2364 + 4608 = 6972.
    auto* up = place_in_room<game::Elevator>("actors/objects/Elevator", core, {100, 60});
    up->direction = "up";
    ASSERT_EQ(down->get_global_position(), Vector2(3916, 2364));
    EXPECT_EQ(down->exit_position(), Vector2(3916, 6972));
    EXPECT_EQ(up->exit_position(), Vector2(3916, 2364));

    vessa->set_global_position(down->get_global_position() + Vector2(0, 12));
    // A few ticks on screen let the hole record itself. The key is "e_" followed by its position,
    // and the value is that position.
    step_frames(5);
    const engine::Dictionary holes = savedata("elevators");
    EXPECT_EQ(holes.get("e_(3916, 2364)"), engine::Variant(Vector2(3916, 2364))) << "recorded once on screen";
    tap("interact");
    EXPECT_TRUE(soft_paused());
    EXPECT_EQ(vessa->state, PLAYER::CURL);
    ASSERT_TRUE(step_until([&] { return standing(); }, 1200));
    // She comes out 6 px below the hole, not at the 12 px where she stood when she started on the
    // other side.
    EXPECT_EQ(vessa->get_global_position(), up->get_global_position() + Vector2(0, 6));
    EXPECT_FALSE(world()->is_outside()) << "the outdoor flag of the hole she came out of";
    EXPECT_EQ(current_room()->get_name(), "CR_EntranceLeft");

    step_frames(70);  // the hole she came out of opens again a second later
    tap("interact");
    // CURL has to be seen first; otherwise standing() could still hold from before the tap and end
    // the next wait at once.
    ASSERT_TRUE(step_until([&] { return vessa->state == PLAYER::CURL; }, 10));
    ASSERT_TRUE(step_until([&] { return standing(); }, 1200));
    EXPECT_EQ(vessa->get_global_position(), down->get_global_position() + Vector2(0, 6));
    EXPECT_TRUE(world()->is_outside());
    EXPECT_EQ(current_room()->get_name(), "FRM_Back");
    EXPECT_EQ(savedata("elevators").size(), 2);
}

TEST_F(Transit, AnElevatorOverNoRoomLeavesHerAtTheHoleAndLiftsTheSoftPause) {
    begin();
    auto* hole = place_in_room<game::Elevator>("actors/objects/Elevator", current_room(), {160, 150});
    hole->direction = "up";
    ASSERT_EQ(map()->get_room_name_from_position(hole->exit_position()), "") << "the test needs empty sky above";
    vessa->set_global_position(hole->get_global_position() + Vector2(0, 12));
    step_frames(5);
    tap("interact");
    ASSERT_TRUE(soft_paused());
    ASSERT_TRUE(step_until([&] { return standing(); }, 1200));
    // With no room at the exit she is set at the hole's own HolePosition, not at the 6 px offset
    // of an arrival.
    EXPECT_EQ(vessa->get_global_position(), hole->get_node_as<engine::Node2D>("HolePosition")->get_global_position());
    EXPECT_EQ(current_room()->get_name(), "ISL_Start");
}

TEST_F(Transit, ADandelionOverNoRoomLetsHerStepOutOfItsFlowerAgain) {
    begin();
    auto* flower = place_in_room<game::Dandelion>("actors/objects/Dandelion", current_room(), {160, 150});
    flower->direction = "up";
    ASSERT_EQ(map()->get_room_name_from_position(flower->exit_position()), "") << "the test needs empty sky above";
    vessa->set_global_position(flower->get_global_position() + Vector2(0, 10));
    step_frames(5);
    tap("interact");
    ASSERT_TRUE(soft_paused());
    ASSERT_TRUE(step_until([&] { return !vessa->is_visible(); }, 300));
    ASSERT_TRUE(step_until([&] { return vessa->is_visible() && standing(); }, 1500)) << "not hidden for good";
    EXPECT_EQ(current_room()->get_name(), "ISL_Start");
    EXPECT_EQ(flower->get_node_as<engine::Node2D>("Flower")->get_position(), Vector2()) << "back in its place";
    step_frames(70);
    tap("interact");
    EXPECT_TRUE(soft_paused()) << "it can be used again";
    // The soft pause just checked keeps standing() false, so this wait cannot end before the pause
    // of the second trip is lifted.
    ASSERT_TRUE(step_until([&] { return vessa->is_visible() && standing(); }, 1800));
}

TEST_F(Transit, ADandelionTripFliesUpAndDownAndShowsHerAtTheOtherFlower) {
    begin();
    ASSERT_TRUE(move_to_room("ISL_Airship_3", {1100, 320}));
    auto* up = place_in_room<game::Dandelion>("actors/objects/Dandelion", current_room(), {1100, 300});
    up->direction = "up";
    game::ROOM* sky = loaded("ISL_Spirit_2");
    ASSERT_NE(sky, nullptr);
    auto* down = place_in_room<game::Dandelion>("actors/objects/Dandelion", sky, {676, 44});
    EXPECT_EQ(up->exit_position(), down->get_global_position());
    EXPECT_EQ(down->exit_position(), up->get_global_position());

    vessa->set_global_position(up->get_global_position() + Vector2(0, 10));
    step_frames(5);
    EXPECT_TRUE(savedata("dandelions").has(game::Dandelion::save_key(up->get_global_position())));
    EXPECT_EQ(world()->get_room_in_tree(map()->get_room_name_from_position(up->get_global_position())), current_room());
    // The flower picks her up at (2, 6) from where she stands. The same offset explains the
    // landing: she arrives at (0, 6) from the other flower, so its petals come down at (0, 6) +
    // (2, 6) = (2, 12).
    const Vector2 seat = vessa->get_global_position() + Vector2(2, 6);
    auto* petals = up->get_node_as<engine::Node2D>("Flower");
    tap("interact");
    ASSERT_TRUE(soft_paused());
    int ticks = 0;
    // The comma operator adds one to ticks at each check of the condition and then gives her
    // visibility as the result.
    ASSERT_TRUE(step_until([&] { return ++ticks, !vessa->is_visible(); }, 300)) << "she sits in the flower";
    EXPECT_NEAR(ticks, 60, 3) << "the flower comes to her in 1 s";
    EXPECT_EQ(petals->get_global_position(), seat);
    // One tick more than the second the climb takes, so the flower has finished rising and its
    // position can be compared almost exactly.
    step_frames(61);
    EXPECT_NEAR(petals->get_global_position().y, seat.y - 400, 1e-6) << "up 400 px in 1 s";
    auto* arriving = down->get_node_as<engine::Node2D>("Flower");
    ticks = 0;
    ASSERT_TRUE(step_until([&] { return vessa->is_visible(); }, 1500));
    EXPECT_EQ(arriving->get_global_position(), down->get_global_position() + Vector2(2, 12))
        << "she steps out where the flower came down, after its 2 s flight";
    ASSERT_TRUE(step_until([&] { return ++ticks, standing(); }, 300));
    EXPECT_NEAR(ticks, 60, 3) << "then the flower goes back to its place in 1 s";
    EXPECT_EQ(vessa->get_global_position(), down->get_global_position() + Vector2(0, 6));
    EXPECT_TRUE(world()->is_outside());
    EXPECT_EQ(current_room()->get_name(), "ISL_Spirit_2");
    EXPECT_EQ(down->get_node_as<engine::Node2D>("Flower")->get_position(), Vector2()) << "back in its place";

    step_frames(70);
    tap("interact");
    ASSERT_TRUE(step_until([&] { return !vessa->is_visible(); }, 300));
    ASSERT_TRUE(step_until([&] { return vessa->is_visible() && standing(); }, 1500));
    EXPECT_EQ(vessa->get_global_position(), up->get_global_position() + Vector2(0, 6));
    EXPECT_EQ(current_room()->get_name(), "ISL_Airship_3");
}

TEST_F(Transit, ADoorShowsItsStyleAndSwitchesTheWorldAsSheWalksThrough) {
    begin();
    const Vector2 here = vessa->get_global_position();
    auto door = [&](const char* style, bool collision, Vector2 at) {
        return place<game::Door>("actors/objects/Door", at, [&](game::Door* d) {
            d->set_style(style);
            d->door_collision = collision;
        });
    };
    game::Door* farm = door("farm", true, here + Vector2(-120, -200));
    game::Door* tooth = door("tooth", false, here + Vector2(0, -200));
    game::Door* plain = door("none", false, here + Vector2(0, -40));
    step_frames(1);
    auto sprite = [](game::Door* d) { return d->get_node_as<engine::Sprite>("Sprite"); };
    EXPECT_EQ(sprite(farm)->get_texture()->get_path(), "actors/objects/assets/DoorFarm_M.png");
    EXPECT_EQ(sprite(tooth)->get_texture()->get_path(), "actors/objects/assets/DoorTooth.png");
    EXPECT_FALSE(sprite(plain)->is_visible());
    EXPECT_EQ(plain->get_node_as<engine::AudioStreamPlayer>("Open")->get_stream(), nullptr);
    // Exactly one direct child of the farm door may be a static body, on layer bit 5 alone (value
    // 32) and with an empty mask. A door with door_collision off has no node of that name at all.
    int bodies = 0;
    for (engine::Node* c : farm->get_children_list())
        if (auto* b = dynamic_cast<engine::StaticBody2D*>(c)) {
            ++bodies;
            EXPECT_EQ(b->get_name(), game::Door::DOOR_COLLISION);
            EXPECT_EQ(b->get_collision_layer(), 1u << 5);
            EXPECT_EQ(b->get_collision_mask(), 0u);
        }
    EXPECT_EQ(bodies, 1);
    EXPECT_EQ(tooth->get_node_or_null(game::Door::DOOR_COLLISION), nullptr);
    EXPECT_EQ(farm->get_node_or_null("CollisionL"), nullptr) << "only the size's own shape stays";
    EXPECT_NE(farm->get_node_or_null("CollisionM"), nullptr);

    // Through the silent door: inside above it, outside again on the way back.
    ASSERT_TRUE(world()->is_outside());
    hold("ui_up", 40);
    step_frames(2);
    EXPECT_FALSE(world()->is_outside());
    hold("ui_down", 40);
    step_frames(2);
    EXPECT_TRUE(world()->is_outside());
}

class Bridges : public Transit {
protected:
    // place_in_room() takes a position within the room, so her global position is made local
    // before the offset is added. The room and the point she falls to are set on the bridge
    // itself.
    game::BreakingBridge* bridge(Vector2 offset) {
        return place_in_room<game::BreakingBridge>(
            "actors/objects/BreakingBridge", current_room(),
            vessa->get_global_position() - current_room()->get_global_position() + offset, [](game::BreakingBridge* b) {
                b->room_name = "FRM_Side";
                b->position_in_room = {300, 150};
            });
    }
};

TEST_F(Bridges, AWalkingProtagonistFallsIntoTheRoomBelowAndTheBridgeStaysBroken) {
    begin();
    game::BreakingBridge* b = bridge({40, 0});
    step_frames(2);
    hold("ui_right", 30);
    ASSERT_TRUE(step_until([&] { return vessa->state == PLAYER::FALL; }, 120));
    ASSERT_TRUE(step_until([&] { return b->is_broken && standing(); }, 1500));
    EXPECT_EQ(vessa->get_global_position(), map()->get_room_position("FRM_Side") + Vector2(300, 150));
    EXPECT_EQ(current_room()->get_name(), "FRM_Side");
    // Breaking does not free the bridge: it is read here after the room has changed, and its body
    // collision is on.
    EXPECT_EQ(b->get_node_as<engine::Sprite>("Sprite")->get_frame(), game::BreakingBridge::BROKEN_FRAME);
    EXPECT_FALSE(b->get_node_as<engine::CollisionShape2D>("Body/Collision")->is_disabled());
}

TEST_F(Bridges, AJumpThroughTheInputMapCrossesItWhole) {
    begin();
    game::BreakingBridge* b = bridge({30, 0});  // its detection spans 10 to 50 px ahead of her
    step_frames(2);
    const Vector2 start = vessa->get_global_position();
    // The jump needs has_jump, and with mouse aiming off the pointer keeps the direction given
    // here, to the right across the bridge.
    vessa->has_jump = true;
    game::Config::get().set_setting("system", "disable_mouse_aiming", true);
    vessa->get_pointer()->set_direction({1, 0});
    key("dash", true);
    step_frames(25);  // a charged dash is a jump
    key("dash", false);
    step_frames(1);
    ASSERT_EQ(vessa->state, PLAYER::JUMP);
    bool fell = false;
    ASSERT_TRUE(step_until(
        [&] {
            // Latched at each check, since by the time she is IDLE a fall in between would leave
            // no trace in the state.
            fell = fell || vessa->state == PLAYER::FALL;
            return vessa->state == PLAYER::IDLE;
        },
        240));
    EXPECT_FALSE(fell);
    EXPECT_FALSE(b->is_broken);
    EXPECT_GT(vessa->get_global_position().x, start.x + 50) << "beyond the bridge";
    // A bridge that breaks with a delay would pass the checks at landing, hence another second.
    step_frames(60);
    EXPECT_FALSE(b->is_broken);
    EXPECT_EQ(b->get_node_as<engine::Sprite>("Sprite")->get_frame(), 0);
}

TEST_F(Bridges, AJumpTheWalkthroughOrASavedWallKeyLeaveItWhole) {
    begin();
    game::BreakingBridge* jumped = bridge({0, -60});
    step_frames(2);
    vessa->state = PLAYER::JUMP;
    jumped->_on_Area2D_body_entered(vessa);
    EXPECT_FALSE(jumped->is_broken);
    vessa->state = PLAYER::IDLE;
    engine::ProjectSettings::set_setting(game::world_names::AUTOTEST_ACTIVE, true);
    jumped->_on_Area2D_body_entered(vessa);
    step_frames(60);
    EXPECT_EQ(vessa->state, PLAYER::IDLE) << "the walkthrough walks over it";
    // The setting is global and would reach later tests. The checks above are EXPECT, which do not
    // return on failure, so this line runs either way.
    engine::ProjectSettings::clear_setting(game::world_names::AUTOTEST_ACTIVE);

    for (const char* key : {"CR_CrashExit/Onewaywall", "MNT_DarkMountain_01/Onewaywall"}) {
        engine::Dictionary objects = savedata("objects");
        // Clearing first leaves one key at a time. Its value is false, yet the bridge is broken as
        // soon as it is placed, with no fall and no tick.
        objects.clear();
        objects.set(key, false);
        game::BreakingBridge* held = bridge({0, 60});
        EXPECT_TRUE(held->is_broken) << key;
        EXPECT_FALSE(held->get_node_as<engine::CollisionShape2D>("Body/Collision")->is_disabled())
            << "the gap is blocked";
        // Freed so that the bridge for the next key does not share its place.
        held->free();
    }
}

}  // namespace

namespace {

TEST_F(Transit, AfterTouchingAStatueADeathRespawnsHerBesideIt) {
    begin();
    game::ROOM* room = current_room();
    const Vector2 local = vessa->get_global_position() - room->get_global_position() + Vector2(40, 0);
    auto* statue = place_in_room<game::SaveStatue>("actors/objects/SaveStatue", room, local);
    step_frames(2);
    const Vector2 respawn = statue->get_global_position() + Vector2(-10, 4);
    hold("ui_right", 20);
    ASSERT_TRUE(step_until([&] { return !statue->can_save; }, 60));
    EXPECT_EQ(game::Save::get().TEMPDATA.get("start_position"), engine::Variant(respawn));
    // After die() the vessa pointer must not be relied on. The handle tells when the first life is
    // gone, and player() and world() can be null meanwhile, so they are tested before the
    // transition lock is read.
    engine::Handle<game::PLAYER> first_life(vessa);
    vessa->die();
    // The world is made anew around her next life.
    ASSERT_TRUE(step_until(
        [&] { return !first_life.is_valid() && player() && world() && !world()->is_transition_locked(); }, 60 * 12));
    ASSERT_TRUE(settle());
    EXPECT_EQ(player()->get_global_position(), respawn);
}

}  // namespace

namespace {

// The farm's titan sits under the gap in the wall before the rabbit hole; three light shots
// from the west move it clear, and she walks north through the gap.
TEST_F(Transit, ThreeLightShotsMoveTheTitanClearOfTheGap) {
    begin();
    ASSERT_TRUE(move_to_room("FRM_Back", {40, 150}));
    game::ROOM* room = current_room();
    auto* titan = dynamic_cast<game::Titan*>(in_foreground("TitanFRM"));
    ASSERT_NE(titan, nullptr);
    // Measured from the room's origin, so it can be compared with the gap, 80 to 120. A left edge
    // starting at 80 is pushed 3 x 16.7 = 50.1 px and ends near 130, past the gap's far side.
    auto left_edge = [&] {
        return titan->get_global_position().x - room->get_global_position().x - 20;  // its box is 40 px wide
    };
    ASSERT_LT(left_edge(), 80.5);
    const Vector2 origin = room->get_global_position();
    // Asleep in the gap, it bars the way north.
    vessa->set_global_position(origin + Vector2(100, 170));
    hold("ui_up", 60);
    EXPECT_GT(vessa->get_global_position().y - origin.y, 150.0) << "the titan stops her";
    // West of the titan, so that a shot to the right hits it from that side and pushes it east.
    vessa->set_global_position(origin + Vector2(40, 150));
    step_frames(2);
    vessa->has_banshee = true;
    vessa->Banshee()->activate_light();
    game::Config::get().set_setting("system", "disable_mouse_aiming", true);
    hold("ui_right", 2);
    ASSERT_TRUE(step_until([&] { return vessa->state == PLAYER::IDLE; }, 60));
    for (int shot = 0; shot < 3; ++shot) {
        const double before = left_edge();
        vessa->get_pointer()->set_direction({1, 0});
        tap("interact");
        // A shot is done when she is IDLE again and the titan has stopped processing; measured
        // earlier, the push could still be under way.
        ASSERT_TRUE(step_until([&] { return vessa->state == PLAYER::IDLE && !titan->is_physics_processing(); }, 180));
        step_frames(30);
        EXPECT_NEAR(left_edge() - before, 16.7, 0.2) << "shot " << shot;
    }
    EXPECT_GT(left_edge(), 120.0) << "the gap (80 to 120) is clear";

    key("ui_right", true);
    // An x of 100 is the middle of the gap, 20 px from either edge.
    ASSERT_TRUE(step_until([&] { return vessa->get_global_position().x - origin.x >= 100; }, 180));
    key("ui_right", false);
    key("ui_up", true);
    // The result is kept so that the key is released before the check, whether she got through or
    // not.
    const bool through = step_until([&] { return vessa->get_global_position().y - origin.y < 110; }, 180);
    key("ui_up", false);
    EXPECT_TRUE(through) << "north through the gap, at " << (vessa->get_global_position() - origin).x << ", "
                         << (vessa->get_global_position() - origin).y;
}

}  // namespace
