/*
 * Checks the input map as a store of bindings: what the project set contains, when two bindings
 * count as the same, how they are listed and erased, and what a reset restores. The tests work on
 * the global map, so the fixture reloads it both before and after each one. Equality of bindings
 * is the rule behind most of it: adding, looking up and erasing all compare events by what they
 * bind, not by whether they are pressed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/input/input_map.hpp"

using namespace engine;

namespace {

class InputMapTest : public ::testing::Test {
protected:
    void SetUp() override { InputMap::get().load_from_project_settings(); }
    void TearDown() override { InputMap::get().load_from_project_settings(); }
    InputMap& map = InputMap::get();
};

bool has_key(const char* action, Key k, uint32_t mods = 0) {
    // The modifiers have to agree exactly here, unlike in event matching, where extra ones are
    // allowed. The pressed flag plays no part in the comparison.
    return InputMap::get().action_has_event(action, *InputEventKey::make(k, true, mods));
}

}  // namespace

TEST_F(InputMapTest, ProjectSetHasEveryActionTheGameUses) {
    for (const char* a : {"ui_accept", "ui_cancel",     "ui_up",         "ui_down",    "ui_left",      "ui_right",
                          "ui_select", "ui_focus_next", "ui_focus_prev", "ui_page_up", "ui_page_down", "ui_home",
                          "ui_end",    "interact",      "dash",          "backpack",   "menu",         "map",
                          "ui_next",   "ui_previous",   "quick_grab",    "drop"})
        EXPECT_TRUE(map.has_action(a)) << a;
    // The list has a stable order, with ui_accept at its front.
    EXPECT_EQ(map.get_actions().front(), "ui_accept");

    EXPECT_TRUE(has_key("ui_accept", Key::ENTER));
    EXPECT_TRUE(has_key("ui_cancel", Key::ESCAPE));
    EXPECT_TRUE(has_key("ui_up", Key::UP));
    // Shift has to be named, since a binding to plain Tab would be a different one.
    EXPECT_TRUE(has_key("ui_focus_prev", Key::TAB, InputEventWithModifiers::SHIFT_MASK));
    // Settings decide these; the reset leaves nothing a rebinding would have to remove.
    for (const char* a : {"interact", "dash", "backpack", "menu", "map", "ui_next", "ui_previous", "quick_grab"})
        EXPECT_TRUE(map.get_action_list(a).empty()) << a;
    // Goes over the whole map, not just the actions above: the project set brings no pad or mouse
    // buttons for any action.
    for (const std::string& a : map.get_actions()) {
        EXPECT_TRUE(map.get_action_list(a, InputEventKind::JOYPAD_BUTTON).empty()) << a;
        EXPECT_TRUE(map.get_action_list(a, InputEventKind::MOUSE_BUTTON).empty()) << a;
    }
}

TEST_F(InputMapTest, DefaultGameBindingsNameRealKeysAndButtons) {
    // This table is data only. Loading the project set does not apply it, which is why "interact"
    // is still unbound after a reset although it has an entry here.
    const auto& table = InputMap::default_game_bindings();
    // Asserted because the checks at the end index the first entry.
    ASSERT_EQ(table.size(), 12u);
    for (const auto& b : table) {
        SCOPED_TRACE(b.action);
        EXPECT_TRUE(map.has_action(b.action));
        // Keys are stored by name, and a misspelt name would turn into NONE and bind nothing.
        EXPECT_NE(key_from_name(b.key), Key::NONE);
        EXPECT_TRUE(b.joy_button >= 0 && b.joy_button <= 15);
        // Zero is allowed and stands for no mouse button.
        EXPECT_TRUE(b.mouse_button >= 0 && b.mouse_button <= 5);
    }
    // The fields are C strings, so the text is compared and not the pointers.
    EXPECT_STREQ(table[0].action, "interact");
    EXPECT_STREQ(table[0].key, "I");
    EXPECT_EQ(table[0].joy_button, JoyButton::LEFT);
    EXPECT_EQ(table[0].mouse_button, MouseButton::LEFT);
}

TEST_F(InputMapTest, NoDuplicateBindings) {
    // Each row adds two events to an empty action and gives the number of bindings left. The
    // pressed flag and the size of an axis value are ignored, so 1 and 0.7 are one binding, while
    // 1 and -1 are two. The device, the modifiers and the button set bindings apart; pad 0 and all
    // pads stay separate even though the latter covers the former.
    struct Row {
        const char* what;
        InputEventPtr first, second;
        size_t count;
    } rows[] = {
        {"same key", InputEventKey::make(Key::I, true), InputEventKey::make(Key::I, false), 1},
        {"key with a modifier", InputEventKey::make(Key::I, true), InputEventKey::make(Key::I, true, 1), 2},
        {"same pad button", InputEventJoypadButton::make(0, 2, true), InputEventJoypadButton::make(0, 2, false), 1},
        {"pad 0 and all pads", InputEventJoypadButton::make(0, 2, true),
         InputEventJoypadButton::make(DEVICE_ALL, 2, true), 2},
        {"same axis direction", InputEventJoypadMotion::make(0, 1, 1), InputEventJoypadMotion::make(0, 1, 0.7), 1},
        {"two directions", InputEventJoypadMotion::make(0, 1, 1), InputEventJoypadMotion::make(0, 1, -1), 2},
        {"same mouse button", InputEventMouseButton::make(1, true), InputEventMouseButton::make(1, false), 1},
        {"other mouse button", InputEventMouseButton::make(1, true), InputEventMouseButton::make(3, true), 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Empties the action but keeps it, so the adds below have somewhere to go.
        map.action_erase_events("interact");
        map.action_add_event("interact", r.first);
        map.action_add_event("interact", r.second);
        EXPECT_EQ(map.get_action_list("interact").size(), r.count);
        // Holds for a dropped duplicate too, because the first event is equal to it.
        EXPECT_TRUE(map.action_has_event("interact", *r.second));
    }
}

TEST_F(InputMapTest, StoresACopyOfTheEvent) {
    auto e = InputEventKey::make(Key::I, true);
    map.action_add_event("interact", e);
    e->keycode = Key::K;  // changing the caller's event later must not rebind
    EXPECT_TRUE(has_key("interact", Key::I));
    EXPECT_FALSE(has_key("interact", Key::K));
}

TEST_F(InputMapTest, EraseAndListByKind) {
    map.action_add_event("interact", InputEventKey::make(Key::I, true));
    map.action_add_event("interact", InputEventJoypadButton::make(0, 2, true));
    map.action_add_event("interact", InputEventMouseButton::make(1, true));
    map.action_add_event("interact", InputEventKey::make(Key::K, true));

    auto keys = map.get_action_list("interact", InputEventKind::KEY);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0]->as<InputEventKey>()->keycode, Key::I);
    EXPECT_EQ(keys[1]->as<InputEventKey>()->keycode, Key::K);
    EXPECT_EQ(map.get_action_list("interact", InputEventKind::JOYPAD_BUTTON).size(), 1u);
    EXPECT_EQ(map.get_action_list("interact", InputEventKind::MOUSE_BUTTON).size(), 1u);
    EXPECT_TRUE(map.get_action_list("interact", InputEventKind::JOYPAD_MOTION).empty());

    // Erases with a release event where a press was bound, which works because the pressed flag is
    // not compared. Three of the four bindings remain.
    map.action_erase_event("interact", *InputEventKey::make(Key::I, false));
    EXPECT_FALSE(has_key("interact", Key::I));
    EXPECT_EQ(map.get_action_list("interact").size(), 3u);
    map.action_erase_events("interact");
    EXPECT_TRUE(map.get_action_list("interact").empty());
    EXPECT_TRUE(map.has_action("interact"));

    // Erasing removes the action itself, whereas action_erase_events above left it in place
    // without bindings.
    for (const char* a : {"ui_select", "ui_page_up", "ui_page_down"}) map.erase_action(a);
    EXPECT_FALSE(map.has_action("ui_select"));
    auto actions = map.get_actions();
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "ui_page_up"), 0);
    // An erased action matches nothing any more.
    EXPECT_FALSE(InputEventKey::make(Key::SPACE, true)->is_action("ui_select"));
}

TEST_F(InputMapTest, ResetRestoresTheProjectSet) {
    auto before_actions = map.get_actions();
    auto before_accept = map.get_action_list("ui_accept").size();
    map.erase_action("ui_select");
    map.action_erase_events("ui_accept");
    map.action_add_event("interact", InputEventKey::make(Key::I, true));
    map.add_action("extra");

    map.load_from_project_settings();
    // Comparing the vectors also compares their order, so the erased ui_select has to return to
    // its old position and not to the end.
    EXPECT_EQ(map.get_actions(), before_actions);
    EXPECT_EQ(map.get_action_list("ui_accept").size(), before_accept);
    // A reset replaces the map and does not merge into it, so bindings and actions added since are
    // gone.
    EXPECT_TRUE(map.get_action_list("interact").empty());
    EXPECT_FALSE(map.has_action("extra"));
}

TEST_F(InputMapTest, MisuseIsLoggedAndHarmless) {
    log::Capture cap;
    // The event is dropped with a message, and the missing action is not created on the fly.
    map.action_add_event("no_such_action", InputEventKey::make(Key::I, true));
    EXPECT_TRUE(cap.contains("no_such_action"));
    EXPECT_FALSE(map.has_action("no_such_action"));
    // A null event is ignored; a stored one would be met later by code that reads the bindings.
    map.action_add_event("interact", nullptr);
    EXPECT_TRUE(map.get_action_list("interact").empty());
    size_t n = map.get_actions().size();
    map.add_action("interact");  // exists: kept as it is
    EXPECT_EQ(map.get_actions().size(), n);
    // Erasing an unknown action leaves the others alone.
    map.erase_action("no_such_action");
    EXPECT_EQ(map.get_actions().size(), n);
}
