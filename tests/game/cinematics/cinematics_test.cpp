/*
 * Plays the intro and the hint slide show in a booted UI and checks that they run to the end, can
 * be skipped, and leave the soft pause off. SetUp puts a tiny world scene and a controllable skip
 * meter on disk before booting, so the cinematics load these like any other scene. A test then
 * holds the cancel key, sets the meter full or empty through static fields, and steps time while
 * watching the current scene or picture.
 */
#include "engine/gui/label.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/global/Effects.hpp"
#include "game/scenes/cinematics/Intro.hpp"
#include "game/scenes/cinematics/SalvationHint.hpp"
#include "tests/game/ui/ui_fixture.hpp"

namespace {

// The skip meter as the callers see it: full whenever the test says so.
class TestSkip : public engine::Node {
    VCLASS(TestSkip, engine::Node)
public:
    // Bound by name, so code that calls is_skip_active through the class system reaches this
    // version.
    static void bind(engine::ClassBuilder<TestSkip>& b) { b.method("is_skip_active", &TestSkip::is_skip_active); }
    bool is_skip_active() {
        ++polls;
        return full;
    }
    // Static because the instance is created by loading a scene and the test never holds it. The
    // values outlive a test, so SetUp resets both.
    inline static bool full = false;
    inline static int polls = 0;
};
VREGISTER(TestSkip)

constexpr const char* WORLD_STAND_IN = R"({"root": {"type": "Node2D", "name": "World"}})";
// The type has to match the registered class name, or the scene could not create the meter.
constexpr const char* SKIP_STAND_IN = R"({"root": {"type": "TestSkip", "name": "SkipIndicator"}})";

class Cinematics : public UIFixture {
protected:
    // The order matters: the class info and both scene files must exist before boot(), after which
    // the game may load them.
    void SetUp() override {
        TestSkip::full = false;
        TestSkip::polls = 0;
        TestSkip::static_class_info();
        write_data("scenes/World.json", WORLD_STAND_IN);
        write_data(std::string(game::UI::SKIP_SCENE) + ".json", SKIP_STAND_IN);
        boot();
    }
    // Gives an empty string while there is no current scene, so it can be polled in the middle of
    // a scene change.
    std::string scene_path() {
        engine::Node* s = tree().get_current_scene();
        return s ? s->get_filename() : std::string();
    }
    void hold_cancel(bool on) { driver->action_key("ui_cancel", on); }
    game::Effects& fx() { return game::Effects::get(); }
    // Asks for the assigned animation, which can still be read after playback has ended. It is
    // empty if the player node is missing.
    std::string environment_animation() {
        auto* p = fx().get_node_as<engine::AnimationPlayer>(game::Effects::ENVIRONMENT_PLAYER);
        return p ? p->get_assigned_animation() : std::string();
    }
};

TEST_F(Cinematics, TheIntroCannotBeSkippedInItsFirstSecondsAndChangesSceneOnceWhenSkipped) {
    tree().change_scene(game::ui::INTRO_SCENE);
    step();
    auto* intro = dynamic_cast<game::Intro*>(tree().get_current_scene());
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(fx().softpause_active);
    // Seeing the bare key here would mean that the text was never translated.
    EXPECT_NE(intro->get_node_as<engine::Label>("SaveText")->get_text(), "G_SAVEMESSAGE");

    // Held with a full meter through the opening: the meter is not even asked.
    TestSkip::full = true;
    hold_cancel(true);
    // Stops just short of the 4 s limit. Zero polls proves the intro does not ask the meter yet,
    // which is stronger than seeing it ignore the answer.
    step_seconds(3.9);
    EXPECT_EQ(TestSkip::polls, 0);
    EXPECT_EQ(tree().get_current_scene(), intro);

    // From 4 s on the held key skips: the world comes after the covering, once.
    ASSERT_TRUE(driver->step_until([&] { return scene_path() == game::ui::WORLD_SCENE; }, 5 * 60));
    engine::Node* world = tree().get_current_scene();
    EXPECT_FALSE(fx().softpause_active);
    hold_cancel(false);
    // The rest of "drown" would have ended by now; the world stays the one it was.
    step_seconds(10);
    // Compares the node and not its path, since a second change to the same scene would give the
    // same path but a new instance.
    EXPECT_EQ(tree().get_current_scene(), world);
}

TEST_F(Cinematics, TheIntroPlaysItsDrowningToTheEndAndSplashesOnHer) {
    tree().change_scene(game::ui::INTRO_SCENE);
    step();
    auto* intro = dynamic_cast<game::Intro*>(tree().get_current_scene());
    ASSERT_NE(intro, nullptr);
    auto* figure = intro->get_node("Vessa");
    // Counted before the effects appear, so the check below does not depend on how many children
    // the figure's scene has.
    const int before = figure->get_child_count();
    step_seconds(game::Intro::OPENING_SECONDS + 1.2);
    EXPECT_TRUE(intro->is_skip_enabled());
    EXPECT_GE(figure->get_child_count(), before + 2) << "a shockwave and a splash on her figure";
    // No key is held here. The intro has to reach the world by itself within 900 frames.
    ASSERT_TRUE(driver->step_until([&] { return scene_path() == game::ui::WORLD_SCENE; }, 15 * 60));
    EXPECT_FALSE(fx().softpause_active);
}

class SlideShow : public Cinematics {
protected:
    // Returns null when the scene is missing or its root has another type, so callers must check.
    // It uses EXPECT because ASSERT cannot be used in a function that returns a value.
    game::SalvationHint* make() {
        auto scene = engine::PackedScene::load("scenes/cinematics/SalvationHint");
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        engine::Node* stage = set_scene("Stage");
        return dynamic_cast<game::SalvationHint*>(stage->add_child(scene->instance()));
    }
    // Runs the show to its end; the pictures in the order they came.
    std::vector<int> watch(game::SalvationHint* hint, int limit_s = 90) {
        std::vector<int> shown;
        driver->step_until(
            [&] {
                // Adds a picture only when it differs from the last one, and leaves out -1, which
                // means no picture. A picture that came back later would be listed again, as in 0,
                // 1, 0, so comparing the whole list also catches repeats.
                if (hint->current_picture() >= 0 && (shown.empty() || shown.back() != hint->current_picture()))
                    shown.push_back(hint->current_picture());
                return !hint->is_showing();
            },
            limit_s * 60);
        // After a timeout this is only what came so far, so the caller has to check is_showing()
        // as well.
        return shown;
    }
};

TEST_F(SlideShow, EachRegionShowsItsPicturesOnceInOrder) {
    game::SalvationHint* hint = make();
    ASSERT_NE(hint, nullptr);
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"ISL", {0, 1, 2, 3, 4}}, {"FRST", {0, 1, 2, 3, 4, 5}}, {"MNT", {0, 1, 2, 3, 4, 5}}};
    // The same hint node plays all three shows, so each must clean up fully for the next to start
    // at picture 0.
    for (const auto& [region, pictures] : cases) {
        SCOPED_TRACE(region);
        hint->activate_hint(region);
        EXPECT_TRUE(fx().softpause_active);
        EXPECT_EQ(watch(hint), pictures);
        EXPECT_FALSE(hint->is_showing());
        EXPECT_FALSE(fx().softpause_active);
        EXPECT_FALSE(hint->get_node_as<engine::Control>("Picture")->is_visible());
    }
}

TEST_F(SlideShow, ASkipDuringAFadeEndsTheShowForGoodAndTheNextShowStartsAfresh) {
    game::SalvationHint* hint = make();
    ASSERT_NE(hint, nullptr);
    hint->activate_hint("FRST");
    // Into the second picture's fade-in.
    ASSERT_TRUE(driver->step_until([&] { return hint->current_picture() == 1; }, 60 * 60));
    // Five frames in, the fade is still under way, which is the moment when a skip has to cancel
    // the most.
    step(5);
    TestSkip::full = true;
    hold_cancel(true);
    step(2);
    hold_cancel(false);
    // Both the key and the meter must be off again, or the second show below would be skipped as
    // well.
    TestSkip::full = false;
    EXPECT_FALSE(hint->is_showing());
    EXPECT_FALSE(fx().softpause_active);
    // Uncovered, and nothing of the old show comes back.
    step_seconds(12);
    EXPECT_EQ(environment_animation(), "transitionOut");
    EXPECT_FALSE(hint->get_node_as<engine::Control>("Picture")->is_visible());
    EXPECT_EQ(hint->current_picture(), -1);

    hint->activate_hint("FRST");
    EXPECT_EQ(watch(hint), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(SlideShow, AnUnknownRegionIsRefusedWithAMessage) {
    game::SalvationHint* hint = make();
    ASSERT_NE(hint, nullptr);
    // Created before the call, so that it catches the message. The refusal must come before any
    // soft pause starts.
    engine::log::Capture log;
    hint->activate_hint("CR");
    EXPECT_FALSE(hint->is_showing());
    EXPECT_FALSE(fx().softpause_active);
    EXPECT_TRUE(log.contains("unknown hint \"CR\""));
}

}  // namespace
