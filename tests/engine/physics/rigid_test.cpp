// Rigid bodies and joints, which run in the Box2D world the space keeps while any exists.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/convex_polygon_shape_2d.hpp"
#include "engine/physics/physics_space.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"

using namespace engine;

namespace {

// Drives rigid bodies and pin joints through PhysicsSpace in steps of a sixtieth of a second and
// checks where they end up. The tests build their own space, fill it through the add helper, step
// it, then read transforms, velocities or the sleeping state back by ColliderId. The y axis points
// down, so positive gravity pulls towards larger y.
constexpr real TICK = 1.0 / 60.0;

ColliderId add(PhysicsSpace& space, BodyKind kind, Vector2 at, Shape2DPtr shape) {
    ColliderId id = space.create(kind);
    space.set_transform(id, Transform2D::make(0, at));
    space.add_shape(id, std::move(shape));
    return id;
}

}  // namespace

TEST(RigidBodies, FallRestAndWake) {
    PhysicsSpace space;
    space.set_gravity({0, 400});
    // The vector holds half extents: the floor spans y 90 to 110, and a crate of half height 8
    // settles with its centre at 90 - 8 = 82.
    add(space, BodyKind::STATIC, {0, 100}, std::make_shared<RectangleShape2D>(Vector2(200, 10)));
    ColliderId crate = add(space, BodyKind::RIGID, {0, 0}, std::make_shared<RectangleShape2D>(Vector2(8, 8)));
    // Up to ten simulated seconds, ending early once the crate sleeps.
    for (int i = 0; i < 600 && !space.is_sleeping(crate); ++i) space.step(TICK);
    EXPECT_TRUE(space.is_sleeping(crate));
    EXPECT_NEAR(space.get_transform(crate).origin.y, 82, 1.0);  // resting on the floor's top at 90
    // Moving a sleeping body wakes it; it falls back onto the floor.
    space.set_transform(crate, Transform2D::make(0, {0, 40}));
    EXPECT_FALSE(space.is_sleeping(crate));
    space.step(TICK);
    EXPECT_GT(space.get_transform(crate).origin.y, 40);
    // Kinematic bodies see rigid ones as obstacles.
    ColliderId mover =
        add(space, BodyKind::KINEMATIC, {-50, space.get_transform(crate).origin.y}, std::make_shared<CircleShape2D>(4));
    KinematicCollision col;
    // The circle of radius 4 starts at x -50 and meets the crate's left side near -8, so it stops
    // after about 38 of the 100 units.
    EXPECT_TRUE(space.move_and_collide(mover, {100, 0}, &col));
    EXPECT_EQ(col.collider, crate);
}

TEST(RigidBodies, ImpulsesMassAndDamping) {
    struct Case {
        real mass, damp;
        Vector2 impulse;
    } cases[] = {{1, 0, {100, 0}}, {4, 0, {100, -200}}, {2, 5, {0, 100}}};
    for (const Case& c : cases) {
        PhysicsSpace space;
        space.set_gravity({});
        ColliderId shard = add(space, BodyKind::RIGID, {0, 0}, std::make_shared<CircleShape2D>(4));
        space.set_mass(shard, c.mass);
        space.set_linear_damp(shard, c.damp);
        space.apply_central_impulse(shard, c.impulse);
        // Read before a step runs, so the impulse must change the velocity at once: (100, -200) on
        // mass 4 gives (25, -50).
        Vector2 v = space.get_linear_velocity(shard);
        EXPECT_NEAR(v.x, c.impulse.x / c.mass, 1e-3);
        EXPECT_NEAR(v.y, c.impulse.y / c.mass, 1e-3);
        space.step(TICK);
        Vector2 after = space.get_linear_velocity(shard);
        if (c.damp > 0) {
            EXPECT_LT(after.length(), v.length());
        } else {
            EXPECT_NEAR(after.length(), v.length(), 1e-3);
        }
    }
}

TEST(RigidBodies, PinnedChainHangsFromItsAnchor) {
    PhysicsSpace space;
    std::vector<ColliderId> links;
    for (int i = 0; i < 5; ++i) {
        links.push_back(add(space, BodyKind::RIGID, {real(i) * 10 + 5, 0}, std::make_shared<CircleShape2D>(2)));
        space.set_collision_mask(links.back(), 0);
        space.set_linear_damp(links.back(), 2);
    }
    space.create_pin_joint(links[0], {}, {0, 0});  // to the world
    // Pin i sits at x = 10 i, halfway between the centres at 10 i - 5 and 10 i + 5, so both links
    // hang 5 units from it.
    for (int i = 1; i < 5; ++i) space.create_pin_joint(links[size_t(i)], links[size_t(i) - 1], {real(i) * 10, 0});
    for (int i = 0; i < 300; ++i) space.step(TICK);
    // The chain swings down below the anchor and keeps its length.
    Vector2 end = space.get_transform(links.back()).origin;
    EXPECT_GT(end.y, 30);
    // Hanging straight, the last centre is 5 + 4 * 10 = 45 from the anchor; the bound allows 1
    // unit of stretch in the joints.
    EXPECT_LT(end.length(), 46);
    EXPECT_LT(space.get_transform(links[0]).origin.length(), 5.5);
    space.destroy(links[2]);  // its joints go with it
    // Nothing is asserted here: the steps must simply run with links 1 and 3 no longer joined to a
    // destroyed body.
    for (int i = 0; i < 10; ++i) space.step(TICK);
}

TEST(RigidBodies, TwoHundredShardsStayInTheRoom) {
    PhysicsSpace space;
    space.set_gravity({0, 98});
    // The four boxes overlap at the corners and leave a room from (0, 0) to (384, 216); the
    // floor's top, for example, is 226 - 10 = 216.
    add(space, BodyKind::STATIC, {192, -10}, std::make_shared<RectangleShape2D>(Vector2(200, 10)));
    add(space, BodyKind::STATIC, {192, 226}, std::make_shared<RectangleShape2D>(Vector2(200, 10)));
    add(space, BodyKind::STATIC, {-10, 108}, std::make_shared<RectangleShape2D>(Vector2(10, 120)));
    add(space, BodyKind::STATIC, {394, 108}, std::make_shared<RectangleShape2D>(Vector2(10, 120)));
    std::mt19937 rng(3);
    std::uniform_real_distribution<real> ux(20, 364), uy(20, 196), angle(0, 6.283), strength(50, 200);
    std::vector<ColliderId> shards;
    for (int i = 0; i < 200; ++i) {
        auto tri = std::make_shared<ConvexPolygonShape2D>(std::vector<Vector2>{{-6, -4}, {6, -4}, {0, 6}});
        ColliderId s = add(space, BodyKind::RIGID, {ux(rng), uy(rng)}, tri);
        space.apply_central_impulse(s, Vector2(0, -1).rotated(angle(rng)) * strength(rng));
        shards.push_back(s);
    }
    for (int i = 0; i < 300; ++i) space.step(TICK);
    for (ColliderId s : shards) {
        Vector2 p = space.get_transform(s).origin;
        // The room grown by 5 units per side: x from -5 to 389, y from -5 to 221. The origin is
        // tested, so a corner may reach further out.
        EXPECT_TRUE(Rect2(-5, -5, 394, 226).has_point(p)) << p.x << "," << p.y;
    }
}
