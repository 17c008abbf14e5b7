/*
 * Checks path finding over NavMesh: regions made of convex polygons are added under an id, joined
 * where their edges meet, and searched for the shortest way between two points. Expected paths
 * include both end points, with turns only at corners, and an empty path means that no way exists.
 * Other tests cover floors cut up by geometry::convex_regions_from_outlines, removing regions,
 * closest points and bad input, whose messages are read through log::Capture.
 */
#include "engine/nav/nav_mesh.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"

using namespace engine;
using geometry::Polygon;

namespace {

// The last corner joins back to the first without being repeated. rect(100, 40, 100, 20) covers x
// 100..200 and y 40..60.
Polygon rect(real x, real y, real w, real h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

// Gives 0 for an empty path or a single point, as the loop starts at the second point.
real length(const std::vector<Vector2>& path) {
    real l = 0;
    for (size_t i = 1; i < path.size(); ++i) l += path[i - 1].distance_to(path[i]);
    return l;
}

std::string show(const std::vector<Vector2>& path) {
    std::string s;
    for (Vector2 p : path) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ") ";
    return s;
}

}  // namespace

TEST(NavMesh, PathsAcrossRoomsAndAroundCorners) {
    // In the corridor case the straight line would cross x = 100 at y = 30, above the opening at
    // 40..60, so the path bends at its near corner (100, 40). In the L-shaped case the line y = x
    // leaves the floor, and the path turns at the inner corner (80, 20).
    struct Case {
        const char* name;
        std::vector<std::vector<Polygon>> rooms;  // each placed at x offset 0; coordinates are world
        Vector2 from, to;
        std::vector<Vector2> expected;
    } cases[] = {
        {"one polygon", {{rect(0, 0, 100, 100)}}, {10, 10}, {90, 50}, {{10, 10}, {90, 50}}},
        {"two rooms sharing an edge",
         {{rect(0, 0, 100, 100)}, {rect(100, 0, 100, 100)}},
         {10, 10},
         {190, 90},
         {{10, 10}, {190, 90}}},
        {"corridor narrower than the room",
         {{rect(0, 0, 100, 100)}, {rect(100, 40, 100, 20)}},
         {10, 10},
         {190, 50},
         {{10, 10}, {100, 40}, {190, 50}}},
        {"edges 0.5 px apart join",
         {{rect(0, 0, 100, 100)}, {rect(100.5, 0, 100, 100)}},
         {10, 50},
         {190, 50},
         {{10, 50}, {190, 50}}},
        {"L-shaped bend",
         {{rect(0, 0, 100, 20), rect(80, 20, 20, 80)}},
         {10, 10},
         {90, 90},
         {{10, 10}, {80, 20}, {90, 90}}},
        {"edges 2 px apart stay apart", {{rect(0, 0, 100, 100)}, {rect(102, 0, 100, 100)}}, {10, 50}, {190, 50}, {}},
        {"start outside", {{rect(0, 0, 100, 100)}}, {-10, 50}, {50, 50}, {}},
        {"end outside", {{rect(0, 0, 100, 100)}}, {50, 50}, {50, 150}, {}},
    };
    // Each case gets a fresh mesh, so rooms from one can't join those of the next.
    for (const Case& c : cases) {
        NavMesh mesh;
        for (size_t i = 0; i < c.rooms.size(); ++i) mesh.add_region(int(i), c.rooms[i], {});
        auto path = mesh.get_simple_path(c.from, c.to);
        // The sizes must match before the loop below indexes both lists.
        ASSERT_EQ(path.size(), c.expected.size()) << c.name << ": " << show(path);
        for (size_t i = 0; i < path.size(); ++i) {
            EXPECT_TRUE(path[i].is_equal_approx(c.expected[i])) << c.name << ": " << show(path);
        }
    }
}

TEST(NavMesh, GoesAroundAHoleTheShortWay) {
    // A room with a pillar from x 40..60, y 20..80; walking across it passes one pillar
    // corner, on the side nearer the straight line.
    NavMesh mesh;
    // The second outline lies inside the first and becomes a hole; the floor around it is split
    // into convex pieces.
    auto regions = geometry::convex_regions_from_outlines({rect(0, 0, 100, 100), rect(40, 20, 20, 60)});
    mesh.add_region(7, regions, Transform2D::make(0, {1000, 0}));  // placed by its transform
    // Without the 1000 offset, the straight line meets the pillar at y 36.25 and leaves it at
    // 33.75. The top at y 20 is much nearer than the bottom at 80, so the path goes over the top
    // corners (40, 20) and (60, 20).
    auto path = mesh.get_simple_path({1010, 40}, {1090, 30});
    ASSERT_EQ(path.size(), 4u) << show(path);
    EXPECT_TRUE(path[1].is_equal_approx({1040, 20})) << show(path);
    EXPECT_TRUE(path[2].is_equal_approx({1060, 20})) << show(path);
    EXPECT_NEAR(length(path), Vector2(30, 20).length() + 20 + Vector2(30, 10).length(), 1e-6);
    // Without string pulling the path still leads there, through edge middles.
    auto rough = mesh.get_simple_path({1010, 40}, {1090, 30}, false);
    EXPECT_GE(rough.size(), 3u);
    EXPECT_EQ(rough.front(), Vector2(1010, 40));
    EXPECT_EQ(rough.back(), Vector2(1090, 30));
}

TEST(NavMesh, ARoomWhosePropsShareCornersIsCrossedFromEndToEnd) {
    // Two crates whose cuts to the outline meet at one corner: the floor still comes out whole
    // and its pieces are joined.
    NavMesh mesh;
    const geometry::Polygon hall = {{8, 8},     {604, 8},   {604, 0},   {668, 0},   {668, 8},   {840, 8},
                                    {840, 96},  {848, 96},  {848, 160}, {840, 160}, {840, 248}, {244, 248},
                                    {244, 256}, {180, 256}, {180, 248}, {8, 248}};
    auto regions = geometry::convex_regions_from_outlines({hall, rect(36, 85, 44, 14), rect(78, 23, 44, 14)});
    // An empty result would mean that the outlines couldn't be cut up at all.
    ASSERT_FALSE(regions.empty());
    mesh.add_region(1, regions, {});
    auto path = mesh.get_simple_path({20, 240}, {830, 20});
    // Only the end is checked, because the turns depend on how the floor was cut.
    ASSERT_GE(path.size(), 2u);
    EXPECT_TRUE(path.back().is_equal_approx({830, 20})) << show(path);
}

TEST(NavMesh, RegionsComeAndGo) {
    NavMesh mesh;
    mesh.add_region(1, {rect(0, 0, 100, 100)}, {});
    mesh.add_region(2, {rect(100, 0, 100, 100)}, {});
    EXPECT_EQ(mesh.get_simple_path({50, 50}, {150, 50}).size(), 2u);
    // Removing a region also undoes its join, so the same query then finds no path.
    EXPECT_EQ(mesh.remove_region(2), Error::OK);
    EXPECT_TRUE(mesh.get_simple_path({50, 50}, {150, 50}).empty());
    {
        // The capture has to exist before the call whose message it checks.
        log::Capture capture;
        EXPECT_EQ(mesh.remove_region(2), Error::ERR_DOES_NOT_EXIST);
        EXPECT_TRUE(capture.contains("no region 2")) << capture.text();
    }
    // Closest points.
    EXPECT_EQ(mesh.get_closest_point({50, 50}), Vector2(50, 50));
    // Only the first room is left, so points outside are pulled to its border: (150, 50) to the
    // right edge, (-20, -30) to the corner.
    EXPECT_TRUE(mesh.get_closest_point({150, 50}).is_equal_approx({100, 50}));
    EXPECT_TRUE(mesh.get_closest_point({-20, -30}).is_equal_approx({0, 0}));
    // A degenerate polygon is reported and left out; the rest of the region stays.
    log::Capture capture;
    // Two points enclose no area, so just the rect from x 200 to 250 joins the mesh.
    mesh.add_region(3, {{{200, 0}, {300, 0}}, rect(200, 0, 50, 50)}, {});
    EXPECT_TRUE(capture.contains("NavMesh region 3")) << capture.text();
    EXPECT_TRUE(mesh.is_point_on_mesh({220, 20}));
    mesh.clear();
    // With nothing on the mesh, the point asked for comes back unchanged.
    EXPECT_EQ(mesh.get_closest_point({5, 5}), Vector2(5, 5));
}
