#include "engine/geometry/geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/log.hpp"

using namespace engine;
using namespace engine::geometry;

namespace {

real total_area(const std::vector<Polygon>& polys) {
    real a = 0;
    for (const auto& p : polys) a += std::abs(polygon_signed_area(p));
    return a;
}

// An L-shaped room: the notch at the top right is outside.
const Polygon L_SHAPE = {{0, 0}, {10, 0}, {10, 20}, {20, 20}, {20, 30}, {0, 30}};

}  // namespace

TEST(Geometry, PointInPolygonOnConcaveOutline) {
    struct Case {
        Vector2 p;
        bool inside;
    } cases[] = {
        {{5, 5}, true},     // upper arm
        {{15, 25}, true},   // lower arm
        {{15, 10}, false},  // the notch
        {{10, 10}, true},   // on the notch's edge
        {{0, 0}, true},     // a corner
        {{-1, 5}, false},  {{21, 25}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_point_in_polygon(c.p, L_SHAPE), c.inside) << c.p.x << "," << c.p.y;
        EXPECT_EQ(is_point_in_polygon(c.p, reversed_winding(L_SHAPE)), c.inside) << "reversed";
    }
    EXPECT_FALSE(is_point_in_polygon({0, 0}, {{0, 0}, {1, 1}}));
}

TEST(Geometry, CentroidAreaAndWinding) {
    Polygon square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};  // clockwise on screen
    EXPECT_DOUBLE_EQ(polygon_signed_area(square), 16);
    EXPECT_TRUE(is_polygon_clockwise(square));
    EXPECT_FALSE(is_polygon_clockwise(reversed_winding(square)));
    EXPECT_EQ(polygon_centroid(square), Vector2(2, 2));
    EXPECT_EQ(polygon_centroid(reversed_winding(square)), Vector2(2, 2));
    // The L's centroid lies off the mean of its corners: area weighted.
    Vector2 c = polygon_centroid(L_SHAPE);
    EXPECT_NEAR(c.x, (10 * 30 * 5 + 10 * 10 * 15) / 400.0, 1e-9);
    EXPECT_NEAR(c.y, (10 * 30 * 15 + 10 * 10 * 25) / 400.0, 1e-9);
    // No area: the mean of the points.
    EXPECT_EQ(polygon_centroid({{0, 0}, {2, 0}, {4, 0}}), Vector2(2, 0));
    EXPECT_EQ(polygon_centroid({}), Vector2());
}

TEST(Geometry, SegmentIntersection) {
    struct Case {
        Vector2 a, b, c, d;
        bool hit;
        Vector2 at;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},  // crossing
        {{0, 0}, {10, 0}, {10, 0}, {10, 5}, true, {10, 0}},  // touching at an end
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false, {}},       // parallel
        {{0, 0}, {10, 0}, {5, 0}, {20, 0}, true, {5, 0}},    // collinear overlap
        {{0, 0}, {10, 0}, {11, 0}, {20, 0}, false, {}},      // collinear apart
        {{0, 0}, {10, 0}, {5, 1}, {5, 10}, false, {}},       // would cross beyond the end
    };
    for (const auto& c : cases) {
        Vector2 at;
        EXPECT_EQ(segment_intersects_segment(c.a, c.b, c.c, c.d, &at), c.hit);
        if (c.hit) {
            EXPECT_TRUE(at.is_equal_approx(c.at)) << at.x << "," << at.y;
        }
    }
}

TEST(Geometry, DegeneratePolygonsAreReportedByName) {
    struct Case {
        Polygon poly;
        const char* message;
    } cases[] = {
        {{{0, 0}, {5, 5}}, "at least 3 points"},
        {{{0, 0}, {5, 5}, {10, 10}, {2, 2}}, "collinear"},
        {{{0, 0}, {10, 10}, {10, 0}, {0, 20}}, "cross"},  // a bow tie
    };
    for (const auto& c : cases) {
        log::Capture capture;
        EXPECT_EQ(validate_polygon(c.poly, "Crate/Collision"), Error::ERR_INVALID_DATA);
        EXPECT_TRUE(capture.contains("Crate/Collision")) << capture.text();
        EXPECT_TRUE(capture.contains(c.message)) << capture.text();
        EXPECT_TRUE(triangulate_polygon(c.poly).empty());
        EXPECT_TRUE(decompose_into_convex(c.poly).empty());
    }
    EXPECT_EQ(validate_polygon(L_SHAPE, "room"), Error::OK);
}

TEST(Geometry, DelaunayCopesWithRepeatedAndCollinearPoints) {
    // A shatter set-up: the corners, then random points snapped onto the edges and the
    // corners when near them, so many points repeat and many lie on one line.
    const real W = 64, H = 48;
    std::vector<Vector2> pts = {{0, 0}, {W, 0}, {0, H}, {W, H}};
    std::mt19937 rng(7);
    std::uniform_real_distribution<real> ux(0, W), uy(0, H);
    for (int i = 0; i < 60; ++i) {
        real x = ux(rng), y = uy(rng);
        if (x < 10) x = 0;
        else if (x > W - 10) x = W;
        if (y < 10) y = 0;
        else if (y > H - 10) y = H;
        pts.push_back({x, y});
    }
    std::vector<int> tris = triangulate_delaunay(pts);
    ASSERT_FALSE(tris.empty());
    ASSERT_EQ(tris.size() % 3, 0u);
    real area = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
        Vector2 a = pts[tris[i]], b = pts[tris[i + 1]], c = pts[tris[i + 2]];
        real t = std::abs((b - a).cross(c - a)) * 0.5;
        EXPECT_GT(t, 1e-9);
        area += t;
        // Empty circumcircle: no input point strictly inside.
        real d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
        Vector2 o{
            (a.length_squared() * (b.y - c.y) + b.length_squared() * (c.y - a.y) + c.length_squared() * (a.y - b.y)) /
                d,
            (a.length_squared() * (c.x - b.x) + b.length_squared() * (a.x - c.x) + c.length_squared() * (b.x - a.x)) /
                d};
        real r = o.distance_to(a);
        for (Vector2 p : pts) EXPECT_GE(o.distance_to(p), r - 1e-6);
    }
    EXPECT_NEAR(area, W * H, 1e-6);  // the whole rectangle, no gaps, no overlaps

    // Only the corners: two triangles.
    EXPECT_EQ(triangulate_delaunay({{0, 0}, {W, 0}, {0, H}, {W, H}}).size(), 6u);
    // Nothing to triangulate.
    EXPECT_TRUE(triangulate_delaunay({{0, 0}, {1, 1}, {2, 2}, {3, 3}}).empty());
    EXPECT_TRUE(triangulate_delaunay({{0, 0}, {0, 0}, {1, 1}}).empty());
}

TEST(Geometry, InwardOffsetShrinksOrReportsNothing) {
    Polygon square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    auto shrunk = offset_polygon(square, -2);
    ASSERT_EQ(shrunk.size(), 1u);
    EXPECT_NEAR(total_area(shrunk), 36, 0.01);
    EXPECT_NEAR(total_area(offset_polygon(reversed_winding(square), -2)), 36, 0.01);
    // A sliver thinner than 4 px vanishes: the caller sees an empty result.
    EXPECT_TRUE(offset_polygon({{0, 0}, {40, 0}, {20, 3}}, -2).empty());
    EXPECT_TRUE(offset_polygon({{0, 0}, {1, 0}}, -2).empty());
}

TEST(Geometry, ConvexPiecesCoverTheOutline) {
    auto pieces = decompose_into_convex(L_SHAPE, 8);
    EXPECT_GE(pieces.size(), 2u);
    for (const auto& p : pieces) {
        EXPECT_TRUE(is_polygon_convex(p));
        EXPECT_TRUE(is_polygon_clockwise(p));
        EXPECT_LE(p.size(), 8u);
    }
    EXPECT_NEAR(total_area(pieces), 400, 1e-9);

    // A room outline with a pillar in it: the pillar is a hole in the walkable region.
    Polygon room = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    Polygon pillar = {{40, 20}, {60, 20}, {60, 40}, {40, 40}};
    auto regions = convex_regions_from_outlines({room, pillar});
    EXPECT_NEAR(total_area(regions), 6000 - 400, 1e-6);
    for (const auto& p : regions) {
        EXPECT_TRUE(is_polygon_convex(p));
        EXPECT_FALSE(is_point_in_polygon({50, 30}, p));
    }
    // Floors with many props along their walls: the cuts that join the holes to the outline
    // meet at vertices that earlier cuts already doubled (a cut made at the wrong copy of such
    // a vertex left no region at all), a cut may not run through another vertex (along the
    // edge of a wall in line with it), and the outline has more vertices than the clipping's
    // bound once allowed (its last ears were left out).
    const std::vector<std::vector<Polygon>> floors = {
        {{{8, 8}, {604, 8}, {604, 0}, {668, 0}, {668, 8}, {840, 8}, {840, 96}, {848, 96}, {848, 160}, {840, 160},
          {840, 248}, {244, 248}, {244, 256}, {180, 256}, {180, 248}, {8, 248}},
         {{235, 35}, {279, 35}, {279, 49}, {235, 49}}, {{36, 85}, {80, 85}, {80, 99}, {36, 99}},
         {{78, 23}, {122, 23}, {122, 37}, {78, 37}}, {{364, 219}, {408, 219}, {408, 233}, {364, 233}},
         {{15, 18}, {35, 18}, {35, 32}, {15, 32}}, {{28, 199}, {48, 199}, {48, 213}, {28, 213}}},
        {{{8, 8}, {416, 8}, {416, 248}, {8, 248}, {8, 160}, {0, 160}, {0, 96}, {8, 96}},
         {{20, 61}, {48, 61}, {48, 73}, {20, 73}}, {{372, 215}, {400, 215}, {400, 227}, {372, 227}},
         {{118, 23}, {146, 23}, {146, 35}, {118, 35}}, {{361, 188}, {389, 188}, {389, 200}, {361, 200}},
         {{26, 24}, {54, 24}, {54, 36}, {26, 36}}, {{362, 163}, {382, 163}, {382, 177}, {362, 177}}},
        {{{8, 8}, {180, 8}, {180, 0}, {244, 0}, {244, 8}, {416, 8}, {416, 352}, {424, 352}, {424, 416}, {416, 416},
          {416, 504}, {8, 504}, {8, 412}, {0, 412}, {0, 348}, {8, 348}},
         {{217, 466}, {235, 466}, {235, 478}, {217, 478}}, {{339, 55}, {357, 55}, {357, 67}, {339, 67}},
         {{381, 122}, {399, 122}, {399, 134}, {381, 134}}, {{52, 472}, {68, 472}, {68, 484}, {52, 484}},
         {{126, 478}, {146, 478}, {146, 492}, {126, 492}}, {{8, 126}, {80, 126}, {80, 134}, {8, 134}},
         {{120, 126}, {160, 126}, {160, 134}, {120, 134}}},
    };
    for (size_t f = 0; f < floors.size(); ++f) {
        real expected = std::abs(polygon_signed_area(floors[f][0]));
        for (size_t h = 1; h < floors[f].size(); ++h) expected -= std::abs(polygon_signed_area(floors[f][h]));
        auto floor_pieces = convex_regions_from_outlines(floors[f]);
        EXPECT_NEAR(total_area(floor_pieces), expected, 1e-6) << "floor " << f;
        for (const auto& p : floor_pieces) EXPECT_TRUE(is_polygon_convex(p)) << "floor " << f;
    }
    // A room lined with crates and barrels: many holes sharing coordinates, so the cuts that join
    // them to the outline run along edges and through corners. Every hole must be cut out once.
    Polygon hall = {{8, 8},     {604, 8},   {604, 0},   {668, 0},   {668, 8},   {840, 8},
                    {840, 96},  {848, 96},  {848, 160}, {840, 160}, {840, 248}, {244, 248},
                    {244, 256}, {180, 256}, {180, 248}, {8, 248}};
    const std::vector<Rect2> props = {{235, 35, 44, 14}, {36, 85, 44, 14},  {78, 23, 44, 14},  {364, 219, 44, 14},
                                      {316, 23, 36, 18}, {397, 32, 36, 18}, {15, 18, 20, 14},  {28, 199, 20, 14},
                                      {17, 46, 20, 14},  {14, 230, 16, 12}, {706, 221, 16, 12}};
    std::vector<Polygon> outlines = {hall};
    real holes_area = 0;
    for (const Rect2& r : props) {
        outlines.push_back({r.position, r.position + Vector2(r.size.x, 0), r.position + r.size,
                            r.position + Vector2(0, r.size.y)});
        holes_area += r.size.x * r.size.y;
    }
    auto lined = convex_regions_from_outlines(outlines);
    EXPECT_NEAR(total_area(lined), std::abs(polygon_signed_area(hall)) - holes_area, 1e-6);
    for (const auto& p : lined) EXPECT_TRUE(is_polygon_convex(p));
    // Two crates side by side, sharing an edge: one hole in the walkable region, no more floor
    // than there is.
    auto pair = convex_regions_from_outlines({{{0, 0}, {200, 0}, {200, 100}, {0, 100}},
                                              {{40, 40}, {60, 40}, {60, 60}, {40, 60}},
                                              {{60, 40}, {80, 40}, {80, 60}, {60, 60}}});
    EXPECT_NEAR(total_area(pair), 20000 - 800, 1e-6);
    auto merged = merge_polygons({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{10, 0}, {20, 0}, {20, 10}, {10, 10}}});
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_NEAR(total_area(merged), 200, 1e-9);
}
