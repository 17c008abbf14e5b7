/*
 * Checks that raw SDL events come out of sdl_handle_event as the engine's own input events, with
 * window pixels mapped to viewport coordinates. Most tests build SDL_Event values by hand, pass
 * them through the fixture's translate and compare what Input::flush_events hands back. The
 * controller test also attaches virtual pads and pumps SDL's real queue, because pads get their
 * engine numbers from connection events. The tests share the state behind Input::get(), so the
 * fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/sdl_input.hpp"

using namespace engine;

namespace {

// The transform maps a window point p to p / 3 + (0, -2). A click at window (300, 66) lands at
// (100, 20): 66 / 3 is 22, less the 2 viewport pixels taken up by the 6 px bar.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputMap::get().load_from_project_settings();
        Input::get().reset();
        // The window is 3x the viewport, shifted by a 6 px letterbox bar.
        Input::get().set_window_transform({1152, 660}, Transform2D({1.0 / 3, 0}, {0, 1.0 / 3}, {0, -2}));
    }
    // Puts back the default transform as well as the event state, so that a later test in the same
    // program doesn't inherit the 1/3 scale.
    void TearDown() override {
        Input::get().set_window_transform({}, Transform2D());
        Input::get().reset();
    }
    // Feeds the events in order, then takes whatever Input has queued, so the result would also
    // hold events left over from before the call. The output need not match the input one to one:
    // a wheel step gives two events, a motion made up from a touch gives none.
    std::vector<InputEventPtr> translate(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) sdl_handle_event(e);
        return Input::get().flush_events();
    }
};

// state is derived from type so that the two can't disagree. A nonzero repeat marks a press that
// the keyboard repeats while the key is held.
SDL_Event key_event(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    return e;
}

// SDL keeps the text as UTF-8 in a fixed array inside the event; SDL_strlcpy cuts longer text to
// fit and still ends it with a zero byte.
SDL_Event text_event(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return e;
}

// x and y are window pixels, as SDL reports them, not viewport coordinates. clicks is SDL's count
// of quick clicks in a row, so 2 stands for a double click.
SDL_Event button_event(Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// y and preciseY carry the same amount, so the result doesn't depend on which one the translation
// reads. The cursor is fixed at window (30, 60), which the transform turns into viewport (10, 18).
SDL_Event wheel_event(int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.preciseY = float(y);
    e.wheel.direction = direction;
    e.wheel.mouseX = 30;
    e.wheel.mouseY = 60;
    return e;
}

// SDL gives finger positions and movements as fractions of the window, unlike the mouse's pixels.
// The window size set in SetUp is needed to turn them into pixels before the transform applies.
SDL_Event finger_event(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    return e;
}

}  // namespace

TEST_F(SdlInputTest, KeyboardByLayoutAndByPosition) {
    // sym follows the keyboard layout and sc the place of the key, so key and physical are checked
    // separately. Where Y and Z are swapped, the key at SDL_SCANCODE_Y types z: keycode is Z while
    // physical_keycode stays Y.
    struct Row {
        const char* what;
        SDL_Keycode sym;
        SDL_Scancode sc;
        Key key, physical;
    } rows[] = {
        {"letter", SDLK_i, SDL_SCANCODE_I, Key::I, Key::I},
        {"other layout moves letters", SDLK_z, SDL_SCANCODE_Y, Key::Z, Key::Y},
        {"non-latin symbol falls back to the position", 0xF6, SDL_SCANCODE_SEMICOLON, Key::SEMICOLON, Key::SEMICOLON},
        {"digit", SDLK_0, SDL_SCANCODE_0, Key::KEY_0, Key::KEY_0},
        {"return", SDLK_RETURN, SDL_SCANCODE_RETURN, Key::ENTER, Key::ENTER},
        {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::ESCAPE, Key::ESCAPE},
        {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, Key::SHIFT, Key::SHIFT},
        {"arrow", SDLK_UP, SDL_SCANCODE_UP, Key::UP, Key::UP},
        {"function key", SDLK_F11, SDL_SCANCODE_F11, Key::F11, Key::F11},
        {"keypad", SDLK_KP_0, SDL_SCANCODE_KP_0, Key::KP_0, Key::KP_0},
        {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Key::KP_ENTER, Key::KP_ENTER},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto out = translate({key_event(SDL_KEYDOWN, r.sym, r.sc)});
        // ASSERT leaves the test at once, so out[0] is never read from an empty result.
        ASSERT_EQ(out.size(), 1u);
        const auto* k = out[0]->as<InputEventKey>();
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->keycode, r.key);
        EXPECT_EQ(k->physical_keycode, r.physical);
        EXPECT_TRUE(k->pressed);
    }

    // Left and right modifiers set the same flag. The release carries other modifiers than the
    // press, so a flag kept from the first event would show up as a wrong ctrl.
    auto out = translate({key_event(SDL_KEYDOWN, SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL | KMOD_RSHIFT, 1),
                          key_event(SDL_KEYUP, SDLK_s, SDL_SCANCODE_S, KMOD_LGUI | KMOD_LALT)});
    ASSERT_EQ(out.size(), 2u);
    const auto* down = out[0]->as<InputEventKey>();
    EXPECT_TRUE(down->ctrl && down->shift && !down->alt && !down->meta);
    EXPECT_TRUE(down->echo);
    const auto* up = out[1]->as<InputEventKey>();
    EXPECT_FALSE(up->pressed);
    EXPECT_TRUE(up->meta && up->alt && !up->ctrl);
}

TEST_F(SdlInputTest, TextJoinsItsKeyPress) {
    // SDL reports a key press and the text it types as two events. The first text has to be folded
    // into the E press before it, so three SDL events give two engine events; the second text
    // finds no press waiting and gets an event of its own.
    auto out = translate({key_event(SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E), text_event("\xC3\xA9"),  // é
                          text_event("\xE4\xBD\xA0")});  // composed text with no key
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->as<InputEventKey>()->keycode, Key::E);
    // unicode holds the decoded code point, not the UTF-8 bytes: C3 A9 becomes 0xE9, and E4 BD A0
    // below becomes 0x4F60.
    EXPECT_EQ(out[0]->as<InputEventKey>()->unicode, 0xE9u);
    EXPECT_EQ(out[1]->as<InputEventKey>()->keycode, Key::NONE);
    EXPECT_EQ(out[1]->as<InputEventKey>()->unicode, 0x4F60u);
}

TEST_F(SdlInputTest, MouseButtonsWheelAndMotion) {
    auto out = translate({button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 300, 66),
                          button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 0, 6),
                          button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 6, 2)});
    ASSERT_EQ(out.size(), 3u);
    const auto* right = out[0]->as<InputEventMouseButton>();
    EXPECT_EQ(right->button_index, MouseButton::RIGHT);
    EXPECT_TRUE(right->pressed);
    EXPECT_EQ(right->position, Vector2(100, 20));  // viewport coordinates
    EXPECT_EQ(right->global_position, Vector2(100, 20));
    EXPECT_EQ(out[1]->as<InputEventMouseButton>()->button_index, MouseButton::MIDDLE);
    EXPECT_FALSE(out[1]->as<InputEventMouseButton>()->pressed);
    EXPECT_TRUE(out[2]->as<InputEventMouseButton>()->double_click);

    // A wheel can't be held, so one SDL wheel event becomes a press and a release. The sign of y
    // picks the button and its size becomes factor: -2 gives a single WHEEL_DOWN pair with factor
    // 2, not two pairs. SDL_MOUSEWHEEL_FLIPPED reverses the sign, so 1 then counts as down.
    struct Row {
        int y;
        Uint32 direction;
        int button;
        double factor;
    } wheels[] = {{1, SDL_MOUSEWHEEL_NORMAL, MouseButton::WHEEL_UP, 1},
                  {-2, SDL_MOUSEWHEEL_NORMAL, MouseButton::WHEEL_DOWN, 2},
                  {1, SDL_MOUSEWHEEL_FLIPPED, MouseButton::WHEEL_DOWN, 1}};
    for (const Row& w : wheels) {
        SCOPED_TRACE(w.y);
        auto ev = translate({wheel_event(w.y, w.direction)});
        ASSERT_EQ(ev.size(), 2u);
        const auto* press = ev[0]->as<InputEventMouseButton>();
        const auto* release = ev[1]->as<InputEventMouseButton>();
        EXPECT_EQ(press->button_index, w.button);
        EXPECT_TRUE(press->pressed);
        EXPECT_EQ(release->button_index, w.button);
        EXPECT_FALSE(release->pressed);
        EXPECT_DOUBLE_EQ(press->factor, w.factor);
        EXPECT_EQ(press->position, Vector2(10, 18));
    }

    // A position takes the whole transform, but a movement is only scaled: (60, 36) becomes (20,
    // 10), while the relative (3, -6) becomes (1, -2). With the shift added it would wrongly be
    // (1, -4).
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 60;
    m.motion.y = 36;
    m.motion.xrel = 3;
    m.motion.yrel = -6;
    m.motion.state = SDL_BUTTON_RMASK | SDL_BUTTON_MMASK;
    // The copy differs from m only in which, so that field alone must decide that it is dropped.
    SDL_Event from_touch = m;
    from_touch.motion.which = SDL_TOUCH_MOUSEID;  // made up from a touch: not a mouse
    auto mv = translate({m, from_touch});
    ASSERT_EQ(mv.size(), 1u);
    const auto* motion = mv[0]->as<InputEventMouseMotion>();
    EXPECT_EQ(motion->position, Vector2(20, 10));
    EXPECT_EQ(motion->relative, Vector2(1, -2));
    EXPECT_EQ(motion->button_mask, MouseButton::mask(MouseButton::RIGHT) | MouseButton::mask(MouseButton::MIDDLE));
}

TEST_F(SdlInputTest, TouchFingersBecomeTouchAndDrag) {
    // The reverse of the motion made up from a touch: this touch is made up from the mouse, and
    // passing it on would report one click twice.
    SDL_Event from_mouse = finger_event(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    from_mouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
    // SDL's finger ids can be any number, so fingers get small indices as they go down: 77 becomes
    // 0 and 78 becomes 1. A finger keeps its index through its drag and release. Two of the six
    // events are dropped: the touch made from the mouse, and the motion of finger 5, which never
    // went down.
    auto out = translate({finger_event(SDL_FINGERDOWN, 77, 0.25f, 0.5f), finger_event(SDL_FINGERDOWN, 78, 0.5f, 0.5f),
                          finger_event(SDL_FINGERMOTION, 77, 0.5f, 0.5f, 0.25f, 0.0f),
                          finger_event(SDL_FINGERUP, 77, 0.5f, 0.5f), from_mouse,
                          finger_event(SDL_FINGERMOTION, 5, 0.1f, 0.1f)});  // unknown finger
    ASSERT_EQ(out.size(), 4u);
    const auto* t0 = out[0]->as<InputEventScreenTouch>();
    ASSERT_NE(t0, nullptr);
    EXPECT_EQ(t0->index, 0);
    EXPECT_TRUE(t0->pressed);
    // 0.25 of 1152 is 288 and 0.5 of 660 is 330 window pixels, which the transform turns into 96
    // and 110 - 2.
    EXPECT_EQ(t0->position, Vector2(96, 108));
    EXPECT_EQ(out[1]->as<InputEventScreenTouch>()->index, 1);
    const auto* drag = out[2]->as<InputEventScreenDrag>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->index, 0);
    EXPECT_EQ(drag->relative, Vector2(96, 0));
    EXPECT_FALSE(out[3]->as<InputEventScreenTouch>()->pressed);
    EXPECT_EQ(out[3]->as<InputEventScreenTouch>()->index, 0);
}

namespace {

// SDL hands the log's address back to record_rumble through userdata, so a log must stay alive
// while its pad can rumble. One log per pad shows which pad a vibration reached.
struct RumbleLog {
    int calls = 0;
    Uint16 low = 0, high = 0;
};

int SDLCALL record_rumble(void* user, Uint16 low, Uint16 high) {
    auto* log = static_cast<RumbleLog*>(user);
    ++log->calls;
    log->low = low;
    log->high = high;
    return 0;
}

// A controller SDL treats as real: it has a mapping and arrives through "added" events.
int attach_virtual_pad(const char* name, RumbleLog* rumble) {
    // The result is a device index, or negative on failure. It is not the instance id that button
    // and axis events carry; instance_of gets that one.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    desc.userdata = rumble;
    desc.Rumble = record_rumble;
    return SDL_JoystickAttachVirtualEx(&desc);
}

// Attaching or detaching a pad reaches Input only once SDL's queue is drained here. Unlike
// translate, this leaves the engine events unflushed.
void pump_into_input() {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) sdl_handle_event(e);
}

// Device indices can shift as pads come and go, while an instance id stays with its pad as long as
// it is connected.
SDL_JoystickID instance_of(int device_index) { return SDL_JoystickGetDeviceInstanceID(device_index); }

}  // namespace

TEST_F(SdlInputTest, ControllersNumberingAndRumble) {
    // Lets SDL deliver controller events even when no window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (sdl_input_init() != Error::OK) GTEST_SKIP() << "no SDL controller subsystem here";
    Input& in = Input::get();
    std::vector<std::pair<int, bool>> seen;
    // The lambda writes to the local seen, so the listener has to be removed before the test
    // returns.
    int listener = in.add_joy_connection_listener([&](int d, bool c) { seen.emplace_back(d, c); });

    RumbleLog rumble_a, rumble_b;
    int index_a = attach_virtual_pad("Pad A", &rumble_a);
    ASSERT_GE(index_a, 0) << SDL_GetError();
    SDL_JoystickID id_a = instance_of(index_a);
    // Pumping after each attach fixes the order: Pad A becomes device 0, then Pad B device 1.
    pump_into_input();
    int index_b = attach_virtual_pad("Pad B", &rumble_b);
    SDL_JoystickID id_b = instance_of(index_b);
    pump_into_input();
    EXPECT_EQ(in.get_connected_joypads(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(in.get_joy_name(0).empty());
    EXPECT_FALSE(in.get_joy_guid(0).empty());

    // The engine numbers skip 6 and 7 here; 7 is the right trigger, which SDL reports as an axis
    // and which is checked further down.
    struct ButtonRow {
        Uint8 sdl;
        int ours;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, 0},
        {SDL_CONTROLLER_BUTTON_B, 1},
        {SDL_CONTROLLER_BUTTON_X, 2},
        {SDL_CONTROLLER_BUTTON_Y, 3},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 8},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 9},
        {SDL_CONTROLLER_BUTTON_BACK, 10},
        {SDL_CONTROLLER_BUTTON_START, 11},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 12},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 13},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 14},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 15},
    };
    // Drops anything the pumping left behind, so that each translate below returns just the result
    // of its own event.
    in.flush_events();
    for (const ButtonRow& r : buttons) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.which = id_b;
        e.cbutton.button = r.sdl;
        e.cbutton.state = SDL_PRESSED;
        auto out = translate({e});
        ASSERT_EQ(out.size(), 1u) << int(r.sdl);
        const auto* jb = out[0]->as<InputEventJoypadButton>();
        EXPECT_EQ(jb->button_index, r.ours) << int(r.sdl);
        EXPECT_EQ(jb->device(), 1);
        EXPECT_TRUE(jb->pressed);
    }

    // Values are scaled to -1..1. Since -32768 / 32767 falls just below -1, the low end must still
    // come out as exactly -1. A centred axis reports 0 and isn't swallowed.
    struct AxisRow {
        Uint8 sdl;
        Sint16 value;
        int axis;
        double expect;
    } axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, 0, 1.0},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, 1, -1.0},
        {SDL_CONTROLLER_AXIS_RIGHTX, 0, 2, 0.0},
        {SDL_CONTROLLER_AXIS_RIGHTY, 16384, 3, 16384 / 32767.0},
    };
    for (const AxisRow& r : axes) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = id_a;
        e.caxis.axis = r.sdl;
        e.caxis.value = r.value;
        auto out = translate({e});
        ASSERT_EQ(out.size(), 1u);
        const auto* jm = out[0]->as<InputEventJoypadMotion>();
        EXPECT_EQ(jm->axis, r.axis);
        EXPECT_EQ(jm->device(), 0);
        EXPECT_NEAR(jm->axis_value, r.expect, 1e-9);
    }

    // Triggers: axis 7 always, button 7 when pulled past half and again once let go.
    auto trigger = [&](Sint16 v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = id_a;
        e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        e.caxis.value = v;
        return translate({e});
    };
    // Press and release use different thresholds, so a trigger resting near the middle doesn't
    // flicker. 30000 is about 0.92 and presses; 15000 is about 0.46, under half, yet sends only
    // the motion; 0 releases. The motion comes before the button event.
    auto pulled = trigger(30000);
    ASSERT_EQ(pulled.size(), 2u);
    EXPECT_EQ(pulled[0]->as<InputEventJoypadMotion>()->axis, JoyAxis::TRIGGER_RIGHT);
    EXPECT_EQ(pulled[1]->as<InputEventJoypadButton>()->button_index, JoyButton::TRIGGER_RIGHT);
    EXPECT_TRUE(pulled[1]->is_pressed());
    EXPECT_EQ(trigger(15000).size(), 1u);  // between the thresholds: still down
    auto let_go = trigger(0);
    ASSERT_EQ(let_go.size(), 2u);
    EXPECT_FALSE(let_go[1]->is_pressed());

    // The second argument drives the weak motor and the third the strong one: 1.0 becomes 65535
    // and 0.5 becomes 32767, rounded down from 32767.5.
    in.start_joy_vibration(1, 0.5, 1.0, 0.25);
    EXPECT_EQ(rumble_b.calls, 1);
    EXPECT_EQ(rumble_b.low, 65535);  // strong motor
    EXPECT_EQ(rumble_b.high, 32767);
    EXPECT_EQ(rumble_a.calls, 0);

    // The first pad leaves; a new pad takes the lowest free id, the second keeps its own.
    SDL_JoystickDetachVirtual(index_a);
    pump_into_input();
    EXPECT_EQ(in.get_connected_joypads(), (std::vector<int>{1}));
    RumbleLog rumble_c;
    int index_c = attach_virtual_pad("Pad C", &rumble_c);
    (void)id_a;
    pump_into_input();
    EXPECT_EQ(in.get_connected_joypads(), (std::vector<int>{0, 1}));
    // Pad C shows up as {0, true} after {0, false}: it reuses the number Pad A gave up, and Pad B
    // has no further entry.
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {0, false}, {0, true}}));

    in.remove_joy_connection_listener(listener);
    sdl_input_shutdown();
    SDL_JoystickDetachVirtual(index_c);
    SDL_JoystickDetachVirtual(index_b);
    (void)index_c;
}
