/*
 * Runs the player through her states with simulated keys and stick and checks position, animation,
 * collision bits and timing after counted ticks. Most tests call spawn for a fresh Vessa in the
 * fixture's room, then read and set her members directly. What a check sees depends on the ticks
 * stepped since the last key event, so the small steps between them matter. Save entries that she
 * reads while spawning have to be written before she is put into the room.
 */
#include <cmath>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/JumpControl.hpp"
#include "game/actors/player/Pointer.hpp"
#include "game/global/Save.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace {

using engine::Vector2;
using game::PLAYER;
using game::Vessa;

double deg(double d) { return d * M_PI / 180.0; }

// The circle is split into eight sectors of 45 degrees, and since y grows downward, angles run
// clockwise. E takes 0 up to 45, where (1, 1) already belongs to SE. An angle of 190 falls in W,
// from 180 to 225, and -10 counts as 350, which is in NE, from 315 to 360.
TEST(Orientation, SectorsBeginAtTheirOwnDirectionAndRunClockwise) {
    struct Row {
        Vector2 v;
        PLAYER::Orientations want;
    } rows[] = {
        {{1, 0}, PLAYER::E},
        {{1, -1e-7}, PLAYER::E},  // a hair above east wraps to E, not one past NE
        {{0, 0}, PLAYER::E},
        {{0, 1}, PLAYER::S},
        {{0, -1}, PLAYER::N},
        {{-1, 0}, PLAYER::W},
        {{std::cos(deg(-10)), std::sin(deg(-10))}, PLAYER::NE},  // 10 deg above east
        {{std::cos(deg(190)), std::sin(deg(190))}, PLAYER::W},   // 10 deg above west
        {{std::cos(deg(225)), std::sin(deg(225))}, PLAYER::NW},  // 45 deg above west
        {{std::cos(deg(30)), std::sin(deg(30))}, PLAYER::E},     // 30 deg below east
        {{1, 1}, PLAYER::SE},
        {{-1, 1}, PLAYER::SW},
    };
    for (const Row& r : rows) EXPECT_EQ(PLAYER::get_orientation_from_vector(r.v), r.want) << r.v.x << ", " << r.v.y;
}

class Controller : public PlayerFixture {};

TEST_F(Controller, SpawnWithoutTheFlagSkipsTheGetUpAndSetsIt) {
    ASSERT_NE(spawn(), nullptr);
    EXPECT_FALSE(vessa->inputlock);
    EXPECT_EQ(vessa->state, PLAYER::IDLE);
    EXPECT_EQ(vessa->Anim->get_assigned_animation(), "idle.0");
    // Spawning without the flag leaves it set. A spawn that finds it set plays the get-up instead.
    EXPECT_TRUE(game::Save::get().TEMPDATA.get("spawn", false).to_bool());
    EXPECT_EQ(game::WorldManager::get().get_player(), vessa) << "registered on entering the tree";
}

TEST_F(Controller, SpawnWithTheFlagGetsUpLockedThenHandsOver) {
    game::Save::get().TEMPDATA["spawn"] = true;
    auto scene = engine::PackedScene::load("actors/player/Vessa");
    ASSERT_TRUE(scene);
    auto node = scene->instance();
    // The raw pointer is taken before the node moves into the room, which owns it from then on.
    vessa = dynamic_cast<Vessa*>(node.get());
    room()->add_child(std::move(node));
    step_frames(3);
    EXPECT_EQ(vessa->state, PLAYER::PUPPET);
    EXPECT_EQ(vessa->Anim->get_assigned_animation(), "getup");
    EXPECT_TRUE(vessa->inputlock);
    // The lock ends with the get-up; 200 ticks are the limit of the wait, not its length. She
    // comes out of it facing west.
    ASSERT_TRUE(step_until([this] { return !vessa->inputlock; }, 200));
    EXPECT_EQ(vessa->state, PLAYER::IDLE);
    EXPECT_EQ(vessa->direction, Vector2(-1, 0));
}

TEST_F(Controller, KeysWalkAtFullSpeedAndStopWhenReleased) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    key("ui_right", true);
    step_frames(61);
    key("ui_right", false);
    EXPECT_NEAR(vessa->get_position().x, 180, 3) << "80 px/s for one second";
    // The key is up but no tick has run since, so she still shows the walk. The idle pose needs
    // the ticks that follow.
    EXPECT_EQ(vessa->Anim->get_assigned_animation(), "walk.0");
    step_frames(2);
    EXPECT_EQ(vessa->state, PLAYER::IDLE);
    EXPECT_EQ(vessa->Anim->get_assigned_animation(), "idle.0");
}

TEST_F(Controller, TheStickWalksAsTiltedAndUnderTheDeadZoneTheKeysDecide) {
    ASSERT_NE(spawn({100, 100}), nullptr);
    stick(0.5, 0);
    step_frames(61);
    EXPECT_NEAR(vessa->get_position().x, 140, 3) << "half a tilt, half the speed";
    // The stick is left slightly tilted instead of centred. The keys then take her the full 80 px,
    // from 140 back to 60, so the tilt neither moves nor slows her.
    stick(0.1, 0);
    key("ui_left", true);
    step_frames(60);
    key("ui_left", false);
    EXPECT_NEAR(vessa->get_position().x, 60, 4) << "the keys at full speed";
}

TEST_F(Controller, VariantsFollowTheOrientationForPosesAndTheUpwardInputForWalks) {
    ASSERT_NE(spawn(), nullptr);
    // A walk takes variant 1 for upward input, so -10, 190 and 225 degrees share it. The pose goes
    // by the sector instead: 190 is W and gives idle.0, while 225 is NW and -10 is NE, and both
    // give idle.1.
    struct Row {
        double angle;
        const char* walk;
        const char* idle;
    } rows[] = {
        {-10, "walk.1", "idle.1"}, {190, "walk.1", "idle.0"}, {225, "walk.1", "idle.1"}, {20, "walk.0", "idle.0"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.angle);
        stick(std::cos(deg(r.angle)), std::sin(deg(r.angle)));
        step_frames(5);
        EXPECT_EQ(vessa->Anim->get_assigned_animation(), r.walk);
        stick(0, 0);
        step_frames(3);
        EXPECT_EQ(vessa->Anim->get_assigned_animation(), r.idle);
    }
}

TEST_F(Controller, TheSpeedFactorUsesTheBoostOnce) {
    ASSERT_NE(spawn(), nullptr);
    TestThrowable* light = add_throwable({0, 0});
    TestThrowable* heavy = add_throwable({0, 0});
    heavy->is_heavy = true;
    // The factors multiply: modifier, boost, 0.8 for a light object or 0.6 for a heavy one, and
    // 0.6 for climbing. The last row comes to 2 x 1 x 0.8 x 0.6 = 0.96.
    struct Row {
        double modifier, boost;
        TestThrowable* held;
        bool climbing;
        double want;
    } rows[] = {{1, 1, nullptr, false, 1},         {3, 1, nullptr, false, 3}, {1, 1.5, nullptr, false, 1.5},
                {1, 1, heavy, false, 0.6},         {1, 1, light, false, 0.8}, {1, 1, nullptr, true, 0.6},
                {2, 1, light, true, 2 * 0.8 * 0.6}};
    engine::Area2D climb;
    for (const Row& r : rows) {
        vessa->speed_modifier = r.modifier;
        vessa->_speed_boost = r.boost;
        vessa->Grabber()->remove_object();
        // The object goes straight into the field, so no grab state or animation gets in the way
        // of the sum.
        if (r.held) vessa->Grabber()->grabbed_object = r.held;
        vessa->is_climbing = r.climbing;
        EXPECT_NEAR(vessa->_get_speed_modifier(), r.want, 1e-9);
        EXPECT_EQ(vessa->_speed_boost, 1) << "the boost is used up";
    }
}

TEST_F(Controller, CollisionBitsFollowTheStateButNotInGhostMode) {
    ASSERT_NE(spawn(), nullptr);
    // Mask bit 2 is for gaps and mask bit 7 for characters, and layer bit 5 is her own. A jump
    // clears the first, and a hit during the jump clears the second as well.
    auto bits = [this] {
        return std::tuple(vessa->get_collision_mask_bit(2), vessa->get_collision_mask_bit(7),
                          vessa->get_collision_layer_bit(5), vessa->get_collision_mask_bit(0),
                          vessa->get_collision_layer_bit(13));
    };
    EXPECT_EQ(bits(), std::tuple(true, true, true, true, true));
    vessa->has_jump = true;
    vessa->jump();
    EXPECT_EQ(bits(), std::tuple(false, true, true, true, true));
    // The state is forced to IDLE while the jump is still unfinished, yet the hit leads to
    // JUMPRETURN. The open jump decides that, not the state.
    vessa->state = PLAYER::IDLE;
    vessa->get_hurt(1, nullptr, {1, 0});
    EXPECT_EQ(bits(), std::tuple(false, false, true, true, true)) << "a hit mid-jump returns on her own layer";
    EXPECT_EQ(vessa->state, PLAYER::JUMPRETURN);
    vessa->collision_disabled = true;
    vessa->state = PLAYER::RESET;
    vessa->invincible = false;
    step_frames(1);
    EXPECT_EQ(bits(), std::tuple(false, false, true, true, true)) << "ghost mode keeps the bits";
}

TEST_F(Controller, ARollWaitsForItsCooldownWhichTheYellowSwitchesShorten) {
    for (bool yellow : {false, true}) {
        SCOPED_TRACE(yellow);
        if (vessa) vessa->free();
        // The switches are saved before she spawns, because no colour change is asked for
        // afterwards.
        engine::Dictionary quests;
        quests["rainbowcolor"] = yellow ? engine::Array{1, 1, 0} : engine::Array{0, 0, 0};
        game::Save::get().SAVEDATA["quests"] = quests;
        ASSERT_NE(spawn(), nullptr);
        tap("dash");
        step_frames(1);
        EXPECT_EQ(vessa->state, PLAYER::ROLL);
        step_until([this] { return vessa->state == PLAYER::IDLE; });
        // The wait after the roll is 48 - 26 = 22 ticks with yellow and 30 - 26 = 4 without. The
        // cooldown is 0.7 s with yellow and 1 s without, so the second dash comes late enough in
        // one round and too early in the other.
        step_frames(int((yellow ? 0.8 : 0.5) * 60) - 26);
        tap("dash");
        step_frames(1);
        EXPECT_EQ(vessa->state, yellow ? PLAYER::ROLL : PLAYER::IDLE);
        step_until([this] { return vessa->state == PLAYER::IDLE; });
    }
}

TEST_F(Controller, ARollIntoAWallHitsIt) {
    // The wall's near face is at 150 - 4 = 146, 16 px ahead of her start.
    add_box({150, 100}, {4, 40}, 0);
    ASSERT_NE(spawn({130, 100}), nullptr);
    vessa->get_pointer()->set_direction({1, 0});
    tap("dash");
    auto* wallhit = vessa->get_node_as<engine::AudioStreamPlayer>("AudioPlayer/WallHit");
    ASSERT_TRUE(step_until([&] { return wallhit->is_playing(); }, 30))
        << vessa->get_position().x << " " << vessa->state;
    EXPECT_LT(vessa->get_position().x, 146);
}

TEST_F(Controller, ASoftPauseStandsHerStillAndCancelsTheCharge) {
    ASSERT_NE(spawn(), nullptr);
    vessa->has_jump = true;
    key("dash", true);
    step_frames(30);
    EXPECT_GT(vessa->Jump()->jump_energy, 0.4);
    vessa->set_softpause(true);
    EXPECT_EQ(vessa->Jump()->jump_energy, 0);
    // Dash is still held here, so a charge that went on counting would show after these ten ticks.
    // Letting go of it at the end must not start a roll either.
    key("ui_right", true);
    const double x = vessa->get_position().x;
    step_frames(10);
    EXPECT_EQ(vessa->get_position().x, x);
    EXPECT_EQ(vessa->Jump()->jump_energy, 0);
    key("ui_right", false);
    key("dash", false);
    EXPECT_EQ(vessa->state, PLAYER::IDLE) << "input is ignored in the soft pause";
}

}  // namespace

namespace {

TEST_F(Controller, TheUnpauseClearsAChargeBuiltBeforeThePause) {
    ASSERT_NE(spawn(), nullptr);
    vessa->has_jump = true;
    key("dash", true);
    step_frames(30);
    ASSERT_TRUE(vessa->Jump()->can_jump());
    tree().set_pause(true);
    // The release falls inside the pause, where it cannot turn the charge into a jump. Half a
    // second of charge is past the 0.35 a jump needs, so it would still read as ready afterwards.
    // No tick runs between the unpause and the check, so the unpause itself has to clear it.
    key("dash", false);
    step_frames(2);
    tree().set_pause(false);
    EXPECT_FALSE(vessa->Jump()->can_jump()) << "released during the pause: no jump afterwards";
    EXPECT_EQ(vessa->state, game::PLAYER::IDLE);
}

}  // namespace
