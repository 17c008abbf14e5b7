// What an id resolves to: a freed object's id is a caller's mistake, logged with the call's
// name and answered with a safe value; an id the space never issued is a bug that stops the
// program.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/physics_space.hpp"

using namespace engine;

TEST(SpaceIds, CallsOnAFreedObjectLogTheMistakeAndDoNothing) {
    PhysicsSpace space;
    const ColliderId gone = space.create(BodyKind::KINEMATIC);
    space.add_shape(gone, std::make_shared<CircleShape2D>(4));
    space.destroy(gone);
    // Its slot is taken again: the old id must not reach the new object.
    const ColliderId fresh = space.create(BodyKind::KINEMATIC);
    ASSERT_EQ(fresh.index, gone.index);

    struct Case {
        const char* call;
        std::function<bool()> safe;  // runs the call, true when it answered safely
    };
    const Case cases[] = {
        {"set_transform",
         [&] {
             space.set_transform(gone, Transform2D::make(0, {50, 50}));
             return space.get_transform(fresh).origin == Vector2();
         }},
        {"add_shape", [&] { return space.add_shape(gone, std::make_shared<CircleShape2D>(4)) == -1; }},
        {"move_and_slide",
         [&] {
             return space.move_and_slide(gone, {30, 0}, 1.0) == Vector2(30, 0);
         }},
        {"get_owner", [&] { return space.get_owner(gone) == ObjectID{}; }},
        {"set_collision_layer",
         [&] {
             space.set_collision_layer(gone, 8);
             return space.get_collision_layer(fresh) == 1;
         }},
        {"apply_central_impulse",
         [&] {
             space.apply_central_impulse(gone, {1, 0});
             return true;
         }},
    };
    for (const Case& c : cases) {
        log::Capture cap;
        EXPECT_TRUE(c.safe()) << c.call;
        EXPECT_TRUE(cap.contains(std::string("PhysicsSpace.") + c.call + ": the collision object is gone"))
            << cap.text();
        EXPECT_TRUE(cap.contains("check is_valid()")) << c.call;
    }
    // Asking is not a mistake, nor is an empty id.
    log::Capture cap;
    EXPECT_FALSE(space.is_valid(gone));
    EXPECT_EQ(space.get_owner(ColliderId{}), ObjectID{});
    EXPECT_EQ(cap.lines(), 0) << cap.text();
}

TEST(SpaceIdsDeathTest, AnIdNeverIssuedStops) {
    PhysicsSpace space;
    const ColliderId real = space.create(BodyKind::STATIC);
    const ColliderId past_the_end{real.index + 5, real.serial};
    const ColliderId unborn{real.index, real.serial + 100};
    EXPECT_DEATH(space.set_transform(past_the_end, {}), "collider id never issued by this space");
    EXPECT_DEATH((void)space.get_kind(unborn), "collider id never issued by this space");
}
