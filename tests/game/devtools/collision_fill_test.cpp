/*
 * Checks the nodes that fill collision shapes and polygons with colour, by looking at what they
 * record in the draw cache and not at pixels. The helpers first bring an item's drawing up to date
 * and then read its primitives, its vertex colours or the area of its triangles. The tests change
 * shapes, colours and outlines, some directly and some by property name or scene file, and compare
 * the result with hand-computed rectangles and areas. Since the helpers draw whatever is pending,
 * a check for a pending redraw has to come before them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/capsule_shape_2d.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/convex_polygon_shape_2d.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/segment_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/draw_cache.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/scenes/draw_collision_polygon.hpp"
#include "game/scenes/draw_collision_shape.hpp"

using namespace engine;
using engine::DrawKind;
using game::draw_collision_polygon;
using game::draw_collision_shape;

namespace {

// One recorded primitive, reduced to its kind and its bounding rectangle in the item's own
// coordinates.
struct Drawn {
    DrawKind kind;
    Rect2 bounds;
};

std::vector<Drawn> primitives(engine::CanvasItem& item) {
    // Runs a redraw that is still due, without which the cache could hold the previous drawing. It
    // also means that calling this helper changes the item's pending state.
    item.ensure_drawn();
    std::vector<Drawn> out;
    for (const auto& p : engine::draw_cache(item).primitives()) out.push_back({p.kind, p.rect});
    return out;
}

// Every vertex drawn has this colour.
::testing::AssertionResult all_vertices(engine::CanvasItem& item, Color c) {
    // An item that draws nothing has no vertices and passes, so tests check the number of
    // primitives separately.
    item.ensure_drawn();
    for (const auto& v : engine::draw_cache(item).vertices())
        if (v.r != c.r || v.g != c.g || v.b != c.b || v.a != c.a)
            return ::testing::AssertionFailure()
                   << "vertex in (" << v.r << ", " << v.g << ", " << v.b << ", " << v.a << ")";
    return ::testing::AssertionSuccess();
}

// The area the drawn triangles cover (they must not overlap for this to mean anything).
double covered_area(engine::CanvasItem& item) {
    item.ensure_drawn();
    const auto& v = engine::draw_cache(item).vertices();
    double area = 0;
    // Three vertices make one triangle, and half the cross product of two of its edges is its
    // area. For (0, 0), (4, 0), (4, 4) that is |4 * 4 - 4 * 0| / 2 = 8, so a 4 x 4 square of two
    // triangles gives 16. The absolute value makes the winding direction irrelevant.
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        area +=
            std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) /
            2;
    return area;
}

// Provides an engine with one static body to hang the fills on. Constructing it also sets up the
// physics types and both fill classes, which the scene test needs to create them by name.
struct CollisionFill : ::testing::Test {
    CollisionFill() {
        engine::register_physics_types();
        draw_collision_polygon::static_class_info();
        draw_collision_shape::static_class_info();
    }
    // Must stay declared before body, whose initialiser uses this engine's tree. The tree owns the
    // body.
    Engine eng;
    engine::StaticBody2D* body = eng.tree().get_root()->add_new<engine::StaticBody2D>("Wall");
};

}  // namespace

TEST_F(CollisionFill, ShapesAreFilledByKindAroundTheOrigin) {
    // For the capsule with radius 4 and height 10, the height is the distance between the circle
    // centres at y 5 and -5. Their boxes therefore start at y 1 and -9, the band runs from -5 to
    // 5, and the whole is 18 tall. Primitives are compared by index, so drawing them in another
    // order fails. A segment, an empty convex polygon and a null shape draw nothing.
    struct Case {
        const char* name;
        engine::Shape2DPtr shape;
        std::vector<Drawn> drawn;
    } cases[] = {
        {"circle", std::make_shared<engine::CircleShape2D>(6), {{DrawKind::CIRCLE, Rect2(-6, -6, 12, 12)}}},
        {"rectangle",
         std::make_shared<engine::RectangleShape2D>(Vector2(5, 3)),
         {{DrawKind::RECT, Rect2(-5, -3, 10, 6)}}},
        // Two circles 10 apart and the band between their centres.
        {"capsule",
         std::make_shared<engine::CapsuleShape2D>(4, 10),
         {{DrawKind::CIRCLE, Rect2(-4, 1, 8, 8)},
          {DrawKind::CIRCLE, Rect2(-4, -9, 8, 8)},
          {DrawKind::RECT, Rect2(-4, -5, 8, 10)}}},
        {"segment", std::make_shared<engine::SegmentShape2D>(), {}},
        {"convex polygon", std::make_shared<engine::ConvexPolygonShape2D>(), {}},
        {"no shape", nullptr, {}},
    };
    const Color teal(0, 0.5f, 0.5f, 0.75f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* fill = body->add_new<draw_collision_shape>(c.name);
        fill->set_shape(c.shape);
        fill->set_color(teal);
        const std::vector<Drawn> got = primitives(*fill);
        // Fatal, because the loop below indexes both lists with the same i.
        ASSERT_EQ(got.size(), c.drawn.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.drawn[i].kind) << "primitive " << i;
            EXPECT_EQ(got[i].bounds, c.drawn[i].bounds) << "primitive " << i;
        }
        EXPECT_TRUE(all_vertices(*fill, teal));
    }
}

TEST_F(CollisionFill, ColourDefaultsToWhiteAndRedrawsAtOnce) {
    auto* shape = body->add_new<draw_collision_shape>("Shape");
    shape->set_shape(std::make_shared<engine::CircleShape2D>(3));
    auto* poly = body->add_new<draw_collision_polygon>("Polygon");
    poly->set_polygon({{0, 0}, {8, 0}, {8, 8}});
    // Goes through the common base class, so both kinds of fill are tested with the same property
    // name.
    for (engine::CanvasItem* item : std::vector<engine::CanvasItem*>{shape, poly}) {
        SCOPED_TRACE(item->get_name());
        EXPECT_EQ(item->get("color").to_color(), Color(1, 1, 1, 1));
        EXPECT_TRUE(all_vertices(*item, Color(1, 1, 1, 1)));
        // Set by name, as a scene file or an animation track does.
        item->set("color", Color(1, 0, 0, 0.5f));
        // Has to come before all_vertices, which carries out the redraw and so ends the pending
        // state.
        EXPECT_TRUE(item->is_update_pending());
        EXPECT_TRUE(all_vertices(*item, Color(1, 0, 0, 0.5f)));
    }
}

TEST_F(CollisionFill, PolygonIsOneFilledAreaThatFollowsItsOutline) {
    auto* fill = body->add_new<draw_collision_polygon>("Floor");
    // A concave L: a 30 x 10 bar with a 10 x 20 leg below its left end, 500 px^2.
    fill->set_polygon({{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}});
    const Color green(0, 1, 0, 0.4f);
    fill->set_color(green);
    std::vector<Drawn> got = primitives(*fill);
    // A single primitive, however many triangles the concave outline was split into.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, DrawKind::POLYGON);
    EXPECT_EQ(got[0].bounds, Rect2(0, 0, 30, 30));
    // The bounding box would give 900 and the convex hull 700, so 500 shows that the notch of the
    // L stays empty.
    EXPECT_NEAR(covered_area(*fill), 500, 1e-3);
    EXPECT_TRUE(all_vertices(*fill, green));

    // A script rewrites the outline: the next frame shows the new one.
    fill->set_polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // The frame step lets the fill pick up the new outline. The four points form a 4 x 4 square,
    // hence 16.
    eng.step_ticks(1);
    EXPECT_NEAR(covered_area(*fill), 16, 1e-3);
    // Too few points to enclose anything.
    fill->set_polygon({{0, 0}, {4, 0}});
    eng.step_ticks(1);
    // The fill must become empty, and not keep the square from before.
    EXPECT_TRUE(primitives(*fill).empty());
}

TEST_F(CollisionFill, ShapeEditsAndSwapsAreDrawnNextFrame) {
    auto* fill = body->add_new<draw_collision_shape>("Shape");
    auto circle = std::make_shared<engine::CircleShape2D>(2);
    fill->set_shape(circle);
    ASSERT_EQ(primitives(*fill).size(), 1u);
    // One frame with nothing changed. If the fill asked for a redraw in every frame, the check
    // below would find one pending.
    eng.step_ticks(1);
    EXPECT_FALSE(fill->is_update_pending());  // nothing changed, nothing redrawn

    // Edits the shape object itself without calling set_shape again, so the fill has to notice the
    // change through the shape it shares with the test. Radius 7 gives a box from -7 to 7, 14
    // wide.
    circle->set_radius(7);
    eng.step_ticks(1);
    EXPECT_EQ(primitives(*fill)[0].bounds, Rect2(-7, -7, 14, 14));

    fill->set_shape(std::make_shared<engine::RectangleShape2D>(Vector2(1, 2)));
    eng.step_ticks(1);
    std::vector<Drawn> got = primitives(*fill);
    // The new rectangle must replace the circle and not be drawn in addition to it.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bounds, Rect2(-1, -2, 2, 4));
}

TEST_F(CollisionFill, SceneFilesPlaceTheFillsAndTheyStillCollide) {
    const char* scene = R"({"root": {"type": "StaticBody2D", "name": "Room", "children": [
        {"type": "draw_collision_polygon", "name": "Walls",
         "props": {"color": "#ff000080", "polygon": [[0, 0], [20, 0], [20, 20], [0, 20]]}},
        {"type": "draw_collision_shape", "name": "Pillar", "props": {"color": [0, 0, 1, 1],
         "shape": {"$type": "CapsuleShape2D", "radius": 3, "height": 6}}}]}})";
    std::vector<std::string> errors, warnings;
    auto packed = PackedScene::compile("scenes/fill_test", scene, errors, warnings);
    // Stops on a compile error before packed is used below.
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    Node* room = eng.tree().get_root()->add_child(packed->instance());
    auto* walls = room->get_node_as<draw_collision_polygon>("Walls");
    auto* pillar = room->get_node_as<draw_collision_shape>("Pillar");
    ASSERT_TRUE(walls && pillar);
    // In the #rrggbbaa text the last pair is alpha: 0x80 is 128, and 128 / 255 is about 0.502. The
    // pillar gives its colour as four numbers instead, so both notations are covered.
    EXPECT_TRUE(all_vertices(*walls, Color(1, 0, 0, float(0x80) / 255)));
    EXPECT_NEAR(covered_area(*walls), 400, 1e-3);
    EXPECT_TRUE(all_vertices(*pillar, Color(0, 0, 1, 1)));
    // A capsule is drawn as two circles and a band.
    EXPECT_EQ(primitives(*pillar).size(), 3u);
    EXPECT_TRUE(walls->get_shape());  // the outline is a collision shape as before
}
