// The backpack as a player uses it, headless and through the input map: the real world, her
// real scene and the real HUD. And a scene that lets the player skip by holding "ui_cancel".
#include "engine/input/input.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/LightControl.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/actors/utils/SkipIndicator.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/hud/hud_fixture.hpp"

VREGISTER(TestPacked)

// A scene that skips while "ui_cancel" is held, as a cut-scene does; it counts the releases
// that reach it, in the input pre-pass (where it comes before the UI) and unhandled.
class SkipScene : public engine::Node {
    VCLASS(SkipScene, engine::Node)
public:
    static void bind(engine::ClassBuilder<SkipScene>&) {}
    void _ready() override {
        set_process(true);
        set_process_input(true);
        set_process_unhandled_input(true);
    }
    void _process(double) override {
        ++frames;
        if (skipped_at || !engine::Input::get().is_action_pressed("ui_cancel")) return;
        game::UI* ui = game::UI::try_get();
        engine::Node* skip = ui ? ui->Skip() : nullptr;
        if (skip && skip->call("is_skip_active").to_bool()) skipped_at = frames;
    }
    void _input(const engine::InputEvent& e) override {
        if (e.is_action_released("ui_cancel")) ++early_releases;
    }
    void _unhandled_input(const engine::InputEvent& e) override {
        if (e.is_action_released("ui_cancel")) ++releases;
    }
    int frames = 0, skipped_at = 0, releases = 0, early_releases = 0;
};
VREGISTER(SkipScene)

namespace {

class HudScenario : public HudFixture {
protected:
    void start_world() {
        // As the game starts the world, and reloads it after a death.
        ASSERT_EQ(tree().change_scene(game::WorldManager::WORLD_SCENE), engine::Error::OK);
        vessa = nullptr;
        ASSERT_TRUE(driver->step_until(
            [&] {
                auto* w = game::WorldManager::get().get_world();
                if (!w || w->get_filename() != game::WorldManager::WORLD_SCENE) return false;
                vessa = dynamic_cast<game::Vessa*>(game::WorldManager::get().get_player());
                return vessa && !vessa->inputlock && !vessa->softpause && vessa->state == game::PLAYER::IDLE;
            },
            1200));
    }
    game::GrabControl* hand() const { return vessa->Grabber(); }
    game::GRABBABLE* held() const { return hand()->held(); }
    bool settle_idle() {
        return driver->step_until([&] { return vessa->state == game::PLAYER::IDLE; }, 120);
    }
    void give(const char* kind) {
        auto scene = engine::PackedScene::load(std::string("actors/objects/") + kind);
        auto node = scene ? scene->instance() : nullptr;
        auto* g = dynamic_cast<game::GRABBABLE*>(node.get());
        ASSERT_NE(g, nullptr);
        node.release();
        hand()->add_object(std::unique_ptr<game::GRABBABLE>(g));
        step(30);
    }
    game::Vessa* vessa = nullptr;
};

TEST_F(HudScenario, PackingChoosingAndTakingOutThroughTheKeys) {
    own("BACKPACK");
    own("BANSHEESTREAK");
    start_world();
    ASSERT_NE(hud(), nullptr);
    // A new game before "dfs_activated" has the floppy disk packed.
    EXPECT_EQ(slot_kinds()[0], "ComponentFloppy");

    // Packing what she holds.
    give("StonesSoul");
    ASSERT_NE(held(), nullptr);
    driver->tap_action("backpack");
    EXPECT_EQ(held(), nullptr);
    EXPECT_EQ(slot_kinds()[1], "StonesSoul");
    ASSERT_TRUE(settle_idle());

    // "backpack" with empty hands opens the ring around her under the hard pause.
    driver->action_key("backpack", true);
    step();
    ASSERT_TRUE(tree().is_paused());
    ASSERT_TRUE(ring()->is_open());
    const engine::Vector2 her = vessa->get_global_transform_with_canvas().origin;
    EXPECT_TRUE(ring()->get_position().is_equal_approx(
        game::HudQuickSelect::ring_center(her, ring()->distance_from_center)));
    step(12);
    // The light switch came with the HUD, before anything was packed: it is first in the ring.
    EXPECT_EQ(container_names(), (std::vector<std::string>{"LightContainer", "ComponentFloppy", "StonesSoul"}));
    EXPECT_EQ(ring()->current_container, "LightContainer") << "the first container takes the focus";
    driver->tap_action("ui_right");
    EXPECT_EQ(ring()->current_container, "ComponentFloppy");
    driver->tap_action("ui_right");
    EXPECT_EQ(ring()->current_container, "StonesSoul");
    // The release (delivered at the frame's start) frees the slot; the stone reaches her hands
    // after that frame's processing, and the ring closes then.
    driver->action_key("backpack", false);
    step();
    ASSERT_NE(held(), nullptr);
    EXPECT_EQ(held()->get_object_name(), "StonesSoul");
    EXPECT_FALSE(tree().is_paused());
    ASSERT_TRUE(settle_idle());

    // Packed again, then the quick grab takes the weapon out with nothing selected.
    driver->tap_action("backpack");
    ASSERT_EQ(held(), nullptr);
    ASSERT_TRUE(settle_idle());
    EXPECT_EQ(ring()->current_container, "");
    driver->tap_action("quick_grab");
    step(2);
    ASSERT_NE(held(), nullptr);
    EXPECT_EQ(held()->get_object_name(), "StonesSoul");
    EXPECT_FALSE(tree().is_paused());
    ASSERT_TRUE(settle_idle());
    driver->tap_action("backpack");
    ASSERT_TRUE(settle_idle());

    // "ui_next" with the ring closed moves the selection, to the light switch at last.
    while (ring()->current_container != "LightContainer") {
        const std::string before = ring()->current_container;
        driver->tap_action("ui_next");
        ASSERT_NE(ring()->current_container, before);
    }
    EXPECT_FALSE(tree().is_paused());
    // The light switch toggles her light and leaves the backpack as it is.
    const bool light_before = vessa->Banshee()->is_active;
    driver->action_key("backpack", true);
    step(12);
    driver->action_key("backpack", false);
    step(2);
    EXPECT_NE(vessa->Banshee()->is_active, light_before);
    EXPECT_FALSE(tree().is_paused());
    EXPECT_EQ(hud()->used_slots(), 2);

    // A save and a world reload bring the backpack back.
    const std::vector<std::string> before = slot_kinds();
    ASSERT_EQ(game::Save::get().save(), engine::Error::OK);
    ASSERT_EQ(game::Save::get().wait_for_writes(), engine::Error::OK);
    start_world();
    ASSERT_NE(hud(), nullptr);
    step(3);
    EXPECT_EQ(slot_kinds(), before);
    EXPECT_EQ(floppies(), 1) << "no second floppy";

    // A HUD made after she became ready is heard all the same.
    ui->remove_player_ui_entites();
    ui->add_player_ui_entites();
    step();
    EXPECT_EQ(hud()->get_connection_count(game::HUD::OBJECT_RETRIEVED), 1);
    EXPECT_EQ(hud()->get_connection_count(game::HUD::LIGHT_CHANGED), 1);
}

TEST_F(HudScenario, HoldingCancelSkipsAfterASecondAndTheReleaseIsSwallowed) {
    auto* scene = tree().set_current_scene(std::make_unique<SkipScene>());
    auto* skipper = static_cast<SkipScene*>(scene);
    step();
    driver->action_key("ui_cancel", true);
    ASSERT_TRUE(driver->step_until([&] { return skipper->skipped_at != 0; }, 90));
    const int held_frames = skipper->skipped_at - 1;
    EXPECT_GE(held_frames, 58);
    EXPECT_LE(held_frames, 61) << "about 1 s of holding";
    driver->action_key("ui_cancel", false);
    step();
    EXPECT_EQ(skipper->early_releases, 0) << "swallowed before any node's _input";
    EXPECT_EQ(skipper->releases, 0);
    driver->tap_action("ui_cancel");
    EXPECT_EQ(skipper->early_releases, 1);
    EXPECT_EQ(skipper->releases, 1);
}

}  // namespace
