/*
 * Checks what carried objects have in common, from grab, drop and slide to outline and icon, on a
 * small crate scene instead of a real game object. The fixture's constructor writes that scene as
 * data in a light and a heavy variant, and the tests then create crates from it by name.
 * get_dropped() starts a slide, DropRay turns it at walls, and the method key at the end of the
 * drop animation calls idle() to stop it. With 60 ticks to the second that end falls at tick 30,
 * which is why the tests choose their tick counts around it. The final test turns to the ray of
 * the socket detector.
 */
#include <cmath>

#include "engine/input/input_event.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "game/actors/effects/Outline.hpp"
#include "game/actors/utils/SocketDetector.hpp"
#include "tests/game/objects_carried/carried_fixture.hpp"

namespace {

using engine::Vector2;
using game::GRABBABLE;

// A plain carried object with the nodes every object scene has; "drop" lasts 0.5 s and ends in
// idle(), as in the game's scenes.
constexpr const char* CRATE = R"({"root": {"type": "GRABBABLE", "name": "TestCrate",
  "props": {"collision_layer": 1024, "collision_mask": 0}, "children": [
  {"type": "CollisionShape2D", "name": "Shape", "props": {"shape": {"$type": "CircleShape2D", "radius": 4}}},
  {"type": "Sprite", "name": "Sprite", "props": {"texture": "actors/effects/assets/GodRay.png"}},
  {"instance": "actors/effects/Outline", "name": "Outline"},
  {"type": "RayCast2D", "name": "DropRay", "props": {"enabled": false, "collision_mask": 1}},
  {"type": "AnimationPlayer", "name": "Anim", "props": {"animations": {
    "rest": {"$type": "Animation", "length": 0.1, "tracks": []},
    "idle": {"$type": "Animation", "length": 1.0, "loop": true, "tracks": []},
    "grab": {"$type": "Animation", "length": 0.2, "tracks": []},
    "drop": {"$type": "Animation", "length": 0.5, "tracks": [
      {"type": "method", "path": ".", "keys": [{"time": 0.5, "method": "idle", "args": []}]}]}}}}]}})";

class BaseTest : public CarriedFixture {
protected:
    BaseTest() {
        write_data("actors/objects/TestCrate.json", CRATE);
        // The heavy crate is the same text with one more root property. The search string is 20
        // characters long, brace included, and first matches in the root's props; the mask of
        // DropRay is 1 and does not match. If an edit to CRATE removes the match, find() returns
        // npos and replace() throws std::out_of_range, so keep the text, the 20 and the
        // replacement in step.
        write_data("actors/objects/TestHeavyCrate.json",
                   std::string(CRATE).replace(std::string(CRATE).find("\"collision_mask\": 0}"), 20,
                                              "\"collision_mask\": 0, \"is_heavy\": true}"));
    }
    // Far from every room, so only the test's own walls are there.
    static constexpr Vector2 ORIGIN{-4000, -4000};
};

TEST_F(BaseTest, TheDropSlideBouncesOffWhatItsRayTouchesAndEndsWithTheDropAnimation) {
    struct Case {
        const char* name;
        Vector2 drop;
        bool has_wall;
        double wall_rotation;
        Vector2 heading;  // the direction of the last leg
        double speed;     // px/s on the last leg
    };
    // The speed of the first leg scales with the drop vector: {1, 1} has length 1.414 and gives
    // 56.57 px/s. A bounce leaves a unit direction, hence 40 afterwards. For the 45 degree wall,
    // the normal facing the crate is (-0.707, -0.707), and reflecting (1, 0) about it gives (0,
    // -1).
    const Case cases[] = {
        {"a diagonal drop runs at 40 x its length", {1, 1}, false, 0, Vector2(1, 1).normalized(), 40 * std::sqrt(2.0)},
        {"after a bounce every leg runs at 40", {1, 1}, true, 0, Vector2(-1, 1).normalized(), 40},
        {"a 45 degree wall turns a level slide upward", {1, 0}, true, M_PI / 4, {0, -1}, 40},
        {"the zero vector stays put", {0, 0}, false, 0, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index of the case puts each one 200 px below the last, clear of the others' walls.
        // It comes from the element's address, so c must stay a reference; a copy would not lie
        // inside the array.
        const Vector2 at = ORIGIN + Vector2(0, 200 * double(&c - cases));
        engine::Node* w = c.has_wall ? wall(at + Vector2(10, 0), {2, 50}, 0, c.wall_rotation) : nullptr;
        GRABBABLE* crate = place("TestCrate", at);
        ASSERT_NE(crate, nullptr);
        crate->get_dropped(c.drop);
        EXPECT_EQ(crate->state, GRABBABLE::DROP);
        // A wall 10 px away is reached within 15 ticks at 40 px/s, and the drop lasts 30. Tick 21,
        // the one measured, is therefore after the bounce and before the end.
        ticks(20);
        const Vector2 before = crate->get_position();
        ticks(1);
        const Vector2 step = (crate->get_position() - before) * 60.0;
        EXPECT_NEAR(step.length(), c.speed, 1e-6);
        if (c.speed > 0) {
            EXPECT_NEAR(step.normalized().x, c.heading.x, 1e-6);
            EXPECT_NEAR(step.normalized().y, c.heading.y, 1e-6);
        } else {
            EXPECT_EQ(crate->get_position(), at);
        }
        // Ticks now total 31, one past the end of the animation.
        ticks(10);
        EXPECT_EQ(crate->state, GRABBABLE::IDLE) << "the drop animation ends in idle()";
        EXPECT_TRUE(crate->can_get_grabbed);
        EXPECT_FALSE(crate->get_node_as<engine::RayCast2D>("DropRay")->is_enabled());
        const Vector2 rest = crate->get_position();
        ticks(5);
        EXPECT_EQ(crate->get_position(), rest) << "nothing moves it once it rests";
        EXPECT_FALSE(crate->is_physics_processing());
        crate->free();
        if (w) w->free();
    }
}

TEST_F(BaseTest, AUnitDropSlidesTwentyPixels) {
    GRABBABLE* crate = place("TestCrate", ORIGIN);
    crate->get_dropped({0, -1});
    ticks(40);
    // The tolerance of 0.7 px is about one tick of travel, 40 / 60 = 0.667 px.
    EXPECT_NEAR(crate->get_position().distance_to(ORIGIN), 20.0, 0.7) << "0.5 s at 40 px/s";
    EXPECT_EQ(crate->state, GRABBABLE::IDLE);
}

TEST_F(BaseTest, AStaleRayResultNeverBouncesTheNextSlide) {
    engine::Node* w = wall(ORIGIN + Vector2(4, 0), {1, 20});
    GRABBABLE* crate = place("TestCrate", ORIGIN);
    crate->get_dropped({1, 0});
    // Longer than the 30 ticks of the drop, so the crate is at rest and its ray switched off
    // before the wall goes.
    ticks(40);
    w->free();
    ticks(1);
    // The ray still holds its last contact with the wall, which is gone now.
    const Vector2 rest = crate->get_position();
    crate->get_dropped({1, 0});
    // Six ticks are about 4 px of travel. A slide that trusted the old contact would be reflected
    // to the left and end below rest.x.
    ticks(6);
    EXPECT_GT(crate->get_position().x, rest.x) << "slides on where the wall was";
}

// The children an object reaches for every tick are remembered; one replaced is found anew.
TEST_F(BaseTest, AReplacedDropRayIsTheOneTheSlideUses) {
    engine::Node* w = wall(ORIGIN + Vector2(10, 0), {2, 50});
    GRABBABLE* crate = place("TestCrate", ORIGIN);
    crate->get_dropped({1, 0});
    ticks(2);  // the first ray in use
    // The old ray is freed first, so that only one child bears the name DropRay when the crate
    // looks for it again.
    crate->get_node_or_null("DropRay")->free();
    auto* blind = crate->add_new<engine::RayCast2D>("DropRay");
    blind->set_collision_mask(0);  // sees nothing: no bounce off the wall
    crate->get_dropped({1, 0});
    // 30 ticks cover 20 px, twice the distance to the wall, and also the 0.5 s after which idle()
    // runs.
    ticks(30);
    EXPECT_GT(crate->get_position().x, ORIGIN.x + 10) << "slid through the wall the new ray does not see";
    EXPECT_FALSE(blind->is_enabled()) << "the new ray is the one idle() switched off";
    w->free();
}

TEST_F(BaseTest, ReadyIdlesTheObjectAndOnlyHeavyOnesTurnPurple) {
    GRABBABLE* light = place("TestCrate", ORIGIN);
    GRABBABLE* heavy = place("TestHeavyCrate", ORIGIN + Vector2(50, 0));
    for (GRABBABLE* g : {light, heavy}) {
        EXPECT_TRUE(g->is_in_group("grabbables"));
        EXPECT_EQ(g->state, GRABBABLE::IDLE);
        EXPECT_FALSE(g->is_physics_processing());
    }
    EXPECT_EQ(light->get_node_as<game::Outline>("Outline")->COLOR, engine::Color(0.2f, 0.9f, 1.0f, 1));
    const engine::Color purple = heavy->get_node_as<game::Outline>("Outline")->COLOR;
    // The channels are floats, so they are compared as rounded bytes. Truncating could turn 74.99
    // into 74 and miss 0x4b, which is 75.
    EXPECT_EQ(std::lround(purple.r * 255), 0x4b);
    EXPECT_EQ(std::lround(purple.g * 255), 0x00);
    EXPECT_EQ(std::lround(purple.b * 255), 0x55);
}

TEST_F(BaseTest, HighlightShowsOnlyOnAGrabbableObjectUntilAnAreaLeaves) {
    GRABBABLE* crate = place("TestCrate", ORIGIN);
    auto* sprite = crate->get_node_as<engine::Sprite>("Sprite");
    crate->highlight();
    EXPECT_TRUE(sprite->get_use_parent_material());
    // A null area is enough to clear the outline, so the handler does not depend on which area
    // left.
    crate->_highlight_exited(nullptr);
    EXPECT_FALSE(sprite->get_use_parent_material());
    crate->get_grabbed();
    crate->highlight();
    EXPECT_FALSE(sprite->get_use_parent_material()) << "a held object is never outlined";
}

TEST_F(BaseTest, TheCarrierProtocol) {
    TestCarrier* hand = carrier(ORIGIN);
    GRABBABLE* crate = place("TestCrate", ORIGIN + Vector2(30, 0));
    hand->hold(crate);
    EXPECT_EQ(crate->state, GRABBABLE::GRAB);
    EXPECT_FALSE(crate->can_get_grabbed);
    EXPECT_EQ(crate->_grabbed_by.get(), hand);
    // Had this second call cleared the carrier, the release further down would have nobody to
    // tell.
    crate->get_grabbed();
    EXPECT_EQ(crate->_grabbed_by.get(), hand) << "a grab without a grabber keeps the carrier";
    // Only the heading is kept: (0, -3) has length 3 and is stored as (0, -1).
    crate->set_direction({0, -3});
    EXPECT_EQ(crate->direction, Vector2(0, -1));
    crate->self_unhandled_input(*engine::InputEventAction::make("interact", true));
    EXPECT_EQ(hand->drops, 0) << "the press does nothing";
    // The release travels from the crate to the hand, whose drop then puts the crate in DROP and
    // clears _grabbed_by. That cleared link is what makes the second release do nothing.
    crate->self_unhandled_input(*engine::InputEventAction::make("interact", false));
    EXPECT_EQ(hand->drops, 1);
    EXPECT_EQ(crate->state, GRABBABLE::DROP);
    EXPECT_EQ(crate->_grabbed_by.get(), nullptr);
    crate->self_unhandled_input(*engine::InputEventAction::make("interact", false));
    EXPECT_EQ(hand->drops, 1) << "without a carrier the release is ignored";
}

TEST_F(BaseTest, IconAndDescriptionWorkOnAnInstanceOutsideTheTree) {
    // The crate is owned by this pointer and never added to the tree, so name, description and
    // icon must come from the instance and its own children.
    std::unique_ptr<GRABBABLE> crate = make("TestCrate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->get_object_name(), "TestCrate");
    EXPECT_EQ(crate->get_description(), "TESTCRATE\n\nTESTCRATE_DESC") << "untranslated keys show as they are";
    auto* sprite = crate->get_node_as<engine::Sprite>("Sprite");
    const Vector2 size = sprite->get_texture()->get_size();
    sprite->set_hframes(2);
    auto icon = std::dynamic_pointer_cast<engine::AtlasTexture>(crate->get_atlas_from_sprite());
    ASSERT_NE(icon, nullptr);
    // With two frames side by side, one frame is size.x / 2 wide and its centre lies at size.x /
    // 4. Subtracting 10 centres the 20 px square there: a 64 x 32 sheet would give a region
    // starting at (6, 6).
    EXPECT_EQ(icon->get_region(), engine::Rect2(size.x / 4 - 10, size.y / 2 - 10, 20, 20))
        << "cut around the centre of one frame, not of the whole sheet";
}

TEST_F(BaseTest, ASocketDetectorNamesNothingButASocket) {
    auto* holder = foreground()->add_new<engine::Node2D>("Holder");
    holder->set_position(ORIGIN);
    auto* detector = holder->add_child(std::make_unique<game::SocketDetector>());
    auto* area = foreground()->add_new<engine::Area2D>("NotASocket");
    area->set_position(ORIGIN + Vector2(8, 0));
    // The area's layer and the detector's mask must share this bit, or the ray would miss and the
    // null result would prove nothing about the type check.
    area->set_collision_layer(1u << 11);
    auto* shape = area->add_new<engine::CollisionShape2D>("Shape");
    auto circle = std::make_shared<engine::CircleShape2D>();
    circle->set_radius(4);
    shape->set_shape(circle);
    detector->set_collision_mask(1u << 11);
    ticks(1);
    // The circle of radius 4 around x = 8 spans 4 to 12, within the ray's reach of 12. Null here
    // therefore means that the area was hit and turned down, which the is_colliding() check
    // confirms.
    EXPECT_EQ(detector->check_socket({3, 0}), nullptr) << "an area that is not a socket";
    EXPECT_TRUE(detector->is_colliding()) << "the ray did reach it";
    // Read before the next check_socket() call, which aims the ray downward.
    EXPECT_EQ(detector->get_cast_to(), Vector2(12, 0)) << "length 12 along the normalised direction";
    EXPECT_EQ(detector->check_socket({0, 1}), nullptr) << "nothing touched";
}

}  // namespace
