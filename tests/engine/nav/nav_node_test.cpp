/*
 * Checks the navigation and path nodes inside a running scene tree. NavigationPolygonInstance
 * children give their polygons to the Navigation2D above them, which has to follow when they move
 * or are freed. Path2D holds a curve that is baked into evenly spaced points, and PathFollow2D
 * turns a distance along it into a position and a rotation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/nav/curve_2d.hpp"
#include "engine/nav/nav_types.hpp"
#include "engine/nav/navigation_2d.hpp"
#include "engine/nav/path_2d.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"

using namespace engine;

namespace {

// The outline has to be added first, since the polygons are made from it.
std::shared_ptr<NavigationPolygon> room_polygon(real w, real h) {
    auto poly = std::make_shared<NavigationPolygon>();
    poly->add_outline({{0, 0}, {w, 0}, {w, h}, {0, h}});
    poly->make_polygons_from_outlines();
    return poly;
}

// gtest builds a new fixture for each test, so each starts with an empty tree. eng is constructed
// before the constructor body registers the types.
struct NavNodes : ::testing::Test {
    NavNodes() { register_nav_types(); }
    Engine eng;
    Node* root() { return eng.tree().get_root(); }
};

}  // namespace

TEST_F(NavNodes, RoomsAddAndRemoveTheirPolygons) {
    auto* nav = root()->add_new<Navigation2D>("Navigation");
    // Position and polygon are set before add_child, so the room is complete when it enters the
    // tree. The parent takes ownership, and the returned pointer is good until the room is freed.
    auto make_room = [&](const char* name, Vector2 at) {
        auto inst = std::make_unique<NavigationPolygonInstance>();
        inst->set_name(name);
        inst->set_position(at);
        inst->set_navigation_polygon(room_polygon(424, 256));
        return nav->add_child(std::move(inst));
    };
    make_room("nav_A", {0, 0});
    auto* b = make_room("nav_B", {424, 0});
    auto path = nav->get_simple_path({10, 10}, {800, 200});
    ASSERT_EQ(path.size(), 2u);  // one straight line across the joined rooms
    EXPECT_EQ(path.back(), Vector2(800, 200));

    // Moved after it was added (as a room hands its polygon over): the navigation follows.
    b->set_position({424, 100});
    // Room B now covers y 100..356, which leaves (800, 50) outside. The rooms still share y
    // 100..256, and the next line crosses x = 424 at about 229, so it stays straight.
    EXPECT_TRUE(nav->get_simple_path({10, 10}, {800, 50}).empty());
    EXPECT_EQ(nav->get_simple_path({10, 150}, {800, 300}).size(), 2u);

    b->free();
    EXPECT_TRUE(nav->get_simple_path({10, 10}, {800, 200}).empty());
    EXPECT_TRUE(nav->get_closest_point({500, 100}).is_equal_approx({424, 100}));

    log::Capture capture;
    nav->add_new<NavigationPolygonInstance>("nav_Empty");
    EXPECT_TRUE(capture.contains("nav_Empty: no navigation polygon")) << capture.text();
    nav->navpoly_remove(999);
    EXPECT_TRUE(capture.contains("no navigation polygon 999")) << capture.text();
}

TEST_F(NavNodes, CurveBakingAndFollowers) {
    auto* path = root()->add_new<Path2D>("Patrol");
    auto curve = path->get_curve();
    curve->add_point({0, 0});
    curve->add_point({100, 0});
    curve->add_point({100, 50});
    EXPECT_NEAR(curve->get_baked_length(), 150, 1e-9);
    EXPECT_FALSE(curve->is_closed());
    const auto& baked = curve->get_baked_points();
    EXPECT_EQ(baked.front(), Vector2(0, 0));
    EXPECT_EQ(baked.back(), Vector2(100, 50));
    // The last gap is left out because it may be shorter than 5. The corner at 100 is a multiple
    // of 5, so a baked point falls on it and no gap cuts across the bend.
    for (size_t i = 1; i + 1 < baked.size(); ++i) EXPECT_NEAR(baked[i - 1].distance_to(baked[i]), 5, 1e-9);

    auto* follower = path->add_new<PathFollow2D>("Follower");
    follower->set_rotate(false);
    struct Case {
        bool loop;
        double offset;
        double expect_offset;
        Vector2 at;
    } cases[] = {
        {true, 120, 120, {100, 20}},  {true, 170, 20, {20, 0}},  // wraps
        {true, -10, 140, {100, 40}},                             // wraps backwards
        {false, 170, 150, {100, 50}},                            // clamps
        {false, -10, 0, {0, 0}},
    };
    // The loop mode is set before the offset, as it decides what happens past the ends of the 150
    // long curve: 170 wraps to 170 - 150 = 20, or clamps to 150.
    for (const Case& c : cases) {
        follower->set_loop(c.loop);
        follower->set_offset(c.offset);
        EXPECT_NEAR(follower->get_offset(), c.expect_offset, 1e-9) << c.offset;
        EXPECT_TRUE(follower->get_position().is_equal_approx(c.at)) << c.offset;
    }
    // Half of 150 is 75, still on the first leg.
    follower->set_unit_offset(0.5);
    EXPECT_NEAR(follower->get_offset(), 75, 1e-9);
    follower->set_rotate(true);
    EXPECT_NEAR(follower->get_rotation(), 0, 1e-9);  // heading east on the first leg
    follower->set_offset(120);
    EXPECT_NEAR(follower->get_rotation(), 1.5707963267948966, 1e-9);  // south on the second

    // A closed loop: the last point returns to the first.
    curve->add_point({0, 0});
    // No flag is set: the curve counts as closed because its last point equals its first.
    EXPECT_TRUE(curve->is_closed());
    // Curved segments are longer than their chords.
    Curve2D arc;
    // Both handles pull 50 to the same side, so the line bows out and must be clearly longer than
    // the straight 100.
    arc.add_point({0, 0}, {}, {0, 50});
    arc.add_point({100, 0}, {0, 50}, {});
    EXPECT_GT(arc.get_baked_length(), 110);
    EXPECT_LT(arc.get_baked_length(), 150);
}
