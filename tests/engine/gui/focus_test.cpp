/*
 * Drives keyboard focus through small trees of buttons and checks which one holds it after each
 * input. Buttons are linked by neighbour paths; actions, keys and mouse events are then sent
 * through the fixture, and the focus owner or the log of recorded signals is compared with what is
 * expected. The tests share the rule that hidden, disabled or unfocusable controls cannot hold the
 * focus and are passed over by navigation. Steps within a test continue from the focus the
 * previous step left, so their order matters.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/gui/box_container.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/grid_container.hpp"
#include "gui_fixture.hpp"

using namespace engine;

namespace {

struct FocusTest : GuiFixture {
    // A menu of buttons in a column, each pointing up and down at its neighbours by absolute
    // path, the ends wrapping round as the game's menus do.
    std::vector<Button*> make_list(int n) {
        auto* menu = add<VBoxContainer>(root(), "Menu", Rect2(0, 0, 100, 200));
        std::vector<Button*> buttons;
        for (int i = 0; i < n; ++i) buttons.push_back(add<Button>(menu, ("B" + std::to_string(i)).c_str()));
        // A second loop is needed because a button's path to the next one can be taken only once
        // that one exists.
        for (int i = 0; i < n; ++i) {
            // Adding n before the modulo keeps the index from going negative: with 4 buttons, the
            // one above B0 is (0 + 4 - 1) % 4 = 3.
            buttons[i]->set_focus_neighbour(Control::FOCUS_TOP, buttons[(i + n - 1) % n]->get_path());
            buttons[i]->set_focus_neighbour(Control::FOCUS_BOTTOM, buttons[(i + 1) % n]->get_path());
        }
        return buttons;
    }
};

TEST_F(FocusTest, ListMovesOnlyThroughNeighboursAndWraps) {
    auto b = make_list(4);
    b[2]->set_disabled(true);
    b[0]->grab_focus();
    struct Step {
        const char* action;
        const char* focus;
    };
    const Step steps[] = {
        {"ui_down", "B1"},  {"ui_down", "B3"},                     // B2 is disabled: skipped
        {"ui_down", "B0"},                                         // wraps
        {"ui_up", "B3"},    {"ui_up", "B1"},   {"ui_left", "B1"},  // no left neighbour: no geometric guess
        {"ui_right", "B1"},
    };
    for (const Step& s : steps) {
        action(s.action, true);
        // The press counts as handled even when the focus has nowhere to go, as with ui_left here.
        EXPECT_TRUE(tree.is_input_handled()) << s.action;
        action(s.action, false);
        EXPECT_EQ(focus_name(), s.focus) << "after " << s.action;
    }
    // Keys reach the same actions through the input map.
    key(Key::DOWN, true);
    key(Key::DOWN, false);
    // The focus was on B1, and B2 is still disabled, so one key press leads to B3.
    EXPECT_EQ(focus_name(), "B3");
}

TEST_F(FocusTest, RelativeNeighbourPathsAndAChainOfUnfocusableControls) {
    auto b = make_list(5);
    // This path starts from the button itself: up to the menu, then down to its child B1.
    b[0]->set_focus_neighbour(Control::FOCUS_BOTTOM, "../B1");
    b[1]->hide();
    b[2]->set_focus_mode(Control::FocusMode::NONE);
    b[3]->set_disabled(true);
    // B1 is hidden, B2 takes no focus and B3 is disabled. Navigation follows the bottom neighbour
    // of each until it reaches B4.
    b[0]->grab_focus();
    tap("ui_down");
    EXPECT_EQ(focus_name(), "B4");
    // Every other control unfocusable: the chain comes round to the start and the focus stays.
    b[0]->set_disabled(true);
    // From B4 the chain wraps to B0 and passes B1, B2 and B3, none of which qualifies. The search
    // has to end on returning to B4 instead of running round forever.
    tap("ui_down");
    EXPECT_EQ(focus_name(), "B4");
}

TEST_F(FocusTest, GridOfFourColumnsWithWrappingNeighbours) {
    auto* grid = add<GridContainer>(root(), "Grid");
    grid->set_columns(4);
    const int n = 8, cols = 4;
    std::vector<Button*> b;
    for (int i = 0; i < n; ++i) {
        b.push_back(add<Button>(grid, ("G" + std::to_string(i)).c_str()));
        b.back()->set_custom_minimum_size({20, 10});
    }
    for (int i = 0; i < n; ++i) {
        int row = i / cols, col = i % cols;
        // Wraps row and column so that -1 means the last one. The cell left of G0 is at(0, -1),
        // which gives 0 * 4 + (-1 + 4) % 4 = 3.
        auto at = [&](int r, int c) { return b[size_t(((r + 2) % 2) * cols + (c + cols) % cols)]->get_path(); };
        b[i]->set_focus_neighbour(Control::FOCUS_LEFT, at(row, col - 1));
        b[i]->set_focus_neighbour(Control::FOCUS_RIGHT, at(row, col + 1));
        b[i]->set_focus_neighbour(Control::FOCUS_TOP, at(row - 1, col));
        b[i]->set_focus_neighbour(Control::FOCUS_BOTTOM, at(row + 1, col));
    }
    // The grid places its cells in rows of four.
    EXPECT_EQ(b[5]->get_position(), Vector2(24, 14));
    // Cells are 20x10 with gaps of 4, so G5 in the second row and column begins at (24, 14), and
    // the whole grid is 92x24.
    EXPECT_EQ(grid->get_size(), Vector2(4 * 20 + 3 * 4, 2 * 10 + 4));

    b[6]->set_disabled(true);
    b[0]->grab_focus();
    struct Step {
        const char* action;
        const char* focus;
    };
    const Step steps[] = {
        {"ui_left", "G3"},  {"ui_right", "G0"}, {"ui_down", "G4"},  {"ui_down", "G0"},
        {"ui_right", "G1"}, {"ui_down", "G5"},  {"ui_right", "G7"},  // G6 disabled: skipped along the row
        {"ui_right", "G4"}, {"ui_up", "G0"},    {"ui_up", "G4"},
    };
    for (const Step& s : steps) {
        tap(s.action);
        EXPECT_EQ(focus_name(), s.focus) << "after " << s.action;
    }
}

// Records both focus signals of each button and compares the full sequence, so a missing, repeated
// or misplaced signal fails the test.
TEST_F(FocusTest, SignalsFireForChangesByCodeAndHiddenOrDisabledControlsLoseTheFocus) {
    auto b = make_list(3);
    for (Button* x : b) {
        record(x, "focus_entered");
        record(x, "focus_exited");
    }
    b[0]->grab_focus();
    // The old owner reports its exit before the new one reports its entry.
    b[1]->grab_focus();
    b[1]->grab_focus();  // already focused: nothing
    b[1]->hide();
    EXPECT_EQ(focus(), nullptr);
    b[1]->grab_focus();  // hidden: refused quietly
    b[2]->grab_focus();
    b[2]->set_disabled(true);
    b[2]->grab_focus();  // disabled: refused
    b[0]->grab_focus();
    b[0]->release_focus();
    b[0]->grab_focus();
    // Takes the whole menu out of the root, so B0 loses the focus because an ancestor leaves the
    // tree.
    b[0]->get_parent()->get_parent()->remove_child(b[0]->get_parent());  // leaving the tree
    EXPECT_EQ(log,
              (std::vector<std::string>{"B0 focus_entered", "B0 focus_exited", "B1 focus_entered", "B1 focus_exited",
                                        "B2 focus_entered", "B2 focus_exited", "B0 focus_entered", "B0 focus_exited",
                                        "B0 focus_entered", "B0 focus_exited"}));
    EXPECT_EQ(focus(), nullptr);
}

TEST_F(FocusTest, HidingAParentDropsTheFocusBelowIt) {
    auto b = make_list(2);
    b[1]->grab_focus();
    dynamic_cast<Control*>(b[1]->get_parent())->hide();
    EXPECT_EQ(focus(), nullptr);
    // B0 was not hidden itself; its hidden parent is enough to refuse it the focus.
    EXPECT_FALSE(b[0]->can_take_focus());
}

TEST_F(FocusTest, GrabFocusMisuseIsReported) {
    // The capture has to exist before the call, since it is what the refused grab's message is
    // read from.
    log::Capture capture;
    auto* label = add<Control>(root(), "Plain");
    // A plain control does not take the focus by default. The message must name the control so
    // that the wrong call can be found.
    label->grab_focus();
    EXPECT_TRUE(capture.contains("Plain")) << capture.text();
    EXPECT_EQ(focus(), nullptr);
}

TEST_F(FocusTest, DisabledInputSwitchStopsNavigationAndPresses) {
    auto b = make_list(2);
    record(b[0], "pressed");
    b[0]->grab_focus();
    // With the switch on, navigation, the accept action and a mouse click are tried in turn. The
    // focus must stay on B0 and no press may be logged.
    gui()->set_disable_input(true);
    tap("ui_down");
    tap("ui_accept");
    mouse(b[0]->get_global_rect().get_center(), true);
    mouse(b[0]->get_global_rect().get_center(), false);
    EXPECT_EQ(focus_name(), "B0");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(tree.is_input_handled());  // the game still sees the event
    gui()->set_disable_input(false);
    // The same action works again once the switch is off, and the focus kept on B0 decides which
    // button is pressed.
    tap("ui_accept");
    EXPECT_EQ(log, (std::vector<std::string>{"B0 pressed"}));
}

// The list sets top and bottom neighbours but no next or previous ones, so these actions go by
// tree order. They skip the disabled B1 and wrap at both ends.
TEST_F(FocusTest, FocusNextFollowsTheTreeWithoutExplicitPaths) {
    auto b = make_list(3);
    b[1]->set_disabled(true);
    b[0]->grab_focus();
    tap("ui_focus_next");
    EXPECT_EQ(focus_name(), "B2");
    tap("ui_focus_next");
    EXPECT_EQ(focus_name(), "B0");
    tap("ui_focus_prev");
    EXPECT_EQ(focus_name(), "B2");
}

// Each tree has a GUI of its own; one that dies leaves the other's focus and input intact.
TEST_F(FocusTest, EachTreeKeepsItsOwnGuiWhenAnotherDies) {
    auto b = make_list(3);
    b[0]->grab_focus();
    {
        // The second tree lives only inside this block. Its destruction at the closing brace is
        // the event under test.
        SceneTree other;
        Gui* other_gui = Gui::of(&other);
        ASSERT_NE(other_gui, nullptr);
        EXPECT_NE(other_gui, gui());
        EXPECT_EQ(other_gui->get_focus_owner(), nullptr);
        // Asking again for the same tree gives the same GUI, not a new one.
        EXPECT_EQ(Gui::of(&other), other_gui);
    }
    EXPECT_EQ(focus_name(), "B0");
    tap("ui_down");
    EXPECT_EQ(focus_name(), "B1");
}

}  // namespace
