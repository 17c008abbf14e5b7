/*
 * Queries a bare PhysicsSpace, without nodes or a scene tree, through rays, points, moves and area
 * overlaps. Colliders are made by one helper and known by their ids, which the tests compare with
 * what each query returns. The later tests turn to the storage of small moving bodies: positions
 * that share a bucket, far and negative coordinates, and a crowd that is partly destroyed and
 * partly moved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "engine/core/log.hpp"
#include "engine/physics/capsule_shape_2d.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/convex_polygon_shape_2d.hpp"
#include "engine/physics/physics_space.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"

using namespace engine;

namespace {

constexpr real TICK = 1.0 / 60.0;

// Places an unrotated collider and gives it one shape and a layer. The mask keeps its default, so
// a test that depends on it sets it itself.
ColliderId add(PhysicsSpace& space, BodyKind kind, Vector2 at, Shape2DPtr shape, uint32_t layer = 1) {
    ColliderId id = space.create(kind);
    space.set_transform(id, Transform2D::make(0, at));
    space.add_shape(id, std::move(shape));
    space.set_collision_layer(id, layer);
    return id;
}

}  // namespace

TEST(SpaceQueries, RayCasts) {
    PhysicsSpace space;
    ColliderId box =
        add(space, BodyKind::STATIC, {100, 0}, std::make_shared<RectangleShape2D>(Vector2(10, 10)), 1u << 2);
    ColliderId ball = add(space, BodyKind::KINEMATIC, {0, 100}, std::make_shared<CircleShape2D>(10), 1u << 7);
    // The capsule has radius 5 and a straight part 20 long, so it ends 10 + 5 = 15 px from its
    // centre, as the "capsule end" case expects.
    ColliderId pill = add(space, BodyKind::STATIC, {-100, 0}, std::make_shared<CapsuleShape2D>(5, 20), 1u << 2);
    ColliderId zone = add(space, BodyKind::AREA, {0, -100}, std::make_shared<CircleShape2D>(10), 1u << 2);
    // An empty hit id means that a miss is expected, and point and normal are then not compared. A
    // ray that starts inside a shape reports its own start and a zero normal, because it crosses
    // no surface on the way in.
    struct Case {
        const char* name;
        Vector2 from, to;
        uint32_t mask;
        bool areas;
        bool exclude_box;
        ColliderId hit;
        Vector2 point, normal;
    } cases[] = {
        {"box face", {0, 0}, {300, 0}, 0xffffffffu, false, false, box, {90, 0}, {-1, 0}},
        {"circle", {0, 0}, {0, 300}, 0xffffffffu, false, false, ball, {0, 90}, {0, -1}},
        {"capsule end", {-100, 100}, {-100, 0}, 0xffffffffu, false, false, pill, {-100, 15}, {0, 1}},
        {"capsule side", {-200, 0}, {0, 0}, 0xffffffffu, false, false, pill, {-105, 0}, {-1, 0}},
        {"mask skips the circle", {0, 0}, {0, 300}, 1u << 2, false, false, {}, {}, {}},
        {"short of the box", {0, 0}, {80, 0}, 0xffffffffu, false, false, {}, {}, {}},
        {"excluded box", {0, 0}, {300, 0}, 0xffffffffu, false, true, {}, {}, {}},
        {"areas off", {0, 0}, {0, -300}, 0xffffffffu, false, false, {}, {}, {}},
        {"areas on", {0, 0}, {0, -300}, 0xffffffffu, true, false, zone, {0, -90}, {0, 1}},
        {"starts inside", {100, 5}, {300, 5}, 0xffffffffu, false, false, box, {100, 5}, {0, 0}},
        {"zero length inside", {95, -5}, {95, -5}, 0xffffffffu, false, false, box, {95, -5}, {0, 0}},
        {"zero length outside", {50, 50}, {50, 50}, 0xffffffffu, false, false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        QueryFilter f;
        f.mask = c.mask;
        f.areas = c.areas;
        if (c.exclude_box) f.exclude.push_back(box);
        RayResult r;
        bool hit = space.intersect_ray(c.from, c.to, f, r);
        ASSERT_EQ(hit, bool(c.hit)) << c.name;
        if (!hit) continue;
        EXPECT_EQ(r.collider, c.hit) << c.name;
        EXPECT_TRUE(r.position.is_equal_approx(c.point)) << c.name << ": " << r.position.x << "," << r.position.y;
        EXPECT_TRUE(r.normal.is_equal_approx(c.normal)) << c.name << ": " << r.normal.x << "," << r.normal.y;
    }
    // The nearest of several along the ray.
    ColliderId front = add(space, BodyKind::STATIC, {50, 0}, std::make_shared<CircleShape2D>(5));
    RayResult r;
    ASSERT_TRUE(space.intersect_ray({0, 0}, {300, 0}, QueryFilter{}, r));
    EXPECT_EQ(r.collider, front);
}

TEST(SpaceQueries, PointQueries) {
    PhysicsSpace space;
    // A right triangle whose long side is the line x + y = 40. {10, 10} is inside; {30, 30} is
    // beyond it, yet about 42 px from the origin and so within the area's radius of 50.
    ColliderId tri =
        add(space, BodyKind::STATIC, {0, 0},
            std::make_shared<ConvexPolygonShape2D>(std::vector<Vector2>{{0, 0}, {40, 0}, {0, 40}}), 1u << 3);
    ColliderId zone = add(space, BodyKind::AREA, {0, 0}, std::make_shared<CircleShape2D>(50), 1u << 3);
    // A default filter finds bodies and leaves areas out.
    QueryFilter bodies;
    EXPECT_EQ(space.intersect_point({10, 10}, bodies).size(), 1u);
    EXPECT_EQ(space.intersect_point({10, 10}, bodies)[0].collider, tri);
    EXPECT_TRUE(space.intersect_point({30, 30}, bodies).empty());  // beyond the hypotenuse
    QueryFilter both;
    both.areas = true;
    EXPECT_EQ(space.intersect_point({10, 10}, both).size(), 2u);
    // Both colliders are on layer 1 << 3, so mask 1 matches neither.
    both.mask = 1;
    EXPECT_TRUE(space.intersect_point({10, 10}, both).empty());
    QueryFilter areas_only;
    areas_only.bodies = false;
    areas_only.areas = true;
    ASSERT_EQ(space.intersect_point({30, 30}, areas_only).size(), 1u);
    EXPECT_EQ(space.intersect_point({30, 30}, areas_only)[0].collider, zone);
}

TEST(SpaceQueries, DegenerateShapesCollideWithNothing) {
    // Two points, three points on one line, and four points whose outline crosses itself: none of
    // them bounds a convex polygon.
    struct Case {
        std::vector<Vector2> points;
    } cases[] = {{{{0, 0}, {10, 0}}}, {{{0, 0}, {5, 0}, {10, 0}}}, {{{0, 0}, {10, 10}, {10, 0}, {0, 20}}}};
    for (const Case& c : cases) {
        // The capture has to exist before the shape, since the complaint is logged while the shape
        // is constructed.
        log::Capture capture;
        PhysicsSpace space;
        auto shape = std::make_shared<ConvexPolygonShape2D>(c.points);
        EXPECT_TRUE(capture.contains("ConvexPolygonShape2D")) << capture.text();
        add(space, BodyKind::RIGID, {0, 0}, shape);
        ColliderId mover = add(space, BodyKind::KINEMATIC, {-20, 2}, std::make_shared<CircleShape2D>(2));
        // The circle sweeps from x = -20 to 20 at y = 2, across the place of the points, and must
        // not be stopped. The step then runs the world with a rigid body that has no usable shape.
        EXPECT_FALSE(space.move_and_collide(mover, {40, 0}));
        space.step(TICK);
    }
}

TEST(SpaceQueries, SmallMoversAreFoundWhereverTheyAre) {
    // Small moving bodies live in a grid whose buckets wrap around every 2048 px, so bodies
    // 2048 px apart share a bucket; negative and far coordinates must work as well.
    PhysicsSpace space;
    // 2058 and -2038 are 10 plus and minus 2048, so these spots share a bucket with the first one
    // and have to be told apart by their real position.
    const Vector2 spots[] = {{10, 10}, {2058, 10}, {-2038, 10}, {10, 2058}, {-70, -70}, {100000, -50000}, {31.9, 32.1}};
    std::vector<ColliderId> bodies;
    for (Vector2 at : spots) bodies.push_back(add(space, BodyKind::KINEMATIC, at, std::make_shared<CircleShape2D>(5)));
    QueryFilter f;
    for (size_t i = 0; i < bodies.size(); ++i) {
        // The first probe lies about 1.4 px from the centre, inside the radius of 5; the second
        // lies 6 px away, just outside.
        auto hits = space.intersect_point(spots[i] + Vector2(1, -1), f);
        ASSERT_EQ(hits.size(), 1u) << i;
        EXPECT_EQ(hits[0].collider, bodies[i]) << i;
        EXPECT_TRUE(space.intersect_point(spots[i] + Vector2(0, 6), f).empty()) << i;
    }
    // A long ray meets the nearest first, then the next once that one is excluded.
    RayResult r;
    ASSERT_TRUE(space.intersect_ray({-5000, 10}, {5000, 10}, f, r));
    EXPECT_EQ(r.collider, bodies[2]);
    // The leftmost body has its centre at -2038, so the ray enters it at -2038 - 5 = -2043.
    EXPECT_NEAR(r.position.x, -2043, 1e-6);
    // With the two nearer bodies excluded, the ray has to go on to the one at 2058.
    f.exclude = {bodies[2], bodies[0]};
    ASSERT_TRUE(space.intersect_ray({-5000, 10}, {5000, 10}, f, r));
    EXPECT_EQ(r.collider, bodies[1]);
    f.exclude.clear();
    ASSERT_TRUE(space.intersect_ray({10, 5000}, {10, -5000}, f, r));  // upwards
    EXPECT_EQ(r.collider, bodies[3]);
    ASSERT_TRUE(space.intersect_ray({-200, -200}, {200, 200}, f, r));  // diagonal
    EXPECT_EQ(r.collider, bodies[4]);
    // At y = 20 the ray passes between the bodies that end at y = 15 and the one that begins at
    // 27.1.
    EXPECT_FALSE(space.intersect_ray({-5000, 20}, {5000, 20}, f, r));  // passes them all by

    // A mover meets the body in its way, not the one sharing its bucket.
    ColliderId mover = add(space, BodyKind::KINEMATIC, {2058, -40}, std::make_shared<CircleShape2D>(5));
    KinematicCollision col;
    ASSERT_TRUE(space.move_and_collide(mover, {0, 100}, &col));
    EXPECT_EQ(col.collider, bodies[1]);
    EXPECT_NEAR(space.get_transform(mover).origin.y, 0, 0.2);
    EXPECT_FALSE(space.move_and_collide(mover, {0, -40}));
    // 2058 - 4096 = -2038, two wraps of the grid to the left. The path at about y = -40 is clear
    // of the bodies near it.
    EXPECT_FALSE(space.move_and_collide(mover, {-4096, 0}));  // above the third body
    ASSERT_TRUE(space.move_and_collide(mover, {0, 100}, &col));
    EXPECT_EQ(col.collider, bodies[2]);

    // An area sees only what is inside it.
    ColliderId zone = add(space, BodyKind::AREA, {10, 10}, std::make_shared<CircleShape2D>(8));
    // The overlaps are read after a step, which is what fills them in. The nearest other body is
    // about 31 px away, beyond the reach of 8 + 5 = 13.
    space.set_collision_mask(zone, 1);
    space.step(TICK);
    auto overlaps = space.get_overlaps(zone);
    ASSERT_EQ(overlaps.size(), 1u);
    EXPECT_EQ(overlaps[0].collider, bodies[0]);
}

TEST(SpaceQueries, CrowdsBeyondTheGridSizeStayFindable) {
    // Enough bodies to make the grid grow, then some move, some go.
    PhysicsSpace space;
    auto circle = std::make_shared<CircleShape2D>(2);
    std::vector<ColliderId> bodies;
    for (int i = 0; i < 20000; ++i) {
        // 200 columns and 100 rows, 10 px apart with radius 2, so a point at one centre can meet
        // one body at most. All bodies share a single shape object.
        bodies.push_back(add(space, BodyKind::KINEMATIC, {real(i % 200) * 10, real(i / 200) * 10}, circle));
    }
    for (int i = 0; i < 20000; i += 7) space.destroy(bodies[size_t(i)]);
    // Indices with remainder 1 go far to the left. Neighbours there are 7 px apart, more than the
    // radius of 2, so each can still be found alone.
    for (int i = 1; i < 20000; i += 7)
        space.set_transform(bodies[size_t(i)], Transform2D::make(0, {-5000 - real(i), 0}));
    QueryFilter f;
    // 0, 7777 and 19999 are divisible by 7 and were destroyed, 1 was moved to x = -5001, and 2, 3,
    // 199 and 200 must still be in their old places.
    for (int i : {0, 1, 2, 3, 199, 200, 7777, 19999}) {
        auto hits = space.intersect_point({real(i % 200) * 10, real(i / 200) * 10}, f);
        if (i % 7 == 0 || i % 7 == 1) {
            EXPECT_TRUE(hits.empty()) << i;
        } else {
            ASSERT_EQ(hits.size(), 1u) << i;
            EXPECT_EQ(hits[0].collider, bodies[size_t(i)]) << i;
        }
        if (i % 7 == 1) {
            auto moved = space.intersect_point({-5000 - real(i), 0}, f);
            ASSERT_EQ(moved.size(), 1u) << i;
            EXPECT_EQ(moved[0].collider, bodies[size_t(i)]) << i;
        }
    }
}
