/*
 * Boots the interface scene and checks its singleton from outside: the tests move the focus,
 * change settings, raise events or call the interface directly, then step frames and read colours,
 * positions, texts and log lines back. The frame steps stand for 1/60 s, so six of them make 0.1 s
 * and the timings below are exact frame counts. Results read with no step after the call show that
 * the change happens inside the call itself. Scene data that a test replaces has to be written
 * before the call that loads it, which is boot() for the interface and add_player_ui_entites() for
 * the HUD and the map. Configuration, save data and the scene tree are shared with the interface,
 * so a test that pauses the tree unpauses it before going on.
 */
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/json.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/theme.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/global/UI/DFSMarker.hpp"
#include "game/global/UI/DFS_Eyeball.hpp"
#include "game/global/UI/FeedbackTracker.hpp"
#include "tests/game/ui/ui_fixture.hpp"

using engine::Color;
using engine::Vector2;

namespace {

// Boots before the test body runs. A test that must change the scene data first derives from
// UIFixture directly and calls boot() itself.
class UISingleton : public UIFixture {
protected:
    void SetUp() override { boot(); }
};

// The root sits in one group and a child in another, so taking the HUD out of its groups has to
// reach the whole subtree, not just the root.
constexpr const char* STAND_IN_HUD = R"({"root": {"type": "Control", "name": "Hud", "groups": ["save"],
  "children": [{"type": "Node", "name": "Hearts", "groups": ["softpause"]}]}})";
constexpr const char* STAND_IN_MAP = R"({"root": {"type": "Control", "name": "Map", "groups": ["save"],
  "props": {"visible": false}}})";

// Other code looks these nodes up by path string, so a renamed node would go unnoticed until its
// screen opens.
TEST_F(UISingleton, TheSceneHoldsEveryNodeTheScreensReachByPath) {
    const char* paths[] = {"StartMenu/Menu/Start",
                           "StartMenu/Menu/Settings",
                           "StartMenu/Menu/Tesk",
                           "StartMenu/Menu/Exit",
                           "StartMenu/Menu/Version",
                           "SaveMenu/Menu/Back",
                           "SaveMenu/Menu/Save4",
                           "SaveMenu/DeleteConfirm/Yes",
                           "SaveMenu/DeleteConfirm/No",
                           "PauseMenu/Menu/Continue",
                           "PauseMenu/Menu/Achievements",
                           "PauseMenu/ExitConfirm/SaveTime",
                           "PauseMenu/AchievementsList/List/Back",
                           "PauseMenu/Cheats",
                           "Settings/SettingsList/VBoxContainer/Back",
                           "SpeechControl/SpeakerName",
                           "SpeechControl/Voice",
                           "TextOverlay/TextOverlay",
                           "RunTimer",
                           "FPScounter",
                           "Tween",
                           "DFS",
                           "DFS/AnimationPlayer",
                           "Eyeball",
                           "Background/AnimationPlayer",
                           "Hint/Timer",
                           "SaveIcon/AnimationPlayer",
                           "MenuFocus",
                           "MenuActivate"};
    // An EXPECT with the path as its message lists every missing node in one run, where an ASSERT
    // would stop at the first.
    for (const char* p : paths) EXPECT_TRUE(ui->has_node(p)) << p;

    // Added right after Effects, and reachable from anywhere.
    engine::Node* root = tree().get_root();
    // Fatal on failure, because the next line dereferences the same lookup.
    ASSERT_NE(root->get_node_or_null("Effects"), nullptr);
    EXPECT_EQ(ui->get_index(), root->get_node_or_null("Effects")->get_index() + 1);
    EXPECT_EQ(&game::UI::get(), ui);
    EXPECT_EQ(game::UIInterface::try_get(), ui);

    // Everything keeps running under the tree pause; the menu and map keys wait for a world.
    EXPECT_EQ(ui->get_pause_mode(), engine::PauseMode::PROCESS);
    // The question is put while the tree is paused, since in a running tree a node would answer
    // yes whatever its pause mode.
    tree().set_pause(true);
    EXPECT_TRUE(ui_node<engine::Node>("Hint/Timer")->can_process());
    EXPECT_TRUE(ui_node<engine::Node>("DFS")->can_process());
    tree().set_pause(false);
    // No player screens were added yet. Adding them is what switches this input on, as the test of
    // the missing scenes checks.
    EXPECT_FALSE(ui->is_processing_unhandled_input());

    // The frame-rate label and the run timer are placed in the running game.
    EXPECT_TRUE(ui_node<engine::Label>("FPScounter")->is_inside_tree());
    EXPECT_EQ(ui->RunTimer(), ui->get_node_or_null("RunTimer"));
    auto* cfg = game::Config::try_get();
    // No step follows: the label reacts to the configuration change within set_setting.
    cfg->set_setting("display", "show_fps", true);
    EXPECT_TRUE(ui_node("FPScounter")->is_visible());
}

// boot() has already wired the controls, so the counts taken here are the final ones. Walking the
// whole interface again, and then one of its branches, must add no connection, or a single press
// would play its sound and run its handler twice.
TEST_F(UISingleton, TheStylingWalkIsIdempotent) {
    auto* start = ui_node<engine::Button>("StartMenu/Menu/Start");
    const int focus = start->get_connection_count("focus_entered");
    const int pressed = start->get_connection_count("pressed");
    const int wired = ui->wired_focus_count();
    ui->connect_ui_events(ui);
    ui->connect_ui_events(ui->get_node_or_null("StartMenu"), false);
    EXPECT_EQ(start->get_connection_count("focus_entered"), focus);
    EXPECT_EQ(start->get_connection_count("pressed"), pressed) << "one MenuActivate per press";
    EXPECT_EQ(ui->wired_focus_count(), wired);
    // Buttons start unfocused.
    EXPECT_EQ(start->get_modulate(), game::UI::UNFOCUS_COLOR);
}

// Follows one focus change through its effects: the colour at once, the bounce over 0.2 s, the
// marker over 0.6 s.
TEST_F(UISingleton, FocusColoursBouncesAndMovesTheMarker) {
    ui_node("StartMenu")->show();
    auto* settings = ui_node<engine::Button>("StartMenu/Menu/Settings");
    auto* dfs = ui->get_dfs();
    step(2);
    settings->grab_focus();
    EXPECT_EQ(settings->get_modulate(), game::UI::FOCUS_COLOR);
    // Start shares the menu with Settings and must stay dim, so that one button at a time is lit.
    EXPECT_EQ(ui_node("StartMenu/Menu/Start")->get_modulate(), game::UI::UNFOCUS_COLOR);
    // ×1.04 at 0.1 s, back to ×1 at 0.2 s.
    step(6);
    // Six frames at 60 per second are 0.1 s, the peak of the bounce. The next six bring the scale
    // back, so a frame more or less in the tween shows up here.
    EXPECT_NEAR(settings->get_scale().x, 1.04, 1e-3);
    step(6);
    EXPECT_NEAR(settings->get_scale().x, 1.0, 1e-3);
    // The marker reaches the control's top within 0.6 s of the next frame; its x stays.
    const double x = dfs->get_position().x;
    // Leaves 0.1 s of margin over the marker's 0.6 s.
    step_seconds(0.7);
    EXPECT_NEAR(dfs->get_position().y, settings->get_global_position().y, 0.5);
    // Compared exactly, unlike y, because the marker's x is not animated at all and so cannot pick
    // up a rounding error.
    EXPECT_EQ(dfs->get_position().x, x);
    EXPECT_EQ(dfs->get_modulate(), Color(1, 1, 1, 1));

    ui_node("SaveMenu")->show();
    // The dialog is a child of SaveMenu, so both have to be shown before its buttons are visible
    // in the tree.
    ui_node("SaveMenu/DeleteConfirm")->show();
    ui_node("SaveMenu/DeleteConfirm/Yes")->grab_focus();
    // Read without a step in between: the marker takes its colour in the focus handling itself and
    // does not fade to it.
    EXPECT_EQ(dfs->get_modulate(), game::DFSMarker::COLOR_RED) << "a \"Yes\" turns the marker red";
    ui_node("SaveMenu/DeleteConfirm/No")->grab_focus();
    EXPECT_EQ(dfs->get_modulate(), Color(1, 1, 1, 1));

    // A rebinding that waits turns the marker red; one that took its input, white again.
    game::Effects::get().trigger_event("set_new_input");
    EXPECT_EQ(dfs->get_modulate(), game::DFSMarker::COLOR_RED);
    game::Effects::get().trigger_event("new_input_set");
    EXPECT_EQ(dfs->get_modulate(), Color(1, 1, 1, 1));

    // The mouse lights an unfocused control and leaves a focused one alone.
    auto* exit = ui_node("StartMenu/Menu/Exit");
    // The focus still rests on the "No" button, so Exit counts as unfocused and the two mouse
    // handlers are free to recolour it.
    ui->_mouse_entered(exit);
    EXPECT_EQ(exit->get_modulate(), game::UI::FOCUS_COLOR);
    ui->_mouse_exited(exit);
    EXPECT_EQ(exit->get_modulate(), game::UI::UNFOCUS_COLOR);
}

// The backdrop keeps its corner at the origin and grows until it covers the panel, so the panel's
// offset has to be part of the size.
TEST_F(UISingleton, TheBackdropFitsTheCallerPanel) {
    auto* background = ui_node("Background");
    auto* panel = ui_node("PauseMenu/AchievementsList");
    panel->set_position({10, 5});
    panel->set_size({150, 176});
    ui->set_background(panel);
    step();  // the wait of one frame
    step_seconds(0.35);
    EXPECT_EQ(background->get_position(), Vector2(0, 0));
    // Width: 150 of the panel plus its x of 10 gives 160, with nothing added.
    EXPECT_NEAR(background->get_size().x, 160, 0.5);
    // Height: 176 of the panel plus its y of 5 plus 40 gives 221.
    EXPECT_NEAR(background->get_size().y, 221, 0.5) << "size + position + (0, 40)";
    EXPECT_TRUE(ui->get_dfs()->is_visible());

    // Without a caller the animation follows what is open.
    auto* anim = ui_node<engine::AnimationPlayer>("Background/AnimationPlayer");
    ui_node("StartMenu")->show();
    ui->set_background();
    step(2);
    EXPECT_EQ(anim->get_assigned_animation(), "side_in");
    // With StartMenu hidden nothing is open any more, so the same call without a caller picks the
    // other animation and hides the marker as well.
    ui_node("StartMenu")->hide();
    ui->set_background();
    step(2);
    EXPECT_EQ(anim->get_assigned_animation(), "reset");
    EXPECT_FALSE(ui->get_dfs()->is_visible());
}

// Timeline of the first part: "first" at 0 s, "second" at 1 s, still opaque at 2.5 s, fading at
// 3.5 s and gone at 4 s. The hint is hidden through its alpha, which is why the checks read the
// modulate colour and not the visible flag.
TEST_F(UISingleton, AHintHidesTwoSecondsAfterTheLastCall) {
    auto* hint = ui_node<engine::Label>("Hint");
    EXPECT_EQ(hint->get_modulate().a, 0.0f);
    ui->show_hint("first");
    step_seconds(1.0);
    EXPECT_EQ(hint->get_modulate().a, 1.0f);
    ui->show_hint("second");
    EXPECT_EQ(hint->get_text(), "second");
    step_seconds(1.5);
    // Had the second call not restarted the wait, the hint would have begun to fade at 2 s, half a
    // second before this check.
    EXPECT_EQ(hint->get_modulate().a, 1.0f) << "2.5 s after the first call, 1.5 s after the second";
    step_seconds(1.0);
    EXPECT_LT(hint->get_modulate().a, 1.0f) << "hiding 2 s after the second";
    step_seconds(0.5);
    EXPECT_EQ(hint->get_modulate().a, 0.0f);

    ui->show_hint("third", 5);
    step_seconds(0.5);
    // Cuts a five second hint short after 0.5 s. The six seconds stepped next run past the 4.5 s
    // that were left of it, so a wait that had not been cancelled would have ended within them.
    ui->show_hint("", 0);
    EXPECT_EQ(hint->get_modulate().a, 0.0f) << "time 0 hides at once";
    step_seconds(6);
    EXPECT_EQ(hint->get_modulate().a, 0.0f) << "and nothing shows it again";

    // Hints keep working while the tree is paused (an open menu).
    tree().set_pause(true);
    ui->show_hint("paused", 1);
    // One second of showing plus 0.7 s, which has to be enough for the whole fade.
    step_seconds(1.7);
    EXPECT_EQ(hint->get_modulate().a, 0.0f);
    tree().set_pause(false);
}

// Checks the size rule on its own first, then that a change of setting or language reaches the
// live fonts.
TEST_F(UISingleton, FontSizeFollowsTheSettingAndTheLanguage) {
    // The sizes go 8, 12, 16 for the settings 0, 1, 2, except in "zh", where both the smallest and
    // the largest setting give 12.
    struct Row {
        int setting;
        const char* locale;
        int size;
    } rows[] = {{0, "en", 8}, {1, "en", 12}, {2, "en", 16}, {2, "zh", 12}, {0, "zh", 12}, {1, "de", 12}};
    // A static function that needs no scene, so the table tests the rule apart from the widgets
    // that use it.
    for (const Row& r : rows) EXPECT_EQ(game::UI::font_size_for(r.setting, r.locale), r.size) << r.setting << r.locale;

    auto* cfg = game::Config::try_get();
    cfg->set_setting("accessibility", "fontsize", 2);
    auto* start = ui_node<engine::Button>("StartMenu/Menu/Start");
    ASSERT_NE(start->get_font(), nullptr);
    EXPECT_EQ(start->get_font()->get_size(), 16);
    const auto rich = ui->get_overlay_theme()->find_font("normal_font", "RichTextLabel");
    ASSERT_NE(rich, nullptr);
    // The rich text has a font entry of its own in the overlay's theme. It must stay at 12 while
    // the theme's default font goes to 16.
    EXPECT_EQ(rich->get_size(), 12) << "the overlay's rich text stays at 12";
    EXPECT_EQ(ui->get_overlay_theme()->get_default_font()->get_size(), 16);

    // A change that keeps the size keeps the fonts and their glyph atlases.
    const auto before = start->get_font();
    cfg->set_setting("display", "show_fps", true);
    EXPECT_EQ(start->get_font(), before);

    cfg->set_setting("translation", "language", "zh");
    // The setting is still 2, so the language alone takes the size from 16 down to 12.
    EXPECT_EQ(start->get_font()->get_size(), 12);
    // Labels of the menus come from "G_" + the button's name.
    cfg->set_setting("translation", "language", "en");
    // Read after the switch back to "en", because the texts are translated and follow the language
    // setting.
    EXPECT_EQ(start->get_text(), "Start");
    EXPECT_EQ(ui_node<engine::Button>("PauseMenu/Menu/Continue")->get_text(), "Continue");
    EXPECT_EQ(ui_node<engine::Button>("Settings/SettingsList/VBoxContainer/Back")->get_text(), "Back");
    EXPECT_EQ(ui_node<engine::Button>("PauseMenu/AchievementsList/List/Back")->get_text(), "Back");
}

// The screens take their look from the interface scene; a screen whose theme is missing from
// it is named and still follows the font-size setting.
TEST_F(UIFixture, AScreenWithoutItsThemeInTheSceneIsNamedAndStillTakesTheFonts) {
    // Starts from the game's own scene and removes one entry, so the test follows the scene as it
    // changes and needs no second copy of it.
    std::ifstream in(std::string(VESSA_SOURCE_ASSET_DIR) + "/global/UI/UI.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Dictionary scene;
    ASSERT_EQ(engine::json::parse_object(text, scene), engine::Error::OK);
    engine::Dictionary root = scene.get("root").to_dictionary();
    engine::Array children = root.get("children").to_array();
    bool dropped = false;
    for (int i = 0; i < int(children.size()); ++i) {
        engine::Dictionary child = children[i].to_dictionary();
        if (child.get("name").to_string() != "Hint") continue;
        engine::Dictionary props = child.get("props").to_dictionary();
        ASSERT_TRUE(props.has("theme")) << "the scene gives the hint its look";
        // The containers share their storage, so erasing from this local dictionary also changes
        // the scene printed below. If to_dictionary() made a deep copy, the file would be written
        // with the theme still in it.
        props.erase("theme");
        dropped = true;
    }
    // Without this a scene that no longer has a Hint would be written back unchanged, and the log
    // checks would then fail for a misleading reason.
    ASSERT_TRUE(dropped);
    // Has to come before boot(), which loads the scene.
    write_data("global/UI/UI.json", engine::json::print(scene));
    // Set up before boot() as well, since the message is written while the scene is being brought
    // up.
    engine::log::Capture log;
    boot();
    EXPECT_TRUE(log.contains("Hint")) << log.text();
    EXPECT_TRUE(log.contains("global/UI/UI")) << log.text();
    // Setting 1 means size 12. It is checked on the Hint that lost its theme and on a button whose
    // theme is intact, so the one gap must not stop the others from being updated.
    game::Config::get().set_setting("accessibility", "fontsize", 1);
    EXPECT_EQ(ui_node<engine::Label>("Hint")->get_font()->get_size(), 12);
    EXPECT_EQ(ui_node<engine::Button>("StartMenu/Menu/Start")->get_font()->get_size(), 12);
}

TEST_F(UISingleton, TheEyeballBouncesAndComesToRest) {
    game::DFS_Eyeball* eye = ui->get_dfs()->get_eyeball();
    ASSERT_NE(eye, nullptr);
    EXPECT_FALSE(eye->is_physics_processing()) << "asleep while the marker is hidden";
    // Showing the marker wakes the eyeball at once, with no step in between.
    ui->get_dfs()->show();
    EXPECT_TRUE(eye->is_physics_processing());

    // Falling onto the floor: the first bounce goes up at 0.6 of the impact speed.
    eye->set_global_position({20, 150});
    eye->motion = {0, 200};
    double before = 0;
    bool bounced = false;
    // Gives the fall two seconds of frames, so a missing floor ends in a failed assertion and not
    // in an endless loop.
    for (int i = 0; i < 120 && !bounced; ++i) {
        // Taken before the step, because the step that bounces also adds its share of gravity and
        // then turns the speed round.
        before = eye->motion.y;
        step();
        bounced = eye->motion.y < 0;
    }
    ASSERT_TRUE(bounced);
    // Gravity adds 200 / 60, about 3.3 px/s, before the impact. With 260 px/s before the step the
    // impact is 263.3 and the bounce about -158. The tolerance of 2 covers small differences in
    // how the step is split.
    EXPECT_NEAR(eye->motion.y, -(before + 200.0 / 60.0) * 0.6, 2.0);
    // Compares with an exact zero, so the speed has to be set to zero once it is small enough.
    // Damping alone would only come close. The limit is 30 seconds of frames.
    EXPECT_TRUE(driver->step_until([&] { return eye->motion == Vector2(); }, 60 * 30)) << "rests below 1 px/s";

    // An impulse at rest jumps; one while moving changes nothing.
    eye->add_impulse({0, -1});
    // The impulse is a direction, and the eyeball turns its length of 1 into 200 px/s.
    EXPECT_EQ(eye->motion, Vector2(0, -200));
    eye->add_impulse({0, -1});
    EXPECT_EQ(eye->motion, Vector2(0, -200));

    // Lost below y = 450: back at (20, -40), falling.
    eye->set_global_position({20, 460});
    // One frame is enough for the reset. Position and motion are then exact, so that frame adds
    // neither movement nor gravity to the new values.
    step();
    EXPECT_EQ(eye->get_global_position(), Vector2(20, -40));
    EXPECT_EQ(eye->motion, Vector2(0, 200));
}

// A removed screen lives on until the end of the frame. If it stayed in its groups that long, a
// save or a soft pause started right after a restart would reach the old screens together with the
// new ones.
TEST_F(UISingleton, OldPlayerScreensLeaveTheirGroupsAtOnce) {
    // Written first, since the scenes are loaded by the call that adds the screens.
    write_data("global/UI/Hud/Hud.json", STAND_IN_HUD);
    write_data("global/UI/Map/Map.json", STAND_IN_MAP);
    ui->add_player_ui_entites();
    engine::Node* old_hud = ui->Hud();
    ASSERT_NE(old_hud, nullptr);
    ASSERT_NE(ui->Map(), nullptr);
    // A later sibling is drawn over an earlier one, so the order of adding decides what covers
    // what.
    EXPECT_LT(old_hud->get_index(), ui->Map()->get_index()) << "the map draws above the HUD";

    // The world's restart: remove, then add, in one frame.
    ui->remove_player_ui_entites();
    ui->add_player_ui_entites();
    auto saves = tree().get_nodes_in_group("save");
    // The new HUD and the new map. With the old pair still in the group it would be four.
    EXPECT_EQ(saves.size(), 2u);
    for (engine::Node* n : saves) EXPECT_FALSE(n->is_queued_for_deletion());
    // One, from the new HUD's child. The old child has to leave together with its parent.
    EXPECT_EQ(tree().get_nodes_in_group("softpause").size(), 1u);
    // Made while the old HUD is queued but still alive. After the step the plain pointer dangles
    // and the handle is what may be asked.
    engine::Handle<engine::Node> old(old_hud);
    step();
    EXPECT_FALSE(old.is_valid()) << "freed at the end of the frame";

    ui->remove_player_ui_entites();
    // Null straight after the removal, before the nodes are freed, so callers cannot pick up a
    // screen that is on its way out.
    EXPECT_EQ(ui->Hud(), nullptr);
    EXPECT_EQ(ui->Map(), nullptr);
}

TEST_F(UISingleton, AMissingHudOrMapSceneIsOneLogLine) {
    // A build whose data lacks both scenes: only the generated data and the test's own are left.
    std::vector<std::string> roots = engine::ResourceLoader::get_data_roots();
    roots.pop_back();  // the hand-written data folder
    engine::ResourceLoader::set_data_roots(roots);
    engine::log::Capture log;
    ui->add_player_ui_entites();
    EXPECT_EQ(ui->Hud(), nullptr);
    EXPECT_EQ(ui->Map(), nullptr);
    // One line for each missing scene: the failed HUD must not keep the map from being tried, and
    // neither may be reported twice.
    EXPECT_EQ(log.lines(), 2) << log.text();
    EXPECT_TRUE(log.contains("global/UI/Hud/Hud")) << log.text();
    EXPECT_TRUE(log.contains("global/UI/Map/Map")) << log.text();
    EXPECT_TRUE(ui->is_processing_unhandled_input()) << "a world's screens bring its keys";
    // Opening the missing map names the fix instead of pausing the game for nothing.
    log.clear();
    ui->activate_ui("map");
    EXPECT_FALSE(tree().is_paused());
    EXPECT_TRUE(log.contains("add_player_ui_entites")) << log.text();
}

TEST_F(UISingleton, ASaveFlashesTheSaveIcon) {
    game::Save* save = game::Save::try_get();
    ASSERT_EQ(save->save(), engine::Error::OK);
    // save() returns before the file is on disk, and the icon must not announce a save that could
    // still fail.
    EXPECT_NE(ui_node<engine::AnimationPlayer>("SaveIcon/AnimationPlayer")->get_assigned_animation(), "save")
        << "not before the file is written";
    // Waiting for the writes also delivers their result, so the animation is already assigned
    // without a step.
    ASSERT_EQ(save->wait_for_writes(), engine::Error::OK);
    EXPECT_EQ(ui_node<engine::AnimationPlayer>("SaveIcon/AnimationPlayer")->get_assigned_animation(), "save");
}

TEST_F(UISingleton, ADebugLabelShowsAPropertyOrError) {
    engine::Node* room = set_scene("Room");
    auto* target = room->add_new<engine::Control>("Target");
    target->set_position({7, 9});
    // The first two rows need two ways to resolve a path. From a label under the target, ".." is
    // the target itself. A label beside the target has no child called "Target", so there the path
    // has to be looked up from the room.
    struct Row {
        bool inside_target;  // placed under the watched node, or beside it in the room
        const char* path;
        const char* variable;
        const char* name;
    } rows[] = {{true, "..", "rect_position", "Target:rect_position"},
                {false, "Target", "rect_position", "Target:rect_position"},
                {false, "Nowhere", "rect_position", "error"},
                {false, "Target", "no_such_property", "error"}};
    for (const Row& r : rows) {
        auto packed = engine::PackedScene::load("global/UI/DebugHint");
        ASSERT_NE(packed, nullptr);
        auto made = packed->instance_as<game::DebugHint>();
        // Path and property are set while the label is still outside the tree, so they are in
        // place when it first looks for its node.
        made->node_path = r.path;
        made->variable = r.variable;
        engine::Node* parent = r.inside_target ? static_cast<engine::Node*>(target) : room;
        // The parent takes ownership, and the plain pointer is good until the label is freed at
        // the end of the row.
        game::DebugHint* h = parent->add_child(std::move(made));
        step(2);  // found in one frame, shown from the next
        EXPECT_EQ(h->get_node_as<engine::Label>("Name")->get_text(), r.name) << r.path << " " << r.variable;
        const std::string value = h->get_node_as<engine::Label>("Value")->get_text();
        // Both kinds of failure leave the value empty, also in the last row, where the node exists
        // and just the property is missing.
        EXPECT_EQ(value, std::string(r.name) == "error" ? "" : engine::Variant(Vector2(7, 9)).to_string()) << r.path;
        h->queue_free();
        step();
    }
}

}  // namespace
