// The quick-select ring: geometry, turning, selection, badges, the unpacking order and the
// light switch.
#include <cmath>

#include "engine/gui/label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "tests/game/hud/hud_fixture.hpp"

namespace {

using engine::Vector2;
using game::HudQuickSelect;

// The expected centres trace two clamps on a 384 by 216 window. The point (0, 100) has x raised to
// 60 while y 100 is in range, and 4 px up gives (60, 96). The point (200, 216) has y cut to 126
// and ends at 122.
TEST(RingGeometry, RadiusCentreAndTurning) {
    EXPECT_DOUBLE_EQ(HudQuickSelect::ring_radius(8), 40);
    EXPECT_DOUBLE_EQ(HudQuickSelect::ring_radius(1), 22.5);
    struct Row {
        Vector2 at, centre;
    };
    // Radius 40: x within [60, 324], y within [80, 126], then 4 px up.
    const Row rows[] = {{{0, 100}, {60, 96}},    {{384, 100}, {324, 96}}, {{200, 0}, {200, 76}},
                        {{200, 216}, {200, 122}}, {{200, 100}, {200, 96}}};
    for (const Row& r : rows) EXPECT_EQ(HudQuickSelect::ring_center(r.at, 40), r.centre) << r.at.x << "," << r.at.y;
    // The factor is the share of the remaining turn taken in one frame, ten times the frame time.
    // For 0.25 s that would be 2.5, so it is capped at 1.
    EXPECT_DOUBLE_EQ(HudQuickSelect::turn_factor(1.0 / 60), 10.0 / 60);
    EXPECT_DOUBLE_EQ(HudQuickSelect::turn_factor(0.25), 1.0) << "a long frame lands on the top";
}

class Ring : public HudFixture {
protected:
    // The quest is written before make_hud, so the HUD is built with it already in the save data.
    // A failed assertion in SetUp keeps the test body from running, so the tests use hud() and
    // ring() without a null check.
    void SetUp() override {
        HudFixture::SetUp();
        set_quest("dfs_activated");
        ASSERT_NE(make_hud(), nullptr);
    }
    // A null result means that the HUD shows no current item, which the tests use as the sign of
    // an empty selection.
    engine::Texture* item_picture() const {
        return hud()->get_node_as<engine::TextureRect>("CurrentItem")->get_texture().get();
    }
};

TEST_F(Ring, OpeningArrangesAndALongFrameTurnsWithoutOvershoot) {
    pack({"StonesSoul", "TitansEye", "InfiniteBranch", "WitheredRose"});
    hud()->open_backpack(room);
    const double r = HudQuickSelect::ring_radius(4);
    EXPECT_EQ(ring()->distance_from_center, r);
    // Four containers stand a quarter turn apart, the first at the top and the second to the
    // right. Screen y grows downward, so the top is (0, -r).
    EXPECT_TRUE(HudQuickSelect::center_of(ring()->container("StonesSoul")).is_equal_approx({0, -r}));
    EXPECT_TRUE(HudQuickSelect::center_of(ring()->container("TitansEye")).is_equal_approx({r, 0}));
    // The focus chain closes on itself: left of the first container is the last, and right of the
    // last is the first.
    EXPECT_EQ(ring()->container("StonesSoul")->get_focus_neighbour(engine::Control::FOCUS_LEFT), "../WitheredRose");
    EXPECT_EQ(ring()->container("WitheredRose")->get_focus_neighbour(engine::Control::FOCUS_RIGHT), "../StonesSoul");
    EXPECT_EQ(ring()->get_position(), HudQuickSelect::ring_center(HudQuickSelect::WINDOW_SIZE * 0.5, r));
    step(12);
    ring()->set_next_item();  // from StonesSoul (selected by the focus step) to TitansEye
    EXPECT_EQ(ring()->current_container, "TitansEye");
    // A frame of 0.25 s has a turn factor of 1, so the whole quarter turn happens in this one
    // call.
    ring()->_process(0.25);
    EXPECT_TRUE(HudQuickSelect::center_of(ring()->container("TitansEye")).is_equal_approx({0, -r}));
    EXPECT_TRUE(HudQuickSelect::center_of(ring()->container("StonesSoul")).is_equal_approx({-r, 0}));
    // A second long frame finds nothing left to turn. Without the cap it could carry the ring past
    // the top.
    ring()->_process(0.25);
    EXPECT_TRUE(HudQuickSelect::center_of(ring()->container("TitansEye")).is_equal_approx({0, -r}));
    hud()->close_backpack();
}

TEST_F(Ring, NextAndPreviousWrap) {
    pack({"StonesSoul", "TitansEye", "InfiniteBranch"});
    ring()->set_next_item();
    EXPECT_EQ(ring()->current_container, "TitansEye") << "with nothing selected, next gives the second";
    ring()->set_next_item();
    ring()->set_next_item();
    EXPECT_EQ(ring()->current_container, "StonesSoul");
    ring()->set_previous_item();
    EXPECT_EQ(ring()->current_container, "InfiniteBranch");
    // With an empty selection both directions count from the first container: next goes to index
    // 1, and previous wraps from 0 to index 2.
    ring()->current_container.clear();
    ring()->set_previous_item();
    EXPECT_EQ(ring()->current_container, "InfiniteBranch") << "with nothing selected, previous gives the last";
}

TEST_F(Ring, ThreeOfAKindShareOneBadgedContainer) {
    pack({"TestPacked", "TestPacked", "TestPacked"});
    engine::Control* c = ring()->container("TestPacked");
    ASSERT_NE(c, nullptr);
    // The badge and its text are read anew at each check, since the amount changes as objects
    // leave.
    auto badge = [&] { return c->get_node_as<engine::CanvasItem>("Circle"); };
    auto amount = [&] { return c->get_node_as<engine::Label>("Circle/Amount")->get_text(); };
    EXPECT_EQ(c->get_child(c->get_child_count() - 1), badge()) << "the badge is kept last";
    EXPECT_TRUE(badge()->is_visible());
    EXPECT_EQ(amount(), "3");
    // The kind shares one picture, so the first object is shown and the second stays hidden behind
    // it.
    const auto objects = HudQuickSelect::objects_of(c);
    EXPECT_TRUE(objects[0]->is_visible());
    EXPECT_FALSE(objects[1]->is_visible());
    EXPECT_EQ(objects[0]->get_position(), HudQuickSelect::OBJECT_POSITION);
    ring()->set_next_item();
    ASSERT_NE(item_picture(), nullptr);
    // Each call takes one object out of the same container: the amount goes from 3 to 2, and at 1
    // the badge hides because a single object needs no number.
    ASSERT_NE(ring()->get_object(), nullptr);
    EXPECT_EQ(amount(), "2");
    EXPECT_TRUE(badge()->is_visible());
    ASSERT_NE(ring()->get_object(), nullptr);
    EXPECT_FALSE(badge()->is_visible());
    ASSERT_NE(ring()->get_object(), nullptr);
    // The emptied container is looked for only after a frame has passed. Then the ring, the
    // selection and the picture must be clear together.
    step();
    EXPECT_TRUE(ring()->containers().empty());
    EXPECT_EQ(ring()->current_container, "");
    EXPECT_EQ(item_picture(), nullptr);
}

TEST_F(Ring, TheUnpackingOrder) {
    // Nothing selected: the first weapon in ring order, not an earlier other kind.
    pack({"WitheredRose", "TitansEye", "StonesSoul"});
    // WitheredRose stands first in the ring, yet TitansEye is taken. WitheredRose and StonesSoul
    // stay, so the previous step below starts from the last one, StonesSoul.
    game::GRABBABLE* first = ring()->get_object();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_object_name(), "TitansEye");
    EXPECT_EQ(ring()->current_container, "") << "its container emptied";
    // A selection wins over the weapons.
    ring()->set_previous_item();
    EXPECT_EQ(ring()->current_container, "StonesSoul");
    ring()->set_previous_item();
    EXPECT_EQ(ring()->current_container, "WitheredRose");
    EXPECT_EQ(ring()->get_object()->get_object_name(), "WitheredRose");
    // The focused container wins over the selection.
    pack({"InfiniteBranch", "TitansEye"});
    hud()->open_backpack(room);
    step(12);
    ring()->container("InfiniteBranch")->grab_focus();
    // This assignment must follow grab_focus, since taking the focus selects a container too. Set
    // earlier, it would be overwritten, and focus and selection would not disagree.
    ring()->current_container = "StonesSoul";
    EXPECT_EQ(ring()->get_object()->get_object_name(), "InfiniteBranch");
    hud()->close_backpack();
    step(12);
    // Nothing selected and no weapon: nothing.
    for (const char* kind : {"StonesSoul", "TitansEye"}) {
        // Naming each leftover container takes its object out. With the weapon gone, the
        // WitheredRose packed next is the sole content, and it must not be handed out unasked.
        ring()->current_container = kind;
        ASSERT_NE(ring()->get_object(), nullptr);
    }
    step();
    pack({"WitheredRose"});
    ring()->current_container.clear();
    EXPECT_EQ(ring()->get_object(), nullptr);
}

TEST_F(Ring, TheLightSwitchTogglesAndLeavesTheBackpackAlone) {
    pack({"StonesSoul"});
    hud()->add_ability("BANSHEESTREAK");
    hud()->add_ability("BANSHEESTREAK");
    EXPECT_EQ(container_names(), (std::vector<std::string>{"StonesSoul", "LightContainer"})) << "added once";
    int toggles = 0;
    hud()->connect_fn(game::HUD::LIGHT_CHANGED, hud(), [&](const engine::Variant*, int) { ++toggles; });
    hud()->open_backpack(room);
    step(12);
    ring()->container("LightContainer")->grab_focus();
    EXPECT_EQ(ring()->current_container, "LightContainer");
    EXPECT_NE(item_picture(), nullptr) << "the switch's own picture";
    // Unpacking with the switch focused emits LIGHT_CHANGED instead of handing out an object.
    hud()->get_object_from_containers();
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(tree().is_paused()) << "closes at once";
    // The switch is a container without a packed object: it takes no slot, and using it does not
    // remove it, so there is one used slot but two containers.
    EXPECT_EQ(hud()->used_slots(), 1);
    EXPECT_EQ(container_names().size(), 2u);
}

}  // namespace
