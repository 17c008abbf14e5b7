/*
 * Checks the text and visibility of the run clock, the boot screen's loading line and the
 * frame-rate label, and the setting that blocks the painting effect. The first tests call the text
 * and clock code directly, with no scene tree. The later ones use a fixture that puts settings,
 * save data and a fake world manager under the tree root, then adds the label under test. From
 * there a test changes a setting or the saved time, steps frames, and reads the label back.
 */
#include <gtest/gtest.h>

#include <string>

#include "effects_fixture.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/Config.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/FPScounter.hpp"
#include "game/global/UI/RunTimer.hpp"
#include "game/scenes/cinematics/InitScreen.hpp"

using engine::Variant;
using game::RunTimer;

namespace {

// Stands in for the world's registry: a world exists while `world` is set, and its
// protagonist carries the unsaved play time.
class FakePlayer : public engine::Node {
    VCLASS(FakePlayer, engine::Node)
public:
    static void bind(engine::ClassBuilder<FakePlayer>& b) { b.field("playtime", &FakePlayer::playtime); }
    double playtime = 0;
};

class FakeWorldManager : public engine::Node {
    VCLASS(FakeWorldManager, engine::Node)
public:
    // Game code cannot name a type from this unnamed namespace, so the strings bound here, not the
    // C++ names, are what it can look up.
    static void bind(engine::ClassBuilder<FakeWorldManager>& b) {
        b.method("get_world", &FakeWorldManager::get_world);
        b.method("get_player", &FakeWorldManager::get_player);
    }
    engine::Node* get_world() const { return world; }
    engine::Node* get_player() const { return player; }
    // Both are borrowed: the tree owns the nodes. They are set separately, so a test can take the
    // world away and leave the player in place.
    engine::Node* world = nullptr;
    engine::Node* player = nullptr;
};

}  // namespace

VREGISTER(FakePlayer)
VREGISTER(FakeWorldManager)

TEST(RunTimerText, IsHoursMinutesAndSecondsCutToOneDecimal) {
    struct Row {
        int h, m;
        double s;
        const char* text;
    };
    // Tenths are cut, never rounded: 9.96 gives "09.9", and 59.99 must not turn into "60.0". 7.3
    // guards the other side, as its nearest double lies slightly below 7.3 and must still not
    // print as 7.2.
    const Row rows[] = {
        {1, 5, 7.3, "1:05:07.3"},     {0, 2, 15.0, "0:02:15.0"},  {0, 0, 59.99, "0:00:59.9"},
        {12, 59, 0.04, "12:59:00.0"}, {0, 10, 9.96, "0:10:09.9"}, {123, 0, 0.0, "123:00:00.0"},
    };
    for (const Row& row : rows) EXPECT_EQ(RunTimer::format(row.h, row.m, row.s), row.text) << row.text;
}

// What goes past the full minute is kept: the speed-run clock loses nothing at the turn.
TEST(RunTimerText, CountingCarriesIntoMinutesAndHours) {
    struct Row {
        int h, m;
        double s;
        double frame;
        const char* text;
    };
    // 59.99 + 0.02 is 60.01, so a minute is carried and 0.01 stays. The third row carries twice,
    // from seconds into minutes and from minutes into hours. A frame of 0.0 must change nothing.
    const Row rows[] = {
        {0, 0, 59.99, 0.02, "0:01:00.0"}, {0, 0, 59.95, 0.1, "0:01:00.0"}, {0, 59, 59.95, 0.1, "1:00:00.0"},
        {0, 3, 10.0, 0.35, "0:03:10.3"},  {2, 0, 30.0, 0.0, "2:00:30.0"},
    };
    for (const Row& row : rows) {
        RunTimer timer;
        timer.hours = row.h;
        timer.minutes = row.m;
        timer.seconds = row.s;
        timer.advance(row.frame);
        EXPECT_EQ(timer.get_text(), row.text) << row.text;
    }
    // The text cannot prove that the remainder survives, since 0.01 and 0 both print as "00.0".
    // The field is read instead, with a tolerance because 60.01 - 60 is not exact in binary.
    RunTimer timer;
    timer.seconds = 59.99;
    timer.advance(0.02);
    EXPECT_EQ(timer.minutes, 1);
    EXPECT_NEAR(timer.seconds, 0.01, 1e-9);
}

// Steady frames add up to a hair below each full minute; no frame may show "60" seconds, and the
// clock stands on the full minute when the frames make one.
TEST(RunTimerText, ManyEqualFramesTurnTheMinuteCleanly) {
    struct Row {
        double frame;
        int count;
        const char* text;
    };
    // Each count times its frame length makes whole minutes: 3600 / 60 is 60 s, and 144 * 180
    // frames of 1/144 s are 180 s.
    const Row rows[] = {
        {1.0 / 60, 3600, "0:01:00.0"},
        {1.0 / 60, 60 * 60 * 60, "1:00:00.0"},
        {1.0 / 144, 144 * 60 * 3, "0:03:00.0"},
        {0.1, 600, "0:01:00.0"},
    };
    for (const Row& row : rows) {
        RunTimer timer;
        int sixties = 0;
        for (int i = 0; i < row.count; ++i) {
            timer.advance(row.frame);
            // Looked at after every frame, because a wrong "60" could vanish on the next one and
            // the final text would not show it. The colon and the dot tie the match to the
            // seconds.
            if (timer.get_text().find(":60.") != std::string::npos) ++sixties;
        }
        EXPECT_EQ(sixties, 0) << row.text;
        EXPECT_EQ(timer.get_text(), row.text) << row.count << " frames of " << row.frame;
    }
}

TEST(BootScreenText, GainsADotEachTimeTheQueueFallsBelowAMultipleOfFifty) {
    struct Row {
        int queued;
        const char* text;
    };
    // The rows sit on both sides of each limit: 150 still has no dot, 149 has one.
    const Row rows[] = {{160, "Loading"},  {150, "Loading"},  {149, "Loading."},  {100, "Loading."},
                        {99, "Loading.."}, {50, "Loading.."}, {49, "Loading..."}, {1, "Loading..."}};
    for (const Row& row : rows) EXPECT_EQ(game::InitScreen::loading_text(row.queued), row.text) << row.queued;
}

class LabelsTest : public EffectsFixture {
protected:
    void SetUp() override {
        // Written before the types are registered and the globals created, so the file is already
        // there for whichever of them reads it.
        write_data("global/Parameters.json", R"({"ROOMS": {}})");
        game::register_global_types();
        config = &game::add_singleton(*tree().get_root(), std::make_unique<game::Config>());
        save = &game::add_singleton(*tree().get_root(), std::make_unique<game::Save>());
        wm = tree().get_root()->add_new<FakeWorldManager>("WorldManager");
    }
    void set_display(const char* key, bool on) { config->set_setting("display", key, on); }
    template <class T>
    T* add_label(const char* scene) {
        // ASSERT_* needs a function returning void, so failures here are recorded with EXPECT_*
        // and end in a null result. Callers must check it before use. On success the tree owns the
        // node and the returned pointer is borrowed.
        auto packed = engine::PackedScene::load(scene);
        EXPECT_NE(packed, nullptr) << scene;
        auto node = packed ? packed->instance_as<T>() : nullptr;
        EXPECT_NE(node, nullptr) << scene;
        return node ? tree().get_root()->add_child(std::move(node)) : nullptr;
    }
    // Call this before turning the run timer on, since the timer takes up the play time when the
    // setting changes.
    void start_world(double unsaved) {
        world = tree().get_root()->add_new<engine::Node>("World");
        auto* p = world->add_new<FakePlayer>("Vessa");
        p->playtime = unsaved;
        wm->world = world;
        wm->player = p;
    }

    game::Config* config = nullptr;
    game::Save* save = nullptr;
    FakeWorldManager* wm = nullptr;
    engine::Node* world = nullptr;
};

TEST_F(LabelsTest, StartShowsTheSavedAndUnsavedWholeSeconds) {
    RunTimer* timer = add_label<RunTimer>("global/UI/RunTimer");
    ASSERT_NE(timer, nullptr);
    // Each part is cut to whole seconds before adding: 125 + 10 = 135 s, or 2:15. Adding first
    // would give 136.7 and show 2:16.
    save->SAVEDATA["playtime"] = 125.9;
    start_world(10.8);
    set_display("show_runtime", true);
    EXPECT_TRUE(timer->is_visible());
    EXPECT_FALSE(timer->is_counting()) << "start() shows but does not count";
    EXPECT_EQ(timer->hours, 0);
    EXPECT_EQ(timer->minutes, 2);
    EXPECT_EQ(timer->seconds, 15.0);
    timer->pause(false);
    eng->step(1.0 / 60.0);
    EXPECT_EQ(timer->get_text(), "0:02:15.0");

    save->SAVEDATA["playtime"] = 7265.0;
    // The player still holds its 10.8 s, so this shows that the missing world alone excludes them.
    // 7265 s is 2 h, 1 min and 5 s, and it replaces the earlier figures instead of adding to them.
    wm->world = nullptr;
    timer->start();
    EXPECT_EQ(timer->hours, 2) << "without a world only the saved time counts";
    EXPECT_EQ(timer->minutes, 1);
    EXPECT_EQ(timer->seconds, 5.0);
}

TEST_F(LabelsTest, TheSettingGatesTheRunTimer) {
    RunTimer* timer = add_label<RunTimer>("global/UI/RunTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->is_visible()) << "hidden and still at first";
    timer->pause(false);
    EXPECT_FALSE(timer->is_counting()) << "pause() does nothing while the setting is off";

    start_world(0);
    set_display("show_runtime", true);
    // Turning the setting on leaves the clock standing; pause(false) is what sets it counting.
    timer->pause(false);
    step_seconds(1.0);
    EXPECT_TRUE(timer->is_counting());
    timer->pause(true);
    const std::string held = timer->get_text();
    step_seconds(0.5);
    EXPECT_EQ(timer->get_text(), held) << "the text changes only on counted frames";

    // A settings change in the pause menu shows the fresh time at once; counting waits for
    // the menu to close.
    save->SAVEDATA["playtime"] = 600.0;
    // The setting already was true, so writing the same value again must still reload the time:
    // 600 s gives 10 minutes.
    set_display("show_runtime", true);
    EXPECT_EQ(timer->minutes, 10);
    EXPECT_FALSE(timer->is_counting());

    set_display("show_runtime", false);
    EXPECT_FALSE(timer->is_visible()) << "turned off: hidden at once";

    set_display("show_runtime", true);
    timer->pause(false);
    // finish() ends the counting and starts its animation at once, with no frame stepped in
    // between; hiding the label is left to stop().
    timer->finish();
    EXPECT_FALSE(timer->is_counting());
    auto* anim = timer->get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->get_current_animation(), "finish");
    timer->stop();
    EXPECT_FALSE(timer->is_visible());
}

TEST_F(LabelsTest, TheFrameRateLabelFollowsShowFps) {
    game::FPScounter* fps = add_label<game::FPScounter>("global/UI/FPScounter");
    ASSERT_NE(fps, nullptr);
    step_seconds(0.1);
    EXPECT_FALSE(fps->is_visible());
    EXPECT_FALSE(fps->is_processing()) << "hidden, it does no per-frame work";

    set_display("show_fps", true);
    EXPECT_TRUE(fps->is_visible());
    step_seconds(1.5);
    // Rounded to the nearest whole number, unlike the run clock's cut: 59.6 would read "60".
    EXPECT_EQ(fps->get_text(), std::to_string(std::lround(eng->get_frames_per_second())));
    EXPECT_FALSE(fps->get_text().empty());

    set_display("show_fps", false);
    const std::string last = fps->get_text();
    step_seconds(1.5);
    EXPECT_FALSE(fps->is_visible());
    EXPECT_EQ(fps->get_text(), last) << "off: no more updates";
}

TEST_F(LabelsTest, PaintingIsIgnoredWhileThePaintEffectIsDisabled) {
    game::Effects* fx = add_effects();
    // Changed after the effects were added, so the gate has to follow later changes in both
    // directions. The painting is requested again once the setting is off.
    set_display("disable_paint_effect", true);
    fx->show_painting(true);
    EXPECT_FALSE(fx->player_of("Painting")->is_playing());
    set_display("disable_paint_effect", false);
    fx->show_painting(true);
    EXPECT_EQ(fx->player_of("Painting")->get_current_animation(), "show");
}
