// The canvas walk on the null device: what would be drawn, in which order, where and how tinted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/draw_cache.hpp"
#include "engine/render/gradient.hpp"
#include "engine/render/light2d.hpp"
#include "engine/render/line2d.hpp"
#include "engine/render/null_device.hpp"
#include "engine/render/parallax_layer.hpp"
#include "engine/render/particles2d.hpp"
#include "engine/render/polygon2d.hpp"
#include "engine/render/render_server.hpp"
#include "engine/render/render_types.hpp"
#include "engine/render/shader_material.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/object_db.hpp"

using namespace engine;

namespace {

// Gives the tests below an engine with a scene tree and renders it on the null device, so that
// what would be drawn can be read back as data. A test builds nodes through add, calls frame to
// run the walk, then looks items up in the returned DrawList, either as names in draw order or as
// the command of one node. Commands carry instance ids rather than pointers, and ObjectDB turns
// these back into nodes. Tests on particles, smoothing or edited gradients also call eng.step to
// advance the scene. The render server is shared state, so it is reset before and after a test.
struct Canvas : ::testing::Test {
    Canvas() {
        register_render_types();
        RenderServer::reset();
    }
    // This body runs before the members are destroyed, so the server is reset while the engine and
    // its tree still exist.
    ~Canvas() override { RenderServer::reset(); }
    Engine eng;
    Node* root() { return eng.tree().get_root(); }

    const DrawList& frame() {
        RenderServer::draw_frame(root(), 1.0 / 60);
        return RenderServer::get_null_device()->last_frame();
    }
    // Names of the items drawn, in draw order.
    std::vector<std::string> order() {
        std::vector<std::string> names;
        // An item with several commands is listed several times, and a command whose id no longer
        // leads to a Node is left out.
        for (const auto& c : frame().commands)
            if (auto* n = dynamic_cast<Node*>(ObjectDB::get(c.item))) names.push_back(n->get_name());
        return names;
    }
    // Returns the node's first command, or null when it drew nothing. The pointer leads into the
    // given list, so it lives no longer than that list's commands.
    const DrawCommand* find(const DrawList& list, const Node* n) {
        for (const auto& c : list.commands)
            if (c.item == n->get_instance_id()) return &c;
        return nullptr;
    }
    template <class T = Sprite>
    static T* add(Node* parent, const std::string& name, Vector2 pos = {}, int z = 0) {
        T* s = parent->add_new<T>(name);
        s->set_position(pos);
        s->set_z_index(z);
        // Just a plain Sprite gets the white 8x8 texture, which gives it something to draw. A
        // Node2D made here adds no name to the order and merely groups its children.
        if constexpr (std::is_same_v<T, Sprite>) s->set_texture(texture());
        return s;
    }
    static std::shared_ptr<Texture> texture() {
        // One texture, made on first use, serves the sprites of later tests too.
        static auto t = Texture::create_from_image(Image(8, 8, Color(1, 1, 1, 1)));
        return t;
    }
};

}  // namespace

TEST_F(Canvas, DrawOrderFollowsTreeOrderThenZThenBehindParentAndYSort) {
    Node2D* world = add<Node2D>(root(), "World");
    Sprite* a = add(world, "A");
    add(a, "A_child");
    add(a, "A_behind")->set_draw_behind_parent(true);
    add(world, "B", {}, -1);
    add(world, "C");
    Sprite* high = add(world, "High", {}, 2);
    add(high, "HighChildRelative", {}, -1);  // 2 - 1 = 1
    add(high, "HighChildAbsolute", {}, -1)->set_z_as_relative(false);
    auto* ysort = add<YSort>(world, "Sort", {}, 3);
    Sprite* low = add(ysort, "Y30", {0, 30});
    add(low, "Y30_child", {0, -100});  // moves with its parent, not by its own y
    add(ysort, "Y10", {0, 10});
    add(ysort, "Y20a", {0, 20});
    add(ysort, "Y20b", {0, 20});  // equal y keeps tree order

    // Lowest z first: B and HighChildAbsolute at -1, the A group and C at 0, HighChildRelative at
    // 1, High at 2 and the sorted group at 3. Within one z the tree order decides, except that
    // A_behind slips in before its parent.
    EXPECT_EQ(order(),
              (std::vector<std::string>{"B", "HighChildAbsolute", "A_behind", "A", "A_child", "C", "HighChildRelative",
                                        "High", "Y10", "Y20a", "Y20b", "Y30", "Y30_child"}));
    // Moving a child in the y-sort reorders at once.
    low->set_position({0, 0});
    auto names = order();
    // The sorted group has the highest z, so its five names close the list. Y30 now has y 0 and
    // leads, still followed by its child.
    EXPECT_EQ(std::vector<std::string>(names.end() - 5, names.end()),
              (std::vector<std::string>{"Y30", "Y30_child", "Y10", "Y20a", "Y20b"}));
}

TEST_F(Canvas, ModulateInheritsSelfModulateDoesNotAndHiddenParentsHideChildren) {
    Node2D* parent = add<Node2D>(root(), "Parent");
    parent->set_modulate(Color(0.5f, 1, 1, 1));
    parent->set_self_modulate(Color(1, 1, 1, 0));  // transparent parent, visible children
    Sprite* own = add(parent, "Own");
    own->set_self_modulate(Color(4, 10, 1, 1));  // not clamped
    Sprite* child = add(own, "Child");
    child->set_modulate(Color(1, 0.5f, 1, 1));
    Node* cut = root()->add_new<Node>("Plain");
    Sprite* under_plain = add(parent, "Holder");
    under_plain->set_visible(true);
    Sprite* fresh = add(cut, "Fresh");

    const DrawList& list = frame();
    struct Case {
        const Node* node;
        Color modulate;
    };
    // Own combines the parent's red 0.5 with its self modulate of 4 and 10 into (2, 10). Child
    // takes 0.5 from the same parent and adds its own 0.5 green, but gets nothing from Own's self
    // modulate. Fresh stays white because it sits under a plain Node.
    for (const Case& c :
         {Case{own, Color(2, 10, 1, 1)}, Case{child, Color(0.5f, 0.5f, 1, 1)}, Case{fresh, Color(1, 1, 1, 1)}}) {
        const DrawCommand* cmd = find(list, c.node);
        ASSERT_TRUE(cmd) << c.node->get_name();
        EXPECT_EQ(cmd->modulate, c.modulate) << c.node->get_name();
    }

    int changes = 0;
    child->connect_fn("visibility_changed", nullptr, [&](const Variant*, int) { ++changes; });
    parent->hide();
    // The child signals once although it was an ancestor that changed.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(child->is_visible_in_tree());
    // The node's own flag stays set; is_visible_in_tree is what takes the ancestors into account.
    EXPECT_TRUE(child->is_visible());
    child->hide();  // hidden under a hidden parent: nothing visible changes
    EXPECT_EQ(changes, 1);
    // Shown again while the parent is still hidden, which must not count either: the total reaches
    // 2 with parent->show() below.
    child->show();
    const DrawList& hidden = frame();
    EXPECT_FALSE(find(hidden, own));
    EXPECT_FALSE(find(hidden, child));
    EXPECT_TRUE(find(hidden, fresh));  // a plain Node in between cuts the chain
    parent->show();
    EXPECT_EQ(changes, 2);
}

TEST_F(Canvas, TransformsMirroringTopLevelAndSpriteRects) {
    Node2D* parent = add<Node2D>(root(), "Parent", {100, 50});
    parent->set_scale({-2, 1});  // mirrored
    Sprite* s = add(parent, "S", {10, 0});
    // The parent maps local (x, y) to (100 - 2x, 50 + y), so (10, 0) lands at (80, 50). The next
    // checks use the same map, and setting the global origin solves it backwards: x = (0 - 100) /
    // -2 = 50 and y = 0 - 50 = -50.
    EXPECT_TRUE(s->get_global_position().is_equal_approx({80, 50}));
    EXPECT_TRUE(s->to_local({80, 60}).is_equal_approx({0, 10}));
    EXPECT_TRUE(s->to_global({1, 0}).is_equal_approx({78, 50}));
    s->set_global_position({0, 0});
    EXPECT_TRUE(s->get_position().is_equal_approx({50, -50}));

    Sprite* top = add(parent, "Top", {5, 5});
    top->set_as_toplevel(true);
    // As a top level item it ignores the mirrored parent, which would have put it at (90, 55).
    EXPECT_TRUE(top->get_global_position().is_equal_approx({5, 5}));
    Node2D* looker = add<Node2D>(root(), "Looker", {0, 0});
    looker->look_at({0, 10});
    // With y pointing down, looking straight down is a quarter turn, pi / 2.
    EXPECT_NEAR(looker->get_rotation(), 1.5707963, 1e-6);

    Sprite* sheet = add(root(), "Sheet");
    sheet->set_texture(Texture::create_from_image(Image(64, 32)));
    sheet->set_hframes(4);
    sheet->set_vframes(2);
    sheet->set_frame(6);
    // The 64x32 sheet holds eight frames of 16x16; a centred sprite starts half a frame up and
    // left of its origin.
    EXPECT_EQ(sheet->get_rect(), Rect2(-8, -8, 16, 16));
    sheet->set_centered(false);
    sheet->set_offset({1, 2});
    EXPECT_EQ(sheet->get_rect(), Rect2(1, 2, 16, 16));
    const DrawCommand* cmd = find(frame(), sheet);
    ASSERT_TRUE(cmd);
    // Frame 6 in 4 columns is column 6 % 4 = 2 and row 6 / 4 = 1, hence the source corner (32,
    // 16).
    EXPECT_EQ(cmd->src, Rect2(32, 16, 16, 16));
    log::Capture cap;
    sheet->set_frame(8);
    // Valid frames run from 0 to 7, so 8 is refused: the old frame stays and the log names the
    // sprite.
    EXPECT_EQ(sheet->get_frame(), 6);
    EXPECT_TRUE(cap.contains("Sheet"));
}

TEST_F(Canvas, CameraMapsWorldToViewWithZoomLimitsAndSmoothing) {
    Sprite* thing = add(root(), "Thing", {500, 300});
    auto* hud = root()->add_new<CanvasLayer>("Hud");
    hud->set_layer(2);
    Sprite* icon = add(hud, "Icon", {10, 10});
    Camera2D* cam = add<Camera2D>(root(), "Cam", {500, 300});
    EXPECT_FALSE(cam->is_current());  // a camera is used only when made current
    // Without a current camera the view is the plain 384x216 screen at the world's origin.
    EXPECT_EQ(current_view_rect(), Rect2(0, 0, 384, 216));
    cam->set_current(true);

    const DrawList& list = frame();
    // The camera centres its position, so a sprite at the same place lands at half the view size,
    // (192, 108).
    EXPECT_TRUE(find(list, thing)->transform.origin.is_equal_approx({192, 108}));
    EXPECT_TRUE(find(list, icon)->transform.origin.is_equal_approx({10, 10}));  // the HUD ignores the camera
    ASSERT_EQ(list.layers.size(), 2u);
    EXPECT_EQ(list.layers[1].layer, 2);

    struct Case {
        Vector2 pos, zoom;
        int left, top, right, bottom;
        Rect2 visible;
    };
    // Unclamped, the visible corner is the position minus half the view, such as 500 - 192 = 308.
    // Zoom 2 doubles the sides of the visible area, so the corner moves to 500 - 384 = 116. At
    // (990, 990) the right and bottom limits pull it back to 1000 - 384 = 616 and 1000 - 216 =
    // 784.
    const Case cases[] = {
        {{500, 300}, {1, 1}, -10000000, -10000000, 10000000, 10000000, {308, 192, 384, 216}},
        {{500, 300}, {2, 2}, -10000000, -10000000, 10000000, 10000000, {116, 84, 768, 432}},
        {{0, 0}, {1, 1}, 0, 0, 1000, 1000, {0, 0, 384, 216}},
        {{990, 990}, {1, 1}, 0, 0, 1000, 1000, {616, 784, 384, 216}},
        {{50, 50}, {1, 1}, 0, 0, 200, 100, {0, 0, 384, 216}},  // limits narrower than the view: left/top win
    };
    for (const auto& c : cases) {
        cam->set_position(c.pos);
        cam->set_zoom(c.zoom);
        cam->set_limit_left(c.left);
        cam->set_limit_top(c.top);
        cam->set_limit_right(c.right);
        cam->set_limit_bottom(c.bottom);
        EXPECT_EQ(cam->get_visible_rect(), c.visible) << c.pos.x << "," << c.pos.y;
        EXPECT_EQ(current_view_rect(), c.visible);
        Vector2 w{c.visible.position.x + 10, c.visible.position.y + 20};
        // The offset from the view's corner is divided by the zoom: at zoom 2, (10, 20) in the
        // world is (5, 10) on screen.
        EXPECT_TRUE(cam->world_to_screen(w).is_equal_approx(Vector2(10, 20) / c.zoom));
        EXPECT_TRUE(cam->screen_to_world(cam->world_to_screen(w)).is_equal_approx(w));
    }

    // The last case left limits of 200 by 100 behind, which would pin the camera and hide the
    // smoothing tested next.
    cam->set_limit_left(-10000000);
    cam->set_limit_top(-10000000);
    cam->set_limit_right(10000000);
    cam->set_limit_bottom(10000000);
    cam->set_zoom({1, 1});
    cam->set_position({0, 0});
    cam->set_smoothing_enabled(true);
    cam->set_smoothing_speed(6);
    // Settles the smoothed centre at 0 first, so that the jump to 100 starts from a known place.
    cam->reset_smoothing();
    cam->set_position({100, 0});
    eng.step(1.0 / 60);
    double x = cam->get_camera_screen_center().x;
    // After one step the view is under way but not yet halfway; the bounds leave the exact easing
    // open.
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 50);
    cam->reset_smoothing();
    EXPECT_DOUBLE_EQ(cam->get_camera_screen_center().x, 100);

    auto pending = std::make_unique<Camera2D>();
    pending->set_name("Other");
    pending->set_current(true);  // takes over when it enters the tree
    // Outside the tree the request to be current is merely kept.
    EXPECT_TRUE(cam->is_current());
    Camera2D* other = root()->add_child(std::move(pending));
    EXPECT_FALSE(cam->is_current());
    EXPECT_EQ(Camera2D::get_current(), other);
    // The pointer must not be followed after this. The first camera does not take over again, so
    // no camera is current.
    other->get_parent()->remove_child(other);  // the removed node is freed here
    EXPECT_EQ(Camera2D::get_current(), nullptr);
}

TEST_F(Canvas, ParallaxLayersMoveAtTheirMotionScale) {
    auto* bg = root()->add_new<ParallaxBackground>("Background");
    struct Case {
        Vector2 motion_scale, motion_offset;
        Vector2 expect;  // view position of a child at the layer's origin
    };
    // Camera centred on (1000, 0): the view's top-left is (808, -108).
    const Case cases[] = {
        {{1, 1}, {0, 0}, {-808, 108}},
        {{0, 0}, {0, 0}, {0, 0}},
        {{0.5, 0.5}, {10, 0}, {-394, 54}},
        {{0.25, 1}, {-5, 3}, {-207, 111}},
    };
    std::vector<Sprite*> sprites;
    for (const auto& c : cases) {
        auto* layer = bg->add_new<ParallaxLayer>("Layer");
        layer->set_motion_scale(c.motion_scale);
        layer->set_motion_offset(c.motion_offset);
        sprites.push_back(add(layer, "S"));
    }
    add<Camera2D>(root(), "Cam", {1000, 0})->make_current();
    const DrawList& list = frame();
    // The camera itself draws nothing, so the background's layer is the sole entry.
    ASSERT_EQ(list.layers.size(), 1u);
    EXPECT_EQ(list.layers[0].layer, -100);
    // The expected values are motion_offset - motion_scale * (808, -108): for scale 0.5 and offset
    // 10, x is 10 - 404 = -394. Scale 1 moves with the world and scale 0 stays fixed to the view.
    for (size_t i = 0; i < sprites.size(); ++i)
        EXPECT_TRUE(find(list, sprites[i])->transform.origin.is_equal_approx(cases[i].expect))
            << i << ": " << find(list, sprites[i])->transform.origin.x << ","
            << find(list, sprites[i])->transform.origin.y;
}

TEST_F(Canvas, ParticleCountsFollowAmountLifetimeExplosivenessAndEmission) {
    auto* p = add<Particles2D>(root(), "Rain");
    p->set_seed(7);
    p->set_amount(10);
    p->set_lifetime(1.0);
    // Step counts keep each check half a step away from an emission time.
    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i) eng.step(1.0 / 60);
    };
    run(33);
    // Ten particles over one second leave 0.1 s between births, so those of 0, 0.1 and so on up to
    // 0.5 have been emitted.
    EXPECT_EQ(p->get_live_count(), 6);  // 0.55 s: spread evenly over the lifetime
    run(60);
    EXPECT_EQ(p->get_live_count(), 10);  // steady state: one replaced as one dies
    const DrawCommand* cmd = find(frame(), p);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->kind, DrawKind::PARTICLES);
    // Six vertices, two triangles, for each of the ten live particles.
    EXPECT_EQ(cmd->vertex_count, 60u);

    p->set_amount(40);  // more at run time
    run(61);
    // 61 steps are just over one lifetime, enough for a full cycle with the new amount.
    EXPECT_EQ(p->get_live_count(), 40);
    p->set_emitting(false);  // live ones finish, no new ones
    run(30);
    // After half a lifetime half of the evenly spaced particles have died; the 66 steps in total
    // outlast the youngest.
    EXPECT_EQ(p->get_live_count(), 20);
    run(36);
    EXPECT_EQ(p->get_live_count(), 0);

    auto* burst = add<Particles2D>(root(), "Burst");
    burst->set_amount(12);
    burst->set_lifetime(0.5);
    burst->set_explosiveness(1);
    burst->set_one_shot(true);
    eng.step(1.0 / 60);
    // Explosiveness 1 releases the whole cycle in the first step instead of spreading it.
    EXPECT_EQ(burst->get_live_count(), 12);
    run(60);
    EXPECT_EQ(burst->get_live_count(), 0);
    // With one shot set, the emitter has switched itself off once its single cycle is over.
    EXPECT_FALSE(burst->is_emitting());

    // Spent emitters stop processing and come back when told to emit again.
    EXPECT_FALSE(burst->is_processing());
    EXPECT_FALSE(p->is_processing());
    burst->restart();
    eng.step(1.0 / 60);
    EXPECT_EQ(burst->get_live_count(), 12);
    p->set_emitting(true);
    run(33);
    EXPECT_EQ(p->get_live_count(), 22);  // 0.55 s of a 40-slot cycle
    // One switched off from outside stays off.
    p->set_process(false);
    // Switching emission on again wakes a spent emitter, as seen above. After an explicit
    // set_process(false) it must not, so the count stands still at 22: nothing is born and nothing
    // dies.
    p->set_emitting(false);
    p->set_emitting(true);
    run(10);
    EXPECT_EQ(p->get_live_count(), 22);
}

TEST_F(Canvas, WorldParticlesStayWhereTheyWereEmitted) {
    auto* p = add<Particles2D>(root(), "Dust", {100, 0});
    p->set_amount(1);
    p->set_explosiveness(1);
    p->set_lifetime(10);
    // No gravity and a ten second lifetime keep the single particle alive and in place while the
    // emitter moves away.
    p->gravity = {};
    p->set_use_local_coordinates(false);
    eng.step(1.0 / 60);
    p->set_position({200, 0});
    const DrawCommand* cmd = find(frame(), p);
    ASSERT_TRUE(cmd);
    // The quad's centre, back in view pixels: still where the emitter was.
    const auto& v = RenderServer::get_null_device()->last_frame().vertices;
    // Vertices 0 and 2 are opposite corners of the quad, so their mean is its centre. The emitter
    // itself is at 200 by now.
    float cx = (v[cmd->first_vertex].x + v[cmd->first_vertex + 2].x) / 2;
    EXPECT_NEAR(cx, 100, 1e-3);
}

TEST_F(Canvas, LightsGroupItemsByMaskAndCanvasModulateDarkensItsLayer) {
    add<CanvasModulate>(root(), "Darkness")->set_color(Color(0.1f, 0.1f, 0.2f, 1));
    auto* l1 = add<Light2D>(root(), "Lamp", {50, 50});
    auto* l2 = add<Light2D>(root(), "Torch", {80, 50});
    l2->set_item_cull_mask(2);
    Sprite* both = add(root(), "Both");
    // Mask 3 holds bits 1 and 2, so it meets both the Lamp, which keeps the default cull mask, and
    // the Torch with mask 2.
    both->set_light_mask(3);
    Sprite* first = add(root(), "First");
    Sprite* none = add(root(), "None");
    none->set_light_mask(4);
    auto* off = add<Light2D>(root(), "Off");
    off->set_enabled(false);
    auto* hud = root()->add_new<CanvasLayer>("Hud");
    Sprite* ui = add(hud, "Ui");

    const DrawList& list = frame();
    ASSERT_EQ(list.layers.size(), 2u);
    const LayerDraw& world = list.layers[0];
    EXPECT_TRUE(world.has_canvas_modulate);
    EXPECT_EQ(world.canvas_modulate, Color(0.1f, 0.1f, 0.2f, 1));
    // Lamp and Torch; the disabled light is not counted.
    EXPECT_EQ(world.light_count, 2u);
    EXPECT_FALSE(list.layers[1].has_canvas_modulate);  // darkness stays in its layer
    EXPECT_EQ(find(list, ui)->light_set, -1);

    // Indexing goes in two steps: light_set picks a set within the layer, and the set's entries
    // are positions in the frame's list of lights. A negative light_set means that no light
    // reaches the item. The lambda reads the world layer's sets, so it does not fit nodes of the
    // Hud.
    auto members = [&](const Node* n) {
        int s = find(list, n)->light_set;
        std::vector<std::string> names;
        if (s < 0) return names;
        for (uint32_t li : world.light_sets[size_t(s)])
            names.push_back(static_cast<Node*>(ObjectDB::get(list.lights[li].light))->get_name());
        return names;
    };
    EXPECT_EQ(members(both), (std::vector<std::string>{"Lamp", "Torch"}));
    EXPECT_EQ(members(first), (std::vector<std::string>{"Lamp"}));
    EXPECT_TRUE(members(none).empty());
    // Two combinations are in use: Lamp with Torch, and Lamp alone. The unlit sprite needs no set.
    EXPECT_EQ(world.light_sets.size(), 2u);
    EXPECT_TRUE(list.lights[0].position.is_equal_approx({50, 50}));
    (void)l1;
}

TEST_F(Canvas, PolygonsAndLinesRedrawWhenEditedAtRunTime) {
    auto* poly = add<Polygon2D>(root(), "Roof");
    poly->set_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Four corners make two triangles of three vertices.
    EXPECT_EQ(find(frame(), poly)->vertex_count, 6u);
    poly->set_invert(true);
    poly->set_invert_border(5);
    const DrawCommand* inv = find(frame(), poly);
    // Inverted, the fill surrounds the shape: bounds of 0 to 10 grow by 5 per side to -5 to 15.
    EXPECT_EQ(inv->rect, Rect2(-5, -5, 20, 20));
    EXPECT_GT(inv->vertex_count, 6u);

    auto* line = add<Line2D>(root(), "Trail");
    line->set_width(2);
    line->add_point({0, 0});
    line->add_point({10, 0});
    line->add_point({20, 0});
    line->remove_point(0);
    EXPECT_EQ(find(frame(), line)->vertex_count, 6u);  // one segment left
    auto grad =
        std::make_shared<Gradient>(std::vector<Gradient::Point>{{0, Color(1, 1, 1, 0)}, {1, Color(1, 1, 1, 1)}});
    line->set_gradient(grad);
    const DrawList& list = frame();
    const DrawCommand* cmd = find(list, line);
    // The first two vertices lie at the start and the end of the segment, so they show the
    // gradient's alpha of 0 and 1.
    EXPECT_FLOAT_EQ(list.vertices[cmd->first_vertex].a, 0.0f);
    EXPECT_FLOAT_EQ(list.vertices[cmd->first_vertex + 1].a, 1.0f);
    // A stop edited in place shows without an explicit update().
    grad->set_color(0, Color(1, 1, 1, 0.5f));
    // The edit went to the gradient and not to the line, so a step passes before the next frame is
    // drawn.
    eng.step(1.0 / 60);
    const DrawList& again = frame();
    EXPECT_FLOAT_EQ(again.vertices[find(again, line)->first_vertex].a, 0.5f);
}

TEST_F(Canvas, MaterialsAreUsedByChildrenThatAskForTheirParents) {
    Sprite* parent = add(root(), "Parent");
    parent->set_material(std::make_shared<ShaderMaterial>("outline"));
    Sprite* child = add(parent, "Child");
    child->set_use_parent_material(true);
    Sprite* plain = add(parent, "Plain");
    // The part before the colon names the node's property, the rest a property of the material
    // found there.
    EXPECT_TRUE(parent->set_indexed("material:shader_param/width", 2.0));
    const DrawList& list = frame();
    // The child's command points at the parent's material object itself, not at a copy. Plain did
    // not ask for it and gets none.
    EXPECT_EQ(find(list, child)->material, parent->get_material().get());
    EXPECT_EQ(find(list, plain)->material, nullptr);
    EXPECT_EQ(parent->get_material()->get_shader_param("width"), Variant(2.0));
}

// Scene files and animation tracks reach the material as a resource property; anything but a
// ShaderMaterial is refused by name and the material stays.
TEST_F(Canvas, TheMaterialPropertyTakesShaderMaterialsOnly) {
    Sprite* s = add(root(), "Glowing");
    auto glow = std::make_shared<ShaderMaterial>("outline");
    // Passed as a general ResourcePtr, so the setter has to find out the actual type itself.
    s->set("material", Variant(ResourcePtr(glow)));
    EXPECT_EQ(s->get_material(), glow);
    EXPECT_EQ(s->get("material").to_resource_as<ShaderMaterial>(), glow);
    log::Capture cap;
    s->set("material", Variant(ResourcePtr(std::make_shared<Gradient>())));
    EXPECT_TRUE(cap.contains("Glowing")) << cap.text();
    EXPECT_TRUE(cap.contains("Gradient")) << cap.text();
    EXPECT_EQ(s->get_material(), glow);
    // An empty value is not refused: it clears the material.
    s->set("material", Variant());
    EXPECT_EQ(s->get_material(), nullptr);
}

// Many items at interleaved z values, some lit by lights that reach only part of the z
// range: order stays z then tree order whether a layer holds few z values or many, and each
// item gets exactly the lights that reach its mask and z.
TEST_F(Canvas, InterleavedZOrdersStablyAndLightSetsFollowMaskAndZ) {
    for (int distinct : {3, 40}) {
        SCOPED_TRACE(std::to_string(distinct) + " distinct z values");
        Node* parent = root()->add_new<Node>("Group" + std::to_string(distinct));
        auto* low = add<Light2D>(parent, "Low");
        low->set_z_range_max(0);
        auto* masked = add<Light2D>(parent, "Masked");
        masked->set_item_cull_mask(2);
        std::vector<Sprite*> sprites;
        for (int i = 0; i < 60; ++i) {
            // 7 shares no factor with 3 or 40, so the 60 sprites hit every z, from -1 to 1 or from
            // -20 to 19, in jumbled order.
            Sprite* s = add(parent, "S" + std::to_string(i), {}, (i * 7) % distinct - distinct / 2);
            s->set_light_mask(i % 4);
            sprites.push_back(s);
        }
        const DrawList& list = frame();
        std::vector<std::pair<int, int>> drawn;  // (z, tree position)
        for (const auto& c : list.commands)
            for (int i = 0; i < 60; ++i)
                if (c.item == sprites[size_t(i)]->get_instance_id()) drawn.emplace_back(c.z, i);
        ASSERT_EQ(drawn.size(), 60u);
        // Pairs compare by z and then by tree position, so one check covers both the z order and
        // its stability.
        EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));

        const LayerDraw& layer = list.layers[0];
        for (int i = 0; i < 60; ++i) {
            const DrawCommand* c = find(list, sprites[size_t(i)]);
            std::vector<uint32_t> want;
            // Low keeps the default mask and stops at z 0; Masked wants bit 2 at whatever z. With
            // 3 values, sprite 1 has z 0 and mask 1 and gets Low, sprite 2 has z 1 and mask 2 and
            // gets Masked, sprite 3 has z -1 and mask 3 and gets both.
            if ((i % 4) & 1 && c->z <= 0) want.push_back(layer.first_light);
            if ((i % 4) & 2) want.push_back(layer.first_light + 1);
            std::vector<uint32_t> got;
            if (c->light_set >= 0) got = layer.light_sets[size_t(c->light_set)];
            EXPECT_EQ(got, want) << "sprite " << i << " at z " << c->z;
        }
        // The group leaves the tree here and is freed at the end of the pass, so its lights and
        // sprites cannot mix with those of the next one.
        std::unique_ptr<Node> gone = root()->remove_child(parent);
    }
}

namespace {
// Draws a square once switched on.
struct Switched : Node2D {
    // Flipping this does not ask for a redraw by itself; the test calls update() after it.
    bool on = false;
    void _draw() override {
        if (on) draw_rect(Rect2(0, 0, 4, 4), Color(1, 1, 1, 1));
    }
};
}  // namespace

// The walk keeps what it learnt of each node's children from frame to frame; every change
// below must still show in the next frame.
TEST_F(Canvas, KeptWalksFollowMovesTintsHidingAndReordering) {
    Node2D* world = add<Node2D>(root(), "World");
    Node2D* parent = add<Node2D>(world, "Parent", {10, 0});
    Sprite* child = add(parent, "Child", {4, 0});
    Sprite* b = add(world, "B");
    Node* group = world->add_new<Node>("Group");
    add(group, "G");
    // A first frame, so that the changes below meet a walk that has already been kept.
    frame();

    parent->set_position({30, 5});
    parent->set_modulate(Color(1, 0, 0, 1));
    const DrawList& moved = frame();
    const DrawCommand* cmd = find(moved, child);
    ASSERT_TRUE(cmd);
    // The parent's new (30, 5) plus the child's own (4, 0).
    EXPECT_EQ(cmd->transform.origin, Vector2(34, 5));
    EXPECT_EQ(cmd->modulate, Color(1, 0, 0, 1));
    // The tint reaches the vertex colours too: under red, the white sprite has no green left.
    EXPECT_EQ(moved.vertices[cmd->first_vertex].g, 0.0f);

    parent->hide();
    // Drawn twice while hidden, so that the second walk starts from what the first one kept.
    frame();
    EXPECT_FALSE(find(frame(), child));
    parent->show();
    EXPECT_TRUE(find(frame(), child));

    using Names = std::vector<std::string>;
    EXPECT_EQ(order(), (Names{"Child", "B", "G"}));
    world->move_child(group, 0);  // a plain node moved: only its parent's list tells
    EXPECT_EQ(order(), (Names{"G", "Child", "B"}));
    // World's children are now B, Group, Parent, and the drawn names follow.
    world->move_child(b, 0);
    EXPECT_EQ(order(), (Names{"B", "G", "Child"}));
    // Behind its parent and back, in a walk kept meanwhile.
    Sprite* front = add(b, "Front");
    EXPECT_EQ(order(), (Names{"B", "Front", "G", "Child"}));
    front->set_draw_behind_parent(true);
    EXPECT_EQ(order(), (Names{"Front", "B", "G", "Child"}));
    front->set_draw_behind_parent(false);
    EXPECT_EQ(order(), (Names{"B", "Front", "G", "Child"}));
    front->free();

    // Moved under another parent, it follows that one.
    b->set_position({100, 100});
    // Passing false keeps the local position (4, 0), so the world position becomes (100 + 4, 100).
    child->reparent(b, false);
    EXPECT_EQ(child->get_global_transform().origin, Vector2(104, 100));
    cmd = find(frame(), child);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->transform.origin, Vector2(104, 100));
    // The red tint belonged to the former parent and must be gone.
    EXPECT_EQ(cmd->modulate, Color(1, 1, 1, 1));
    child->reparent(group, false);  // a plain node cuts the chain
    EXPECT_EQ(child->get_global_transform().origin, Vector2(4, 0));
}

TEST_F(Canvas, ItemsPassedOverForHavingNothingToDrawAreDrawnWhenTheyDraw) {
    Node2D* world = add<Node2D>(root(), "World");
    Node2D* empty = add<Node2D>(world, "Empty");
    auto* switched = world->add_child(std::make_unique<Switched>());
    switched->set_name("Switched");
    Sprite* hidden = add(world, "Hidden");
    hidden->hide();
    Node2D* direct = add<Node2D>(world, "Direct");
    auto* layer = root()->add_new<CanvasLayer>("Layer");
    Node2D* in_layer = add<Node2D>(layer, "InLayer");
    Sprite* gone = add(world, "Gone");
    frame();
    // The other nodes are in the tree but empty, switched off or hidden, so Gone is the one name
    // drawn.
    EXPECT_EQ(order(), std::vector<std::string>{"Gone"});

    // One change a frame, so that none is seen through another's.
    struct Step {
        std::string name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"UnderPlain", [&] { add(empty->add_new<Node>("Plain"), "UnderPlain"); }},
        {"Switched",
         [&] {
             switched->on = true;
             switched->update();
         }},
        {"Hidden", [&] { hidden->show(); }},
        // Drawn into from outside _draw().
        {"Direct", [&] { draw_cache(*direct).rect(Rect2(0, 0, 2, 2), Color(1, 1, 1, 1)); }},
        {"LayerSprite", [&] { add(in_layer, "LayerSprite"); }},
        // Freed, and a new node in its place, perhaps at its address.
        {"New",
         [&] {
             gone->free();
             add(world->add_new<Node>("After"), "New");
         }},
    };
    for (const Step& step : steps) {
        step.change();
        // This draws the first frame after the change, which must already show it. The extra frame
        // below lets the walk settle before the next change.
        const std::vector<std::string> drawn = order();
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), step.name), drawn.end()) << step.name;
        frame();
    }
    // Tree order again, whatever the order of the changes: World's subtree first, then the sprite
    // in Layer. Gone has left, and New sits under After, the last child of World.
    EXPECT_EQ(order(), (std::vector<std::string>{"UnderPlain", "Switched", "Hidden", "Direct", "New", "LayerSprite"}));
}
