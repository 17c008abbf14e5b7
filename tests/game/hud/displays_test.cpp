// The HUD's displays: the health flower, the light bar, the ingredients counter.
#include "engine/gui/button.hpp"
#include "engine/gui/range.hpp"
#include "engine/render/sprite.hpp"
#include "game/global/UI/Hud/HealthCounter.hpp"
#include "game/global/UI/Hud/IngredientsCounter.hpp"
#include "tests/game/hud/hud_fixture.hpp"

namespace {

using game::HealthCounter;

// The twelve petals come in three rounds of four, each a quarter turn apart: first from 0, then
// from 45, then from 337.5. In the last round the angle wraps, 337.5 + 90 - 360 = 67.5.
TEST(PetalAngles, Table) {
    const double angles[] = {0, 90, 180, 270, 45, 135, 225, 315, 337.5, 67.5, 157.5, 247.5};
    for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(HealthCounter::petal_angle(k), angles[k]) << "petal " << k;
}

// The argument is the amount still missing. The size of the gap decides and not its sign, so -20
// is as fast as 20, while 19 is already slow.
TEST(IngredientsTicks, FastUntilTwentyShort) {
    EXPECT_DOUBLE_EQ(game::IngredientsCounter::tick_interval(100), 0.01);
    EXPECT_DOUBLE_EQ(game::IngredientsCounter::tick_interval(20), 0.01);
    EXPECT_DOUBLE_EQ(game::IngredientsCounter::tick_interval(19), 0.1);
    EXPECT_DOUBLE_EQ(game::IngredientsCounter::tick_interval(-20), 0.01);
}

class Displays : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // Keeps the HUD from making a floppy, which these tests have no use for.
        set_quest("dfs_activated");
        // A fatal failure in SetUp skips the test body, so the tests can use flower without
        // checking it again.
        ASSERT_NE(make_hud(), nullptr);
        flower = hud()->get_node_as<HealthCounter>("Health");
        ASSERT_NE(flower, nullptr);
    }
    // The rotation of this one sprite tells which petal is moving at the moment.
    double petal_angle() const {
        return flower->get_node_as<engine::Sprite>("Flower/Petal")->get_rotation_degrees();
    }
    // Gives up after 600 steps and returns false, so an animation that does not end fails the test
    // instead of hanging it.
    bool settle_flower() {
        return driver->step_until([&] { return !flower->is_animating(); }, 600);
    }
    HealthCounter* flower = nullptr;
};

TEST_F(Displays, PetalsFallOneByOneAndTheLastCallWins) {
    flower->set_health(4);
    step();
    EXPECT_DOUBLE_EQ(petal_angle(), 0) << "growing starts with petal 0";
    ASSERT_TRUE(settle_flower());
    EXPECT_EQ(flower->shown(), 4);
    // Going from 4 to 2 removes petals 3 and 2 in that order, and their angles in the table are
    // 270 and 180.
    flower->set_health(2);
    step();
    EXPECT_DOUBLE_EQ(petal_angle(), 270) << "petal 3 falls first";
    driver->step_until([&] { return petal_angle() == 180; }, 60);
    EXPECT_DOUBLE_EQ(petal_angle(), 180) << "then petal 2";
    ASSERT_TRUE(settle_flower());
    EXPECT_EQ(flower->shown(), 2);
    EXPECT_EQ(flower->get_node_as<engine::AnimationPlayer>("Flower/AnimationPlayer")->get_assigned_animation(), "idle");

    // 4, then 2 and 4 again within 0.1 s: the flower ends at 4.
    flower->set_health(4);
    ASSERT_TRUE(settle_flower());
    flower->set_health(2);
    step(3);
    // This call comes while the flower is still on its way to 2, so the new target has to replace
    // the old one in mid-animation.
    flower->set_health(4);
    ASSERT_TRUE(settle_flower());
    EXPECT_EQ(flower->shown(), 4);

    flower->set_health(1);
    ASSERT_TRUE(settle_flower());
    EXPECT_EQ(flower->get_node_as<engine::AnimationPlayer>("Flower/AnimationPlayer")->get_assigned_animation(),
              "low_health");
}

// The flower has twelve petals, so -96 becomes 0 and 20 becomes 12. The target is clamped too, not
// just what is drawn.
TEST_F(Displays, HealthOutsideTheFlowerIsClamped) {
    flower->set_health(-96);
    ASSERT_TRUE(settle_flower());
    EXPECT_EQ(flower->shown(), 0);
    flower->set_health(20);
    ASSERT_TRUE(settle_flower());
    EXPECT_EQ(flower->shown(), 12);
    EXPECT_EQ(flower->target(), 12);
}

TEST_F(Displays, TheRockStandsInWhileInvincible) {
    auto* rock = flower->get_node_as<engine::CanvasItem>("Rock");
    auto* petals = flower->get_node_as<engine::CanvasItem>("Flower");
    // No step follows the change, so the flower has to react within the set_setting call.
    game::Config::get().set_setting("accessibility", "invincible", true);
    EXPECT_TRUE(rock->is_visible());
    EXPECT_FALSE(petals->is_visible());
    game::Config::get().set_setting("accessibility", "invincible", false);
    EXPECT_FALSE(rock->is_visible());
    EXPECT_TRUE(petals->is_visible());
}

TEST_F(Displays, TheLightBarMarker) {
    auto* bar = hud()->get_node_as<engine::Range>("LightBar");
    auto* marker = hud()->get_node_as<engine::Control>("LightBar/Marker");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(marker, nullptr);
    struct Row {
        int current, next;
        double x;  // -1: the marker stays
    };
    // The marker depends on the direction as well as the new value: falling from 6 to 3 puts it at
    // 20, rising from 3 to 4 at 10. Reaching 0 or 10 leaves it alone.
    const Row rows[] = {{10, 8, 40}, {8, 9, 40}, {6, 3, 20}, {3, 4, 10}, {5, 0, -1}, {4, 10, -1}};
    for (const Row& r : rows) {
        bar->set_value(r.current);
        // No row expects 123, so finding it afterwards proves that the marker was not moved. It is
        // set again for each row.
        marker->set_position({123, 0});
        hud()->set_light(r.next);
        EXPECT_DOUBLE_EQ(marker->get_position().x, r.x < 0 ? 123 : r.x) << r.current << " -> " << r.next;
        EXPECT_EQ(bar->get_value(), r.next);
    }
}

TEST_F(Displays, TheIngredientsCountFastThenSlow) {
    auto* counter = hud()->get_node_as<game::IngredientsCounter>("Ingredients");
    ASSERT_NE(counter, nullptr);
    savedata().set("ingredients", 100);
    hud()->set_ingredients();
    step(80);
    EXPECT_EQ(counter->display_amount, 80) << "one step a frame while 20 or more short";
    // At 80 the gap is 20, so one more fast step follows. The other 60 frames give about ten slow
    // ones, 81 + 10 = 91, with one step of tolerance.
    step(61);
    EXPECT_NEAR(counter->display_amount, 91, 1) << "then one every 0.1 s";
    ASSERT_TRUE(driver->step_until([&] { return counter->display_amount == 100; }, 120));
    EXPECT_EQ(counter->get_node_as<engine::Button>("Button")->get_text(), "100");
    savedata().set("ingredients", 7);
    hud()->set_ingredients(engine::Vector2(50, 50), engine::Color(1, 0, 0, 1), true);
    // No step has run since the call, so the display went from 100 to 7 without counting.
    EXPECT_EQ(counter->display_amount, 7) << "at once";
    EXPECT_NE(hud()->find_node("IngredientsCloud", false), nullptr) << "the tinted burst";
    step(60);
    EXPECT_EQ(hud()->find_node("IngredientsCloud", false), nullptr) << "frees itself";
}

}  // namespace
