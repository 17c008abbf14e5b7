/*
 * Checks which backend Integration picks for a platform and how achievements, the overlay and
 * controllers behave through it. Each test sets project features, the OS name and the service
 * singletons before start(), because the backend is chosen and initialised there. After that a
 * test calls Integration, steps frames with eng->step_ticks() and reads the outcome from captured
 * log text, the hints gathered in ui and the call records of the services. The last test covers
 * the start order and teardown of the singletons themselves.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/global/Config.hpp"
#include "game/global/ConsoleIntegration.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Integration.hpp"
#include "game/global/Loader.hpp"
#include "game/global/Save.hpp"
#include "global_fixture.hpp"

using namespace engine;
using game::Integration;

namespace {

class IntegrationTest : public GlobalFixture {
protected:
    Integration& integration() { return Integration::get(); }
    std::string backend() { return integration().get_backend()->backend_kind(); }
    // Looks at the live SAVEDATA, not at a slot file, so it is true as soon as an id is recorded,
    // before any save.
    bool recorded(const std::string& id) { return game::Save::get().SAVEDATA["achievements"].to_dictionary().has(id); }
};

// Counts the frames in which "ui_cancel" is held, as a skippable dialog would.
class CancelWatcher : public Node {
    VCLASS(CancelWatcher, Node)
public:
    // Adds one entry per processed frame, so an index in held is a frame number counted from the
    // last clear().
    void _process(double) override { held.push_back(Input::get().is_action_pressed("ui_cancel")); }
    std::vector<bool> held;
};
VREGISTER(CancelWatcher)

}  // namespace

// Being disabled or having "no_integration" wins over everything, NX included. NX then gives
// CONSOLE whether or not "steam" is set, while the store needs a desktop OS, the "steam" feature
// and a store that is present.
TEST_F(IntegrationTest, BackendChoiceTable) {
    struct Row {
        const char* os;
        std::vector<const char*> features;
        bool disabled;
        bool store_present;
        Integration::Backend expected;
    };
    using B = Integration::Backend;
    const Row rows[] = {
        {"X11", {"steam"}, false, true, B::STORE},
        {"Windows", {"steam"}, false, true, B::STORE},
        {"OSX", {"steam"}, false, true, B::STORE},
        {"X11", {"steam", "no_integration"}, false, true, B::NONE},
        {"X11", {"steam"}, true, true, B::NONE},
        {"X11", {}, false, true, B::NONE},
        {"X11", {"steam"}, false, false, B::NONE},
        {"NX", {}, false, true, B::CONSOLE},
        {"NX", {"steam"}, false, true, B::CONSOLE},
        {"NX", {"no_integration"}, false, true, B::NONE},
        {"NX", {}, true, true, B::NONE},
        {"Android", {"steam"}, false, true, B::NONE},
    };
    for (const Row& r : rows) {
        // Features would otherwise pile up from row to row: the "no_integration" of the fourth row
        // would turn the first NX row into NONE.
        ProjectSettings::reset();
        for (const char* f : r.features) ProjectSettings::add_feature(f);
        os::set_os_name(r.os);
        game::StoreService::get().set_available(r.store_present);
        // The message runs the feature count and the flag together: "X11 10" is one feature and
        // not disabled.
        EXPECT_EQ(Integration::choose_backend(r.disabled), r.expected)
            << r.os << " " << r.features.size() << r.disabled;
    }
}

// The build links no store SDK: a "steam" run takes the no-store backend, quietly.
TEST_F(IntegrationTest, WithoutTheStoreSdkASteamRunHasNoStore) {
    ProjectSettings::add_feature("steam");
    // The capture has to exist before start(), since the lines it must not find would be written
    // during startup.
    log::Capture capture;
    start();
    EXPECT_EQ(backend(), "none");
    EXPECT_FALSE(capture.contains("init steam integration"));
    EXPECT_FALSE(capture.contains("ACH_"));
    EXPECT_FALSE(game::StoreService::get().is_initialised());
}

TEST_F(IntegrationTest, SettingTurnsTheStoreOff) {
    ProjectSettings::add_feature("steam");
    // The file must be in place before start(), where Config reads it.
    write_user("config.cfg", "[system]\ndisable_integration=true\n");
    start();
    EXPECT_EQ(backend(), "none");
    EXPECT_EQ(integration().get_backend()->get_name(), "PlattformIntegration");
    EXPECT_EQ(integration().get_input_device(), "");
}

TEST_F(IntegrationTest, WithoutIntegrationTheHintComesOncePerIdPerSave) {
    start();
    ASSERT_EQ(backend(), "none");
    // Startup may leave hints of its own; clearing them lets the comparison below be exact.
    ui.hints.clear();
    integration().set_achievement("ACH_DEV");
    integration().set_achievement("ACH_DEV");
    integration().set_achievement("ACH_ALL_LETTER");
    // Three calls but two hints: the repeated ACH_DEV is already in the save data and stays
    // silent.
    EXPECT_EQ(ui.hints, (std::vector<std::string>{"NEW_ACHIEVEMENT", "NEW_ACHIEVEMENT"}));
    EXPECT_TRUE(recorded("ACH_DEV") && recorded("ACH_ALL_LETTER"));
    ASSERT_EQ(game::Save::get().save(), engine::Error::OK);
    // save() only accepts the write; the file is certain to be there after this wait.
    ASSERT_EQ(game::Save::get().wait_for_writes(), engine::Error::OK);
    EXPECT_TRUE(game::Save::get().load_savedata_from_file(0)["achievements"].to_dictionary().has("ACH_DEV"));

    // Passing true makes the slot's dictionary the new SAVEDATA. What was already hinted is
    // remembered there and not in Integration, so ACH_DEV counts as new again.
    game::Save::get().load_savedata_from_file(1, true);  // a new game in another slot
    ui.hints.clear();
    integration().set_achievement("ACH_DEV");
    EXPECT_EQ(ui.hints, std::vector<std::string>{"NEW_ACHIEVEMENT"});
}

TEST_F(IntegrationTest, StoreGetsEachAchievementOnce) {
    ProjectSettings::add_feature("steam");
    // The feature alone is not enough: without an available store this run would end up with the
    // "none" backend.
    game::StoreService::get().set_available(true);
    start();
    ASSERT_EQ(backend(), "store");
    auto& store = game::StoreService::get();
    EXPECT_TRUE(store.is_initialised() && store.is_input_initialised());
    ui.hints.clear();
    log::Capture capture;
    integration().set_achievement("ACH_DEFEAT_DRUMMER");
    integration().set_achievement("ACH_DEFEAT_DRUMMER");
    integration().set_achievement("NOT_AN_ACHIEVEMENT");
    // The repeated id is stopped before the store, and the refused id does not show up among the
    // unlock calls either.
    EXPECT_EQ(store.get_unlock_calls(), std::vector<std::string>{"ACH_DEFEAT_DRUMMER"});
    EXPECT_TRUE(capture.contains("Achievement achieved: ACH_DEFEAT_DRUMMER"));
    EXPECT_TRUE(capture.contains("Error on achievement: NOT_AN_ACHIEVEMENT"));
    EXPECT_TRUE(recorded("NOT_AN_ACHIEVEMENT")) << "the save records what the store refuses";
    // Hints belong to the backend without a store; here the game shows none, not even for the
    // refused id.
    EXPECT_TRUE(ui.hints.empty());
    // The store's confirmation arrives through a callback, so it needs one processed frame after
    // the unlock.
    eng->step_ticks(1);
    EXPECT_TRUE(capture.contains("Achievement stored on Server: ACH_DEFEAT_DRUMMER")) << "callbacks run per frame";

    integration().reset_stats();
    EXPECT_EQ(store.get_reset_calls(), 1);
    EXPECT_FALSE(store.get_achievement("ACH_DEFEAT_DRUMMER"));
}

TEST_F(IntegrationTest, StoreThatCannotStart) {
    ProjectSettings::add_feature("steam");
    game::StoreService::get().set_available(true);
    // Availability decides the backend, not successful initialisation. The kind therefore stays
    // "store" below, with no fall back to "none".
    game::StoreService::get().set_init_succeeds(false);
    log::Capture capture;
    start();
    ASSERT_EQ(backend(), "store");
    EXPECT_TRUE(capture.contains("Steam cannot be initialized."));
    EXPECT_FALSE(integration().get_backend()->is_processing()) << "no per-frame work";
    integration().set_achievement("ACH_DEV");
    EXPECT_TRUE(capture.contains("Error on achievement: ACH_DEV"));
    EXPECT_TRUE(recorded("ACH_DEV"));
    // The overlay event is raised but never picked up, because a backend that failed to start does
    // not process frames.
    game::StoreService::get().simulate_overlay(true);
    eng->step_ticks(2);
    EXPECT_FALSE(capture.contains("Steam overlay"));
}

// The overlay's cancel press is followed by its release on the next frame, so a skippable
// dialog never sees a held cancel; while the tree is paused nothing is delivered.
TEST_F(IntegrationTest, OverlayDeliversOneCancelPressAndItsRelease) {
    ProjectSettings::add_feature("steam");
    game::StoreService::get().set_available(true);
    deliver_input_each_frame();
    start();
    auto* dialog = tree().get_root()->add_new<CancelWatcher>("Dialog");
    // The watcher must go on recording while the tree is paused, or the second half would compare
    // against an empty list.
    dialog->set_pause_mode(PauseMode::PROCESS);
    eng->step_ticks(1);
    // Drops the frames up to here, so that index 0 is the first frame after the overlay event.
    dialog->held.clear();
    game::StoreService::get().simulate_overlay(true);
    eng->step_ticks(4);  // callback, press, release, quiet
    EXPECT_EQ(dialog->held, (std::vector<bool>{false, true, false, false}));

    // Keeps the backend's callbacks running during the pause. Otherwise the missing cancel press
    // would only show that the backend was asleep.
    integration().get_backend()->set_pause_mode(PauseMode::PROCESS);
    tree().set_pause(true);
    dialog->held.clear();
    log::Capture capture;
    game::StoreService::get().simulate_overlay(false);
    eng->step_ticks(4);
    EXPECT_TRUE(capture.contains("Steam overlay: false")) << "the callback ran";
    EXPECT_EQ(dialog->held, (std::vector<bool>{false, false, false, false}));
}

TEST_F(IntegrationTest, ConsoleControllers) {
    os::set_os_name("NX");
    Input& input = Input::get();
    // Both pads are connected before start(), so the backend has to find them by itself instead of
    // through a connection signal.
    input.joy_connection_changed(0, true, "Left");
    input.joy_connection_changed(1, true, "Right");
    // Only pad 1 is given a mode, which is logged as single; pad 0 keeps its default and is logged
    // as dual.
    game::ConsoleServices::get().set_joy_assignment_mode(1, 0);
    log::Capture capture;
    start();
    ASSERT_EQ(backend(), "console");
    EXPECT_TRUE(capture.contains("ready: all connected joypads: [0, 1]"));
    EXPECT_TRUE(capture.contains("controller 0 is in dual mode"));
    EXPECT_TRUE(capture.contains("controller 1 is in single mode"));
    // The answer does not depend on a pad being connected: indices 2 and 3 have none and still
    // give "switch".
    for (int i = 0; i < 4; ++i) EXPECT_EQ(integration().get_input_device(i), "switch");
    EXPECT_EQ(game::Config::get().get_setting("system", "screenshots"), Variant(false));

    // This is a reference to the live list, so later applet calls appear in it without asking
    // again.
    const auto& applet = game::ConsoleServices::get().get_applet_calls();
    input.joy_connection_changed(1, false);
    eng->step_ticks(2);
    EXPECT_TRUE(applet.empty()) << "one pad is still there";
    input.joy_connection_changed(0, false);
    EXPECT_TRUE(applet.empty()) << "the applet opens a frame later";
    eng->step_ticks(1);
    ASSERT_EQ(applet.size(), 1u);
    // The applet asks for exactly one player, although two pads were connected earlier.
    EXPECT_EQ(applet[0].min_players, 1);
    EXPECT_EQ(applet[0].max_players, 1);
    EXPECT_TRUE(applet[0].flag);
    // The list of connected pads exists only on the console backend, so the base pointer has to be
    // narrowed first.
    auto* console = dynamic_cast<game::ConsoleIntegration*>(integration().get_backend());
    ASSERT_TRUE(console);
    EXPECT_TRUE(console->connected_controllers.empty());
    input.joy_connection_changed(2, true);
    EXPECT_EQ(console->connected_controllers, std::vector<int>{2});
    // A direct request opens the applet at once, with no frame in between and although pad 2 is
    // connected.
    integration().set_controllers();
    EXPECT_EQ(applet.size(), 2u);
}

// The singletons start in order, each reachable, and with Config complete before the others.
TEST_F(IntegrationTest, SingletonsStartInOrder) {
    start();
    // Singletons built later take their places in this order.
    const std::vector<std::string> order = {"Config", "Save",  "Helper",  "InputManager", "Integration",
                                            "Loader", "Music", "Effects", "UI",           "WorldManager"};
    std::vector<std::string> names;
    for (Node* n : tree().get_root()->get_children_list()) names.push_back(n->get_name());
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"Config", "Save", "Helper"}));
    // First position in order that the next name may take. Names may skip entries but not go back
    // or repeat: Integration is found at 4 and sets this to 5, so Loader at 5 is accepted, while a
    // second Integration would not be found.
    size_t at = 0;
    for (const std::string& name : names) {
        auto it = std::find(order.begin() + long(at), order.end(), name);
        ASSERT_NE(it, order.end()) << name << " is out of order or not a singleton";
        at = size_t(it - order.begin()) + 1;
    }
    for (const char* mine : {"Integration", "Loader"})
        EXPECT_NE(std::find(names.begin(), names.end(), mine), names.end()) << mine;
    // get() must return the very node that hangs in the tree, not a second instance.
    EXPECT_EQ(&game::Config::get(), tree().get_root()->get_node("Config"));
    EXPECT_EQ(&game::Save::get(), tree().get_root()->get_node("Save"));
    EXPECT_EQ(&game::Helper::get(), tree().get_root()->get_node("Helper"));
    EXPECT_EQ(&game::Loader::get(), tree().get_root()->get_node("Loader"));
    EXPECT_TRUE(game::Loader::get().is_running());
    EXPECT_TRUE(std::filesystem::exists(user_dir + "/config.cfg"));
    EXPECT_TRUE(std::filesystem::is_directory(user_dir + "/dreams"));
    EXPECT_FALSE(game::Config::get().PARAMETERS.empty());
    EXPECT_TRUE(tree().get_root()->get_node("Save")->has_signal("save_completed"));
    EXPECT_TRUE(tree().get_root()->get_node("Config")->has_signal("config_changed"));
    eng->step_ticks(5);
    eng.reset();  // joins the loader's worker before the singletons go
    // try_get() is used because the nodes are gone by now; tree() must not be touched after the
    // reset either.
    EXPECT_EQ(game::Config::try_get(), nullptr);
    EXPECT_EQ(game::Loader::try_get(), nullptr);
}
