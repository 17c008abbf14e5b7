/*
 * Drives the player camera inside a started world and checks its shakes and rumble, its limits,
 * its zooms and its pans between rooms. Each test calls begin() first, because cam is null until
 * the world is up. From then on the tests advance time only by stepping whole frames, and each
 * finished signal is stored with the number of the frame it came in. The tests compare those
 * numbers, the camera's state and the state of the world around it.
 */
#include <cmath>

#include "engine/core/rng.hpp"
#include "engine/gui/gui.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/world/world_fixture.hpp"
#include "tests/support/input_driver.hpp"

using engine::Vector2;
using game::Effects;
using game::PLAYER_CAMERA;
using game::ROOM;
using game::World;

namespace {

class CameraTest : public WorldFixture {
protected:
    // Seeds the random generator before the world starts, so shakes repeat from run to run. The
    // signal is connected only after the world has settled, so earlier animations are not
    // recorded. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    PLAYER_CAMERA* begin() {
        engine::rng::seed_all(7);
        EXPECT_NE(start_world(), nullptr);
        EXPECT_TRUE(settle());
        cam = world()->Cam();
        cam->connect_fn(PLAYER_CAMERA::CAM_FINISHED, cam,
                        [this](const engine::Variant*, int) { finished_at.push_back(frame); });
        return cam;
    }
    // Steps `n` frames counting them, so that emissions carry the frame they came in.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so a signal sent during the first step is stored as frame
            // 1.
            ++frame;
            eng->step(engine::Engine::TICK);
        }
    }
    // count is the total since finished_at was last cleared, not the number still to come. The
    // limit keeps a signal that never arrives from hanging the test. A second is 60 frames here,
    // so 1200 frames are 20 seconds.
    bool until_finished(size_t count, int limit = 1200) {
        for (int i = 0; i < limit && finished_at.size() < count; ++i) frames(1);
        return finished_at.size() >= count;
    }
    // Takes the room's place from the map, so it works for a room that is not loaded.
    Vector2 room_point(const char* room, Vector2 local) const { return map()->get_room_position(room) + local; }
    // Gives an empty array when the room is not in the tree.
    engine::Array limits_of(const char* room) const {
        ROOM* r = world()->get_room_in_tree(std::string(room));
        return r ? r->limits : engine::Array();
    }
    Vector2 vibration() const { return engine::Input::get().get_joy_vibration_strength(0); }

    PLAYER_CAMERA* cam = nullptr;
    int frame = 0;
    std::vector<int> finished_at;
};

TEST_F(CameraTest, ShakesByDistanceKeepingTheLongerAndTheStronger) {
    begin();
    cam->vibration_modifier = 1.0;
    // dx is the distance from the camera to the source. The wanted numbers fit a factor of (600 -
    // dx) / 300, capped at 1: 450 gives 0.5, so 1 s at strength 2 becomes 0.5 s at strength 1.
    struct Case {
        double dx;
        double dur, strength;
        double want_dur, want_strength;
    } cases[] = {
        {601, 1, 2, 0, 1},    // too far: nothing at all, rumble included
        {450, 1, 2, 0.5, 1},  // halved
        {300, 1, 2, 1, 2},    // exactly half the distance: full
    };
    for (const Case& c : cases) {
        // A running shake keeps its longer time and greater strength, so each case must first end
        // the one before. The rumble is stopped too, or an old one would hide that the far case
        // starts none.
        cam->shakeduration = 0;
        cam->shakestrength = 1;
        engine::Input::get().stop_joy_vibration(0);
        cam->shake(c.dur, c.strength, cam->get_global_position() + Vector2(c.dx, 0));
        EXPECT_DOUBLE_EQ(cam->shakeduration, c.want_dur) << c.dx;
        EXPECT_DOUBLE_EQ(cam->shakestrength, c.want_strength) << c.dx;
        if (c.want_dur == 0) {
            EXPECT_EQ(vibration(), Vector2()) << "no rumble from afar";
        }
    }
    // (0, 0) counts as no position, however far the camera is from the origin.
    cam->shakeduration = 0;
    cam->shake(1, 2, Vector2());
    EXPECT_DOUBLE_EQ(cam->shakestrength, 2);

    // A weaker shake during a stronger one keeps the strength and takes the longer time.
    cam->shakeduration = 0;
    cam->shake(0.3, 5);
    cam->shake(1, 1);
    EXPECT_DOUBLE_EQ(cam->shakestrength, 5);
    EXPECT_DOUBLE_EQ(cam->shakeduration, 1);
    // 30 frames are 0.5 s, past the 0.3 s of the first shake, so movement here comes from the
    // longer time. The next 40 pass the full second.
    frames(30);
    EXPECT_NE(cam->get_offset(), Vector2());
    frames(40);
    EXPECT_EQ(cam->get_offset(), Vector2()) << "over after 1 s";
    cam->shake(1, 0.5);
    EXPECT_DOUBLE_EQ(cam->shakestrength, 0.5) << "a new shake after the end starts afresh";
}

TEST_F(CameraTest, RumbleSplitsTheStrengthOverBothMotorsCappedAtOne) {
    begin();
    // The wanted pairs fit strength / 5 for the strong motor and the rest up to 1 for the weak
    // one, both times the modifier. Strength 2.5 with modifier 0.5 gives 0.25 on each.
    struct Case {
        double strength, modifier;
        Vector2 want;  // (weak, strong)
    } cases[] = {
        {2.5, 1.0, {0.5, 0.5}},
        {5, 1.0, {0, 1}},
        {2.5, 0.5, {0.25, 0.25}},
        {0.4, 0.0, {0, 0}},
    };
    for (const Case& c : cases) {
        cam->vibration_modifier = c.modifier;
        // Ends the previous shake, so that 2.5 after a 5 counts with its own strength.
        cam->shakeduration = 0;
        cam->shake(1, c.strength);
        EXPECT_NEAR(vibration().x, c.want.x, 1e-9) << c.strength << " x " << c.modifier;
        EXPECT_NEAR(vibration().y, c.want.y, 1e-9) << c.strength << " x " << c.modifier;
    }
    EXPECT_DOUBLE_EQ(engine::Input::get().get_joy_vibration_duration(0), 0.5) << "half the duration";
}

TEST_F(CameraTest, WithoutScreenShakeTheViewStaysButTheJoypadRumbles) {
    begin();
    game::Config::get().set_setting("system", "joyvibration", 1.0);
    game::Config::get().set_setting("system", "screenshake", 0.0);
    // The setting reaches the camera at once, without a frame in between.
    EXPECT_DOUBLE_EQ(cam->shakestrength_modifier, 0.0);
    cam->permashake(3);
    EXPECT_FALSE(cam->_permashake);
    cam->shake(1, 2.5);
    EXPECT_NEAR(vibration().x, 0.5, 1e-9);
    for (int i = 0; i < 20; ++i) {
        frames(1);
        EXPECT_EQ(cam->get_offset(), Vector2());
    }

    game::Config::get().set_setting("system", "screenshake", 1.0);
    // Clears what is left of the timed shake, so the movement below can only come from the
    // permanent one.
    cam->shakeduration = 0;
    cam->permashake(3);
    frames(3);
    EXPECT_NE(cam->get_offset(), Vector2());
    cam->permashake(0);
    EXPECT_EQ(cam->get_offset(), Vector2()) << "at once";
    EXPECT_FALSE(cam->_permashake);
}

TEST_F(CameraTest, TwoShakersDrawSuccessiveValuesFromTheOneGenerator) {
    begin();
    game::Config::get().set_setting("system", "screenshake", 1.0);
    cam->shake(1, 2);
    frames(1);
    const Vector2 a = cam->get_offset();
    frames(1);
    // Two frames in a row have to differ, so a frame must draw new values and not reuse the last
    // ones.
    EXPECT_NE(cam->get_offset(), a);
}

TEST_F(CameraTest, LimitsTestLeftAndTopInsideAndChangeAtTheEndOfTheirAnimation) {
    // A camera outside any world shows the starting limits, 384 by 216. Left and top belong to the
    // rectangle, right and bottom do not.
    auto fresh = std::make_unique<PLAYER_CAMERA>();
    EXPECT_TRUE(fresh->is_in_limits({0, 0}));
    EXPECT_TRUE(fresh->is_in_limits({383.9, 215.9}));
    EXPECT_FALSE(fresh->is_in_limits({384, 100}));
    EXPECT_FALSE(fresh->is_in_limits({100, 216}));
    EXPECT_FALSE(fresh->is_in_limits({-0.1, 0}));

    begin();
    cam->set_limits(engine::Array{0.0, 0.0, 100.0, 100.0});
    cam->change_limits(engine::Array{200.0, 0.0, 400.0, 100.0}, 0.5);
    // Half of the 0.5 s animation. The visible limit is already moving, while is_in_limits() still
    // answers for the old rectangle.
    frames(15);
    EXPECT_TRUE(cam->is_in_limits({50, 50})) << "the old rectangle until the end";
    EXPECT_FALSE(cam->is_in_limits({250, 50}));
    EXPECT_GT(cam->get_limit_left(), 0);
    ASSERT_TRUE(until_finished(1));
    EXPECT_EQ(finished_at.size(), 1u);
    EXPECT_FALSE(cam->is_in_limits({50, 50}));
    EXPECT_TRUE(cam->is_in_limits({250, 50}));
    EXPECT_EQ(cam->get_limits(), (engine::Array{200.0, 0.0, 400.0, 100.0}));
    // Limits take four numbers: left, top, right and bottom.
    cam->set_limits(engine::Array{1.0, 2.0});
    EXPECT_EQ(cam->get_limits(), (engine::Array{200.0, 0.0, 400.0, 100.0})) << "a malformed array changes nothing";
}

TEST_F(CameraTest, EachAnimationReportsAtItsOwnEndAndAStoppedOneNever) {
    begin();
    // A short way from the current position, so the pan stays in the room and needs no cover.
    const Vector2 inside = cam->get_position() + Vector2(20, 10);
    cam->pan_to(inside, 0.8);
    cam->change_zoom(1.4, 1.4);
    ASSERT_TRUE(until_finished(2, 200));
    ASSERT_EQ(finished_at.size(), 2u);
    // No frame was stepped before, so the numbers are lengths: 0.8 s is 48 frames and 1.4 s is 84.
    EXPECT_NEAR(finished_at[0], 48, 2);
    EXPECT_NEAR(finished_at[1], 84, 2);
    EXPECT_EQ(cam->get_zoom(), Vector2(1.4, 1.4));
    EXPECT_FALSE(cam->_is_following);

    // A zoom stopped by a new pan stays where it stood and reports nothing; the pan reports.
    finished_at.clear();
    cam->change_zoom(1.0, 1.0);
    frames(20);
    cam->pan_to(inside + Vector2(5, 0), 0.2);
    const Vector2 zoom_then = cam->get_zoom();
    // 120 frames are well past the 40 the stopped zoom still had to run, so a late report from it
    // would be counted.
    frames(120);
    EXPECT_EQ(finished_at.size(), 1u);
    EXPECT_EQ(cam->get_zoom(), zoom_then);
}

TEST_F(CameraTest, AReturnPanUnderASoftPauseParksTheCamera) {
    begin();
    cam->pan_to(cam->get_position() + Vector2(30, 0), 0.2);
    ASSERT_TRUE(until_finished(1));
    Effects::get().set_softpause(true);
    // A pan to (0, 0) means back to the player. Under the soft pause it still runs and reports,
    // but following stays off until another return pan ends without the pause.
    cam->pan_to(Vector2(), 0.2);
    ASSERT_TRUE(until_finished(2));
    EXPECT_FALSE(cam->_is_following);
    Effects::get().set_softpause(false);
    cam->pan_to(Vector2(), 0.2);
    ASSERT_TRUE(until_finished(3));
    EXPECT_TRUE(cam->_is_following);
    EXPECT_TRUE(cam->is_smoothing_enabled());
}

// The camera with her real scene as its target, her input through the keys of the input map.
class HerCameraTest : public CameraTest {
protected:
    // Chosen in the constructor because begin() starts the world, and her scene has to be set by
    // then.
    HerCameraTest() {
        use_her();
        driver.deliver();
    }
    // Hides the base version and returns nothing, which allows ASSERT here. It waits up to 600
    // frames for her to be idle with input unlocked, since key presses before that would not move
    // her.
    void begin() {
        CameraTest::begin();
        vessa = dynamic_cast<game::Vessa*>(player());
        ASSERT_NE(vessa, nullptr);
        for (int i = 0; i < 600 && (vessa->inputlock || vessa->state != game::PLAYER::IDLE); ++i) frames(1);
        ASSERT_FALSE(vessa->inputlock);
    }
    InputDriver driver{*eng};
    game::Vessa* vessa = nullptr;
};

TEST_F(HerCameraTest, APanIntoAnUnloadedRoomLoadsItBehindACoverAndTheReturnPanComesBack) {
    begin();
    const engine::Array home = cam->get_limits();
    const Vector2 player_home = vessa->get_global_position();
    // The test depends on this room not being loaded yet, as a loaded one would need no cover.
    ASSERT_EQ(world()->get_room_in_tree(std::string("FRM_Silo")), nullptr);
    const Vector2 there = room_point("FRM_Silo", {100, 80});
    int coverings = 0;
    Effects::get().connect_fn(Effects::TRANSITION_IN_FINISHED, cam, [&](const engine::Variant*, int) { ++coverings; });
    cam->pan_to(there);
    // A neighbour preloaded meanwhile is no arrival of the room the pan waits for.
    frames(2);
    world()->load_room(std::string("ISL_Spirit"));
    ASSERT_TRUE(until_finished(1));
    EXPECT_EQ(coverings, 1);
    ROOM* silo = world()->get_room_in_tree(std::string("FRM_Silo"));
    ASSERT_NE(silo, nullptr);
    EXPECT_TRUE(silo->is_visible());
    EXPECT_EQ(cam->get_limits(), silo->limits);
    EXPECT_EQ(cam->get_position(), there);
    EXPECT_FALSE(cam->_is_following);
    // The pan must release the pause and the transition lock it may have taken, or the game would
    // stay frozen after it.
    EXPECT_FALSE(tree().is_paused());
    EXPECT_FALSE(world()->is_transition_locked());
    frames(30);
    EXPECT_EQ(cam->get_position(), there) << "stays until a return pan";

    cam->pan_to(Vector2());
    ASSERT_TRUE(until_finished(2));
    EXPECT_EQ(coverings, 1) << "back to her room without a cover";
    EXPECT_EQ(cam->get_limits(), home);
    EXPECT_TRUE(cam->_is_following);

    // Followed again: she walks and the camera goes with her.
    const Vector2 cam_before = cam->get_camera_screen_center();
    driver.action_key("ui_down", true);
    frames(40);
    driver.action_key("ui_down", false);
    // She has stopped by now, and these frames let the smoothed view catch up. That is why the
    // screen centre is compared and not the camera's position.
    frames(30);
    EXPECT_GT(vessa->get_global_position().y, player_home.y + 20) << "she walked";
    EXPECT_GT(cam->get_camera_screen_center().y, cam_before.y + 10) << "the view followed";
}

TEST_F(CameraTest, AReturnPanFindsHerWhereverSheStands) {
    begin();
    int coverings = 0;
    Effects::get().connect_fn(Effects::TRANSITION_IN_FINISHED, cam, [&](const engine::Variant*, int) { ++coverings; });

    // In a room that is not loaded: a pan into that room, then following on.
    cam->_is_following = false;
    const Vector2 silo = room_point("FRM_Silo", {120, 90});
    player()->set_global_position(silo);
    cam->pan_to(Vector2());
    ASSERT_TRUE(until_finished(1));
    EXPECT_EQ(coverings, 1);
    ASSERT_NE(world()->get_room_in_tree(std::string("FRM_Silo")), nullptr);
    EXPECT_EQ(cam->get_limits(), limits_of("FRM_Silo"));
    EXPECT_TRUE(cam->_is_following);

    // Outside every room: the limits stay, the camera jumps onto her and follows.
    const engine::Array before = cam->get_limits();
    cam->_is_following = false;
    player()->set_global_position({-5000, -5000});
    cam->pan_to(Vector2());
    ASSERT_TRUE(until_finished(2));
    // Still the one cover from the first part, as there is no room to load here.
    EXPECT_EQ(coverings, 1);
    EXPECT_EQ(cam->get_limits(), before);
    EXPECT_TRUE(cam->_is_following);
    EXPECT_EQ(cam->get_position(), Vector2(-5000, -5000));
}

// A failed pan must still send its finished signal, or whoever waits for it would wait forever,
// and it must leave no pause, lock, disabled input or soft pause behind.
TEST_F(CameraTest, APanToNoRoomUncoversStaysAndReportsLeavingTheWorldAlone) {
    begin();
    engine::log::Capture log;
    const engine::Array before = cam->get_limits();
    const Vector2 at = cam->get_position();
    cam->pan_to({-9000, -9000});
    ASSERT_TRUE(until_finished(1));
    EXPECT_EQ(cam->get_limits(), before);
    EXPECT_EQ(cam->get_position(), at);
    EXPECT_FALSE(tree().is_paused());
    EXPECT_FALSE(world()->is_transition_locked());
    // There may be no Gui for this tree, which counts as input not being disabled.
    EXPECT_FALSE(engine::Gui::of(&tree()) && engine::Gui::of(&tree())->is_input_disabled());
    EXPECT_FALSE(Effects::get().softpause_active);
    EXPECT_TRUE(log.contains("no room")) << log.text();
}

}  // namespace
