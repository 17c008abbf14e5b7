/*
 * Runs a real input manager inside a headless engine and checks how it reacts to keys, pads,
 * sticks and the mouse. A test builds the node tree with start(), queues events with send() or
 * stick(), lets the engine step frames, and then reads the manager's public state, the focus owner
 * or the mouse mode. Events travel through the global Input object, so its state is shared by the
 * steps of a test and is reset when the tree is rebuilt. Time is counted in frames, which makes
 * the waits in the tables exact instead of dependent on the machine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui/button.hpp"
#include "engine/gui/control.hpp"
#include "engine/gui/gui.hpp"
#include "engine/gui/slider.hpp"
#include "engine/input/input_event.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/Config.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/Integration.hpp"
#include "game/global/PromptIconSource.hpp"
#include "music_input_fixture.hpp"

using engine::Input;
using engine::InputEventPtr;
using game::InputManager;

namespace {

// Counts the events that reach a game node after the manager in the tree: in its pre-pass
// (which runs in reverse tree order, so before the manager's place) and past it.
class Probe : public engine::Node {
public:
    // Both counters begin at zero because start() adds a new Probe, so the totals of one table row
    // never include events from the row before.
    int seen = 0, seen_input = 0;
    void _input(const engine::InputEvent&) override { ++seen_input; }
    void _unhandled_input(const engine::InputEvent&) override { ++seen; }
};

InputEventPtr key(engine::Key k) { return engine::InputEventKey::make(k, true); }
// The device is the joypad index registered in start(): 0 is the Xbox pad, 1 the PS4 pad and 2 the
// Switch pad. The event is a press; these helpers never send a release.
InputEventPtr pad_button(int device, int button = 0) {
    return engine::InputEventJoypadButton::make(device, button, true);
}
InputEventPtr pad_axis(int device, int axis, double value) {
    return engine::InputEventJoypadMotion::make(device, axis, value);
}
InputEventPtr mouse_motion() {
    auto e = std::make_shared<engine::InputEventMouseMotion>();
    e->position = {10, 10};
    return e;
}
InputEventPtr mouse_button() { return engine::InputEventMouseButton::make(engine::MouseButton::LEFT, true, {10, 10}); }

class InputManagerTest : public MusicInputFixture {
protected:
    // Config (for the bindings and the dead zone), then the manager, as the start-up orders them.
    InputManager& start(const char* os = "X11", bool with_integration = false) {
        // Tearing down first lets one test call start() for each table row. On the first call the
        // node pointers are still null, so only Input is reset.
        stop();
        // Has to come before the manager is built, which would otherwise start up under the OS
        // name of the previous row.
        engine::os::set_os_name(os);
        Input& input = Input::get();
        // stop() has just reset Input, so the pads are registered again on each start. This
        // happens before the manager exists, so it starts with all three already connected.
        input.joy_connection_changed(0, true, "Xbox 360 Controller");
        input.joy_connection_changed(1, true, "PS4 Controller");
        input.joy_connection_changed(2, true, "Nintendo Switch Pro Controller");
        config = &game::add_singleton(*root(), std::make_unique<game::Config>());
        manager = &game::add_singleton(*root(), std::make_unique<InputManager>());
        // Registers the manager's icon source under the interface type, which is what lets
        // PromptIconSource::get() find it at the end of the icon test.
        game::Singletons::add<game::PromptIconSource>(manager->icon_source());
        if (with_integration) integration = &game::add_singleton(*root(), std::make_unique<game::Integration>());
        probe = root()->add_child(std::make_unique<Probe>());
        // This frame adds to the waits in the tables: an event with a wait of 10 is handled in
        // frame 1 + 10 + 1 = 12 after the build.
        frames(1);
        return *manager;
    }
    void stop() {
        // The nodes go in the reverse order of their creation, so the manager is freed before the
        // Config that holds its bindings and dead zone.
        for (engine::Node* n : std::vector<engine::Node*>{probe, integration, manager, config})
            if (n) n->free();
        // The pointers must be cleared because the next start() may leave integration out; a stale
        // pointer would then be freed a second time.
        probe = nullptr;
        integration = nullptr;
        manager = nullptr;
        config = nullptr;
        Input::get().reset();
    }
    // Queues the events and runs one frame: they reach the tree at its start.
    void send(std::initializer_list<InputEventPtr> events) {
        for (const InputEventPtr& e : events) Input::get().parse_input_event(e);
        frames(1);
    }
    // Both axes are sent in one frame, x before y, so a diagonal is one stick position and not two
    // pushes in separate frames.
    void stick(double x, double y) { send({pad_axis(0, 0, x), pad_axis(0, 1, y)}); }

    game::Config* config = nullptr;
    InputManager* manager = nullptr;
    game::Integration* integration = nullptr;
    Probe* probe = nullptr;
};

}  // namespace

TEST_F(InputManagerTest, JoypadFamiliesByName) {
    const std::pair<const char*, const char*> rows[] = {
        {"xbox 360 controller", "xbox"},
        {"xbox wireless controller", "xbox"},  // the first matching row wins
        {"x360 pad", "xbox"},
        {"ps4 controller", "playstation"},
        {"ps5 controller", "playstation"},
        {"wireless controller", "playstation"},
        {"sony dualshock 4", "playstation"},
        {"playstation(r)3 controller", "playstation"},
        {"steam virtual gamepad", "steam"},
        {"nintendo switch pro controller", "switch"},
        {"ps4 controller (wired)", "xbox"},  // "ps*controller" must end the name
        {"generic usb joystick", "xbox"},
        {"", "xbox"},
        {"Xbox 360 Controller", "xbox"},
        {"PS4 Controller", "xbox"},  // letters are compared exactly: callers lower-case
    };
    // The lookup is static and works on the name alone, so this test needs neither a manager nor a
    // connected pad.
    for (const auto& [name, kind] : rows) EXPECT_EQ(InputManager::get_short_joy_name(name), kind) << name;
}

TEST_F(InputManagerTest, JoypadNamesComeLowerCasedFromTheBackendOrThePad) {
    start();
    EXPECT_EQ(manager->get_joy_name_from_device(0), "xbox 360 controller");
    EXPECT_EQ(manager->get_joy_name_from_device(1), "ps4 controller");
    // Only indices 0 to 2 are registered, so 7 stands for a pad that is not there and must give an
    // empty name instead of failing.
    EXPECT_EQ(manager->get_joy_name_from_device(7), "");
    // The console's backend names every pad "switch".
    start("NX", true);
    // Pad 0 is still registered as an Xbox 360 controller here. With Integration in the tree, the
    // backend's name takes precedence over the pad's own.
    EXPECT_EQ(manager->get_joy_name_from_device(0), "switch");
    // The press carries the backend's name on to the device kind: the same pad that gives "xbox"
    // on a desktop gives "switch" here.
    send({pad_button(0)});
    EXPECT_EQ(manager->input_device, "switch");
}

// Each row starts fresh, waits the given frames before each event, and checks the device kind,
// the active joypad and how many events got past the manager.
TEST_F(InputManagerTest, DeviceSwitchRule) {
    // The wait comes on top of the frame that send() runs, so a wait of 2 means the event is
    // handled in the third frame after the previous one.
    struct Step {
        int wait;
        InputEventPtr event;
    };
    struct Row {
        const char* label;
        const char* os;
        std::vector<Step> steps;
        const char* device;
        int index;
        int passed;
    };
    // In the console rows pad 1 becomes active first. Pad 0 pressed 2 + 1 = 3 frames later is
    // refused and swallowed, so one event passes; pressed again 3 + 1 = 4 frames after that, 7
    // frames after the change, it takes over and two events pass in total. On a desktop the
    // takeover is immediate.
    const Row rows[] = {
        {"key on a desktop", "X11", {{0, key(engine::Key::I)}}, "keys", 0, 1},
        {"key on the console", "NX", {{0, key(engine::Key::I)}}, "switch", 0, 1},
        {"console at start", "NX", {}, "switch", 0, 0},
        {"mouse motion keeps the kind", "X11", {{0, pad_button(0)}, {0, mouse_motion()}}, "xbox", 0, 2},
        {"mouse button", "X11", {{0, pad_button(1)}, {0, mouse_button()}}, "keys", 1, 2},
        {"mouse button on the console", "NX", {{9, pad_button(1)}, {0, mouse_button()}}, "switch", 1, 2},
        {"axis inside the dead zone", "X11", {{0, pad_axis(1, 0, 0.15)}}, "keys", 0, 1},
        {"axis past the dead zone", "X11", {{0, pad_axis(1, 0, -0.3)}}, "playstation", 1, 1},
        {"another pad at once on a desktop", "X11", {{0, pad_button(1)}, {0, pad_button(0)}}, "xbox", 0, 2},
        {"switch pad", "X11", {{0, pad_button(2)}}, "switch", 2, 1},
        {"console: 3 frames after a change", "NX", {{10, pad_button(1)}, {2, pad_button(0)}}, "playstation", 1, 1},
        {"console: 7 frames after a change",
         "NX",
         {{10, pad_button(1)}, {2, pad_button(0)}, {3, pad_button(0)}},
         "xbox",
         0,
         2},
        {"console: the active pad is never held back",
         "NX",
         {{10, pad_button(1)}, {0, pad_button(1)}},
         "playstation",
         1,
         2},
        {"android: 3 frames after a change", "Android", {{10, pad_button(1)}, {2, pad_button(0)}}, "playstation", 1, 1},
    };
    for (const Row& r : rows) {
        start(r.os);
        for (const Step& s : r.steps) {
            frames(s.wait);
            send({s.event});
        }
        EXPECT_EQ(manager->input_device, r.device) << r.label;
        // The index outlives a change of kind: after pad 1 and then a mouse button the kind is
        // "keys", but the index stays 1. It therefore tells which pad was active last, not whether
        // a pad is in use.
        EXPECT_EQ(manager->current_device_index, r.index) << r.label;
        EXPECT_EQ(probe->seen, r.passed) << r.label;
        EXPECT_EQ(probe->seen_input, r.passed) << r.label << ": a swallowed press reaches no _input";
    }
}

TEST_F(InputManagerTest, DeadZoneFollowsTheSettings) {
    start();
    EXPECT_DOUBLE_EQ(manager->JOY_DEADZONE_FLOOR, 0.2);
    EXPECT_DOUBLE_EQ(manager->JOY_DEADZONE_CEILING, 0.9);
    // The setting is changed while the manager runs, and the new floor must apply at once, without
    // a restart or a frame in between. The ceiling does not follow it.
    config->set_setting("system", "joydeadzone", 0.35);
    EXPECT_DOUBLE_EQ(manager->JOY_DEADZONE_FLOOR, 0.35);
    EXPECT_DOUBLE_EQ(manager->JOY_DEADZONE_CEILING, 0.9);
    // 0.3 would pass the default floor of 0.2 but lies below the new 0.35, so the kind stays
    // "keys". The 0.4 that follows is above it and switches.
    send({pad_axis(0, 0, 0.3)});
    EXPECT_EQ(manager->input_device, "keys");
    send({pad_axis(0, 0, 0.4)});
    EXPECT_EQ(manager->input_device, "xbox");
}

TEST_F(InputManagerTest, PromptIconPaths) {
    // The folder column takes either the word "keys" or a full folder name such as
    // "switch_buttons". An action that does not exist gives the unknown key picture from the
    // keyboard folder, even when a pad is in use.
    struct Row {
        const char* os;
        const char* device;
        const char* action;
        const char* folder;
        const char* path;  // below global/UI/assets/
    };
    const Row rows[] = {
        {"X11", "keys", "interact", "", "keyboard_keys/key_i.png"},
        {"X11", "keys", "backpack", "", "keyboard_keys/key_space.png"},
        {"X11", "keys", "menu", "", "keyboard_keys/key_escape.png"},
        {"X11", "keys", "ui_accept", "", "keyboard_keys/key_return.png"},
        {"X11", "keys", "ui_cancel", "", "keyboard_keys/key_escape.png"},
        {"X11", "keys", "no_such_action", "", "keyboard_keys/key_unknown.png"},
        {"X11", "xbox", "interact", "", "xbox_buttons/button_x.png"},
        {"X11", "xbox", "quick_grab", "", "xbox_buttons/trigger_r.png"},
        {"X11", "playstation", "ui_accept", "", "playstation_buttons/button_a.png"},
        {"X11", "playstation", "ui_cancel", "", "playstation_buttons/button_b.png"},
        {"X11", "steam", "map", "", "steam_buttons/button_select.png"},
        {"X11", "playstation", "no_such_action", "", "keyboard_keys/key_unknown.png"},
        // An explicit folder wins over the device in use (the rebinding screen).
        {"X11", "xbox", "interact", "keys", "keyboard_keys/key_i.png"},
        {"X11", "keys", "ui_up", "switch_buttons", "switch_buttons/stick_dpad_n.png"},
        // The console confirms with the right face button, whatever the folder.
        {"NX", "switch", "ui_accept", "", "switch_buttons/button_b.png"},
        {"NX", "switch", "ui_cancel", "", "switch_buttons/button_a.png"},
        {"NX", "switch", "ui_accept", "xbox_buttons", "switch_buttons/button_b.png"},
        {"NX", "switch", "interact", "", "switch_buttons/button_x.png"},
        {"NX", "switch", "ui_accept", "keys", "keyboard_keys/key_return.png"},
    };
    for (const Row& r : rows) {
        start(r.os);
        // Setting the kind directly skips the switching rule, so a row can pair any device with
        // any OS without sending events.
        manager->input_device = r.device;
        const std::string path = manager->get_input_action_icon_path(r.action, r.folder);
        EXPECT_EQ(path, std::string("global/UI/assets/") + r.path) << r.os << " " << r.device << " " << r.action;
        // A path with the right spelling is not enough: the picture must also exist among the
        // assets, or the prompt would have nothing to show.
        EXPECT_TRUE(engine::ResourceLoader::exists(path)) << path << " is not among the generated icons";
    }

    // Bindings that have no picture.
    start();
    // These bindings change after the manager has started, so the lookup must use the current
    // settings and not a copy from start-up.
    config->set_setting("joy_input", "interact", 16);
    config->set_setting("key_input", "dash", "NoSuchKey");
    config->set_setting("key_input", "backpack", "");
    EXPECT_EQ(manager->get_input_action_icon_path("interact", "xbox_buttons"), InputManager::KEY_UNKNOWN);
    EXPECT_EQ(manager->get_input_action_icon_path("dash", "keys"), InputManager::KEY_UNKNOWN);
    EXPECT_EQ(manager->get_input_action_icon_path("backpack", "keys"), InputManager::KEY_UNKNOWN);
    // The file name is the binding in lower case with its space kept: "Kp 0" becomes "key_kp
    // 0.png".
    config->set_setting("key_input", "dash", "Kp 0");
    EXPECT_EQ(manager->get_input_action_icon_path("dash", "keys"), "global/UI/assets/keyboard_keys/key_kp 0.png");
    EXPECT_TRUE(engine::ResourceLoader::exists("global/UI/assets/keyboard_keys/key_kp 0.png"));

    // The text parser asks the running manager.
    ASSERT_NE(game::PromptIconSource::try_get(), nullptr);
    EXPECT_EQ(game::PromptIconSource::get().get_input_action_icon_path("menu"),
              "global/UI/assets/keyboard_keys/key_escape.png");
}

TEST_F(InputManagerTest, StickMovesTheFocusOneStepPerPush) {
    start();
    auto* menu = root()->add_new<engine::Control>("Menu");
    auto* a = menu->add_new<engine::Button>("A");
    auto* b = menu->add_new<engine::Button>("B");
    auto* c = menu->add_new<engine::Button>("C");
    auto* slider = menu->add_new<engine::HSlider>("Slider");
    // The slider has to accept focus for grab_focus() below. With a step of 5 and a value of 50,
    // one push left must give exactly 45.
    slider->set_focus_mode(engine::Control::FocusMode::ALL);
    slider->set_step(5);
    slider->set_value(50);
    using C = engine::Control;
    // Down leads from A to B to C and up leads back; right leads from A and from B to C. B has
    // different neighbours above and to the right, which lets the diagonal row show which axis
    // wins.
    a->set_focus_neighbour(C::FOCUS_BOTTOM, b->get_path());
    a->set_focus_neighbour(C::FOCUS_RIGHT, c->get_path());
    b->set_focus_neighbour(C::FOCUS_TOP, a->get_path());
    b->set_focus_neighbour(C::FOCUS_BOTTOM, c->get_path());
    b->set_focus_neighbour(C::FOCUS_RIGHT, c->get_path());
    c->set_focus_neighbour(C::FOCUS_TOP, b->get_path());
    engine::Gui* gui = engine::Gui::of(&tree());
    auto focused = [gui]() -> std::string { return gui->get_focus_owner() ? gui->get_focus_owner()->get_name() : "-"; };

    struct Row {
        double x, y;
        const char* focus;
        bool locked;
    };
    // A step needs a push past the ceiling of 0.9, and the lock opens only when the stick is back
    // within the floor of 0.2. So 0.8, 0.8 locks without moving, and the full push up that follows
    // does nothing because the lock still holds. From B, 0.95, -0.95 goes up to A and not right to
    // C.
    const Row rows[] = {
        {0, 1.0, "B", true},   {0, 1.0, "B", true},       // held: no repeat
        {0, 0.5, "B", true},   {0, 0.2, "B", false},      // back within the floor
        {0, 1.0, "C", true},   {0, 0, "C", false},        //
        {0, -1.0, "B", true},  {0, 0, "B", false},        //
        {0.8, 0.8, "B", true}, {0, -1.0, "B", true},      // a diagonal locks without a step
        {0, 0, "B", false},    {0.95, -0.95, "A", true},  // vertical wins
        {0, 0, "A", false},    {1.0, 0, "C", true},       //
        {0, 0, "C", false},    {0, -0.95, "B", true},     //
    };
    a->grab_focus();
    for (const Row& r : rows) {
        stick(r.x, r.y);
        // Two more frames with the stick held would reveal a repeat, since the focus would have
        // moved on by the time it is checked.
        frames(2);
        EXPECT_EQ(focused(), r.focus) << r.x << ", " << r.y;
        EXPECT_EQ(manager->lock_input, r.locked) << r.x << ", " << r.y;
    }

    slider->grab_focus();
    // The last table row left the stick pushed and the lock closed; without this release the push
    // to the left would be ignored.
    stick(0, 0);
    stick(-1.0, 0);
    EXPECT_DOUBLE_EQ(slider->get_value(), 45);
    stick(0, 0);
    stick(1.0, 0);
    // The same push again without a release must not count: the value goes from 45 to 50 and not
    // to 55.
    stick(1.0, 0);
    EXPECT_DOUBLE_EQ(slider->get_value(), 50);
    stick(0, 0);
    stick(0, -1.0);
    EXPECT_EQ(focused(), "Slider") << "no top neighbour";

    // Under the tree pause, with no focus and with the pad pulled out.
    stick(0, 0);
    tree().set_pause(true);
    a->grab_focus();
    stick(0, 1.0);
    EXPECT_EQ(focused(), "B");
    gui->set_focus(nullptr);
    stick(0, 0);
    stick(0, 1.0);
    // The lock closes even when no control has the focus, so a push is used up whether or not it
    // moved anything.
    EXPECT_TRUE(manager->lock_input);
    EXPECT_EQ(focused(), "-");
    // Pulling out the pad opens the lock directly, with no frame run in between. Otherwise a pad
    // removed while its stick was pushed would leave navigation locked.
    Input::get().joy_connection_changed(0, false);
    EXPECT_FALSE(manager->lock_input);
}

TEST_F(InputManagerTest, CursorHidesThreeRealSecondsAfterMouseUse) {
    start();
    Input& input = Input::get();
    EXPECT_EQ(input.get_custom_mouse_cursor(engine::CursorShape::ARROW).image_path, InputManager::MOUSE_REGULAR);
    EXPECT_EQ(input.get_custom_mouse_cursor(engine::CursorShape::ARROW).hotspot, engine::Vector2(0, 0));
    EXPECT_EQ(input.get_custom_mouse_cursor(engine::CursorShape::CROSS).image_path, InputManager::MOUSE_CROSS);
    EXPECT_EQ(input.get_custom_mouse_cursor(engine::CursorShape::CROSS).hotspot, engine::Vector2(20, 20));
    EXPECT_TRUE(engine::ResourceLoader::exists(InputManager::MOUSE_REGULAR));
    EXPECT_TRUE(engine::ResourceLoader::exists(InputManager::MOUSE_CROSS));

    struct Row {
        bool paused;
        double time_scale;
    };
    // The rows share one manager. Each row ends with the cursor hidden, so from the second row on,
    // the visible cursor after the motion proves that the motion brought it back.
    for (const Row& r : {Row{false, 1.0}, Row{true, 1.0}, Row{true, 0.0}, Row{false, 0.2}}) {
        tree().set_pause(r.paused);
        eng->set_time_scale(r.time_scale);
        send({mouse_motion()});
        EXPECT_EQ(input.get_mouse_mode(), engine::MouseMode::VISIBLE);
        // At 60 ticks per second this is 174 frames, just short of the 180 that make three
        // seconds; the 12 frames of the next wait go past it. Pause and time scale must not shift
        // that moment, not even a scale of 0.
        seconds(2.9);
        EXPECT_EQ(input.get_mouse_mode(), engine::MouseMode::VISIBLE) << r.paused << " " << r.time_scale;
        seconds(0.2);
        EXPECT_EQ(input.get_mouse_mode(), engine::MouseMode::HIDDEN) << r.paused << " " << r.time_scale;
        // Buttons and keys: a button shows it again, a key does not.
        send({key(engine::Key::I)});
        EXPECT_EQ(input.get_mouse_mode(), engine::MouseMode::HIDDEN);
        send({mouse_button()});
        EXPECT_EQ(input.get_mouse_mode(), engine::MouseMode::VISIBLE);
        // The mouse button has to restart the full wait, just as motion does.
        seconds(3.2);
        EXPECT_EQ(input.get_mouse_mode(), engine::MouseMode::HIDDEN);
    }
    EXPECT_EQ(manager->input_device, "keys");
}
