/*
 * Checks ray and point queries against a small fixed scene built in a real engine tree. The
 * fixture places two walls and an area before each test, and each test then sets the query's
 * filter (layer mask, bodies, areas, exclusions) and compares what it finds. The last test covers
 * a node that is in no tree.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/engine.hpp"
#include "game/actors/utils/SpaceQuery.hpp"

using namespace engine;
using game::SpaceQuery;

namespace {

// Two walls across the x axis (at x 100 and x 200, layers 1 and 2) and an area over the first.
struct SpaceQueryTest : ::testing::Test {
    // Extents are half sizes: the near wall spans x 90 to 110, the far one 190 to 210 and the area
    // 70 to 130. Layers are bit values, so the area on 4 is outside a mask of 3. The types are
    // registered before any node is made.
    SpaceQueryTest() {
        register_physics_types();
        near_wall = place<StaticBody2D>("NearWall", {100, 0}, {10, 50}, 1);
        far_wall = place<StaticBody2D>("FarWall", {200, 0}, {10, 50}, 2);
        zone = place<Area2D>("Zone", {100, 0}, {30, 30}, 4);
    }
    template <class T>
    T* place(const char* name, Vector2 at, Vector2 extents, uint32_t layer) {
        // Placed before they enter, as scene files do.
        auto body = std::make_unique<T>();
        body->set_name(name);
        body->set_position(at);
        body->set_collision_layer(layer);
        auto shape = std::make_unique<CollisionShape2D>();
        shape->set_shape(std::make_shared<RectangleShape2D>(extents));
        body->add_child(std::move(shape));
        // The tree takes ownership, and the returned pointer stays usable as long as the node
        // remains in eng's tree.
        return eng.tree().get_root()->add_child(std::move(body));
    }
    // A miss becomes "-", so hits and misses can share one column of expected names.
    static std::string name_of(const std::optional<game::RayHit>& hit) {
        return hit ? hit->collider->get_name() : std::string("-");
    }

    Engine eng;
    StaticBody2D* near_wall = nullptr;
    StaticBody2D* far_wall = nullptr;
    Area2D* zone = nullptr;
};

}  // namespace

TEST_F(SpaceQueryTest, RaysSeeTheFirstColliderTheFilterLets) {
    SpaceQuery q(*eng.tree().get_root());
    auto hit = q.ray({0, 0}, {300, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near_wall) << "bodies only by default: the area in front is not seen";
    EXPECT_NEAR(hit->position.x, 90, 0.01);
    EXPECT_TRUE(hit->normal.is_equal_approx({-1, 0}));

    struct Case {
        const char* what;
        uint32_t mask;
        bool bodies, areas, exclude_near;
        const char* expect;
    };
    const Case cases[] = {
        {"the near wall excluded", 0xffffffffu, true, false, true, "FarWall"},
        {"only layer 2 seen", 2, true, false, false, "FarWall"},
        {"areas too", 0xffffffffu, true, true, false, "Zone"},
        {"areas only, layer 1 and 2", 3, false, true, false, "-"},
        {"no layer seen", 8, true, true, false, "-"},
    };
    for (const Case& c : cases) {
        // A new query for each case, so that no mask or exclusion carries over to the next.
        SpaceQuery f(*near_wall);
        f.mask = c.mask;
        f.bodies = c.bodies;
        f.areas = c.areas;
        if (c.exclude_near) f.exclude_body(near_wall);
        EXPECT_EQ(name_of(f.ray({0, 0}, {300, 0})), c.expect) << c.what;
    }
    // The ray ends at x 50, and the nearest edge, that of the area, is at 70.
    EXPECT_EQ(name_of(q.ray({0, 0}, {50, 0})), "-") << "a ray that ends short of everything";
}

TEST_F(SpaceQueryTest, PointsNameEveryColliderUnderThem) {
    SpaceQuery q(*eng.tree().get_root());
    EXPECT_EQ(q.point({100, 0}), std::vector<Node*>{near_wall});
    q.areas = true;
    auto both = q.point({100, 0});
    // Both must be found, but their order is left open.
    EXPECT_EQ(both.size(), 2u);
    EXPECT_NE(std::find(both.begin(), both.end(), zone), both.end());
    EXPECT_EQ(q.point({125, 0}), std::vector<Node*>{zone}) << "outside the wall, inside the area";
    EXPECT_TRUE(q.point({150, 0}).empty());
    // The second argument caps the number of results: two colliders lie here and one is returned.
    EXPECT_EQ(q.point({100, 0}, 1).size(), 1u);
}

TEST_F(SpaceQueryTest, ANodeOutsideATreeAsksNothingAndSaysWhy) {
    StaticBody2D loose;
    loose.set_name("Loose");
    // Starts before the query is made, so a message from its construction would be counted too.
    // Two questions must give one message in all.
    log::Capture log;
    SpaceQuery q(loose);
    EXPECT_FALSE(q.ray({0, 0}, {300, 0}));
    EXPECT_TRUE(q.point({100, 0}).empty());
    EXPECT_EQ(log.lines(), 1);
    EXPECT_TRUE(log.contains("Loose is not in a tree")) << log.text();
}
