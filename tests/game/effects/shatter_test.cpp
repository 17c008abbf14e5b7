// The sprite shatter: points, triangles, shards that together look like the sprite, the throw
// and the clean-up, and the full-screen shatter of a captured picture.
#include <cmath>
#include <numeric>

#include "effect_fixture.hpp"
#include "engine/geometry/geometry.hpp"
#include "engine/physics/collision_polygon_2d.hpp"
#include "engine/physics/rigid_body_2d.hpp"
#include "engine/render/draw_cache.hpp"
#include "engine/render/polygon2d.hpp"
#include "engine/render/sprite.hpp"
#include "game/actors/effects/ScreenShatter.hpp"
#include "game/actors/effects/ShardEmitter.hpp"

namespace {

using engine::Rect2;
using engine::Vector2;
using game::ShardEmitter;

// The signed area is positive or negative by the order of the corners. The absolute value lets
// triangles of either order count alike, so an overlap adds to a sum and cannot cancel out.
double area_of(const ShardEmitter::Triangle& t) {
    return std::abs(engine::geometry::polygon_signed_area({t[0], t[1], t[2]}));
}
// Compared with the rectangle's own area this finds bad tilings: a gap makes the sum too small, an
// overlap makes it too large.
double total_area(const std::vector<ShardEmitter::Triangle>& tris) {
    double a = 0;
    for (const auto& t : tris) a += area_of(t);
    return a;
}

TEST(ShardPoints, CoordinatesNearAnEdgeMoveOntoIt) {
    const Rect2 r(-20, -10, 100, 50);  // x -20..80, y -10..40
    struct Case {
        Vector2 in, out;
    };
    // Each axis is decided by itself and the limit is strict: a distance of 9 px snaps, a distance
    // of 10 px does not. (-19, 39) is 1 px from the left and 1 px from the bottom, so both
    // coordinates move.
    const Case cases[] = {
        {{0, 15}, {0, 15}},      // well inside
        {{-11, 15}, {-20, 15}},  // 9 px from the left edge
        {{-10, 15}, {-10, 15}},  // exactly 10 px: stays
        {{71, 15}, {80, 15}},    // 9 px from the right edge
        {{30, -1}, {30, -10}},   // near the top
        {{30, 31}, {30, 40}},    // near the bottom
        {{-19, 39}, {-20, 40}},  // near a corner: onto the corner
        {{79, -9}, {80, -10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShardEmitter::snap_to_edges(c.in, r), c.out) << str(c.in);
    }

    engine::RandomNumberGenerator rng(3);
    auto points = ShardEmitter::shard_points(r, 50, rng);
    // The four corners come on top of the 50 points asked for, and they come first. Without them
    // the triangles could not reach the whole rectangle.
    ASSERT_EQ(points.size(), 54u);
    EXPECT_EQ(points[0], Vector2(-20, -10));
    EXPECT_EQ(points[1], Vector2(80, -10));
    EXPECT_EQ(points[2], Vector2(-20, 40));
    EXPECT_EQ(points[3], Vector2(80, 40));
    for (Vector2 p : points) {
        EXPECT_TRUE(p.x >= -20 && p.x <= 80 && p.y >= -10 && p.y <= 40) << str(p);
        // Exact comparison works because a snapped coordinate takes the edge's own value. A
        // coordinate that is on no edge has to be at least 10 px from both, which leaves x -10..70
        // and y 0..30.
        bool on_x_edge = p.x == -20 || p.x == 80, on_y_edge = p.y == -10 || p.y == 40;
        EXPECT_TRUE(on_x_edge || (p.x >= -10 && p.x <= 70)) << str(p);
        EXPECT_TRUE(on_y_edge || (p.y >= 0 && p.y <= 30)) << str(p);
    }
}

// The triangles tile the rectangle whatever the points: repeated corners, points along one
// edge, many points.
TEST(ShardPoints, TrianglesTileTheRectangle) {
    const Rect2 r(0, 0, 64, 40);
    struct Case {
        const char* name;
        std::vector<Vector2> extra;
        size_t triangles;  // 0: not checked
    };
    // With n distinct points, h of them on the border, a triangulation has 2n - 2 - h triangles.
    // Three points on the top edge give n = 7, h = 7 and so 5; one inner point gives n = 5, h = 4
    // and so 4. Repeated corners add nothing to n.
    const Case cases[] = {
        {"corners only", {}, 2},
        {"repeated corners", {{0, 0}, {64, 40}, {0, 0}, {64, 0}}, 2},
        {"collinear on an edge", {{16, 0}, {32, 0}, {48, 0}}, 5},
        {"one inner point", {{32, 20}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector2> points{{0, 0}, {64, 0}, {0, 40}, {64, 40}};
        points.insert(points.end(), c.extra.begin(), c.extra.end());
        auto tris = ShardEmitter::triangulate(points);
        if (c.triangles) {
            EXPECT_EQ(tris.size(), c.triangles);
        }
        EXPECT_NEAR(total_area(tris), 64.0 * 40.0, 1e-6);
        // A repeated or collinear point could leave a flat triangle, which the area sum above
        // would not notice.
        for (const auto& t : tris) EXPECT_GT(area_of(t), 0);
    }
    // Seeding with n makes each run repeatable. Distinct points would give at least n + 2
    // triangles even if all lay on the border; the bound of n leaves room for points that snap
    // onto the same corner.
    for (int n : {20, 200}) {
        engine::RandomNumberGenerator rng{uint64_t(n)};
        auto tris = ShardEmitter::triangulate(ShardEmitter::shard_points(Rect2(0, 0, 384, 216), n, rng));
        EXPECT_NEAR(total_area(tris), 384.0 * 216.0, 1e-3) << n << " points";
        EXPECT_GE(tris.size(), size_t(n)) << n << " points";
    }
}

class Shatter : public EffectFixture {
protected:
    // A sprite of 4 x 2 cells of 16 x 8 px, each cell its own colour, showing cell 6.
    engine::Sprite* make_sprite(engine::Node* parent) {
        engine::Image img(64, 16);
        // Red grows with x and green with y, so the colour tells where in the texture a pixel
        // lies.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x) img.set_pixel(x, y, engine::Color(float(x) / 64, float(y) / 16, 0.5f, 1));
        auto* s = parent->add_new<engine::Sprite>("Window");
        s->set_texture(engine::Texture::create_from_image(img));
        s->set_hframes(4);
        s->set_vframes(2);
        s->set_frame(6);
        s->set_position({100, 50});
        return s;
    }
    // The count has to be set before add_child, because the triangles are already made when
    // add_child returns. The parent owns the emitter; the returned pointer is only borrowed.
    ShardEmitter* add_emitter(engine::Node* parent, int shards) {
        auto packed = engine::PackedScene::load("actors/effects/ShardEmitter");
        auto e = packed->instance_as<ShardEmitter>();
        e->set_nbr_of_shards(shards);
        return parent->add_child(std::move(e));
    }
};

TEST_F(Shatter, ShardCountsFollowTheTriangulation) {
    struct Case {
        int asked, kept;
    };
    // The count is held to 0..200, so 250 becomes 200 and -3 becomes 0.
    const Case cases[] = {{0, 0}, {5, 5}, {20, 20}, {200, 200}, {250, 200}, {-3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        auto* sprite = make_sprite(world);
        ShardEmitter* e = add_emitter(sprite, c.asked);
        EXPECT_EQ(e->get_nbr_of_shards(), c.kept);
        ASSERT_EQ(e->get_shards().size(), e->triangles.size());
        // With no extra points the four corners remain, so even a count of 0 breaks the sprite
        // into two shards.
        if (c.kept == 0) {
            EXPECT_EQ(e->triangles.size(), 2u);
        }
        EXPECT_NEAR(total_area(e->triangles), 16.0 * 8.0, 1e-6);
        // The emitter already lists its shards here, but they are not yet children of the sprite:
        // the single child is the emitter itself. One frame later each triangle has added one.
        EXPECT_EQ(sprite->get_child_count(), 1) << "shards join at the end of the frame";
        frames(1);
        EXPECT_EQ(sprite->get_child_count(), int(1 + e->triangles.size()));
        // Freeing the sprite takes the emitter and the shards along, so the next case starts
        // without them.
        sprite->free();
    }
}

// Each shard sits at its triangle's centre, hidden, and draws the part of the sprite's cell
// under it; its collision is the triangle shrunk by 2 px, or the triangle itself when too thin.
TEST_F(Shatter, ShardsTogetherShowTheSprite) {
    auto* sprite = make_sprite(world);
    sprite->set_flip_h(true);
    ShardEmitter* e = add_emitter(sprite, 12);
    frames(1);
    Rect2 rect = sprite->get_rect();  // centred: (-8, -4) 16 x 8
    ASSERT_EQ(rect, Rect2(-8, -4, 16, 8));
    auto shards = e->get_shards();
    for (size_t i = 0; i < shards.size(); ++i) {
        const auto& tri = e->triangles[i];
        auto* shard = shards[i];
        ASSERT_NE(shard, nullptr);
        Vector2 centre = (tri[0] + tri[1] + tri[2]) / 3.0;
        EXPECT_TRUE(shard->get_position().is_equal_approx(centre));
        EXPECT_FALSE(shard->is_visible());
        auto* poly = shard->get_node_as<engine::Polygon2D>("Polygon");
        EXPECT_EQ(poly->get_texture(), sprite->get_texture());
        // The texture coordinates are in pixels of the whole texture, not in 0..1 and not relative
        // to the cell.
        engine::Array uv = poly->get_uv_array();
        ASSERT_EQ(uv.size(), 3);
        for (int k = 0; k < 3; ++k) {
            // The polygon is stored relative to the shard's position, so adding the centre must
            // give back the triangle's corner.
            EXPECT_TRUE((poly->get_polygon()[size_t(k)] + centre).is_equal_approx(tri[size_t(k)]));
            // Cell 6 is column 2, row 1: texture x 32..48, y 8..16, mirrored horizontally.
            Vector2 expected(48 - (tri[size_t(k)].x + 8), 8 + (tri[size_t(k)].y + 4));
            // A corner on the sprite's left edge, x = -8, takes texture x 48, and one on the right
            // edge, x = 8, takes 32. Without the flip the two would be swapped.
            EXPECT_TRUE(uv.get(k).to_vector2().is_equal_approx(expected)) << uv.get(k).to_string();
        }
        auto* collision = shard->get_node_as<engine::CollisionPolygon2D>("Collision");
        EXPECT_TRUE(collision->is_disabled());
        double shrunk = std::abs(engine::geometry::polygon_signed_area(collision->get_polygon()));
        // An upper bound fits both cases: a shrunk triangle is smaller, a thin one is equal up to
        // rounding.
        EXPECT_LE(shrunk, area_of(tri) + 1e-9);
    }
}

TEST_F(Shatter, ShatterThrowsEveryShardAndFreesTheSpriteAfterItsLifetime) {
    auto* sprite = make_sprite(world);
    ShardEmitter* e = add_emitter(sprite, 20);
    e->lifetime = 2.0;
    frames(1);
    // The handle can still be asked after the sprite is freed, when the plain pointer may no
    // longer be used.
    engine::Handle<engine::Node> h(sprite);
    e->shatter();
    // Modulate passes on to the children while self-modulate does not, so only the sprite's own
    // picture vanishes.
    EXPECT_EQ(sprite->get_self_modulate().a, 0.0f);
    EXPECT_EQ(sprite->get_modulate().a, 1.0f) << "the shards under it stay visible";
    frames(2);
    for (auto* shard : e->get_shards()) {
        EXPECT_TRUE(shard->is_visible());
        EXPECT_FALSE(shard->get_node_as<engine::CollisionPolygon2D>("Collision")->is_disabled());
        double speed = shard->get_linear_velocity().length();
        EXPECT_GT(speed, 40.0);
        // A speed is an impulse divided by the mass, so the upper limit depends on the shard's
        // mass.
        EXPECT_LT(speed, 200.0 / shard->get_mass() + 1e-6);
    }
    // A second shatter pushes again and restarts the timer.
    seconds(1.5);
    e->shatter();
    // This is 3.0 s after the first shatter, past the lifetime of 2.0 s, but only 1.5 s after the
    // second. Another 0.6 s makes 2.1 s, and the sprite must be gone.
    seconds(1.5);
    EXPECT_TRUE(h.is_valid());
    seconds(0.6);
    EXPECT_FALSE(h.is_valid());
}

// The finale adds the emitter and shatters in one frame: the impulses wait for the shards to
// join the world.
TEST_F(Shatter, ShatterInTheFrameOfSetUpStillThrowsEveryShard) {
    auto* sprite = make_sprite(world);
    ShardEmitter* e = add_emitter(sprite, 30);
    e->shatter();
    frames(2);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(e->get_shards().empty());
    for (auto* shard : e->get_shards()) EXPECT_GT(shard->get_linear_velocity().length(), 40.0);
}

TEST_F(Shatter, AParentThatIsNoSpriteIsOnlyHiddenAndFreed) {
    auto* plain = world->add_new<engine::Node2D>("Plain");
    ShardEmitter* e = add_emitter(plain, 20);
    e->lifetime = 1.0;
    frames(1);
    EXPECT_TRUE(e->get_shards().empty());
    // The only child is the emitter: no triangles are turned into shards under a parent that is
    // not a sprite.
    EXPECT_EQ(plain->get_child_count(), 1);
    engine::Handle<engine::Node> h(plain);
    e->shatter();
    EXPECT_EQ(plain->get_self_modulate().a, 0.0f);
    seconds(1.1);
    EXPECT_FALSE(h.is_valid());
}

TEST_F(Shatter, DebugTrianglesAreDrawnInTheSpritesSpace) {
    auto* sprite = make_sprite(world);
    ShardEmitter* e = add_emitter(sprite, 3);
    e->display_triangles = true;
    // No frame runs in this test, so the redraw is asked for and carried out by hand before the
    // draw cache is looked up.
    e->update();
    e->ensure_drawn();
    const engine::DrawCache* drawn = engine::find_draw_cache(*e);
    ASSERT_NE(drawn, nullptr);
    EXPECT_FALSE(drawn->empty());
}

TEST_F(Shatter, ScreenPictureBreaksIntoTwoHundredShardPoints) {
    engine::Image picture(768, 432, engine::Color(0.3f, 0.6f, 0.9f, 1));
    engine::Sprite* sprite = game::screen_shatter::shatter_picture(picture, world, {1000, 500});
    ASSERT_NE(sprite, nullptr);
    // Without centring, the position given is the picture's top left corner.
    EXPECT_FALSE(sprite->is_centered());
    EXPECT_EQ(sprite->get_z_index(), 10);
    EXPECT_EQ(sprite->get_global_position(), Vector2(1000, 500));
    // The picture of 768 x 432 is halved on each axis, and the triangles below are measured in the
    // halved size.
    EXPECT_EQ(sprite->get_texture()->get_size(), Vector2(384, 216));
    auto* e = sprite->get_node_as<ShardEmitter>("ShardEmitter");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->get_nbr_of_shards(), 200);
    EXPECT_NEAR(total_area(e->triangles), 384.0 * 216.0, 1e-3);
    // The test itself never calls shatter(), so shards that are visible after two frames show that
    // shatter_picture did.
    frames(2);
    for (auto* shard : e->get_shards()) EXPECT_TRUE(shard->is_visible());
    engine::log::Capture log;
    // An empty picture gives a null result and a log message, and callers have to expect that
    // null.
    EXPECT_EQ(game::screen_shatter::shatter_picture(engine::Image(), world, {}), nullptr);
    EXPECT_TRUE(log.contains("screen shatter"));
}

}  // namespace
