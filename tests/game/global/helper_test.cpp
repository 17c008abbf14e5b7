/*
 * Checks Helper's text, number, sorting, colour, save and focus functions on literal inputs, and
 * its screenshot keys by the files they leave in the user folder. HelperTest starts the singletons
 * before each test, so Config, Save and the registered Helper are live. The capture tests choose a
 * ScreenCapture, send F6 or F7 into the tree and then step frames, because pictures are written
 * some frames after the key press. They read the outcome from the screens folder, the hints kept
 * by RecordingUI and the screenshot_taken signal.
 */
#include <gtest/gtest.h>

#include "engine/canvas/node2d.hpp"
#include "engine/core/log.hpp"
#include "engine/core/strings.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/control.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/render_server.hpp"
#include "engine/scene/timer.hpp"
#include "game/global/Config.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Save.hpp"
#include "global_fixture.hpp"

using namespace engine;
using game::Helper;

namespace {

// One current camera whose view is a small picture (or cannot be taken).
class FakeCapture : public game::ScreenCapture {
public:
    explicit FakeCapture(bool works = true) : works_(works) {}
    // One entry stands for one current camera. An empty optional means that a camera exists but
    // gave no picture, which Helper treats differently from a list without entries.
    std::vector<std::optional<engine::Image>> capture_current_views() override {
        if (!works_) return {std::nullopt};
        return {engine::Image(4, 3, Color(1, 0, 0, 1))};
    }

private:
    bool works_;
};

// Builds paths from the device and the action name, so the expected texts show which device was
// asked for and that the action arrived in lower case.
class Icons : public game::PromptIconSource {
public:
    std::string device = "keys";
    std::string input_device() const override { return device; }
    std::string get_input_action_icon_path(const std::string& action) const override {
        return "icons/" + device + "/" + action + ".png";
    }
};

class HelperTest : public GlobalFixture {
protected:
    // Runs after the fixture's constructor, when files, settings and engine are in place.
    // Helper::get() needs the singletons, so start() comes first; the pointer is not owned.
    void SetUp() override {
        start();
        helper = &Helper::get();
    }
    // Hands the press straight to the tree without going through Input's queue, so the handlers
    // have run when it returns. No release follows.
    void press(Key key, uint32_t mods = 0, bool echo = false) {
        auto e = InputEventKey::make(key, true, mods);
        e->echo = echo;
        tree().input_event(*e, true);
    }
    // The result of list_dir is dropped: a folder that cannot be listed looks the same as one
    // without pictures.
    std::vector<std::string> screens() const {
        std::vector<std::string> names;
        fs::list_dir(user_dir + "/screens", names);
        return names;
    }
    Helper* helper = nullptr;
};

}  // namespace

TEST_F(HelperTest, LogLinesCarryTheFrameAndFollowTheLevel) {
    eng->step_ticks(3);
    log::Capture capture;
    Helper::debug_output("progress", 2);
    Helper::debug_output("dump", 3);
    // The stored debug level is 2 by default, so the level 2 line appears and the level 3 line
    // does not. Comparing the whole text also shows that no other line was logged.
    EXPECT_EQ(capture.text(), std::to_string(tree().get_frame()) + "\t progress\n");
    // The level is looked up at each call, so the change takes effect at once.
    game::Config::get().set_setting("system", "debuglevel", 1);
    capture.clear();
    Helper::debug_output("hidden", 2);
    Helper::debug_output("shown", 1);
    Helper::debug_output();
    EXPECT_EQ(capture.text(), std::to_string(tree().get_frame()) + "\t shown\n");
}

TEST_F(HelperTest, DateTimeTexts) {
    // Single-digit fields show the zero padding: month 3 becomes "03" and second 1 becomes "01".
    Dictionary t{{"year", 2024}, {"month", 3}, {"day", 7}, {"hour", 5}, {"minute", 9}, {"second", 1}};
    EXPECT_EQ(Helper::get_datetime(t), "20240307050901");
    const std::string with = Helper::get_datetime(t, true);
    // The long form puts a T before the time and colons inside it, but no separators in the date:
    // 8 digits, the T and 8 characters of time make 17.
    EXPECT_EQ(with, "20240307T05:09:01");
    EXPECT_EQ(with.size(), 17u);
    Dictionary late{{"year", 2031}, {"month", 12}, {"day", 31}, {"hour", 23}, {"minute", 59}, {"second", 58}};
    EXPECT_EQ(Helper::get_datetime(late), "20311231235958");
    EXPECT_EQ(Helper::get_datetime().size(), 14u) << "now, for a four-digit year";
}

TEST_F(HelperTest, SmallValueHelpers) {
    // The input is a Variant because the function also takes values that are not strings.
    struct Row {
        Variant text;
        Vector2 expected;
    };
    // Extra parentheses are ignored, a missing second number gives 0, and so does a part that is
    // not a number ("abc"). A Vector2 passes through unchanged, while a plain 5 gives the zero
    // vector.
    const Row rows[] = {
        {"(210, 150)", {210, 150}}, {"((1.5, -2))", {1.5, -2}}, {"(3)", {3, 0}}, {Vector2(4, 5), {4, 5}}, {5, {0, 0}},
        {"abc, 7", {0, 7}},
    };
    for (const Row& r : rows) EXPECT_EQ(Helper::get_vector2_from_string(r.text), r.expected) << r.text.to_string();
    // Round trip: the text a Variant makes of a vector must be readable again, sign and fraction
    // included.
    EXPECT_EQ(Helper::get_vector2_from_string(Variant(Vector2(-0.5, 12)).to_string()), Vector2(-0.5, 12));

    // Elements compare by value across number types, so 0.0 matches 0.
    EXPECT_TRUE(Helper::are_arrays_equal(Array{0, 0, 384, 216}, Array{0.0, 0, 384, 216}));
    EXPECT_FALSE(Helper::are_arrays_equal(Array{0, 0, 384, 216}, Array{0, 0, 384, 217}));
    // The segments are 5 (a 3-4-5 triangle) and 6 long. A single point below has no segment, hence
    // 0.
    EXPECT_DOUBLE_EQ(Helper::get_path_length(Array{Vector2(0, 0), Vector2(3, 4), Vector2(3, 10)}), 11.0);
    EXPECT_DOUBLE_EQ(Helper::get_path_length(Array{Vector2(1, 1)}), 0.0);

    Array rows_to_sort{Array{3, "c"}, Array{1, "a"}, Array{2, "b"}};
    Array sorted = Helper::sort_matrix(rows_to_sort);
    // Arrays share storage when copied, so the caller's own array is sorted too and the returned
    // one is only a second handle to it.
    EXPECT_TRUE(sorted.same_storage(rows_to_sort)) << "in place";
    EXPECT_EQ(sorted, (Array{Array{1, "a"}, Array{2, "b"}, Array{3, "c"}}));
}

TEST_F(HelperTest, SortByDistanceUsesGlobalPositions) {
    auto* parent = tree().get_root()->add_new<engine::Node2D>("Room");
    // The offset makes local and global order differ. By local position, Mid (40) would come
    // before Far (50) and Near (95); by global position the distances are Near 5, Mid 40 and Far
    // 150.
    parent->set_position({100, 0});
    auto* far = parent->add_new<engine::Node2D>("Far");
    auto* near = parent->add_new<engine::Node2D>("Near");
    auto* mid = tree().get_root()->add_new<engine::Node2D>("Mid");
    far->set_position({50, 0});    // global (150, 0)
    near->set_position({-95, 0});  // global (5, 0)
    mid->set_position({40, 0});
    Array nodes{Variant(far), Variant(mid), Variant(near)};
    Array out = helper->sort_by_distance(nodes, {0, 0});
    EXPECT_TRUE(out.same_storage(nodes));
    EXPECT_EQ(out, (Array{Variant(near), Variant(mid), Variant(far)}));
    // The overload for a vector of nodes returns the sorted list. Seen from x = 160 the distances
    // are Far 10, Mid 120 and Near 155.
    auto list = Helper::sort_by_distance(std::vector<Node*>{far, near, mid}, {160, 0});
    EXPECT_EQ(list, (std::vector<Node*>{far, mid, near}));
}

TEST_F(HelperTest, ColourSwitchTable) {
    struct Row {
        Array switches;
        const char* name;
        const char* html;  // null: none
    };
    // The switches stand for red, green and blue. A value other than 0 or 1, or an array that is
    // too short, still gets the name "black" but no colour, unlike the valid {0, 0, 0}.
    const Row rows[] = {
        {{0, 0, 0}, "black", "0c0512"},  {{1, 0, 0}, "red", "ff0040"},   {{0, 1, 0}, "green", "0ac58d"},
        {{0, 0, 1}, "blue", "503eff"},   {{0, 1, 1}, "cyan", "07a8f1"},  {{1, 0, 1}, "purple", "4c009f"},
        {{1, 1, 0}, "yellow", "ff915b"}, {{1, 1, 1}, "white", "ffffff"}, {{2, 0, 0}, "black", nullptr},
        {{1, 0}, "black", nullptr},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Helper::get_color_string(r.switches), r.name);
        auto color = Helper::get_rainbow_color(r.switches);
        // The optional is tested before its value is read, because the last two rows have none.
        ASSERT_EQ(color.has_value(), r.html != nullptr) << r.name;
        if (color) {
            EXPECT_EQ(color->to_html(), r.html);
        }
    }
}

TEST_F(HelperTest, SavePercentage) {
    EXPECT_DOUBLE_EQ(Helper::get_save_percentage({}), 0.0);
    Dictionary save = game::Save::get()._create_save_dict();
    // A new save does not start at zero: its default contents are already worth 1.0.
    EXPECT_DOUBLE_EQ(Helper::get_save_percentage(save), 1.0);
    // to_dictionary() gives a handle to the same storage, so set() changes the save itself. The
    // objects and quests handles below work the same way.
    save["rooms"].to_dictionary().set("ISL_Start", Dictionary());
    save["rooms"].to_dictionary().set("FRM_Side", Dictionary());
    save["letters"].to_dictionary().set("letter_0", true);
    Dictionary objects = save["objects"].to_dictionary();
    objects.set("FRST_Cave/Petal", false);
    objects.set("MNT_Top/Pinata", false);
    // Adds nothing to the sum: of the three objects only the petal and the pinata count.
    objects.set("CR_CrashExit/Onewaywall", false);
    Dictionary quests = save["quests"].to_dictionary();
    quests.set("dfs_activated", false);  // presence counts, not the value
    quests.set("monkey", 4);
    // Hare at 3 and ghost at 1 earn nothing, while monkey at 4 and wisp at 2 earn a point each.
    quests.set("hare", 3);
    quests.set("wisp", 2);
    quests.set("ghost", 1);
    quests.set("dung_cleared", true);
    // 1.0 defaults + 0.5 rooms + 0.5 letter + 1.0 petal and pinata + 1 flag + 1 monkey + 1 wisp
    // + 0.5 dung
    EXPECT_DOUBLE_EQ(Helper::get_save_percentage(save), 6.5);
}

TEST_F(HelperTest, PromptIconsInTexts) {
    // The input manager's source makes way for the test's.
    game::Singletons::remove(game::PromptIconSource::get());
    EXPECT_EQ(Helper::parse_bbcode("[interact] to talk"), "[interact] to talk") << "without an icon source";
    Icons icons;
    game::Singletons::add<game::PromptIconSource>(icons);
    // Tags match in upper, lower or mixed case. With the "keys" device the icon of the bound mouse
    // button follows after a bar, and a tag that is no action, such as [nothing], stays as it is.
    EXPECT_EQ(Helper::parse_bbcode("Press [INTERACT] or [Interact]. [nothing]"),
              "Press [img=center]icons/keys/interact.png[/img]|[img=center]global/UI/assets/keyboard_keys/"
              "mouse_left.png[/img] or [img=center]icons/keys/interact.png[/img]|[img=center]global/UI/assets/"
              "keyboard_keys/mouse_left.png[/img]. [nothing]");
    EXPECT_EQ(Helper::parse_bbcode("[backpack]"), "[img=center]icons/keys/backpack.png[/img]") << "mouse binding 0";
    EXPECT_EQ(Helper::parse_bbcode("[ui_next]"),
              "[img=center]icons/keys/ui_next.png[/img]|[img=center]global/UI/assets/keyboard_keys/"
              "mouse_center.png[/img]");
    EXPECT_EQ(Helper::parse_bbcode("[ui_accept]"), "[img=center]icons/keys/ui_accept.png[/img]");
    // With a gamepad as the input device the mouse icon is left out, although the binding still
    // exists.
    icons.device = "xbox";
    EXPECT_EQ(Helper::parse_bbcode("[interact]"), "[img=center]icons/xbox/interact.png[/img]");
    // The source lives on this test's stack, so it has to be unregistered before it is destroyed.
    game::Singletons::remove<game::PromptIconSource>(icons);
}

TEST_F(HelperTest, PrettyDictionary) {
    Dictionary d{{"a", 1}, {"b", Dictionary{{"c", Vector2(1, 2)}, {"d", Dictionary{{"e", "x"}}}}}, {"f", true}};
    // A plain value follows its key after a tab. A nested dictionary puts a colon after the key
    // and its entries on the next lines, one tab deeper: "e" sits two levels down and so gets two
    // tabs.
    EXPECT_EQ(Helper::print_pretty_dictionary(d), "a\t1\nb:\n\tc\t(1, 2)\n\td:\n\t\te\tx\nf\tTrue\n");
}

TEST_F(HelperTest, FocusChainsAndGrids) {
    auto* menu = tree().get_root()->add_new<Control>("Menu");
    std::vector<Button*> buttons;
    for (int i = 0; i < 3; ++i) buttons.push_back(menu->add_new<Button>("B" + std::to_string(i)));
    auto* row = menu->add_new<Control>("Row");  // not focusable: its children count
    buttons.push_back(row->add_new<Button>("Inner"));
    // Left without a focus mode, so the chain must not include it.
    row->add_new<Control>("Label");
    for (Button* b : buttons) b->set_focus_mode(Control::FocusMode::ALL);
    // Focus by click only takes a button out of the chain, which then runs B0, B2, Inner.
    buttons[1]->set_focus_mode(Control::FocusMode::CLICK);

    Helper::set_focus_neighbours(menu);
    EXPECT_EQ(buttons[0]->get_focus_neighbour(Control::FOCUS_BOTTOM), buttons[2]->get_path());
    EXPECT_EQ(buttons[2]->get_focus_neighbour(Control::FOCUS_TOP), buttons[0]->get_path());
    // The chain crosses from the menu's own children into those of Row, in tree order.
    EXPECT_EQ(buttons[2]->get_focus_neighbour(Control::FOCUS_BOTTOM), buttons[3]->get_path());
    EXPECT_EQ(buttons[3]->get_focus_neighbour(Control::FOCUS_TOP), buttons[2]->get_path());
    EXPECT_EQ(buttons[0]->get_focus_neighbour(Control::FOCUS_TOP), "") << "no wrap-around";
    // The skipped button is not linked either; its neighbours stay unset.
    EXPECT_EQ(buttons[1]->get_focus_neighbour(Control::FOCUS_BOTTOM), "");

    auto* grid = tree().get_root()->add_new<Control>("Grid");
    std::vector<Button*> cells;
    // Seven cells in three columns give the rows 0 to 2, 3 to 5 and a last row with only cell 6.
    for (int i = 0; i < 7; ++i) {
        cells.push_back(grid->add_new<Button>("C" + std::to_string(i)));
        cells.back()->set_focus_mode(Control::FocusMode::ALL);
    }
    Helper::set_focus_neighbours_grid(grid, 3);
    // Returns the neighbour's path, or an empty text when that side has none.
    auto nb = [&](int k, Control::Neighbour side) { return cells[size_t(k)]->get_focus_neighbour(side); };
    EXPECT_EQ(nb(3, Control::FOCUS_BOTTOM), cells[6]->get_path());
    // Below cell 4 would be 4 + 3 = 7, which does not exist; the link must stay unset and not jump
    // to the last cell.
    EXPECT_EQ(nb(4, Control::FOCUS_BOTTOM), "");
    EXPECT_EQ(nb(5, Control::FOCUS_BOTTOM), "");
    EXPECT_EQ(nb(6, Control::FOCUS_RIGHT), "");
    EXPECT_EQ(nb(6, Control::FOCUS_TOP), cells[3]->get_path());
    // Cells 2 and 3 follow each other in the list but lie in different rows, so neither links
    // sideways to the other.
    EXPECT_EQ(nb(2, Control::FOCUS_RIGHT), "");
    EXPECT_EQ(nb(3, Control::FOCUS_LEFT), "");
    EXPECT_EQ(nb(4, Control::FOCUS_LEFT), cells[3]->get_path());
    EXPECT_EQ(nb(0, Control::FOCUS_TOP), "");
}

TEST_F(HelperTest, ScreenshotsOnF6) {
    game::ScreenCapture::set(std::make_unique<FakeCapture>());
    press(Key::F6);
    EXPECT_TRUE(screens().empty()) << "the picture is written two frames later";
    int taken = 0;
    helper->connect_fn("screenshot_taken", nullptr, [&](const Variant*, int) { ++taken; });
    eng->step_ticks(2);
    ASSERT_EQ(screens().size(), 1u);
    // The question marks match the digits of the date and time; the four-digit number after them
    // starts at 0000.
    EXPECT_TRUE(str::match(screens()[0], "shot_??????????????_0000.png")) << screens()[0];
    EXPECT_EQ(ui.hints, std::vector<std::string>{"SCREENSHOT TAKEN"});
    EXPECT_EQ(taken, 1);

    // Two in the same second: the second takes the next free number.
    const std::string path = helper->capture_path;
    press(Key::F6);
    eng->step_ticks(2);
    // The clock may move to the next second between the two presses, and the path then differs.
    // The numbering is checked only when it did not; the total of two files below holds in both
    // cases.
    if (helper->capture_path == path) {
        EXPECT_TRUE(std::filesystem::exists(path + "_0001.png"));
        EXPECT_TRUE(std::filesystem::exists(path + "_0000.png"));
    }
    EXPECT_EQ(screens().size(), 2u);

    // The command modifier and key repeats do nothing.
    press(Key::F6, InputEventWithModifiers::CTRL_MASK);
    press(Key::F6, 0, true);
    eng->step_ticks(3);
    EXPECT_EQ(screens().size(), 2u);
}

TEST_F(HelperTest, FrameCaptureOnF7) {
    game::ScreenCapture::set(std::make_unique<FakeCapture>());
    press(Key::F7);
    EXPECT_TRUE(helper->capture_active);
    // Copied because the next capture sets a new path; the pictures of one capture share this
    // prefix and differ only in number.
    const std::string prefix = helper->capture_path;
    Timer* timer = helper->get_screenshot_timer();
    EXPECT_FALSE(timer->is_stopped());
    // With the real timer stopped, exactly the three signals below take pictures, numbered 0000 to
    // 0002.
    timer->stop();  // the ticks come from the test
    for (int i = 0; i < 3; ++i) timer->emit_signal("timeout");
    press(Key::F7);
    EXPECT_FALSE(helper->capture_active);
    // The capture has already ended here, so pictures still waiting must be written all the same.
    eng->step_ticks(2);
    for (const char* n : {"_0000.png", "_0001.png", "_0002.png"}) EXPECT_TRUE(std::filesystem::exists(prefix + n)) << n;
    EXPECT_TRUE(str::begins_with(str::get_file(prefix), "frame_"));
    EXPECT_EQ(ui.hints, (std::vector<std::string>{"REC start", "REC stop"}));

    // F6 during a capture ends it without a hint of its own.
    press(Key::F7);
    press(Key::F6);
    EXPECT_FALSE(helper->capture_active);
    EXPECT_TRUE(helper->get_screenshot_timer()->is_stopped());
    eng->step_ticks(2);
    // The second capture ends with the screenshot hint in the place where "REC stop" would be.
    EXPECT_EQ(ui.hints, (std::vector<std::string>{"REC start", "REC stop", "REC start", "SCREENSHOT TAKEN"}));
}

TEST_F(HelperTest, NoPictureNoFileNoHint) {
    // The unique_ptr makes a row movable but not copyable, so the table is not const and each
    // capture is moved out once.
    struct Row {
        const char* name;
        std::unique_ptr<game::ScreenCapture> capture;  // null: the null capture
        bool screenshots;
        int signals;
    };
    // The signal reports a finished attempt, not a file: it fires when the only view fails or
    // captures are switched off, but not when no camera is current.
    Row rows[] = {
        {"no current camera", nullptr, true, 0},  // the game's viewport capture
        {"view cannot be taken", std::make_unique<FakeCapture>(false), true, 1},
        {"captures off", std::make_unique<FakeCapture>(), false, 1},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.name);
        game::ScreenCapture::set(std::move(r.capture));
        game::Config::get().set_setting("system", "screenshots", r.screenshots);
        ui.hints.clear();
        int taken = 0;
        // The lambda refers to this round's counter, so the connection is cut by its id before the
        // counter goes out of scope.
        uint64_t c = helper->connect_fn("screenshot_taken", nullptr, [&](const Variant*, int) { ++taken; });
        press(Key::F6);
        eng->step_ticks(3);
        helper->disconnect_id("screenshot_taken", c);
        EXPECT_TRUE(screens().empty());
        EXPECT_TRUE(ui.hints.empty());
        EXPECT_EQ(taken, r.signals);
    }
}

TEST_F(HelperTest, ViewportCaptureTakesTheCurrentCamerasFrame) {
    // Both cameras are in the group, but only the one made current may give a picture.
    auto* other = tree().get_root()->add_new<engine::Camera2D>("Other");
    other->add_to_group("cameras");
    auto* camera = tree().get_root()->add_new<engine::Camera2D>("Camera");
    camera->add_to_group("cameras");
    camera->make_current();
    // No fake is installed here, so the picture comes from the game's own viewport capture.
    press(Key::F6);
    eng->step_ticks(2);
    ASSERT_EQ(screens().size(), 1u) << "one picture for the one current camera";
    engine::Image picture;
    ASSERT_EQ(picture.load(user_dir + "/screens/" + screens()[0]), Error::OK);
    // The picture has the size of the game's view, not the 1920 by 1080 screen that
    // RecordingPlatform reports.
    EXPECT_EQ(picture.get_size(), Vector2(384, 216));
    EXPECT_EQ(ui.hints, std::vector<std::string>{"SCREENSHOT TAKEN"});
    // The fixture's teardown does not reset the render server, so the test that draws does it
    // here.
    engine::RenderServer::reset();
}
