/*
 * Checks the polled side of input: which actions, keys, buttons and axes are held, and which
 * changed just now. Device events go straight into the state through feed, while injected ones
 * wait in a queue until flush_events hands them out and dispatch_queue feeds them. The
 * begin_frame, begin_physics_tick and begin_process calls mark the points that "just pressed" is
 * measured from, so their order in a test matters. Input and its map are both singletons, so the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputMap& m = InputMap::get();
        m.load_from_project_settings();
        // Added on top of the project set, which leaves "interact" and "ui_next" unbound and gives
        // "ui_up" the Up key, so that action now has two keys.
        m.action_add_event("ui_up", InputEventKey::make(Key::W, true));
        m.action_add_event("interact", InputEventKey::make(Key::I, true));
        m.action_add_event("interact", InputEventJoypadButton::make(0, JoyButton::LEFT, true));
        m.action_add_event("interact", InputEventMouseButton::make(MouseButton::LEFT, true));
        m.action_add_event("ui_next", InputEventMouseButton::make(MouseButton::WHEEL_DOWN, true));
        m.add_action("walk_right");
        m.action_add_event("walk_right", InputEventJoypadMotion::make(DEVICE_ALL, JoyAxis::LEFT_X, 1));
        // The state is cleared after the map is built, and a frame is opened so that the events a
        // test feeds fall inside one.
        in.reset();
        in.begin_frame();
    }
    void TearDown() override {
        in.reset();
        InputMap::get().load_from_project_settings();
    }
    // What the tree does for each event it dispatches.
    void feed(const InputEventPtr& e) { in.update_from_event(*e); }
    void dispatch_queue() {
        // Flushing only empties the queue; the state changes when each event is fed.
        for (auto& e : in.flush_events()) feed(e);
    }
    Input& in = Input::get();
};

InputEventPtr key(Key k, bool pressed) { return InputEventKey::make(k, pressed); }

}  // namespace

TEST_F(InputTest, JustPressedPerFrameAndPerPhysicsTick) {
    feed(key(Key::I, true));  // delivered at the start of the frame, before the ticks
    in.begin_physics_tick();
    EXPECT_TRUE(in.is_action_just_pressed("interact"));
    in.begin_physics_tick();  // a second tick in the same frame
    EXPECT_FALSE(in.is_action_just_pressed("interact"));
    // The process step looks at the whole frame, so it reports the press again although the second
    // tick had already stopped doing so.
    in.begin_process();
    EXPECT_TRUE(in.is_action_just_pressed("interact"));
    in.begin_frame();
    in.begin_process();
    EXPECT_FALSE(in.is_action_just_pressed("interact"));
    // The edge has passed, but the key was never released, so the action is still held.
    EXPECT_TRUE(in.is_action_pressed("interact"));

    // A frame with no physics tick: the press still counts as just pressed in the next tick.
    in.begin_frame();
    feed(key(Key::I, false));
    in.begin_process();
    EXPECT_TRUE(in.is_action_just_released("interact"));
    // No tick ran in the frame of the release. The tick below therefore still reports it one frame
    // late, so a physics step cannot miss a change that fell between two ticks.
    in.begin_frame();
    in.begin_physics_tick();
    EXPECT_TRUE(in.is_action_just_released("interact"));
    EXPECT_FALSE(in.is_action_pressed("interact"));
}

TEST_F(InputTest, TapInsideOneFrameIsSeen) {
    // A wheel notch arrives as press and release together.
    feed(InputEventMouseButton::make(MouseButton::WHEEL_DOWN, true));
    feed(InputEventMouseButton::make(MouseButton::WHEEL_DOWN, false));
    in.begin_process();
    // Both edges show although nothing is held any more. They must be noted as the events arrive,
    // since comparing the held state between frames would find no difference.
    EXPECT_TRUE(in.is_action_just_pressed("ui_next"));
    EXPECT_TRUE(in.is_action_just_released("ui_next"));
    EXPECT_FALSE(in.is_action_pressed("ui_next"));
    EXPECT_FALSE(in.is_mouse_button_pressed(MouseButton::WHEEL_DOWN));
}

TEST_F(InputTest, ActionHeldWhileAnyBindingHolds) {
    feed(key(Key::W, true));
    feed(key(Key::UP, true));
    // W still holds the action, so the release of Up alone must not end it.
    feed(key(Key::UP, false));
    EXPECT_TRUE(in.is_action_pressed("ui_up"));
    feed(key(Key::W, false));
    EXPECT_FALSE(in.is_action_pressed("ui_up"));

    // Key, pad button and mouse button on one action; an echo changes nothing.
    feed(key(Key::I, true));
    feed(InputEventJoypadButton::make(0, JoyButton::LEFT, true));
    auto echo = InputEventKey::make(Key::I, true);
    echo->echo = true;
    feed(key(Key::I, false));
    feed(echo);
    EXPECT_TRUE(in.is_action_pressed("interact"));
    feed(InputEventJoypadButton::make(0, JoyButton::LEFT, false));
    EXPECT_FALSE(in.is_action_pressed("interact"));
}

TEST_F(InputTest, AxisStrengthAndAllPadsBinding) {
    feed(InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, 0.75));
    EXPECT_TRUE(in.is_action_pressed("walk_right"));
    // With the dead zone of 0.5, an axis at 0.75 gives (0.75 - 0.5) / 0.5 = 0.5.
    EXPECT_NEAR(in.get_action_strength("walk_right"), 0.5, 1e-9);
    feed(InputEventJoypadMotion::make(1, JoyAxis::LEFT_X, 1.0));  // a second pad pushes harder
    // The strongest pad decides: the result is the larger of 0.5 and 1.0, not their sum.
    EXPECT_NEAR(in.get_action_strength("walk_right"), 1.0, 1e-9);
    // Below the dead zone, so pad 1 lets go and the strength falls back to the 0.5 that pad 0
    // still holds.
    feed(InputEventJoypadMotion::make(1, JoyAxis::LEFT_X, 0.1));
    EXPECT_NEAR(in.get_action_strength("walk_right"), 0.5, 1e-9);
    feed(InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, -0.9));
    EXPECT_FALSE(in.is_action_pressed("walk_right"));
    // Axis polling returns the raw value with its sign, with neither the dead zone nor the
    // rescaling that actions get.
    EXPECT_DOUBLE_EQ(in.get_joy_axis(0, JoyAxis::LEFT_X), -0.9);
    EXPECT_DOUBLE_EQ(in.get_joy_axis(1, JoyAxis::LEFT_X), 0.1);
    // A pad that has sent nothing reads as centred.
    EXPECT_EQ(in.get_joy_axis(7, JoyAxis::LEFT_X), 0.0);
}

TEST_F(InputTest, ActionPressIsStateOnlyAndKeptApartFromDevices) {
    in.action_press("drop");
    EXPECT_TRUE(in.is_action_pressed("drop"));
    // action_press changes the polled state directly, so no event is queued and nothing reaches
    // the tree's dispatch.
    EXPECT_EQ(in.queued_event_count(), 0u);
    EXPECT_TRUE(in.flush_events().empty());
    in.action_release("drop");
    EXPECT_FALSE(in.is_action_pressed("drop"));

    // A touch button pressing "interact" while the player holds I: letting go of the touch
    // button keeps the key's hold.
    feed(key(Key::I, true));
    in.action_press("interact", 0.5);
    // The key's full strength wins over the 0.5 of the touch press; adding the two would give 1.5.
    EXPECT_DOUBLE_EQ(in.get_action_strength("interact"), 1.0);
    in.action_release("interact");
    EXPECT_TRUE(in.is_action_pressed("interact"));
}

TEST_F(InputTest, InjectedEventsQueueInOrderWithTheirRelease) {
    // Two injected action presses, one with its release and one without, and a key press between
    // them to show that the queue keeps the order of injection.
    auto a = InputEventAction::make("ui_cancel", true);
    auto k = key(Key::W, true);
    auto b = InputEventAction::make("interact", true);
    auto b_up = InputEventAction::make("interact", false);
    in.parse_input_event(a);
    in.parse_input_event(k);
    in.parse_input_event(b);
    in.parse_input_event(b_up);

    auto first = in.flush_events();
    ASSERT_EQ(first.size(), 4u);
    // These compare shared pointers, so the very objects that were injected have to come out, not
    // copies.
    EXPECT_EQ(first[0], a);
    EXPECT_EQ(first[1], k);
    EXPECT_EQ(first[2], b);
    EXPECT_EQ(first[3], b_up);

    // ui_cancel had no release: the next flush brings it first.
    in.parse_input_event(key(Key::W, false));
    auto second = in.flush_events();
    // One release made by the queue for ui_cancel plus the W release injected above. The earlier W
    // press got none, since this service is for action events, and "interact" had brought its own.
    ASSERT_EQ(second.size(), 2u);
    const auto* rel = second[0]->as<InputEventAction>();
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(rel->action, "ui_cancel");
    EXPECT_FALSE(rel->pressed);
    // The added release is delivered once and not repeated at later flushes.
    EXPECT_TRUE(in.flush_events().empty());

    // A caller that sends its own release next frame gets no second one.
    in.parse_input_event(InputEventAction::make("menu", true));
    ASSERT_EQ(in.flush_events().size(), 1u);
    in.parse_input_event(InputEventAction::make("menu", false));
    // The caller's release takes the place of the automatic one; with both, the size would be 2.
    ASSERT_EQ(in.flush_events().size(), 1u);
    EXPECT_TRUE(in.flush_events().empty());
}

TEST_F(InputTest, InjectedCancelIsNotHeldAFrameLater) {
    in.parse_input_event(InputEventAction::make("ui_cancel", true));
    dispatch_queue();
    in.begin_process();
    EXPECT_TRUE(in.is_action_just_pressed("ui_cancel"));
    EXPECT_TRUE(in.is_action_pressed("ui_cancel"));
    // The first pass delivers the automatic release, and the second shows that nothing presses the
    // action again.
    for (int frame = 0; frame < 2; ++frame) {
        in.begin_frame();
        dispatch_queue();
        in.begin_process();
    }
    EXPECT_FALSE(in.is_action_pressed("ui_cancel"));
}

TEST_F(InputTest, RebuiltMapDropsHoldsOfRemovedBindings) {
    feed(key(Key::I, true));
    feed(key(Key::W, true));
    // The game rebuilds its map: interact moves to K, ui_up keeps W.
    InputMap& m = InputMap::get();
    // Reloading throws away the old binding objects, so the W added below is equal to the earlier
    // one but is a different object.
    m.load_from_project_settings();
    m.action_add_event("interact", InputEventKey::make(Key::K, true));
    m.action_add_event("ui_up", InputEventKey::make(Key::W, true));

    feed(InputEventMouseButton::make(MouseButton::RIGHT, true));  // any event refreshes
    EXPECT_FALSE(in.is_action_pressed("interact"));
    EXPECT_TRUE(in.is_action_pressed("ui_up"));
    feed(key(Key::W, false));  // the new binding object still lets go of the old hold
    EXPECT_FALSE(in.is_action_pressed("ui_up"));
}

TEST_F(InputTest, DeviceState) {
    feed(key(Key::F11, true));
    EXPECT_TRUE(in.is_key_pressed(Key::F11));
    EXPECT_FALSE(in.is_key_pressed(Key::F10));
    feed(key(Key::F11, false));
    EXPECT_FALSE(in.is_key_pressed(Key::F11));

    feed(InputEventMouseButton::make(MouseButton::RIGHT, true, {10, 20}));
    EXPECT_TRUE(in.is_mouse_button_pressed(MouseButton::RIGHT));
    EXPECT_EQ(in.get_mouse_position(), Vector2(10, 20));
    auto motion = std::make_shared<InputEventMouseMotion>();
    motion->global_position = {30, 40};
    motion->position = {1, 1};  // localised by a control: polling keeps viewport coordinates
    // An empty mask says that no button is down, which lifts the right button even though its
    // release was never fed, as can happen when the release is lost.
    motion->button_mask = 0;
    feed(motion);
    EXPECT_EQ(in.get_mouse_position(), Vector2(30, 40));
    EXPECT_FALSE(in.is_mouse_button_pressed(MouseButton::RIGHT));

    feed(InputEventJoypadButton::make(0, JoyButton::START, true));
    EXPECT_TRUE(in.is_joy_button_pressed(0, JoyButton::START));
    // Button state is kept per pad.
    EXPECT_FALSE(in.is_joy_button_pressed(1, JoyButton::START));
}

TEST_F(InputTest, JoypadConnectionsAndVibration) {
    std::vector<std::pair<int, bool>> seen;
    // The listener captures a local by reference while Input outlives the test, so the id is kept
    // to remove it again.
    int id = in.add_joy_connection_listener([&](int d, bool c) { seen.emplace_back(d, c); });
    in.joy_connection_changed(0, true, "Xbox 360 Controller", "030000005e040000");
    in.joy_connection_changed(1, true, "PS4 Controller", "050000004c050000");
    EXPECT_EQ(in.get_connected_joypads(), (std::vector<int>{0, 1}));
    EXPECT_EQ(in.get_joy_name(1), "PS4 Controller");
    EXPECT_EQ(in.get_joy_guid(0), "030000005e040000");
    EXPECT_EQ(in.get_joy_name(5), "");

    // A pad that goes away while holding a button lets go of the action.
    feed(InputEventJoypadButton::make(0, JoyButton::LEFT, true));
    EXPECT_TRUE(in.is_action_pressed("interact"));
    // No button release is fed here; the disconnection itself has to end the holds of that pad, or
    // "interact" would stay pressed.
    in.joy_connection_changed(0, false);
    EXPECT_FALSE(in.is_action_pressed("interact"));
    EXPECT_EQ(in.get_connected_joypads(), (std::vector<int>{1}));
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {0, false}}));
    in.remove_joy_connection_listener(id);
    in.joy_connection_changed(2, true, "x", "y");
    // Still the three earlier entries, so the removed listener was not called for pad 2.
    EXPECT_EQ(seen.size(), 3u);

    std::vector<std::array<double, 4>> hook;
    in.set_vibration_hook([&](int d, double w, double s, double t) { hook.push_back({double(d), w, s, t}); });
    in.start_joy_vibration(1, 0.25, 1.5, 0.1);  // strengths clamp to 0..1
    EXPECT_EQ(in.get_joy_vibration_strength(1), Vector2(0.25, 1.0));
    EXPECT_DOUBLE_EQ(in.get_joy_vibration_duration(1), 0.1);
    in.stop_joy_vibration(1);
    EXPECT_EQ(in.get_joy_vibration_strength(1), Vector2(0, 0));
    // One call for the start and one for the stop. The hook receives strengths that are already
    // clamped, 1.5 having become 1.0, and a stop arrives as zero strengths with zero duration.
    ASSERT_EQ(hook.size(), 2u);
    EXPECT_EQ(hook[0], (std::array<double, 4>{1, 0.25, 1.0, 0.1}));
    EXPECT_EQ(hook[1], (std::array<double, 4>{1, 0, 0, 0}));
    // The hook refers to the local vector, so it must be cleared before that goes out of scope.
    in.set_vibration_hook(nullptr);
}

TEST_F(InputTest, CursorRequestsNotifyTheRenderer) {
    int calls = 0;
    in.set_cursor_listener([&] { ++calls; });
    in.set_custom_mouse_cursor("global/UI/assets/mouse/pointer_aim.png", CursorShape::CROSS, {20, 20});
    in.set_default_cursor_shape(CursorShape::CROSS);
    in.set_mouse_mode(MouseMode::HIDDEN);
    // One notification for each of the three setters above.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(in.get_custom_mouse_cursor(CursorShape::CROSS).hotspot, Vector2(20, 20));
    EXPECT_EQ(in.get_default_cursor_shape(), CursorShape::CROSS);
    EXPECT_EQ(in.get_mouse_mode(), MouseMode::HIDDEN);
    // Cleared because the listener holds a reference to the local counter.
    in.set_cursor_listener(nullptr);
}

TEST_F(InputTest, UnknownActionWarnsOnce) {
    log::Capture cap;
    EXPECT_FALSE(in.is_action_pressed("no_such_action"));
    EXPECT_FALSE(in.is_action_just_pressed("no_such_action"));
    // Two different queries about the same unknown action share one warning, so polling it every
    // frame does not flood the log.
    EXPECT_EQ(cap.lines(), 1);
    EXPECT_TRUE(cap.contains("no_such_action"));
}

TEST_F(InputTest, TextJoinsTheKeyPressBeforeIt) {
    in.parse_input_event(key(Key::A, true));
    EXPECT_TRUE(in.attach_text_to_last_key('a'));
    EXPECT_FALSE(in.attach_text_to_last_key('b'));  // already has its text
    in.parse_input_event(key(Key::A, false));
    EXPECT_FALSE(in.attach_text_to_last_key('c'));  // a release types nothing
    auto events = in.flush_events();
    // The text was written into the queued key press, so there are two events and not a third for
    // the character.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->as<InputEventKey>()->unicode, uint32_t('a'));
}
