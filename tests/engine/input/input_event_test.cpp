/*
 * Checks how a single event is judged against the input map, with no held state involved: whether
 * it concerns an action, whether it presses or releases it, and how strongly. The fixture replaces
 * the global map with a few bindings, and a table of events is put through the same questions.
 * Further tests cover actions with several bindings, the command modifier on different platforms
 * and the conversion between keys and their names. The map is process-wide, so TearDown reloads
 * the project set for whatever runs next.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/os.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"

using namespace engine;

namespace {

constexpr uint32_t SHIFT = InputEventWithModifiers::SHIFT_MASK;
constexpr uint32_t CTRL = InputEventWithModifiers::CTRL_MASK;

class InputEventActions : public ::testing::Test {
protected:
    void SetUp() override {
        InputMap& m = InputMap::get();
        m.clear();
        // The action is added before its events, because the map does not create an action when an
        // event is added to an unknown name.
        auto add = [&](const char* name, std::vector<InputEventPtr> events) {
            m.add_action(name);
            for (auto& e : events) m.action_add_event(name, e);
        };
        add("jump", {InputEventKey::make(Key::SPACE, true), InputEventJoypadButton::make(0, JoyButton::BOTTOM, true)});
        add("fire", {InputEventKey::make(Key::F, true, CTRL), InputEventMouseButton::make(MouseButton::LEFT, true)});
        // Bound to all pads, unlike "jump", which listens to pad 0 alone; the table tests the two
        // against other pad numbers.
        add("any_pad", {InputEventJoypadButton::make(DEVICE_ALL, JoyButton::TOP, true)});
        // The sign of the axis value is the binding's direction, so "right" and "left" share one
        // axis.
        add("right", {InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, 1)});
        add("left", {InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, -1)});
        add("zoom", {InputEventMouseButton::make(MouseButton::WHEEL_UP, true)});
        // Two bindings that name no real input. Events without a key or button also exist, and
        // comparing the empty values as equal would let them trigger this action, so the table
        // requires that nothing matches here.
        add("nothing", {InputEventKey::from_name("NoSuchKey"), InputEventMouseButton::make(MouseButton::NONE, true)});
    }
    void TearDown() override { InputMap::get().load_from_project_settings(); }
};

InputEventPtr key(Key k, bool pressed, uint32_t mods = 0, bool echo = false) {
    auto e = InputEventKey::make(k, pressed, mods);
    e->echo = echo;
    return e;
}

// Makes an event that carries a typed character but leaves the key at its default.
InputEventPtr text_only(uint32_t cp) {
    auto e = std::make_shared<InputEventKey>();
    e->unicode = cp;
    e->pressed = true;
    return e;
}

struct Case {
    const char* what;
    InputEventPtr event;
    const char* action;
    // True when the event concerns the action at all, whether it presses or releases it.
    bool is_action;
    bool pressed;       // is_action_pressed without echo
    bool pressed_echo;  // is_action_pressed with echo allowed
    // Also true for a bound axis that is at or below the dead zone or pushed the opposite way,
    // since such an event ends the press.
    bool released;
    // Zero for a release; for an axis, the travel beyond the dead zone rescaled to 0..1.
    double strength;
};

}  // namespace

// A binding's modifiers are a minimum on press: Space with Shift still jumps, but F without Ctrl
// does not fire. A release ignores them, because a player may let go of Ctrl before F and the
// action would otherwise stay held.
TEST_F(InputEventActions, EventsAgainstActions) {
    // The axis rows follow from a dead zone of 0.5: a value of 0.8 gives (0.8 - 0.5) / (1 - 0.5) =
    // 0.6 and 0.9 gives 0.8. Exactly 0.5 still counts as released. An axis event stays related to
    // its action in each of these positions, while another axis or another pad is unrelated and
    // reports neither press nor release.
    const Case cases[] = {
        {"key press", key(Key::SPACE, true), "jump", true, true, true, false, 1},
        {"key with an extra modifier", key(Key::SPACE, true, SHIFT), "jump", true, true, true, false, 1},
        {"key echo", key(Key::SPACE, true, 0, true), "jump", true, false, true, false, 1},
        {"key release", key(Key::SPACE, false), "jump", true, false, false, true, 0},
        {"other key", key(Key::ENTER, true), "jump", false, false, false, false, 0},
        {"binding modifier missing", key(Key::F, true), "fire", false, false, false, false, 0},
        {"binding modifier held", key(Key::F, true, CTRL), "fire", true, true, true, false, 1},
        {"release after the modifier", key(Key::F, false), "fire", true, false, false, true, 0},
        {"pad 0 button", InputEventJoypadButton::make(0, JoyButton::BOTTOM, true), "jump", true, true, true, false, 1},
        {"pad 1 on a pad 0 binding", InputEventJoypadButton::make(1, JoyButton::BOTTOM, true), "jump", false, false,
         false, false, 0},
        {"pad 2 on an all-pads binding", InputEventJoypadButton::make(2, JoyButton::TOP, true), "any_pad", true, true,
         true, false, 1},
        {"pad button release", InputEventJoypadButton::make(3, JoyButton::TOP, false), "any_pad", true, false, false,
         true, 0},
        {"axis past the dead zone", InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, 0.8), "right", true, true, true,
         false, 0.6},
        {"axis full", InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, 1.0), "right", true, true, true, false, 1},
        {"axis below the dead zone", InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, 0.3), "right", true, false, false,
         true, 0},
        {"axis at the dead zone", InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, 0.5), "right", true, false, false,
         true, 0},
        {"axis the other way", InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, -0.9), "right", true, false, false,
         true, 0},
        {"axis negative direction", InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, -0.9), "left", true, true, true,
         false, 0.8},
        {"other axis", InputEventJoypadMotion::make(0, JoyAxis::LEFT_Y, 0.9), "right", false, false, false, false, 0},
        {"axis of another pad", InputEventJoypadMotion::make(1, JoyAxis::LEFT_X, 0.9), "right", false, false, false,
         false, 0},
        {"mouse button", InputEventMouseButton::make(MouseButton::LEFT, true), "fire", true, true, true, false, 1},
        {"other mouse button", InputEventMouseButton::make(MouseButton::RIGHT, true), "fire", false, false, false,
         false, 0},
        {"wheel press", InputEventMouseButton::make(MouseButton::WHEEL_UP, true), "zoom", true, true, true, false, 1},
        {"wheel release", InputEventMouseButton::make(MouseButton::WHEEL_UP, false), "zoom", true, false, false, true,
         0},
        {"wheel the other way", InputEventMouseButton::make(MouseButton::WHEEL_DOWN, true), "zoom", false, false, false,
         false, 0},
        {"any key on an unknown key name", key(Key::A, true), "nothing", false, false, false, false, 0},
        {"text without a key", text_only('a'), "nothing", false, false, false, false, 0},
        {"unbound mouse button 0", InputEventMouseButton::make(MouseButton::NONE, true), "nothing", false, false, false,
         false, 0},
        {"action event", InputEventAction::make("jump", true, 0.7), "jump", true, true, true, false, 0.7},
        {"action event release", InputEventAction::make("jump", false), "jump", true, false, false, true, 0},
        {"action event of another action", InputEventAction::make("fire", true), "jump", false, false, false, false, 0},
        {"unknown action", key(Key::SPACE, true), "no_such_action", false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.event->is_action(c.action), c.is_action);
        EXPECT_EQ(c.event->is_action_pressed(c.action), c.pressed);
        // The key echo row is the one where this answer differs from the call without the flag.
        EXPECT_EQ(c.event->is_action_pressed(c.action, true), c.pressed_echo);
        EXPECT_EQ(c.event->is_action_released(c.action), c.released);
        // The rescaled axis strengths are not exact in binary floating point, hence the tolerance.
        EXPECT_NEAR(c.event->get_action_strength(c.action), c.strength, 1e-9);
    }
}

TEST_F(InputEventActions, ModifierKeyBoundAloneMatchesItsOwnPress) {
    // The platform reports Shift as held while Shift itself goes down.
    InputMap::get().add_action("run");
    // The binding asks for no modifier, so the Shift bit on the event is an extra one and does not
    // block the match.
    InputMap::get().action_add_event("run", InputEventKey::make(Key::SHIFT, true));
    EXPECT_TRUE(key(Key::SHIFT, true, SHIFT)->is_action_pressed("run"));
    // Holding the run key never blocks another action's key.
    EXPECT_TRUE(key(Key::SPACE, true, SHIFT)->is_action_pressed("jump"));
}

TEST_F(InputEventActions, PressedBindingWinsOverReleasedOne) {
    // One action on both directions of an axis: a push either way presses it.
    InputMap::get().add_action("steer");
    InputMap::get().action_add_event("steer", InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, 1));
    InputMap::get().action_add_event("steer", InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, -1));
    // Against the first binding alone, -1 reads as a release. The search must go on to the second
    // binding, which it presses, before settling on released.
    EXPECT_TRUE(InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, -1)->is_action_pressed("steer"));
    EXPECT_TRUE(InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, 1)->is_action_pressed("steer"));
    // A centred axis presses neither binding, so the release stands.
    EXPECT_TRUE(InputEventJoypadMotion::make(0, JoyAxis::LEFT_X, 0)->is_action_released("steer"));
}

TEST(InputEventCommand, CommandIsCtrlOrMetaByPlatform) {
    struct Row {
        const char* os;
        uint32_t mods;
        bool command;
    } rows[] = {
        {"X11", CTRL, true},  {"X11", InputEventWithModifiers::META_MASK, false}, {"Windows", CTRL, true},
        {"OSX", CTRL, false}, {"OSX", InputEventWithModifiers::META_MASK, true},
    };
    for (const Row& r : rows) {
        // The OS name is global and decides which modifier is_command looks for, so it is set
        // before each check. Ctrl alone is not the command key on OSX, and Meta alone is not
        // elsewhere.
        os::set_os_name(r.os);
        EXPECT_EQ(InputEventKey::make(Key::F1, true, r.mods)->is_command(), r.command) << r.os << " " << r.mods;
    }
    os::set_os_name("");
}

TEST(KeyNames, EveryNameRoundTripsAndIsDistinct) {
    std::set<std::string> seen;
    for (Key k : all_named_keys()) {
        std::string name = key_to_name(k);
        ASSERT_FALSE(name.empty()) << static_cast<int>(k);
        EXPECT_EQ(key_from_name(name), k) << name;
        // insert reports false for a name already in the set, which would mean two keys share it
        // and one could not be read back.
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
    }
    // Names the settings file and the icon files rely on.
    for (const char* name :
         {"A",   "Z",  "0",    "9",    "Space", "Escape", "Tab", "Enter", "Backspace", "Shift", "Control",
          "Alt", "Up", "Down", "Left", "Right", "F1",     "F11", "F12",   "Kp 0",      "Kp 9"})
        EXPECT_NE(key_from_name(name), Key::NONE) << name;
    // Lookup is case-sensitive: "space" and "ESCAPE" fail although "Space" and "Escape" are valid.
    // An unknown name yields NONE and raises nothing.
    for (const char* name : {"", "space", "ESCAPE", "F13", "NoSuchKey"})
        EXPECT_EQ(key_from_name(name), Key::NONE) << name;
    // Because NONE has an empty name, all_named_keys has to leave it out, or the assertion in the
    // loop above would stop the test.
    EXPECT_EQ(key_to_name(Key::NONE), "");
}
