#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/capsule_shape_2d.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/physics_space.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/segment_shape_2d.hpp"

using namespace engine;

namespace {

constexpr real TICK = 1.0 / 60.0;
constexpr real NEAR = 0.2;  // the safe margin and the cast tolerance, with room to spare

ColliderId add_box(PhysicsSpace& space, BodyKind kind, Rect2 r, uint32_t layer = 1) {
    ColliderId id = space.create(kind);
    space.set_transform(id, Transform2D::make(0, r.get_center()));
    space.add_shape(id, std::make_shared<RectangleShape2D>(r.size * 0.5));
    space.set_collision_layer(id, layer);
    return id;
}

ColliderId add_mover(PhysicsSpace& space, Vector2 at, Shape2DPtr shape = std::make_shared<CircleShape2D>(6)) {
    ColliderId id = space.create(BodyKind::KINEMATIC);
    space.set_transform(id, Transform2D::make(0, at));
    space.add_shape(id, std::move(shape));
    return id;
}

// A 200 x 200 room walled by four 20 px thick boxes, and a 2 px thin post in the middle.
struct Room {
    PhysicsSpace space;
    ColliderId right, bottom, post;
    Room() {
        add_box(space, BodyKind::STATIC, {-20, -20, 240, 20});  // top
        add_box(space, BodyKind::STATIC, {-20, 0, 20, 200});    // left
        right = add_box(space, BodyKind::STATIC, {200, 0, 20, 200});
        bottom = add_box(space, BodyKind::STATIC, {-20, 200, 240, 20});
        post = add_box(space, BodyKind::STATIC, {99, 40, 2, 20});
    }
};

}  // namespace

TEST(KinematicMotion, SlideAgainstWallsAndCorners) {
    struct Case {
        const char* name;
        Vector2 start, velocity;
        Vector2 remaining;             // velocity returned
        std::vector<Vector2> normals;  // one per slide collision, in order
        Vector2 end;                   // where the mover ends (within NEAR)
    } cases[] = {
        {"free", {50, 100}, {60, 0}, {60, 0}, {}, {51, 100}},
        {"head-on at 600 px/s", {190, 100}, {600, 0}, {0, 0}, {{-1, 0}}, {194, 100}},
        {"diagonal slides along the wall", {190, 100}, {600, 600}, {0, 600}, {{-1, 0}}, {194, 110}},
        {"into the corner", {188, 190}, {600, 600}, {0, 0}, {{0, -1}, {-1, 0}}, {194, 194}},
        {"away from a wall it touches", {193.92, 100}, {-60, 0}, {-60, 0}, {}, {192.92, 100}},
        {"along a wall it touches", {193.92, 100}, {0, 60}, {0, 60}, {}, {193.92, 101}},
        {"thin post does not tunnel", {90, 50}, {600, 0}, {0, 0}, {{-1, 0}}, {93, 50}},
    };
    for (const Case& c : cases) {
        Room room;
        ColliderId mover = add_mover(room.space, c.start);
        std::vector<KinematicCollision> slides;
        Vector2 left = room.space.move_and_slide(mover, c.velocity, TICK, &slides);
        // The narrow phase runs in floats: normals are good to about 1e-6.
        EXPECT_NEAR(left.x, c.remaining.x, 0.01) << c.name;
        EXPECT_NEAR(left.y, c.remaining.y, 0.01) << c.name;
        ASSERT_EQ(slides.size(), c.normals.size()) << c.name;
        for (size_t i = 0; i < slides.size(); ++i) {
            EXPECT_NEAR(slides[i].normal.x, c.normals[i].x, 1e-4) << c.name << " slide " << i;
            EXPECT_NEAR(slides[i].normal.y, c.normals[i].y, 1e-4) << c.name << " slide " << i;
        }
        Vector2 end = room.space.get_transform(mover).origin;
        EXPECT_NEAR(end.x, c.end.x, NEAR) << c.name;
        EXPECT_NEAR(end.y, c.end.y, NEAR) << c.name;
    }
}

TEST(KinematicMotion, ShapesOfEveryKindStopAtTheWall) {
    // The wall's face is at x = 200; each mover reaches 10 px to its right.
    struct Case {
        const char* name;
        Shape2DPtr shape;
    } cases[] = {
        {"circle", std::make_shared<CircleShape2D>(10)},
        {"rectangle", std::make_shared<RectangleShape2D>(Vector2(10, 5))},
        {"capsule", std::make_shared<CapsuleShape2D>(10, 20)},
    };
    for (const Case& c : cases) {
        Room room;
        ColliderId mover = add_mover(room.space, {150, 100}, c.shape);
        for (int tick = 0; tick < 30; ++tick) room.space.move_and_slide(mover, {600, 0}, TICK);
        EXPECT_NEAR(room.space.get_transform(mover).origin.x, 190, NEAR) << c.name;
    }
}

TEST(KinematicMotion, MoveAndCollideReportsTheFirstContact) {
    Room room;
    ColliderId other = add_mover(room.space, {100, 150});
    ColliderId mover = add_mover(room.space, {40, 150});
    KinematicCollision col;
    ASSERT_TRUE(room.space.move_and_collide(mover, {100, 0}, &col));
    EXPECT_EQ(col.collider, other);
    EXPECT_TRUE(col.normal.is_equal_approx({-1, 0}));
    EXPECT_NEAR(col.position.x, 94, 1e-6);  // the other circle's surface
    EXPECT_NEAR(col.position.y, 150, 1e-6);
    EXPECT_NEAR(col.travel.x, 48, NEAR);
    EXPECT_NEAR(col.travel.x + col.remainder.x, 100, 1e-9);
    // The bounce of the blocked motion sends it back.
    EXPECT_TRUE(col.remainder.bounce(col.normal).x < 0);

    // Moving bodies larger than a broad-phase cell block as well as small ones.
    ColliderId platform = room.space.create(BodyKind::KINEMATIC);
    room.space.set_transform(platform, Transform2D::make(0, {100, 100}));
    room.space.add_shape(platform, std::make_shared<RectangleShape2D>(Vector2(60, 10)));
    ColliderId faller = add_mover(room.space, {60, 70});
    KinematicCollision down;
    ASSERT_TRUE(room.space.move_and_collide(faller, {0, 40}, &down));
    EXPECT_EQ(down.collider, platform);
    EXPECT_NEAR(room.space.get_transform(faller).origin.y, 84, NEAR);

    // test_only and test_move leave the body where it is.
    Vector2 before = room.space.get_transform(mover).origin;
    EXPECT_TRUE(room.space.move_and_collide(mover, {100, 0}, nullptr, true));
    EXPECT_TRUE(room.space.test_move(mover, Transform2D::make(0, {40, 150}), {100, 0}));
    EXPECT_FALSE(room.space.test_move(mover, Transform2D::make(0, {40, 150}), {0, -20}));
    EXPECT_EQ(room.space.get_transform(mover).origin, before);
}

TEST(KinematicMotion, OneBodyMovesAnother) {
    // A carrier drags a second body by calling move_and_slide on it; the dragged one stops
    // at the wall while the carrier goes on.
    Room room;
    ColliderId dog = add_mover(room.space, {185, 20});
    ColliderId carrier = add_mover(room.space, {150, 60});
    for (int tick = 0; tick < 10; ++tick) {
        room.space.move_and_slide(carrier, {0, 60}, TICK);
        room.space.move_and_slide(dog, {600, 0}, TICK);
    }
    EXPECT_NEAR(room.space.get_transform(dog).origin.x, 194, NEAR);
    EXPECT_NEAR(room.space.get_transform(carrier).origin.y, 70, 1e-6);
}

TEST(KinematicMotion, PushesOutOfWhatItWasPlacedInside) {
    Room room;
    ColliderId mover = add_mover(room.space, {197, 100});  // 3 px deep in the right wall
    room.space.move_and_slide(mover, {0, 0}, TICK);
    EXPECT_NEAR(room.space.get_transform(mover).origin.x, 194, NEAR);
}

TEST(KinematicMotion, LayersMasksAndExceptionsDecideWhatBlocks) {
    struct Case {
        uint32_t mover_mask;
        uint32_t wall_layer;
        bool exception;
        bool blocked;
    } cases[] = {
        {1u << 2, 1u << 2, false, true},
        {1u << 2, 1u << 5, false, false},
        {(1u << 2) | (1u << 7), 1u << 7, false, true},
        {0, 0xffffffffu, false, false},
        {1u << 31, 1u << 31, false, true},
        {1u << 2, 1u << 2, true, false},
    };
    for (const Case& c : cases) {
        PhysicsSpace space;
        ColliderId wall = add_box(space, BodyKind::STATIC, {50, 0, 10, 100}, c.wall_layer);
        ColliderId mover = add_mover(space, {30, 50});
        space.set_collision_mask(mover, c.mover_mask);
        space.set_collision_layer(mover, 0);  // its own layer plays no part in its motion
        if (c.exception) space.add_collision_exception(wall, mover);
        EXPECT_EQ(space.move_and_collide(mover, {40, 0}), c.blocked) << c.mover_mask << " vs " << c.wall_layer;
    }
}

TEST(KinematicMotion, DisabledAndChangedShapes) {
    Room room;
    ColliderId mover = add_mover(room.space, {60, 50});
    room.space.set_shape_disabled(room.post, 0, true);
    EXPECT_FALSE(room.space.move_and_collide(mover, {60, 0}, nullptr, true));
    room.space.set_shape_disabled(room.post, 0, false);
    EXPECT_TRUE(room.space.move_and_collide(mover, {60, 0}, nullptr, true));

    // A shape resource edited in place is picked up by the body that moves.
    auto circle = std::make_shared<CircleShape2D>(6);
    ColliderId grower = add_mover(room.space, {150, 150}, circle);
    EXPECT_FALSE(room.space.move_and_collide(grower, {0, 30}, nullptr, true));
    circle->set_radius(30);
    EXPECT_TRUE(room.space.move_and_collide(grower, {0, 30}, nullptr, true));

    // A segment blocks like a wall.
    PhysicsSpace space;
    ColliderId line = space.create(BodyKind::STATIC);
    space.add_shape(line, std::make_shared<SegmentShape2D>(Vector2(100, -50), Vector2(100, 50)));
    ColliderId m = add_mover(space, {80, 0});
    KinematicCollision col;
    ASSERT_TRUE(space.move_and_collide(m, {100, 0}, &col));
    EXPECT_TRUE(col.normal.is_equal_approx({-1, 0}));
    EXPECT_NEAR(space.get_transform(m).origin.x, 94, NEAR);
}

TEST(KinematicMotion, SmallMoversMeetALargerMovingBodyFromEverySide) {
    // The 30 px block joins after the small mover, so the searches must widen for it: its
    // corner lies a cell before the one where a mover coming from the right or from below
    // begins to look.
    struct Approach {
        Vector2 start, velocity, stop;
    };
    const Approach cases[] = {
        {{102, 77}, {-600, 0}, {98, 77}},
        {{52, 77}, {600, 0}, {56, 77}},
        {{77, 102}, {0, -600}, {77, 98}},
        {{77, 52}, {0, 600}, {77, 56}},
    };
    for (const Approach& a : cases) {
        PhysicsSpace space;
        ColliderId mover = add_mover(space, a.start);
        add_box(space, BodyKind::KINEMATIC, {62, 62, 30, 30});
        for (int tick = 0; tick < 3; ++tick) space.move_and_slide(mover, a.velocity, TICK);
        const Vector2 at = space.get_transform(mover).origin;
        EXPECT_NEAR(at.x, a.stop.x, NEAR) << "from " << a.start.x << ", " << a.start.y;
        EXPECT_NEAR(at.y, a.stop.y, NEAR) << "from " << a.start.x << ", " << a.start.y;
    }
}

TEST(KinematicMotion, SmallMoversMeetNeighboursFarFromTheOrigin) {
    // Far out, floats are 8 px apart while positions are doubles: the grid's quick test on
    // float boxes must never lose a neighbour the exact test keeps, wherever the boxes fall
    // between two floats.
    for (int step = 0; step < 16; ++step) {
        const real x = 1e8 + real(step) * 0.5;
        PhysicsSpace space;
        ColliderId mover = add_mover(space, {x, 0}, std::make_shared<CircleShape2D>(5));
        ColliderId other = add_mover(space, {x + 11, 0}, std::make_shared<CircleShape2D>(5));
        KinematicCollision col;
        ASSERT_TRUE(space.move_and_collide(mover, {5, 0}, &col)) << "at " << step;
        EXPECT_EQ(col.collider, other);
        EXPECT_NEAR(space.get_transform(mover).origin.x - x, 1, NEAR) << "at " << step;
    }
}
