/*
 * Drives GUI controls through real input events, setters and tree changes, then checks state,
 * layout and the order of emitted signals. Most tests build a small tree under the fixture's root,
 * subscribe to signals with record or connect_fn, send events through helpers such as mouse, tap
 * and send, and compare the result with values worked out by hand. The fixture's log is shared by
 * the recorded controls, so it also fixes the order of signals between different controls. Input
 * is a singleton, so the touch test resets it before and after use.
 */
#include <gtest/gtest.h>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/gui/box_container.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/button_group.hpp"
#include "engine/gui/center_container.hpp"
#include "engine/gui/check_box.hpp"
#include "engine/gui/grid_container.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/gui/margin_container.hpp"
#include "engine/gui/panel.hpp"
#include "engine/gui/scroll_container.hpp"
#include "engine/gui/slider.hpp"
#include "engine/gui/text_edit.hpp"
#include "engine/gui/touch_screen_button.hpp"
#include "engine/input/input.hpp"
#include "engine/render/image.hpp"
#include "gui_fixture.hpp"

using namespace engine;

namespace {

// The mouse and ui_accept can hold the same button at once. The press is decided by the release
// that lets go of the last of them: with mouse down, key down, mouse up, key up, it fires once, at
// the key's release. If that last release is a mouse release outside, there is no press, even
// though the key was let go normally before it.
TEST_F(GuiFixture, MouseAndKeyboardOnTheSameButton) {
    struct Event {
        char what;  // 'm' mouse at the button, 'o' mouse outside, 'k' ui_accept
        bool pressed;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        int pressed;
    };
    const std::vector<Case> cases = {
        {"click", {{'m', true}, {'m', false}}, 1},
        {"accept", {{'k', true}, {'k', false}}, 1},
        {"press without release", {{'m', true}}, 0},
        {"release outside cancels", {{'m', true}, {'o', false}}, 0},
        {"mouse then key, key last", {{'m', true}, {'k', true}, {'m', false}, {'k', false}}, 1},
        {"key then mouse, mouse last", {{'k', true}, {'m', true}, {'k', false}, {'m', false}}, 1},
        {"mouse last but outside", {{'k', true}, {'m', true}, {'k', false}, {'o', false}}, 0},
        {"release without press", {{'k', false}, {'m', false}}, 0},
    };
    auto* b = add<Button>(root(), "OK", Rect2(10, 10, 40, 20));
    // Placed clear of the first button, so (110, 110) hits this one, while the outside point (300,
    // 200) misses both.
    auto* other = add<Button>(root(), "Other", Rect2(100, 100, 40, 20));
    int presses = 0, downs = 0, ups = 0;
    b->connect_fn("pressed", nullptr, [&](const Variant*, int) { ++presses; });
    b->connect_fn("button_down", nullptr, [&](const Variant*, int) { ++downs; });
    b->connect_fn("button_up", nullptr, [&](const Variant*, int) { ++ups; });
    for (const Case& c : cases) {
        // The cases share one button, so the counters start again from zero and the focus is taken
        // again, which ui_accept needs to reach this button.
        presses = downs = ups = 0;
        b->grab_focus();
        for (const Event& e : c.events) {
            if (e.what == 'k') action("ui_accept", e.pressed);
            else mouse(e.what == 'm' ? Vector2(20, 20) : Vector2(300, 200), e.pressed);
            // Checked after a press event, which in every row comes before the release that may
            // fire, so the count must still be zero even when the other source is already holding
            // the button.
            if (e.pressed) {
                EXPECT_EQ(presses, 0) << c.name << ": pressed only fires on a release";
            }
        }
        EXPECT_EQ(presses, c.pressed) << c.name;
        // At most one button_down although two sources may press: the second one joins a hold that
        // has already begun. The row with releases alone gives zero.
        EXPECT_LE(downs, 1) << c.name;
        // Whatever happened, the button is not left held (outside: no extra press).
        mouse({300, 200}, false);
        // Lets go of whatever the row left held, such as the mouse in "press without release". The
        // count of presses was compared before this clean-up.
        action("ui_accept", false);
        EXPECT_FALSE(b->is_pressed()) << c.name;
        // Equal counts mean that a cancelled hold still reports button_up, so a listener that
        // pairs the two signals stays balanced.
        EXPECT_EQ(downs, ups) << c.name;
    }
    // A click takes the focus.
    mouse({110, 110}, true);
    mouse({110, 110}, false);
    EXPECT_EQ(focus(), other);
}

// The state changes four times: code sets it, the click clears it, the property sets it again, and
// the click on the disabled box changes nothing more than that. Only the enabled click adds
// "pressed", and it comes after "toggled".
TEST_F(GuiFixture, ToggledFiresForCodeAndClicksPressedOnlyForClicks) {
    auto* box = add<CheckBox>(root(), "Check", Rect2(0, 0, 30, 10));
    record(box, "toggled");
    record(box, "pressed");
    box->set_pressed(true);
    box->set_pressed(true);  // no change: no signal
    mouse({5, 5}, true);
    mouse({5, 5}, false);
    // Setting the property by name acts like set_pressed: it emits toggled but not pressed.
    box->set("pressed", Variant(true));
    box->set_disabled(true);
    mouse({5, 5}, true);
    mouse({5, 5}, false);
    EXPECT_EQ(log, (std::vector<std::string>{"Check toggled True", "Check toggled False", "Check pressed",
                                             "Check toggled True"}));
    EXPECT_TRUE(box->is_pressed());
}

TEST_F(GuiFixture, SliderValueFromCodeAndFromTheStick) {
    auto* s = add<HSlider>(root(), "Volume", Rect2(0, 0, 100, 10));
    auto* next = add<Button>(root(), "Next");
    // With a neighbour on the right, an unhandled ui_right would move the focus to Next, so the
    // later focus check proves that the slider consumed the key.
    s->set_focus_neighbour(Control::FOCUS_RIGHT, next->get_path());
    s->set_min(0);
    s->set_max(1);
    s->set_step(0.1);
    record(s, "value_changed");
    s->set_value(0.5);
    // The same value again emits nothing, which is why seven value changes asked for after the
    // first leave six entries in the log.
    s->set_value(0.5);
    s->grab_focus();
    tap("ui_right");
    tap("ui_left");
    tap("ui_left");
    s->set_value(7);     // clamped to the maximum
    s->set_value(0.04);  // snapped to the step
    EXPECT_EQ(focus(), s) << "left and right belong to the slider";
    std::vector<std::string> want = {"Volume value_changed 0.5", "Volume value_changed 0.6", "Volume value_changed 0.5",
                                     "Volume value_changed 0.4", "Volume value_changed 1",   "Volume value_changed 0"};
    // The loop below indexes the log by positions in the expected list, so a different length must
    // end the test here.
    ASSERT_EQ(log.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(log[i].substr(0, 20), want[i].substr(0, 20)) << log[i];
    EXPECT_NEAR(s->get_value(), 0, 1e-9);
}

TEST_F(GuiFixture, MouseFilterStopPassIgnoreAndHoverSignals) {
    // Back (stop) holds Middle (pass) holds Top (ignore): a click on Top goes to Middle, which
    // passes it on to Back, which stops it.
    auto* back = add<Panel>(root(), "Back", Rect2(0, 0, 100, 100));
    // Positions are relative to the parent, so Middle covers 10..60 in the view and Top covers
    // 15..25. The point (17, 17) therefore lies over all three controls.
    auto* middle = add<Control>(back, "Middle", Rect2(10, 10, 50, 50));
    auto* top = add<Control>(middle, "Top", Rect2(5, 5, 10, 10));
    middle->set_mouse_filter(Control::MouseFilter::PASS);
    top->set_mouse_filter(Control::MouseFilter::IGNORE);
    for (Node* n : {static_cast<Node*>(back), static_cast<Node*>(middle), static_cast<Node*>(top)}) {
        record(n, "mouse_entered");
        record(n, "mouse_exited");
    }
    // Top is the innermost control at this point, but with IGNORE it is skipped by the hit test
    // and Middle is found instead.
    EXPECT_EQ(gui()->control_at({17, 17}), middle);
    EXPECT_EQ(gui()->control_at({80, 80}), back);
    EXPECT_EQ(gui()->control_at({150, 150}), nullptr);
    move({17, 17});
    EXPECT_TRUE(tree.is_input_handled()) << "Back stops the event";
    move({80, 80});
    move({150, 150});
    EXPECT_FALSE(tree.is_input_handled()) << "nothing under the pointer: the game gets it";
    // Hover belongs to one control at a time. Back gets no mouse_entered while the pointer is over
    // Middle, although Middle passes the event on, and the old control's exit comes before the new
    // one's enter.
    EXPECT_EQ(log, (std::vector<std::string>{"Middle mouse_entered", "Middle mouse_exited", "Back mouse_entered",
                                             "Back mouse_exited"}));
    // The local position reaches the control in its own frame, scale about the pivot included.
    middle->set_pivot_offset({25, 25});
    // The pivot is the centre of the 50 by 50 control, at 10 + 25 = 35 in the view. Doubling about
    // it reaches 50 to either side, from -15 to 85, so the rectangle starts at -15 and is 100
    // wide.
    middle->set_scale({2, 2});
    EXPECT_EQ(middle->get_global_rect(), Rect2(-15, -15, 100, 100));
    EXPECT_EQ(middle->get_global_transform().xform_inv(Vector2(-15, -15)), Vector2(0, 0));
}

TEST_F(GuiFixture, BoxesPlaceChildrenByMinimumSizeSeparationAndExpand) {
    auto* row = add<HBoxContainer>(root(), "Row", Rect2(0, 0, 100, 20));
    auto* a = add<Control>(row, "A");
    auto* b = add<Control>(row, "B");
    auto* c = add<Control>(row, "C");
    a->set_custom_minimum_size({10, 5});
    b->set_custom_minimum_size({20, 8});
    c->set_custom_minimum_size({10, 5});
    // B alone expands, so it takes the width left after the two fixed children and two gaps of 4:
    // 100 - 10 - 10 - 8 = 72. It starts at 10 + 4 = 14, and C follows at 14 + 72 + 4 = 90.
    b->set_h_size_flags(Control::SIZE_FILL | Control::SIZE_EXPAND);
    c->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    EXPECT_EQ(a->get_rect(), Rect2(0, 0, 10, 20));
    EXPECT_EQ(b->get_rect(), Rect2(14, 0, 100 - 10 - 10 - 8, 20));
    // C keeps its minimum height and is centred: (20 - 5) / 2 = 7.5, placed at the whole pixel 7.
    EXPECT_EQ(c->get_rect(), Rect2(90, 7, 10, 5));
    c->hide();  // hidden children take no room
    // The gap beside the hidden child goes too, so one separation of 4 remains, not two.
    EXPECT_EQ(b->get_rect().size.x, 100 - 10 - 4);
    // Along the row the minimums and the gap add up; across it the tallest visible child counts,
    // which is B with 8.
    EXPECT_EQ(row->get_combined_minimum_size(), Vector2(10 + 4 + 20, 8));

    auto* col = add<VBoxContainer>(root(), "Col");
    auto* m = add<MarginContainer>(col, "Margin");
    m->add_constant_override("margin_left", 3);
    m->add_constant_override("margin_top", 2);
    auto* inner = add<Control>(m, "Inner");
    inner->set_custom_minimum_size({10, 10});
    // The content of 10 by 10 plus the left margin 3 and the top margin 2 gives 13 by 12, so the
    // unset right and bottom margins add nothing.
    EXPECT_EQ(col->get_size(), Vector2(13, 12)) << "a container grows to its content";
    EXPECT_EQ(inner->get_rect(), Rect2(3, 2, 10, 10));

    auto* center = add<CenterContainer>(root(), "Center", Rect2(0, 0, 50, 30));
    auto* dot = add<Control>(center, "Dot");
    dot->set_custom_minimum_size({9, 9});
    // The spare room is halved and cut to whole pixels: (50 - 9) / 2 = 20.5 gives 20, and (30 - 9)
    // / 2 = 10.5 gives 10.
    EXPECT_EQ(dot->get_rect(), Rect2(20, 10, 9, 9));
}

// A list filled or emptied under a hold is placed once, when the hold ends, just as it would
// have been placed row by row; a hold that outlives its container does nothing.
TEST_F(GuiFixture, AHeldContainerIsLaidOutOnceWhenTheHoldEnds) {
    auto* col = add<VBoxContainer>(root(), "Col");
    auto* grid = add<GridContainer>(col, "Grid");
    grid->set_columns(2);
    grid->add_constant_override("hseparation", 4);
    grid->add_constant_override("vseparation", 4);
    auto sorted = std::make_shared<int>(0);  // the grid outlives the test's frame
    // The lambda holds its own share of the counter, so a sort during the tree's teardown still
    // has a live integer to count in.
    grid->connect_fn("sort_children", nullptr, [sorted](const Variant*, int) { ++*sorted; });
    const int& sorts = *sorted;
    std::vector<Control*> cells;
    {
        Container::LayoutHold hold(grid);
        // The inner hold is destroyed first and must not trigger a layout while the outer one
        // stands, otherwise the count after the block would be 2.
        Container::LayoutHold nested(grid);
        for (int i = 0; i < 5; ++i) {
            cells.push_back(add<Control>(grid, ("Cell" + std::to_string(i)).c_str()));
            cells.back()->set_custom_minimum_size({10, 10});
        }
        EXPECT_EQ(sorts, 0);
        EXPECT_EQ(col->get_size(), Vector2()) << "the parent hears nothing yet";
    }
    EXPECT_EQ(sorts, 1);
    // Columns and rows advance by 10 + 4 = 14. Cell 3 is in column 1, row 1, and cell 4 is alone
    // in row 2, at y = 28.
    EXPECT_EQ(cells[3]->get_rect(), Rect2(14, 14, 10, 10));
    EXPECT_EQ(cells[4]->get_rect(), Rect2(0, 28, 10, 10));
    // Two columns and one gap make 24; three rows and two gaps make 38. The parent has taken up
    // the new size by the time the hold has ended.
    EXPECT_EQ(col->get_size(), Vector2(24, 38));
    {
        Container::LayoutHold hold(grid);
        // Freeing children under a hold is also deferred: the sort count stays at 1 until the
        // block closes.
        for (int i = 4; i >= 1; --i) cells[size_t(i)]->free();
        EXPECT_EQ(sorts, 1);
    }
    EXPECT_EQ(grid->get_combined_minimum_size(), Vector2(10, 10));
    EXPECT_EQ(cells[0]->get_rect(), Rect2(0, 0, 10, 10));

    auto* gone = add<GridContainer>(root(), "Gone");
    {
        Container::LayoutHold hold(gone);
        // The hold's destructor runs at the closing brace, after the container is gone, so it has
        // to notice that its target no longer exists.
        gone->free();
    }
}

TEST_F(GuiFixture, AnchorsFollowTheParentSize) {
    auto* frame = add<Control>(root(), "Frame", Rect2(0, 0, 100, 50));
    auto* full = add<Control>(frame, "Full");
    full->set_anchors_and_margins_full_rect();
    auto* corner = add<Control>(frame, "Corner");
    // An edge lies at anchor times parent size plus margin. On a parent 100 wide, left is 100 - 20
    // = 80 and right is 100 - 4 = 96, so the width is 16. When the parent grows to 200, both edges
    // move by 100 and the width stays.
    corner->set_anchor(Control::MARGIN_LEFT, 1);
    corner->set_anchor(Control::MARGIN_RIGHT, 1);
    corner->set_margin(Control::MARGIN_LEFT, -20);
    corner->set_margin(Control::MARGIN_RIGHT, -4);
    corner->set_margin(Control::MARGIN_BOTTOM, 10);
    EXPECT_EQ(full->get_rect(), Rect2(0, 0, 100, 50));
    EXPECT_EQ(corner->get_rect(), Rect2(80, 0, 16, 10));
    int resized = 0;
    full->connect_fn("resized", nullptr, [&](const Variant*, int) { ++resized; });
    frame->set_size({200, 60});
    EXPECT_EQ(full->get_rect(), Rect2(0, 0, 200, 60));
    EXPECT_EQ(corner->get_rect(), Rect2(180, 0, 16, 10));
    // Width and height both changed, yet the listener hears a single signal.
    EXPECT_EQ(resized, 1);
    // Top-level controls anchor to the view.
    auto* screen = add<Control>(root(), "Screen");
    screen->set_anchors_and_margins_full_rect();
    EXPECT_EQ(screen->get_size(), Vector2(384, 216));
    // The size never drops below the minimum.
    full->set_custom_minimum_size({300, 0});
    // The anchors would give 200, the parent's width, but the minimum of 300 wins and the control
    // sticks out of its parent.
    EXPECT_EQ(full->get_size().x, 300);
}

TEST_F(GuiFixture, ThemeLookupOrderAndPerInstanceStyleBox) {
    auto theme = std::make_shared<Theme>();
    auto shared_box = std::make_shared<StyleBoxFlat>();
    shared_box->bg_color = Color(1, 0, 0);
    theme->set_stylebox("normal", "Button", shared_box);
    theme->set_color("font_color", "Button", Color(0, 1, 0));
    theme->set_color("font_color", "Label", Color(0, 0, 1));
    auto* menu = add<VBoxContainer>(root(), "Menu");
    auto* outside = add<Button>(root(), "Outside");
    menu->set_theme(theme);
    auto* b = add<Button>(menu, "Start");
    auto* check = add<CheckBox>(menu, "Check");

    EXPECT_EQ(b->get_color("font_color"), Color(0, 1, 0));
    // The theme has no CheckBox entry, so the lookup falls back to the one for Button. Naming a
    // type in the call, as in the next check, picks that type's entry instead.
    EXPECT_EQ(check->get_color("font_color"), Color(0, 1, 0)) << "a check box is a kind of button";
    EXPECT_EQ(b->get_color("font_color", "Label"), Color(0, 0, 1));
    EXPECT_NE(outside->get_color("font_color"), Color(0, 1, 0)) << "the theme covers its subtree only";
    // An override on the control itself comes before any theme above it.
    b->add_color_override("font_color", Color(1, 1, 0));
    EXPECT_EQ(b->get_color("font_color"), Color(1, 1, 0));

    // A copy for one control changes that control only.
    auto own = std::dynamic_pointer_cast<StyleBoxFlat>(b->get_stylebox("normal")->duplicate_box());
    // The box found by the lookup is shared with other controls, so it is duplicated before it is
    // edited. The checks below confirm that both the sibling's box and the theme's original stay
    // red.
    own->bg_color = Color(0, 0, 0);
    b->add_stylebox_override("normal", own);
    EXPECT_EQ(std::dynamic_pointer_cast<StyleBoxFlat>(b->get_stylebox("normal"))->bg_color, Color(0, 0, 0));
    EXPECT_EQ(std::dynamic_pointer_cast<StyleBoxFlat>(check->get_stylebox("normal"))->bg_color, Color(1, 0, 0));
    EXPECT_EQ(shared_box->bg_color, Color(1, 0, 0));
}

// Resolved theme items are kept per control; every way the answer can change must show.
TEST_F(GuiFixture, ThemeItemsFollowMovesThemeEditsAndCopies) {
    auto box_of = [](Color c) {
        auto box = std::make_shared<StyleBoxFlat>();
        box->bg_color = c;
        return box;
    };
    // Asks the control afresh on each call, so every check also leaves a resolved answer behind
    // that the next change has to make stale.
    auto bg = [](const Control* c) { return std::dynamic_pointer_cast<StyleBoxFlat>(c->get_stylebox("normal"))->bg_color; };
    auto red = std::make_shared<Theme>(), blue = std::make_shared<Theme>();
    red->set_stylebox("normal", "Button", box_of(Color(1, 0, 0)));
    blue->set_stylebox("normal", "Button", box_of(Color(0, 0, 1)));
    auto* left = add<VBoxContainer>(root(), "Left");
    auto* right = add<VBoxContainer>(root(), "Right");
    left->set_theme(red);
    right->set_theme(blue);
    // The button sits one level below the row that gets moved, so a change has to reach
    // descendants, not just the node that was moved or given a theme.
    auto* row = add<HBoxContainer>(left, "Row");
    auto* b = add<Button>(row, "B");
    ASSERT_EQ(bg(b), Color(1, 0, 0));

    // Moved with its parent under another theme.
    right->add_child(left->remove_child(row));
    EXPECT_EQ(bg(b), Color(0, 0, 1)) << "moved into the tree";
    // Removing a child hands its ownership to the caller. The row stays alive in this pointer,
    // outside the tree, until it is moved back in below.
    std::unique_ptr<Node> out = right->remove_child(row);
    EXPECT_NE(bg(b), Color(0, 0, 1)) << "taken out of every theme";
    left->add_child(std::move(out));
    EXPECT_EQ(bg(b), Color(1, 0, 0));

    // The theme's entry replaced, then the theme itself.
    red->set_stylebox("normal", "Button", box_of(Color(0, 1, 0)));
    EXPECT_EQ(bg(b), Color(0, 1, 0)) << "an edited theme";
    left->set_theme(blue);
    EXPECT_EQ(bg(b), Color(0, 0, 1)) << "a theme set above";
    row->set_theme(red);
    // Green rather than red, because the red theme's entry was replaced above. The row's own theme
    // is nearer to the button than the blue one on Left.
    EXPECT_EQ(bg(b), Color(0, 1, 0)) << "a nearer theme";

    // A copy of the row, asked before it is placed, answers by its new place once there.
    std::unique_ptr<Node> copy = row->duplicate();
    auto* copied = dynamic_cast<Button*>(copy->get_child(0));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(bg(copied), Color(0, 1, 0)) << "the copy carries the row's theme";
    dynamic_cast<Control*>(copy.get())->set_theme(nullptr);
    // With its own theme cleared and no parent yet, the copy finds no green box any more. This
    // query also resolves an answer before the copy is placed, which adding it under Right must
    // replace with blue.
    EXPECT_NE(bg(copied), Color(0, 1, 0));
    right->add_child(std::move(copy));
    EXPECT_EQ(bg(copied), Color(0, 0, 1));
}

TEST_F(GuiFixture, ScrollContainerIntegerOffsetBarAndFollowFocus) {
    auto* scroll = add<ScrollContainer>(root(), "Settings", Rect2(0, 0, 100, 50));
    scroll->set_follow_focus(true);
    auto* list = add<VBoxContainer>(scroll, "VBoxContainer");
    std::vector<Button*> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(add<Button>(list, ("Row" + std::to_string(i)).c_str()));
        rows.back()->set_custom_minimum_size({50, 16});
    }
    // Ten rows of 16 with 4 between them: 196 pixels of content in a 50 pixel window.
    ScrollBar* bar = scroll->get_v_scrollbar();
    EXPECT_EQ(bar->get_max(), 196);
    EXPECT_EQ(bar->get_page(), 50);
    scroll->set_v_scroll(37);
    EXPECT_EQ(scroll->get_v_scroll(), 37);
    EXPECT_EQ(list->get_position().y, -37);
    // The furthest offset is content minus window, 196 - 50 = 146, so 500 ends there.
    bar->set_value(500);  // the bar moves the content too, clamped to the end
    EXPECT_EQ(scroll->get_v_scroll(), 146);
    EXPECT_EQ(list->get_position().y, -146);
    scroll->set_v_scroll(0);
    rows[5]->grab_focus();  // rows[5] spans 100..116: scrolled just into view
    EXPECT_EQ(scroll->get_v_scroll(), 116 - 50);
    // Row 1 spans 20..36, above the window that now starts at 66, so the offset goes back just far
    // enough to show its top edge: 20.
    rows[1]->grab_focus();
    EXPECT_EQ(scroll->get_v_scroll(), 20);
}

TEST_F(GuiFixture, TextFieldsTakeTypedTextAndKeepNavigationKeys) {
    auto* title = add<LineEdit>(root(), "TitleEdit", Rect2(0, 0, 100, 12));
    auto* content = add<TextEdit>(root(), "ContentEdit", Rect2(0, 20, 100, 40));
    title->set_focus_neighbour(Control::FOCUS_BOTTOM, content->get_path());
    title->set_placeholder("Title");
    record(title, "text_changed");
    record(title, "text_entered");
    title->grab_focus();
    // Typed text travels as a key event without a key code, the character being carried as a code
    // point in unicode.
    auto type = [&](uint32_t cp) {
        auto e = InputEventKey::make(Key::NONE, true);
        e->unicode = cp;
        send(e);
    };
    for (uint32_t cp : {uint32_t('H'), uint32_t('i'), 0x4F60u}) type(cp);
    // Left steps over the whole last character, which takes several bytes in UTF-8, and Backspace
    // then removes the "i" before the caret. That leaves "H你".
    key(Key::LEFT, true);
    key(Key::BACKSPACE, true);
    key(Key::ENTER, true);
    EXPECT_EQ(title->get_text(), "H你");
    EXPECT_EQ(log.back(), "TitleEdit text_entered H你");
    title->set_text("from code");  // no text_changed
    // Three typed characters, one Backspace and one Enter make five entries, so set_text has added
    // none.
    EXPECT_EQ(log.size(), 5u);
    tap("ui_down");
    EXPECT_EQ(focus(), content);
    type('a');
    // Enter breaks the line here, whereas the single-line field reported text_entered.
    key(Key::ENTER, true);
    type('b');
    EXPECT_EQ(content->get_text(), "a\nb");
    EXPECT_EQ(content->get_line_count(), 2);
}

TEST_F(GuiFixture, ButtonGroupKeepsOnePressed) {
    auto group = std::make_shared<ButtonGroup>();
    std::vector<CheckBox*> boxes;
    for (const char* name : {"A", "B", "C"}) {
        // The vector's size before the insertion sets the row, so the boxes start at y = 0, 20 and
        // 40 and a click at (5, 25) lands on B.
        boxes.push_back(add<CheckBox>(root(), name, Rect2(0, 20.0 * double(boxes.size()), 30, 10)));
        boxes.back()->set_button_group(group);
        record(boxes.back(), "toggled");
    }
    boxes[0]->set_pressed(true);
    mouse({5, 25}, true);  // B
    mouse({5, 25}, false);
    mouse({5, 25}, true);  // B again: stays pressed
    mouse({5, 25}, false);
    boxes[2]->set_pressed(true);
    boxes[2]->set_pressed(false);  // from code a member may be let go: then none is pressed
    // Pressing a member first releases the one that was pressed, so "A toggled False" comes before
    // "B toggled True". The second click on B leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"A toggled True", "A toggled False", "B toggled True", "B toggled False",
                                             "C toggled True", "C toggled False"}));
    EXPECT_EQ(group->get_pressed_button(), nullptr);
    boxes[1]->set_pressed(true);
    EXPECT_EQ(group->get_pressed_button(), boxes[1]);
    boxes[1]->free();  // the group forgets freed members
    EXPECT_EQ(group->get_buttons().size(), 2u);
    EXPECT_EQ(group->get_pressed_button(), nullptr);
}

TEST_F(GuiFixture, TouchButtonHoldsItsActionAndLeavesTheTouchToOthers) {
    Input& in = Input::get();
    in.reset();
    auto* hud = root()->add_new<engine::CanvasLayer>("HUD");
    auto* under = add<Button>(hud, "Under", Rect2(0, 0, 100, 100));
    auto* touch = hud->add_new<TouchScreenButton>("Dash");
    // The 20 by 20 texture gives the button its touch area: at position (40, 40) it covers 40..60
    // both ways, so (41, 59) is on it and (70, 70) is not.
    touch->set_texture(engine::Texture::create_from_image(engine::Image(20, 20, Color(1, 1, 1, 1))));
    touch->set_position({40, 40});
    touch->set_action("dash");
    // Lets a finger that went down elsewhere press the button by sliding onto it, and release it
    // by sliding off, as the steps with finger 2 do.
    touch->set_passby_press(true);
    record(touch, "pressed");
    record(touch, "released");
    int under_presses = 0;
    under->connect_fn("pressed", nullptr, [&](const Variant*, int) { ++under_presses; });

    auto finger = [&](int index, Vector2 at, bool pressed) {
        auto e = std::make_shared<InputEventScreenTouch>();
        e->index = index;
        e->position = at;
        e->pressed = pressed;
        send(e);
    };
    auto drag = [&](int index, Vector2 at) {
        auto e = std::make_shared<InputEventScreenDrag>();
        e->index = index;
        e->position = at;
        send(e);
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        bool held;
    };
    // The steps depend on their order, because each one starts from the fingers and the held state
    // left by the one before. Finger 0, for example, is still down while the second finger taps.
    const std::vector<Step> steps = {
        {"touch outside",
         [&] {
             finger(0, {10, 10}, true), finger(0, {10, 10}, false);
         },
         false},
        {"touch on it",
         [&] {
             finger(0, {45, 45}, true);
         },
         true},
        {"a second finger changes nothing",
         [&] {
             finger(1, {50, 50}, true), finger(1, {50, 50}, false);
         },
         true},
        {"lifted",
         [&] {
             finger(0, {45, 45}, false);
         },
         false},
        {"slid onto it",
         [&] {
             finger(2, {10, 10}, true), drag(2, {41, 59});
         },
         true},
        {"slid off it",
         [&] {
             drag(2, {70, 70});
         },
         false},
        {"lifted away",
         [&] {
             finger(2, {70, 70}, false);
         },
         false},
        {"held, then hidden",
         [&] {
             // Hiding the button must release the action at once, since the finger is still down
             // and its later lift reaches a hidden button.
             finger(3, {45, 45}, true), touch->hide();
         },
         false},
        {"hidden: touches pass",
         [&] {
             finger(3, {45, 45}, false), finger(3, {45, 45}, true);
         },
         false},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(touch->is_pressed(), s.held) << s.name;
        EXPECT_EQ(in.is_action_pressed("dash"), s.held) << s.name;
    }
    finger(3, {45, 45}, false);
    // Three holds give three pairs: finger 0 touching, finger 2 sliding on and finger 3 before the
    // hide. Finger 1 adds none, because the button was already held.
    EXPECT_EQ(log, (std::vector<std::string>{"Dash pressed", "Dash released", "Dash pressed", "Dash released",
                                             "Dash pressed", "Dash released"}));
    EXPECT_GE(under_presses, 3) << "the button under it saw the same touches";
    // Each press also went into the pipeline as an action event.
    int action_presses = 0;
    for (const auto& e : in.flush_events())
        if (e->is_action_pressed("dash")) ++action_presses;
    EXPECT_EQ(action_presses, 3);

    // Freed while held: the action is let go.
    touch->show();
    finger(4, {45, 45}, true);
    // Confirms the hold first, since the check after the free would otherwise pass without showing
    // anything.
    ASSERT_TRUE(in.is_action_pressed("dash"));
    touch->free();
    EXPECT_FALSE(in.is_action_pressed("dash"));
    in.reset();
}

}  // namespace

namespace {
// Records where each pointer event reached it.
class PointerProbe : public Control {
public:
    std::vector<std::pair<InputEventKind, Vector2>> seen;
    // The casts give null for other event types, so an event is stored by the branch that matches
    // it, together with the position as this control received it.
    void _gui_input(const InputEvent& e) override {
        if (auto* m = e.as<InputEventMouse>()) seen.emplace_back(e.kind(), m->position);
        if (auto* t = e.as<InputEventScreenTouch>()) seen.emplace_back(e.kind(), t->position);
        if (auto* d = e.as<InputEventScreenDrag>()) seen.emplace_back(e.kind(), d->position);
    }
};
}  // namespace

// Touches and drags reach _gui_input in the control's own coordinates, as mouse events do,
// through a moved and scaled layer and a moved parent.
TEST_F(GuiFixture, PointerPositionsAreLocalToTheControlForMouseAndTouchAlike) {
    auto* layer = root()->add_new<engine::CanvasLayer>("Layer");
    layer->set_offset({10, 20});
    // Undoing the layer takes the offset off first and then the scale: (100 - 10) / 2 = 45 and (80
    // - 20) / 2 = 30. The positions of Parent and the probe are then subtracted in layer units.
    layer->set_scale({2, 2});
    auto* parent = add<Control>(layer, "Parent", Rect2(30, 5, 100, 100));
    parent->set_mouse_filter(Control::MouseFilter::PASS);
    auto* probe = parent->add_child(std::make_unique<PointerProbe>());
    probe->set_rect(Rect2(4, 6, 40, 40));
    // View (100, 80) is layer (45, 30), the parent's (15, 25) and the probe's (11, 19).
    const Vector2 at(100, 80), local(11, 19);

    mouse(at, true);
    mouse(at, false);
    auto finger = std::make_shared<InputEventScreenTouch>();
    finger->position = at;
    finger->pressed = true;
    send(finger);
    auto drag = std::make_shared<InputEventScreenDrag>();
    drag->position = at;
    send(drag);

    const std::vector<InputEventKind> kinds = {InputEventKind::MOUSE_BUTTON, InputEventKind::MOUSE_BUTTON,
                                               InputEventKind::SCREEN_TOUCH, InputEventKind::SCREEN_DRAG};
    // Four events were sent and four must arrive, so a touch that also came through as a mouse
    // event would fail here, before the loop indexes the list.
    ASSERT_EQ(probe->seen.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(probe->seen[i].first, kinds[i]) << i;
        EXPECT_EQ(probe->seen[i].second, local) << "event " << i;
    }
}
