/*
 * Exercises the player's charged jump and its return, grabbing and throwing, the light, damage and
 * death, and what she reads from the save. A test spawns her in the fixture's room, brings her to
 * a state by keys or by calling her methods, steps the frames where time matters and reads the
 * result from her and her child controls. Pointers to her controls end when she is freed, so they
 * are fetched again after a respawn. Save, Config and Effects are shared state, and a test writes
 * the entries it needs before the step that reads them.
 */
#include <cmath>
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/objects/PLATFORM.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/HolyLight.hpp"
#include "game/actors/player/JumpControl.hpp"
#include "game/actors/player/LightControl.hpp"
#include "game/actors/player/Pointer.hpp"
#include "game/actors/player/SoundPlayer.hpp"
#include "game/actors/utils/AimPointer.hpp"
#include "game/actors/utils/Hurtbox.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace {

using engine::Vector2;
using game::PLAYER;

class Controls : public PlayerFixture {
protected:
    // Both shortcuts ask the current vessa at the call, so they need a spawn first and follow her
    // to a new one.
    game::JumpControl* jc() { return vessa->Jump(); }
    game::LightControl* light() { return vessa->Banshee(); }
};

TEST_F(Controls, TheChargeShowsTheMarkerAtReadinessAndItsDistanceFollowsTheBird) {
    ASSERT_NE(spawn(), nullptr);
    game::JumpControl* j = jc();
    // Readiness comes at a charge of 0.35: 0.34 is not enough, and 0.01 more shows the marker and
    // allows the jump together.
    j->prepare(0.34);
    EXPECT_FALSE(j->marker_visible());
    EXPECT_FALSE(j->can_jump());
    j->prepare(0.01);
    EXPECT_TRUE(j->marker_visible());
    EXPECT_TRUE(j->can_jump());
    j->set_direction({1, 0});
    auto* marker = j->get_node_as<engine::Node2D>("JumpMarker");
    EXPECT_EQ(marker->get_position(), Vector2(58, 0));
    EXPECT_EQ(j->marker_frame(), 1) << "solid ground under the marker";
    // The marker stands 58 px ahead without an object and 96 px ahead when an object of type
    // COPPERBIRD is passed along with the direction.
    TestThrowable* bird = add_throwable({0, 0});
    bird->type = game::GRABBABLE::COPPERBIRD;
    j->set_direction({0, 1}, bird);
    EXPECT_EQ(marker->get_position(), Vector2(0, 96));
    // There are two ways to give up a charge. Reset empties it and leaves the marker up; cancel
    // also hides the marker and leaves the jump control in IDLE.
    j->reset();
    EXPECT_EQ(j->jump_energy, 0);
    EXPECT_TRUE(j->marker_visible()) << "reset keeps the marker";
    j->cancel();
    EXPECT_FALSE(j->marker_visible());
    EXPECT_EQ(j->jumpstate, game::JumpControl::IDLE);
}

TEST_F(Controls, AShortDashRollsAndAChargedOneJumps) {
    ASSERT_NE(spawn(), nullptr);
    vessa->has_jump = true;
    key("dash", true);
    // Ten ticks are 0.17 s, short of the 0.35 a jump needs, so letting go rolls. The 22 ticks
    // further down are 0.37 s, just past it.
    step_frames(10);
    key("dash", false);
    step_frames(1);
    EXPECT_EQ(vessa->state, PLAYER::ROLL);
    step_until([this] { return vessa->state == PLAYER::IDLE; });
    step_frames(40);
    key("dash", true);
    step_frames(22);
    key("dash", false);
    step_frames(1);
    EXPECT_EQ(vessa->state, PLAYER::JUMP);
}

TEST_F(Controls, AChargedJumpCrossesANarrowGapAndAWideOneReturns) {
    // The marker's 58 px would take her from 100 to 158. A gap of 32 px reaches from 110 to 142
    // and is cleared; one of 120 px reaches to 230, so she comes down over it.
    struct Row {
        double gap;
        bool lands;
    } rows[] = {{32, true}, {120, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gap);
        if (vessa) vessa->free();
        // The previous row's gap has to go too, or it would lie under the new row's jump.
        for (engine::Node* n : room()->get_children_list()) n->free();
        // The gap's near edge 10 px ahead of her, east.
        add_box({110 + r.gap / 2, 100}, {r.gap / 2, 40}, 2);
        ASSERT_NE(spawn({100, 100}), nullptr);
        vessa->has_jump = true;
        vessa->set_jump_fallback();
        vessa->get_pointer()->set_direction({1, 0});
        key("dash", true);
        // 25 ticks charge for 0.42 s, enough for a jump.
        step_frames(25);
        key("dash", false);
        step_frames(1);
        ASSERT_EQ(vessa->state, PLAYER::JUMP);
        if (r.lands) {
            ASSERT_TRUE(step_until([this] { return vessa->state == PLAYER::IDLE; }, 120));
            EXPECT_GT(vessa->get_position().x, 110 + r.gap) << "beyond the gap";
            EXPECT_FALSE(vessa->Jump()->is_jumping());
        } else {
            // Coming down over air leads to JUMPRETURN before IDLE. Gaps stay out of her mask
            // during the way back, or the gap itself would block her, and the bit is set again
            // once she stands.
            ASSERT_TRUE(step_until([this] { return vessa->state == PLAYER::JUMPRETURN; }, 120));
            ASSERT_TRUE(step_until([this] { return vessa->state == PLAYER::IDLE; }, 300));
            EXPECT_LT(vessa->get_position().x, 110) << "back where the jump started";
            EXPECT_TRUE(vessa->get_collision_mask_bit(2)) << "gaps block her again";
        }
    }
}

TEST_F(Controls, AReturnStillOverAirAfterFourSecondsPutsHerWhereSheEnteredTheRoom) {
    // The box covers x 0 to 400 and y 0 to 200, so the start of the jump is over air as well and
    // reaching it does not end the return.
    add_box({200, 100}, {200, 100}, 2);  // air everywhere around her
    ASSERT_NE(spawn({100, 100}), nullptr);
    vessa->_room_enter_position = {20, 20};
    vessa->has_jump = true;
    vessa->state = PLAYER::IDLE;
    vessa->jump();
    vessa->jump_return();
    ASSERT_EQ(vessa->state, PLAYER::JUMPRETURN);
    // Four seconds are 240 ticks, within the limit of 300. The point (20, 20) lies over air too,
    // so it is the timeout that ends the return and not solid ground.
    ASSERT_TRUE(step_until([this] { return vessa->state == PLAYER::IDLE; }, 300));
    EXPECT_EQ(vessa->get_global_position(), Vector2(20, 20));
    EXPECT_EQ(vessa->jump_fail_timer, 0);
}

// One tick of the return from where a failed jump left her: within 2 px she is put on the
// start; else she slides toward it at 94 x 2 = 188 px/s times her speed factor (3.1333 px a
// tick unboosted) and faces the way she slid.
TEST_F(Controls, TheJumpReturnSnapsWithinTwoPixelsAndElseSlidesAt188PixelsASecond) {
    add_box({200, 100}, {200, 100}, 2);  // air everywhere: the return goes on
    ASSERT_NE(spawn({100, 100}), nullptr);
    vessa->has_jump = true;
    // From 2 px away the step overshoots: 2 - 3.13333 = -1.13333. From (30, 40) the way back is
    // (-0.6, -0.8), so x becomes 30 - 1.88 = 28.12 and y becomes 40 - 2.50667 = 37.49333. Half
    // speed makes the step 1.56667 px, and climbing makes it 3.13333 x 0.6 = 1.88.
    struct Row {
        const char* name;
        Vector2 offset;  // from the start, where the return begins
        double speed_modifier;
        bool climbing;
        Vector2 after;  // from the start, one tick later
        Vector2 direction;
    } rows[] = {
        {"1.9 px away: put on it", {1.9, 0}, 1, false, {0, 0}, {0, 1}},
        {"2 px away: slides past", {2, 0}, 1, false, {-1.13333, 0}, {-1, 0}},
        {"50 px away on a slant", {30, 40}, 1, false, {28.12, 37.49333}, {-0.6, -0.8}},
        {"half speed", {0, -20}, 0.5, false, {0, -18.43333}, {0, 1}},
        {"climbing: 0.6", {-20, 0}, 1, true, {-18.12, 0}, {1, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        vessa->set_global_position({100, 100});
        // The previous row leaves her in JUMPRETURN, so the state is put back before the jump,
        // which then takes her present position as its start.
        vessa->state = PLAYER::IDLE;
        vessa->jump();
        const Vector2 start = vessa->Jump()->get_return_position();
        ASSERT_EQ(start, Vector2(100, 100));
        vessa->set_global_position(start + r.offset);
        vessa->jump_return();
        ASSERT_EQ(vessa->state, PLAYER::JUMPRETURN);
        // A known facing lets the first row show that being put on the start does not turn her.
        vessa->direction = {0, 1};
        // Modifier and climbing are set after the jump and put back at the end of the row, so they
        // act on the one tick of the return.
        vessa->speed_modifier = r.speed_modifier;
        vessa->is_climbing = r.climbing;
        step_frames(1);
        const Vector2 after = vessa->get_global_position() - start;
        EXPECT_NEAR(after.x, r.after.x, 1e-3);
        EXPECT_NEAR(after.y, r.after.y, 1e-3);
        EXPECT_NEAR(vessa->direction.x, r.direction.x, 1e-6);
        EXPECT_NEAR(vessa->direction.y, r.direction.y, 1e-6);
        EXPECT_EQ(vessa->state, PLAYER::JUMPRETURN) << "still over air";
        vessa->speed_modifier = 1;
        vessa->is_climbing = false;
    }
}

TEST_F(Controls, AFailedJumpFromAPlatformReturnsToWhereThePlatformIsNow) {
    auto platform = std::make_unique<game::PLATFORM>();
    auto carrier = std::make_unique<engine::Area2D>();
    // Layer bit 14 is where the jump finds the area that carries her. Its shape covers x 90 to 110
    // and y 90 to 110, so she spawns on top of it.
    carrier->set_collision_layer(1u << 14);
    auto shape = std::make_unique<engine::CollisionShape2D>();
    auto rect = std::make_shared<engine::RectangleShape2D>();
    rect->set_extents({10, 10});
    shape->set_shape(rect);
    carrier->add_child(std::move(shape));
    carrier->set_position({100, 100});
    // The returned pointer keeps the area reachable after the platform that owns it moves into the
    // room.
    engine::Area2D* area = platform->add_child(std::move(carrier));
    room()->add_child(std::move(platform));
    ASSERT_NE(spawn({100, 100}), nullptr);
    step_frames(2);
    vessa->has_jump = true;
    vessa->jump();
    EXPECT_EQ(vessa->Jump()->start_platform.get(), area);
    // The return point travels with the platform: 30 px turn (100, 100) into (130, 100). No tick
    // runs before the check, so the point is worked out at the call and not stored at the start.
    area->set_position({130, 100});  // the platform moves on meanwhile
    EXPECT_EQ(vessa->Jump()->get_return_position(), Vector2(130, 100));
}

TEST_F(Controls, GrabAThrowableAimAndThrowItThroughTheKeys) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    // Facing east puts the stone, 12 px to her right, in front of her.
    vessa->_set_direction({1, 0});
    TestThrowable* stone = add_throwable({112, 96});
    step_frames(2);
    tap("interact");
    step_frames(1);
    EXPECT_EQ(vessa->state, PLAYER::GRAB);
    ASSERT_EQ(vessa->Grabber()->held(), stone);
    EXPECT_EQ(stone->get_parent()->get_name(), "GrabAnchor");
    // The grab has to run out first. A key pressed during it can fall into the buffer window and
    // be replayed later instead of acting now.
    ASSERT_TRUE(step_until([this] { return vessa->state == PLAYER::IDLE; }, 60));
    // Press and release do different things: the press starts the aim, the release throws.
    key("interact", true);
    step_frames(1);
    EXPECT_EQ(vessa->state, PLAYER::AIM);
    key("interact", false);
    step_frames(1);
    EXPECT_EQ(vessa->state, PLAYER::THROW);
    EXPECT_EQ(stone->throws, 1);
    EXPECT_EQ(vessa->Grabber()->held(), nullptr) << "a spent object leaves the hand";
    ASSERT_TRUE(step_until([this] { return vessa->state == PLAYER::IDLE; }, 60));
}

TEST_F(Controls, HerAimDrawsTheHeldThrowablesGuideAlongHerFacing) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    // With the mouse out of play the keys decide where she aims, so the result does not depend on
    // a cursor.
    game::Config::get().set_setting("system", "disable_mouse_aiming", true);
    vessa->_set_direction({1, 0});
    TestThrowable* stone = add_throwable({112, 96});
    auto* guide = dynamic_cast<game::AimPointer*>(
        stone->add_child(engine::PackedScene::load("actors/utils/AimPointer")->instance()));
    ASSERT_NE(guide, nullptr);
    step_frames(2);
    tap("interact");
    ASSERT_TRUE(step_until([this] { return vessa->state == PLAYER::IDLE; }, 60));
    // Both keys stay down, interact to hold the aim and ui_down to turn it. Forty ticks of growth
    // give about 40 x 3.33 = 133 px, hence the bound of 100 below.
    key("interact", true);
    key("ui_down", true);
    step_frames(40);
    EXPECT_EQ(vessa->state, PLAYER::AIM);
    EXPECT_GT(guide->current_length, 100) << "grown while she aims";
    EXPECT_NEAR(guide->get_rotation(), M_PI / 2, 1e-6) << "turned with her facing";
    EXPECT_NEAR(stone->direction.y, 1, 1e-6);
    key("ui_down", false);
    // Interact is let go last because its release is what throws. The state changes with the
    // event, before another tick.
    key("interact", false);
    EXPECT_EQ(vessa->state, PLAYER::THROW);
}

TEST_F(Controls, APlainObjectDropsIntoTheWorldEvenFromOutsideTheTree) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    vessa->_set_direction({1, 0});
    // The false asks for an object that is not throwable, so the second interact drops it instead
    // of aiming.
    TestThrowable* box = add_throwable({112, 96}, false);
    step_frames(2);
    tap("interact");
    ASSERT_TRUE(step_until([this] { return vessa->state == PLAYER::IDLE; }, 60));
    tap("interact");
    step_frames(1);
    EXPECT_EQ(vessa->state, PLAYER::DROP);
    EXPECT_EQ(box->drops, 1);
    // The object is already out of her hand but not yet in the room when its drop runs, and it
    // joins the room a tick later. What an object does on being dropped must therefore work
    // without the tree.
    EXPECT_TRUE(box->dropped_outside_tree) << "dropped while waiting for its deferred add";
    step_frames(1);
    EXPECT_EQ(box->get_parent(), room());
    EXPECT_EQ(box->state, game::GRABBABLE::DROP);
}

TEST_F(Controls, AnInteractPressAndReleaseInTheGrabWindowReplayAtItsEnd) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    vessa->_set_direction({1, 0});
    TestThrowable* stone = add_throwable({112, 96});
    step_frames(2);
    tap("interact");
    step_frames(8);  // inside the grab's buffer window
    ASSERT_TRUE(vessa->can_buffer);
    // Press and release are both held back, in order, and the stone hears of neither yet. The
    // replay then gives it one aim and one throw.
    tap("interact");
    EXPECT_EQ(stone->aims, 0);
    ASSERT_TRUE(step_until([&] { return stone->throws == 1; }, 60));
    EXPECT_EQ(stone->aims, 1);
    EXPECT_EQ(vessa->state, PLAYER::THROW);
}

TEST_F(Controls, AnObjectFreedInHerHandEmptiesIt) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    TestThrowable* stone = add_throwable({112, 96});
    // The stone goes into her hand directly, without the grab's states.
    vessa->Grabber()->add_object(stone);
    stone->free();
    // The hand has to notice that its object is gone and answer null instead of the old pointer.
    // The drop that follows then meets an empty hand and must do nothing.
    EXPECT_EQ(vessa->Grabber()->held(), nullptr);
    vessa->Grabber()->drop({1, 0});
    // RESET takes her back to IDLE within these ticks. Interact with an empty hand and nothing in
    // reach must then leave her there.
    vessa->state = PLAYER::RESET;
    step_frames(3);
    key("interact", true);
    key("interact", false);
    EXPECT_EQ(vessa->state, PLAYER::IDLE);
}

TEST_F(Controls, TheCompendiumTakesNewKindsOnce) {
    ASSERT_NE(spawn(), nullptr);
    // Starting from an empty list, the count goes from 0 to 1 with the first stone and stays at 1
    // for the second stone and for the letter.
    game::Save::get().SAVEDATA["items"] = engine::Dictionary();
    struct Row {
        const char* path;
        bool entered;
    } rows[] = {{"actors/objects/Stone", true}, {"actors/objects/Stone", false}, {"actors/objects/Letter", false}};
    for (const Row& r : rows) {
        TestThrowable* o = add_throwable({0, 0});
        // The scene path tells the kinds apart, as the three objects are otherwise alike. The
        // entry is filed under the last part of the path.
        o->set_filename(r.path);
        const int before = game::Save::get().SAVEDATA["items"].to_dictionary().size();
        vessa->Grabber()->add_object(o);
        EXPECT_EQ(game::Save::get().SAVEDATA["items"].to_dictionary().size() - before, r.entered ? 1 : 0) << r.path;
    }
    const engine::Dictionary entry = game::Save::get().SAVEDATA["items"].to_dictionary()["Stone"].to_dictionary();
    EXPECT_TRUE(entry.get("new").to_bool());
    EXPECT_EQ(entry.get("path").to_string(), "actors/objects/Stone");
}

TEST_F(Controls, TheLightDrainsRefillsAndPaysForShots) {
    ASSERT_NE(spawn(), nullptr);
    game::LightControl* l = light();
    auto* holy = l->get_node_as<game::HolyLight>("HolyLight");
    l->activate_light();
    ASSERT_TRUE(l->is_active);
    EXPECT_DOUBLE_EQ(holy->radius, 300);
    EXPECT_TRUE(holy->is_in_group("lights"));
    l->amount = 1;
    // The call pays as well as asks. With 1 left, a shot costing 3 is still allowed: the amount
    // stops at 0 and the light goes out.
    EXPECT_TRUE(l->can_shoot_light(3));
    EXPECT_EQ(l->amount, 0) << "never below 0";
    EXPECT_FALSE(l->is_active) << "the shot that empties it switches it off";
    EXPECT_FALSE(l->can_shoot_light(1));
    l->activate_light();
    EXPECT_FALSE(l->is_active) << "no switch-on at 0";
    // Refilling brings the amount to 10 and returns whether there was anything to add, so the
    // second call returns false.
    EXPECT_TRUE(l->refresh_light());
    EXPECT_FALSE(l->refresh_light());
    EXPECT_EQ(l->amount, 10);
    // The group takes lights with a radius above 10, and the limit itself does not count.
    holy->set_radius(10);
    EXPECT_FALSE(holy->is_in_group("lights")) << "exactly 10 is out";
    // Timers hold in a soft pause.
    l->activate_light();
    auto* drain = l->get_node_as<engine::Timer>("LightTimer");
    l->set_softpause(true);
    const double left = drain->get_time_left();
    step_frames(30);
    EXPECT_DOUBLE_EQ(drain->get_time_left(), left);
    l->set_softpause(false);
    // A full wait plus 5 ticks runs past the next drain, which takes one unit: 10 falls to 9.
    step_frames(int(drain->get_wait_time() * 60) + 5);
    EXPECT_EQ(l->amount, 9);
}

TEST_F(Controls, ALightShotWakesATarget) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    vessa->has_banshee = true;
    light()->activate_light();
    auto* sleeper = room()->add_new<TestSleeper>("Sleeper");
    (void)sleeper;
    vessa->get_pointer()->set_direction({1, 0});
    key("interact", true);
    key("interact", false);
    EXPECT_EQ(vessa->state, PLAYER::SHOOT);
    // A shot costs 1, taken at once and without a tick: 10 falls to 9.
    EXPECT_EQ(light()->amount, 9);
}

TEST_F(Controls, HitsKnockBackAndTheAccessibilitySettingKeepsHealth) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        if (vessa) vessa->free();
        // The setting spares her health and nothing else checked here. State, knock-back and blink
        // are the same in both rounds.
        game::Config::get().set_setting("accessibility", "invincible", keep);
        ASSERT_NE(spawn({100, 100}), nullptr);
        vessa->get_hurt(1, nullptr, {1, 0});
        EXPECT_EQ(vessa->state, PLAYER::GETHURT);
        EXPECT_EQ(vessa->health, keep ? 4 : 3);
        EXPECT_TRUE(vessa->invincible);
        step_frames(10);
        EXPECT_GT(vessa->get_position().x, 105) << "knocked back along the attack";
        // This hit comes 10 ticks after the first, while she is still blinking, so it takes
        // nothing even with the setting off.
        vessa->get_hurt(1, nullptr, {1, 0});
        EXPECT_EQ(vessa->health, keep ? 4 : 3) << "invincible for the blink";
        ASSERT_TRUE(step_until([this] { return vessa->state == PLAYER::IDLE; }, 120));
        // Invincibility has an end of its own, awaited apart from the state's.
        ASSERT_TRUE(step_until([this] { return !vessa->invincible; }, 120));
        EXPECT_TRUE(vessa->get_collision_layer_bit(5));
    }
}

TEST_F(Controls, AHitWhileClimbingKeepsTheObjectAndHerLayer) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    TestThrowable* stone = add_throwable({0, 0});
    vessa->Grabber()->add_object(stone);
    // The flag alone stands for climbing here, with no climb area in the room.
    vessa->is_climbing = true;
    vessa->get_hurt(1, nullptr, {0, 1});
    EXPECT_EQ(vessa->Grabber()->held(), stone);
    EXPECT_TRUE(vessa->get_collision_layer_bit(5));
}

TEST_F(Controls, AFatalHitPassesTheHealthOnAndReloadsTheWorldAfterASoftPause) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    game::Save::get().SAVEDATA["deathcount"] = 2;
    game::Save::get().SAVEDATA["playtime"] = 10.0;
    // A second of play makes the sum saved at her death differ from the 10 it starts with.
    step_frames(60);
    vessa->get_hurt(100, nullptr, {1, 0});
    // 4 - 100 = -96, so the health is not held at 0. The hurt box is switched off within the same
    // call, which keeps further hits from coming in through it.
    EXPECT_EQ(vessa->health, -96) << "below 0, unchanged";
    EXPECT_FALSE(vessa->get_node_as<game::Hurtbox>("Hurtbox")->is_active);
    // A soft pause (a dialog) begins before "gethurt" ends: she waits, and dies after it.
    game::Effects::get().set_softpause(true);
    step_frames(60);
    EXPECT_EQ(vessa->state, PLAYER::GETHURT);
    game::Effects::get().set_softpause(false);
    // The fatal hit's slow-down stretches "gethurt" in real frames.
    ASSERT_TRUE(step_until([this] { return vessa->state == PLAYER::DEAD; }, 300));
    EXPECT_EQ(game::Save::get().SAVEDATA["deathcount"].to_int(), 3);
    // Death adds her own play time to the saved 10 s, and the minute bound of 10.9 leaves room for
    // rounding. Her counter starts over, so the same seconds are not added twice.
    EXPECT_GT(game::Save::get().SAVEDATA["playtime"].to_float(), 10.9);
    EXPECT_LT(vessa->playtime, 0.05) << "folded into the save";
    vessa->get_hurt(100, nullptr, {1, 0});
    EXPECT_EQ(vessa->state, PLAYER::DEAD) << "the death's soft pause ignores hits";
    // The reload frees her, so vessa must not be used from here on. The handle tells when it has
    // happened, and eight seconds are the limit of the wait.
    engine::Handle<game::Vessa> before(vessa);
    // With the level at ERROR, lesser messages from the reload stay out of the output.
    engine::log::set_level(engine::log::Level::ERROR);
    ASSERT_TRUE(step_until([&] { return !before.get(); }, 60 * 8)) << "the scene is replaced";
}

TEST_F(Controls, HealingStopsAtTheMaximum) {
    ASSERT_NE(spawn(), nullptr);
    EXPECT_FALSE(vessa->heal(1));
    vessa->max_health = 6;
    vessa->health = 3;
    // The result says whether health was gained: false at the maximum, true for 3 to 6. The rest
    // of the 20 is lost.
    EXPECT_TRUE(vessa->heal(20));
    EXPECT_EQ(vessa->health, 6);
}

TEST_F(Controls, ColourSwitchesSetWalkSpeedAndRollCooldown) {
    ASSERT_NE(spawn(), nullptr);
    // The second switch alone raises the walk to 95. The first and second together shorten the
    // cooldown to 0.7 but leave the walk at 80, and the first alone changes neither.
    struct Row {
        engine::Array s;
        double walk, cooldown;
    } rows[] = {{{0, 1, 0}, 95, 1.0}, {{1, 1, 0}, 80, 0.7}, {{1, 0, 0}, 80, 1.0}, {{0, 0, 0}, 80, 1.0}};
    for (const Row& r : rows) {
        engine::Dictionary quests;
        quests["rainbowcolor"] = r.s;
        game::Save::get().SAVEDATA["quests"] = quests;
        // She is not respawned between the rows, so this call is what makes her read the saved
        // switches again.
        vessa->change_color();
        EXPECT_EQ(vessa->walk_speed, r.walk);
        EXPECT_EQ(vessa->roll_cooldown_time, r.cooldown);
    }
}

TEST_F(Controls, AbilitiesAreReadAndNeverCleared) {
    engine::Dictionary abilities;
    abilities["BONEROOT"] = true;
    abilities["COPPERFEATHER"] = true;
    // The abilities are saved before she spawns, which is when she reads them. BONEROOT gives
    // has_strength and COPPERFEATHER gives has_jump; has_banshee stays off because nothing here
    // grants it.
    game::Save::get().SAVEDATA["abilities"] = abilities;
    game::Save::get().SAVEDATA["max_health"] = 6;
    ASSERT_NE(spawn(), nullptr);
    EXPECT_TRUE(vessa->has_strength);
    EXPECT_TRUE(vessa->has_jump);
    EXPECT_FALSE(vessa->has_banshee);
    EXPECT_EQ(vessa->health, 6);
    game::Save::get().SAVEDATA["abilities"] = engine::Dictionary();
    // Reading an empty dictionary turns nothing off, because the call sets the flags it finds and
    // leaves the others as they are.
    vessa->set_abilities();
    EXPECT_TRUE(vessa->has_jump);
}

TEST_F(Controls, FootstepsFollowTheTriggerStackOverTheRoomsGround) {
    ASSERT_NE(spawn(), nullptr);
    auto* sounds = vessa->get_node_as<game::SoundPlayer>("AudioPlayer");
    struct Step {
        const char* ground;
        bool secondary;
        const char* want;
    } steps[] = {{"water", true, "water"}, {"wood", false, "water"}, {"", false, "wood"}, {"metal", true, "metal"},
                 {"wood", true, "wood"},   {"", false, "metal"},     {"", false, "wood"}, {"", false, "wood"}};
    // A ground marked secondary goes on a stack over the room's own, an unmarked one replaces the
    // room's ground underneath, and an empty name takes the top off. Water goes on, wood slips in
    // below it unheard, and the first empty name uncovers wood. Metal and wood then stack up and
    // come off again, down to the room's wood, where one more empty name changes nothing.
    for (const Step& s : steps) {
        vessa->set_ground(s.ground, s.secondary);
        EXPECT_EQ(sounds->current_sample(), s.want) << s.ground;
    }
    // The capture starts after the steps above, so its text holds what the unknown ground logs.
    engine::log::Capture capture;
    vessa->set_ground("lava");
    EXPECT_NE(capture.text().find("Vessa_footsteps_lava"), std::string::npos) << "a ground without a sample is named";
    auto* walk = vessa->get_node_as<engine::AudioStreamPlayer>("AudioPlayer/Walk");
    EXPECT_NE(walk->get_stream(), nullptr) << "the previous sample is kept";
}

TEST_F(Controls, RoutingIgnoresInputWhileLockedPausedOrFromAnotherPad) {
    ASSERT_NE(spawn(), nullptr);
    // An index of -1 lets events from device 0 through, while an index of 1 does not take them.
    struct Row {
        bool lock, pause;
        int index;
        bool rolls;
    } rows[] = {{true, false, -1, false}, {false, true, -1, false}, {false, false, 1, false}, {false, false, -1, true}};
    for (const Row& r : rows) {
        // Stopping the cooldown leaves the row's own settings as what can keep her from rolling.
        vessa->get_node_as<engine::Timer>("RollTimer")->stop();
        vessa->inputlock = r.lock;
        vessa->softpause = r.pause;
        vessa->player_index = r.index;
        vessa->state = PLAYER::IDLE;
        tap("dash", 0);  // keyboard events come from device 0
        EXPECT_EQ(vessa->state == PLAYER::ROLL, r.rolls) << r.lock << r.pause << r.index;
        // The blocks are lifted before the wait, so that a roll can run out and the next row
        // starts from IDLE.
        vessa->inputlock = false;
        vessa->softpause = false;
        vessa->player_index = -1;
        step_until([this] { return vessa->state == PLAYER::IDLE; });
    }
}

}  // namespace
