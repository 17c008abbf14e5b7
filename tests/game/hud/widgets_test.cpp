// The skip meter, the eye, the voice, the rope, the touch controls and the pulsing prompt.
#include "engine/core/rng.hpp"
#include "engine/gui/touch_screen_button.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigid_body_2d.hpp"
#include "engine/render/line2d.hpp"
#include "engine/render/sprite.hpp"
#include "game/actors/utils/Eye.hpp"
#include "game/actors/utils/Rope.hpp"
#include "game/actors/utils/SkipIndicator.hpp"
#include "game/actors/utils/Voice.hpp"
#include "game/global/Music.hpp"
#include "game/global/UI/TouchControlsLayer.hpp"
#include "game/scenes/cinematics/flicker.hpp"
#include "tests/game/hud/hud_fixture.hpp"

// Counts the "ui_cancel" releases that reach unhandled input.
class CancelListener : public engine::Node {
    VCLASS(CancelListener, engine::Node)
public:
    static void bind(engine::ClassBuilder<CancelListener>&) {}
    // Unhandled input has to be switched on for the node, or the handler below would not be called
    // and the count would stay 0 for the wrong reason.
    void _ready() override { set_process_unhandled_input(true); }
    void _unhandled_input(const engine::InputEvent& e) override {
        if (e.is_action_released("ui_cancel")) ++releases;
    }
    int releases = 0;
};
VREGISTER(CancelListener)

namespace {

using engine::Vector2;

class Widgets : public HudFixture {
protected:
    // Loads a scene and puts it in the room, which then owns it. The typed pointer is taken before
    // the move and stays valid afterwards. A missing scene or a root of another type gives null,
    // and the node is then destroyed here.
    template <class T>
    T* instance(const char* path) {
        auto scene = engine::PackedScene::load(path);
        auto node = scene ? scene->instance() : nullptr;
        T* t = dynamic_cast<T*>(node.get());
        if (t) room->add_child(std::move(node));
        return t;
    }
    game::SkipIndicator* skip() const { return dynamic_cast<game::SkipIndicator*>(ui->Skip()); }
    // Polls once a frame for `frames` frames; the count of polls until the first true, or -1.
    int poll(int frames) {
        // The frame runs before the poll, so the returned number equals the frames passed. Polling
        // is itself what fills the meter: no key is pressed here, and frames without a poll count
        // as letting go.
        for (int i = 1; i <= frames; ++i) {
            step();
            if (skip()->is_skip_active()) return i;
        }
        return -1;
    }
};

TEST_F(Widgets, TheSkipMeterFillsInRealTimeAndDrains) {
    ASSERT_NE(skip(), nullptr) << "UI.Skip is the skip meter";
    EXPECT_EQ(skip()->get_parent(), ui);
    EXPECT_EQ(poll(60), 60) << "0.99 s of holding: 60 polls at 60 frames per second";
    // Firing empties the meter, so the next part starts from 0.
    EXPECT_EQ(skip()->get_progress(), 0);

    // Half way, a pause past the idle timer and 0.2 s of draining, then the rest.
    EXPECT_EQ(poll(30), -1);
    EXPECT_NEAR(skip()->get_progress(), 50, 0.01);
    // Nothing polls in this wait, so the idle timer runs out and the meter starts processing,
    // which is its draining state. The 120 frames only bound the wait.
    ASSERT_TRUE(driver->step_until([&] { return skip()->is_processing(); }, 120)) << "draining starts";
    step(12);
    // Twelve frames are 0.2 s, and the meter falls from 50 to about 30. The 70 that are missing
    // then take about 0.7 of the 60 polls of a full meter, that is 42.
    EXPECT_NEAR(skip()->get_progress(), 30, 2);
    const int more = poll(60);
    EXPECT_GE(more, 40);
    EXPECT_LE(more, 43) << "about 0.69 s more";

    // A hit stop slows the game, not the meter.
    eng->set_time_scale(0.1);
    // At a time scale of 0.1, a meter that ran on game time would need about ten times as many
    // polls. The same 60 shows that it does not.
    EXPECT_EQ(poll(60), 60);
    eng->set_time_scale(1.0);
}

TEST_F(Widgets, TheReleaseAfterASkipIsSwallowed) {
    // The room owns the listener; the pointer kept here is for reading its count.
    auto* listener = room->add_child(std::make_unique<CancelListener>());
    ASSERT_NE(skip(), nullptr);
    driver->action_key("ui_cancel", true);
    int polls = 0;
    while (polls < 70) {
        step();
        ++polls;
        // The meter is polled only while the action is down, as a real caller would do, because
        // the second operand is skipped otherwise. The loop ends on the skip with the key still
        // held.
        if (engine::Input::get().is_action_pressed("ui_cancel") && skip()->is_skip_active()) break;
    }
    // A full meter takes about 60 polls, so reaching 70 means that the skip never fired and the
    // release below would prove nothing.
    ASSERT_LT(polls, 70);
    driver->action_key("ui_cancel", false);
    step();
    EXPECT_EQ(listener->releases, 0) << "the release that follows a skip reaches no one";
    // A tap is a new press and release. It must get through, which shows that just one release is
    // swallowed.
    driver->tap_action("ui_cancel");
    EXPECT_EQ(listener->releases, 1) << "the next one does";
}

TEST_F(Widgets, EyeGuardsAndLooks) {
    // A look of length 1 moves the pupil 6 px, below the limit of 7. A look of length 10 is cut to
    // the limit, 7 or 3 by version, and a zero look leaves the pupil at the centre.
    EXPECT_DOUBLE_EQ(game::Eye::look_target({1, 0}, 7).length(), 6);
    EXPECT_DOUBLE_EQ(game::Eye::look_target({10, 0}, 7).length(), 7);
    EXPECT_DOUBLE_EQ(game::Eye::look_target({10, 0}, game::Eye::max_distance_of("Titan")).length(), 3);
    EXPECT_EQ(game::Eye::look_target({0, 0}, 7), Vector2());
    for (const char* v : {"Airship", "CatSlugGod", "Titan"}) EXPECT_EQ(game::Eye::max_distance_of(v), 3);
    EXPECT_EQ(game::Eye::max_distance_of("DFS"), 7);

    auto* eye = instance<game::Eye>("actors/utils/Eye");
    ASSERT_NE(eye, nullptr);
    ASSERT_NE(eye->get_texture(), nullptr) << "the picture of its version";
    auto* anim = eye->get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    eye->roll();
    EXPECT_FALSE(anim->is_playing()) << "a closed eye does not roll";
    eye->close();
    EXPECT_FALSE(anim->is_playing()) << "closing a closed eye does nothing";
    eye->open();
    step(5);
    // The position is read in the middle of the opening. No frame runs before the second reading,
    // so exact equality holds unless open() restarts the animation.
    const double at = anim->get_current_animation_position();
    eye->open();
    EXPECT_EQ(anim->get_current_animation_position(), at) << "opening an open eye does nothing";
    step(30);
    eye->open_half();
    step(30);
    EXPECT_FALSE(anim->is_playing()) << "held half way by _check_half";
    EXPECT_NEAR(anim->get_current_animation_position(), 0.2, 0.02);
    eye->roll();
    EXPECT_NE(anim->get_assigned_animation(), "roll") << "a half-open eye does not roll";
    eye->open();
    step(30);
    // The look has length 1, so after the move the pupil rests at (6, 0), the same 6 px that
    // look_target gives above.
    eye->look_to({1, 0});
    step(40);
    EXPECT_TRUE(eye->get_node_as<engine::Sprite>("Pupil")->get_position().is_equal_approx({6, 0}));
}

TEST_F(Widgets, AnOffbeatVoiceSingsOnEveryFourthBeatOfItsOwn) {
    auto* voice = instance<game::Voice>("actors/utils/Voice");
    ASSERT_NE(voice, nullptr);
    voice->offbeat = true;
    std::vector<int> sung_at;
    for (int beat = 1; beat <= 12; ++beat) {
        const int before = voice->sung;
        // The beat handler is called directly, so the voice's own count goes from 1 to 12 without
        // the music taking part.
        voice->on_music_beat();
        if (voice->sung > before) sung_at.push_back(beat);
    }
    EXPECT_EQ(sung_at, (std::vector<int>{4, 8, 12}));
    voice->offbeat = false;
    const int before = voice->sung;
    // This beat goes through the signal of the global Music object, so it also shows that the
    // voice connected itself.
    game::Music::get().emit_signal(game::Music::SIGNAL_MUSIC_BEAT);
    EXPECT_EQ(voice->sung, before + 1) << "a regular voice sings on every beat of the music";
}

TEST_F(Widgets, VoicesMadeTogetherDrawSuccessivePitches) {
    engine::rng::get(game::Voice::RNG_PURPOSE).seed(1234);
    // A second generator with the same seed predicts the draws. It stays in step only while a
    // voice takes exactly one number from the shared generator; an extra draw or a new seed would
    // shift the sequence.
    engine::RandomNumberGenerator expected(1234);
    for (int i = 0; i < 6; ++i) {
        auto* voice = instance<game::Voice>("actors/utils/Voice");
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->get_pitch_scale(), game::Voice::PITCH_VALUES[size_t(expected.randi_range(0, 2))])
            << "voice " << i << ": no re-seed between voices";
    }
}

TEST_F(Widgets, ARopeFollowsItsTargetAndRestsWithoutOne) {
    auto* rope = instance<game::Rope>("actors/utils/Rope");
    ASSERT_NE(rope, nullptr);
    auto* line = rope->get_node_as<engine::Line2D>("Line");
    ASSERT_NE(line, nullptr);
    const engine::Array points = line->get_points_array();
    EXPECT_EQ(points.size(), 5);
    step(60);
    // A rope without a target switches its physics processing off, so it costs nothing while at
    // rest.
    EXPECT_FALSE(rope->is_physics_processing());
    EXPECT_EQ(line->get_points_array(), points) << "without a target the line stays as set up";

    auto* target = room->add_child(std::make_unique<engine::Node2D>());
    target->set_global_position({30, 40});
    rope->set_target(target);
    step(30);
    EXPECT_LT(rope->anchor_end()->get_global_position().distance_to({30, 40}), 10) << "the end follows the target";
    // A target that keeps moving keeps the rope following.
    for (int i = 0; i < 120; ++i) {
        // The target alternates between x 30 and x 31, so it has moved in each frame and the rope
        // has no still moment in which to go to rest.
        target->set_global_position({30.0 + i % 2, 40});
        step();
    }
    EXPECT_TRUE(rope->is_physics_processing());
    rope->set_target(nullptr);
    // No frame runs after the target is removed, so the end has to be put back within set_target
    // itself.
    EXPECT_EQ(rope->anchor_end()->get_position().x, 0) << "the loose end goes back to x 0";
}

TEST(TouchRule, RealGamepadNames) {
    struct Row {
        const char* name;
        bool real;
    };
    // A name has to look like a pad and must not carry a word that marks a phantom. "Virtual Xbox
    // Controller" fails in spite of its ending, and a plain joystick or an empty name does not
    // qualify.
    const Row rows[] = {{"Xbox 360 Controller", true},       {"PS4 PLAYSTATION Controller", true},
                        {"8BitDo Gamepad", true},            {"Virtual Xbox Controller", false},
                        {"Generic USB Joystick", false},     {"Mouse Gamepad Emulator", false},
                        {"Accelerometer Controller", false}, {"", false}};
    for (const Row& r : rows) EXPECT_EQ(game::is_real_gamepad(r.name), r.real) << r.name;
}

TEST_F(Widgets, TouchControlsHideWhileARealPadIsConnected) {
    auto* layer = room->add_child(std::make_unique<game::TouchControlsLayer>());
    auto* button = layer->add_new<engine::TouchScreenButton>("Button");
    auto* panel = layer->add_new<engine::Control>("Panel");
    auto* pointer = layer->add_new<engine::Sprite>("Pointer");
    layer->check();
    EXPECT_TRUE(button->is_visible());
    engine::Input& input = engine::Input::get();
    // The pointer is given the opposite state before each change: hidden before the pad connects,
    // shown before it goes. A layer that touched it would be noticed in either direction.
    pointer->hide();
    input.joy_connection_changed(0, true, "Virtual Gamepad");
    EXPECT_TRUE(button->is_visible()) << "a phantom pad does not count";
    input.joy_connection_changed(1, true, "Xbox Wireless Controller");
    EXPECT_FALSE(button->is_visible());
    EXPECT_FALSE(panel->is_visible());
    EXPECT_FALSE(pointer->is_visible()) << "other children keep their visibility";
    pointer->show();
    // Pad 0 with the virtual name is still connected here, and the controls come back all the
    // same.
    input.joy_connection_changed(1, false);
    EXPECT_TRUE(button->is_visible());
    EXPECT_TRUE(panel->is_visible());
    EXPECT_TRUE(pointer->is_visible());
    // Input is one object for the whole process, so the phantom pad is taken out before other
    // tests run.
    input.joy_connection_changed(0, false);
}

TEST_F(Widgets, APulsingPromptFadesAndLeaves) {
    auto* prompt = room->add_child(std::make_unique<game::flicker>());
    // The prompt frees itself, so the raw pointer must not be used at the end. The handle gives
    // null once the node is gone.
    engine::Handle<engine::Node> handle(prompt);
    EXPECT_EQ(prompt->get_modulate().a, 1.0f);
    // One pulse takes two seconds: alpha falls from 1 to 0.3 in the first and climbs back in the
    // second.
    step_seconds(1.0);
    EXPECT_NEAR(prompt->get_modulate().a, 0.3, 0.02);
    step_seconds(1.0);
    EXPECT_NEAR(prompt->get_modulate().a, 1.0, 0.02);
    step_seconds(3.0);
    step();
    EXPECT_EQ(handle.get(), nullptr);
}

}  // namespace
