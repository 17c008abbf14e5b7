// The GL device under a (virtual) display: frames are drawn, captured and checked pixel by pixel.
#include <gtest/gtest.h>

#include "tests/support/gl_test_context.hpp"

#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/draw_cache.hpp"
#include "engine/render/gl_device.hpp"
#include "engine/render/light2d.hpp"
#include "engine/render/polygon2d.hpp"
#include "engine/render/render_server.hpp"
#include "engine/render/render_types.hpp"
#include "engine/render/screen_environment.hpp"
#include "engine/render/shader_material.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/triangulate.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/engine.hpp"

using namespace engine;

// The GL driver and the display connection keep allocations until the process ends, in
// libraries that are unloaded before the leak check runs, so their stacks cannot be matched
// by a suppression. Leaks of our own code are caught by the unit tests on the null device.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

class GLDeviceTest : public GLSuite {
protected:
    void SetUp() override {
        ASSERT_NE(window_, nullptr) << "No window with an OpenGL 3.3 core context could be made; render tests need "
                                       "a display (run them under xvfb-run, e.g. `make test`).";
        ASSERT_NE(device_, nullptr) << "The GL device could not start on this context (see the log above).";
    }

    // Adds one layer holding everything emitted since the last call.
    static LayerDraw& close_layer(DrawList& list, int index) {
        LayerDraw l;
        l.layer = index;
        uint32_t first = list.layers.empty() ? 0 : list.layers.back().first_command + list.layers.back().command_count;
        l.first_command = first;
        l.command_count = uint32_t(list.commands.size()) - first;
        list.layers.push_back(l);
        return list.layers.back();
    }

    static Image frame(const DrawList& list) {
        device_->render(list);
        return device_->capture();
    }

    static void expect_rgb(const Image& img, int x, int y, int r, int g, int b, int tolerance = 2) {
        uint32_t px = img.get_pixel_rgba8(x, y);
        int pr = int(px >> 24), pg = int((px >> 16) & 255), pb = int((px >> 8) & 255);
        EXPECT_NEAR(pr, r, tolerance) << "red at " << x << "," << y;
        EXPECT_NEAR(pg, g, tolerance) << "green at " << x << "," << y;
        EXPECT_NEAR(pb, b, tolerance) << "blue at " << x << "," << y;
    }
};

}  // namespace

TEST_F(GLDeviceTest, ModulatedTextureLandsRightWayUpAtItsPixels) {
    auto white = Texture::create_from_image(Image(4, 4, Color(1, 1, 1, 1)));
    auto grey = Texture::create_from_image(Image(4, 4, Color::from_rgba8(64, 64, 64)));
    DrawList list;
    list.clear_color = Color(0, 0, 1, 1);
    DrawCache a, b;
    a.texture_rect(white, Rect2(0, 0, 20, 10));
    b.texture_rect(grey, Rect2(0, 0, 20, 10));
    ItemDrawState s;
    s.transform = Transform2D::make(0, {10, 5});
    s.modulate = Color(1, 0.5f, 0.25f, 1);
    a.emit(list, s);
    // A modulate above 1 brightens.
    s.transform = Transform2D::make(0, {100, 150});
    s.modulate = Color(2, 3, 1, 1);
    b.emit(list, s);
    close_layer(list, 0);

    Image img = frame(list);
    ASSERT_EQ(img.get_width(), VIEW_WIDTH);
    ASSERT_EQ(img.get_height(), VIEW_HEIGHT);
    expect_rgb(img, 10, 5, 255, 128, 64);   // the top-left pixel of the quad
    expect_rgb(img, 29, 14, 255, 128, 64);  // its bottom-right pixel
    expect_rgb(img, 30, 5, 0, 0, 255);      // just right of it: clear colour
    expect_rgb(img, 10, 15, 0, 0, 255);     // just below it
    expect_rgb(img, 110, 155, 128, 192, 64);
}

TEST_F(GLDeviceTest, LightBrightensADarkenedCanvasOnlyForItemsSharingItsMask) {
    auto light_tex = Texture::create_from_image(Image(8, 8, Color(1, 1, 1, 1)));
    DrawList list;
    DrawCache floor, light_quad;
    floor.rect(Rect2(0, 0, 384, 108), Color(0.5f, 0.5f, 0.5f, 1));
    ItemDrawState lit;
    lit.light_set = 0;
    floor.emit(list, lit);
    ItemDrawState unlit;  // another mask: no light reaches it
    unlit.transform = Transform2D::make(0, {0, 108});
    floor.emit(list, unlit);

    // The light: a 64x64 quad of its texture at (100, 100), colour times energy 2.
    light_quad.texture_rect(light_tex, Rect2(68, 68, 64, 64));
    DrawList scratch;
    ItemDrawState ls;
    ls.modulate = Color(1, 0.5f, 0.25f, 1) * 2.0f;
    size_t first = list.vertices.size();
    light_quad.emit(scratch, ls);
    list.vertices.insert(list.vertices.end(), scratch.vertices.begin(), scratch.vertices.end());
    LightCommand light;
    light.texture = light_tex.get();
    light.first_vertex = uint32_t(first);
    light.vertex_count = uint32_t(scratch.vertices.size());
    list.lights.push_back(light);

    LayerDraw& layer = close_layer(list, 0);
    layer.has_canvas_modulate = true;
    layer.canvas_modulate = Color(0.2f, 0.2f, 0.2f, 1);
    layer.light_count = 1;
    layer.light_sets = {{0}};

    Image img = frame(list);
    expect_rgb(img, 10, 10, 26, 26, 26);         // darkness: 0.5 * 0.2
    expect_rgb(img, 100, 100, 255, 153, 89, 3);  // 0.5 * (0.2 + (2, 1, 0.5))
    expect_rgb(img, 100, 120, 26, 26, 26);       // inside the light, other mask: dark
}

TEST_F(GLDeviceTest, InvertedPolygonFillsTheBorderAroundTheHole) {
    DrawList list;
    list.clear_color = Color(0, 0, 0, 1);
    std::vector<Vector2> hole{{100, 50}, {200, 50}, {200, 150}, {100, 150}};
    DrawCache poly;
    poly.colored_polygon(polygon_with_hole(Rect2(80, 30, 140, 140), hole), Color(1, 0, 0, 1));
    poly.emit(list, ItemDrawState{});
    close_layer(list, 0);

    Image img = frame(list);
    expect_rgb(img, 150, 100, 0, 0, 0);    // the hole
    expect_rgb(img, 90, 100, 255, 0, 0);   // left border
    expect_rgb(img, 150, 40, 255, 0, 0);   // top border
    expect_rgb(img, 210, 160, 255, 0, 0);  // bottom-right corner of the border
    expect_rgb(img, 230, 100, 0, 0, 0);    // outside the border
}

TEST_F(GLDeviceTest, ScreenEnvironmentGradesLayersUpToItsMaxLayer) {
    DrawList list;
    DrawCache game, ui;
    game.rect(Rect2(0, 0, 100, 100), Color(1, 1, 1, 1));
    game.rect(Rect2(100, 0, 100, 100), Color(0.5f, 0.5f, 0.5f, 1));
    game.emit(list, ItemDrawState{});
    close_layer(list, 0);
    ui.rect(Rect2(0, 150, 50, 50), Color(1, 1, 1, 1));
    ItemDrawState s;
    s.layer = 10;
    ui.emit(list, s);
    close_layer(list, 10);

    // Red through the red of the stops, green through the green...: white turns orange-ish.
    auto grade = std::make_shared<Gradient>(std::vector<Gradient::Point>{
        {0.0f, Color(0, 0, 0, 1)}, {0.5f, Color(0.5f, 0.25f, 0, 1)}, {1.0f, Color(1, 0.5f, 0, 1)}});
    ScreenEnvironment env;
    env.adjustment_enabled = true;
    env.adjustment_color_correction = grade;
    env.canvas_max_layer = 0;
    list.environment = &env;

    Image img = frame(list);
    expect_rgb(img, 50, 50, 255, 128, 0, 3);
    expect_rgb(img, 150, 50, 128, 64, 0, 3);
    expect_rgb(img, 25, 175, 255, 255, 255);  // the UI layer is above the graded ones

    // Stops change every frame; brightness works before the grading.
    grade->set_color(1, Color(0, 0, 1, 1));
    env.adjustment_brightness = 0.5f;
    img = frame(list);
    expect_rgb(img, 50, 50, 0, 0, 255, 3);
}

TEST_F(GLDeviceTest, EveryBuiltInShaderCompilesAndMaterialsDraw) {
    log::Capture cap;
    EXPECT_TRUE(device_->compile_all_shaders()) << cap.text();

    auto tex = Texture::create_from_image(Image(8, 8, Color(1, 1, 1, 1)));
    ShaderMaterial flat("flat_color");
    flat.set_shader_param("active", true);
    flat.set_shader_param("modulate_color", Color(0, 1, 0, 1));
    ShaderMaterial unknown("missing_shader");
    DrawList list;
    DrawCache c;
    c.texture_rect(tex, Rect2(0, 0, 8, 8));
    ItemDrawState s;
    s.material = &flat;
    c.emit(list, s);
    s.transform = Transform2D::make(0, {20, 0});
    s.material = &unknown;  // drawn plainly
    c.emit(list, s);
    close_layer(list, 0);
    Image img = frame(list);
    expect_rgb(img, 4, 4, 0, 255, 0);
    expect_rgb(img, 24, 4, 255, 255, 255);
}

// The same pixels through the node tree: a camera, a modulated sprite, a light in darkness
// and an inverted polygon, rendered by the server onto the GL device.
TEST_F(GLDeviceTest, SceneOfNodesRendersThroughTheCamera) {
    register_render_types();
    RenderServer::reset();
    RenderServer::set_device(std::make_unique<BorrowedDevice>(device_));
    RenderServer::set_default_clear_color(Color(0, 0, 0, 1));
    {
        Engine eng;
        Node* root = eng.tree().get_root();
        auto* cam = root->add_new<Camera2D>("Cam");
        cam->set_position({1000, 1000});  // view top-left at (808, 892)
        cam->make_current();
        auto* sprite = root->add_new<Sprite>("Sprite");
        sprite->set_texture(Texture::create_from_image(Image(10, 10, Color(1, 1, 1, 1))));
        sprite->set_position({818, 902});  // view (10, 10), centred
        sprite->set_modulate(Color(1, 0.5f, 0, 1));
        sprite->set_light_mask(2);  // out of the lamp's reach: darkness only

        auto* floor = root->add_new<Polygon2D>("Floor");
        floor->set_polygon({{900, 950}, {1100, 950}, {1100, 1050}, {900, 1050}});
        floor->set_color(Color(0.5f, 0.5f, 0.5f, 1));
        root->add_new<CanvasModulate>("Dark")->set_color(Color(0.2f, 0.2f, 0.2f, 1));
        auto* lamp = root->add_new<Light2D>("Lamp");
        lamp->set_position({1000, 1000});  // view centre
        lamp->set_texture(Texture::create_from_image(Image(32, 32, Color(1, 1, 1, 1))));
        lamp->set_energy(1);

        RenderServer::draw_frame(root, 1.0 / 60);
        Image img = RenderServer::capture_frame();
        expect_rgb(img, 10, 10, 51, 26, 0);        // modulated sprite in darkness
        expect_rgb(img, 192, 108, 153, 153, 153);  // lit floor: 0.5 * (0.2 + 1)
        expect_rgb(img, 100, 70, 26, 26, 26);      // floor outside the lamp
        expect_rgb(img, 300, 200, 0, 0, 0);        // nothing drawn there

        floor->set_invert(true);
        floor->set_invert_border(20);
        lamp->set_enabled(false);
        RenderServer::draw_frame(root, 1.0 / 60);
        img = RenderServer::capture_frame();
        expect_rgb(img, 192, 108, 0, 0, 0);    // the hole of the inverted polygon
        expect_rgb(img, 85, 108, 26, 26, 26);  // its border, darkened
    }
    RenderServer::reset();
}

namespace {

// A w x h sheet whose left half is `left` and right half `right`.
std::shared_ptr<Texture> two_tone(int w, int h, Color left, Color right) {
    Image img(w, h, right);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) img.set_pixel(x, y, left);
    return Texture::create_from_image(std::move(img));
}

bool same_pixels(const Image& a, const Image& b, int tolerance, std::string* where) {
    for (int y = 0; y < a.get_height(); ++y)
        for (int x = 0; x < a.get_width(); ++x) {
            uint32_t p = a.get_pixel_rgba8(x, y), q = b.get_pixel_rgba8(x, y);
            for (int shift = 8; shift < 32; shift += 8)
                if (std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)) > tolerance) {
                    *where = std::to_string(x) + "," + std::to_string(y);
                    return false;
                }
        }
    return true;
}

// A light quad as the canvas walk emits it: `size` pixels of its texture centred on the
// transform's origin, tinted `color`.
void add_light(DrawList& list, const Transform2D& t, Vector2 size, Color color, const Texture* tex) {
    LightCommand l;
    l.texture = tex;
    l.first_vertex = uint32_t(list.vertices.size());
    l.vertex_count = 6;
    const Vector2 corners[4] = {
        {-size.x / 2, -size.y / 2}, {size.x / 2, -size.y / 2}, {size.x / 2, size.y / 2}, {-size.x / 2, size.y / 2}};
    const Vector2 uvs[4] = {{0, 0}, {size.x, 0}, size, {0, size.y}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        Vector2 p = t.xform(corners[k]);
        list.vertices.push_back(
            Vertex{float(p.x), float(p.y), float(uvs[k].x), float(uvs[k].y), color.r, color.g, color.b, 1});
    }
    list.lights.push_back(l);
}

}  // namespace

// Sheets of one size share a draw call however their sprites interleave, and the frame is
// the one drawn a texture at a time: overlapping sprites keep their order.
TEST_F(GLDeviceTest, SpritesOfSameSizeSheetsShareACallAndKeepTheirOrder) {
    auto draw = [](int sheet_width) {
        std::shared_ptr<Texture> sheets[3] = {two_tone(sheet_width, 16, Color(1, 0, 0, 1), Color(0, 1, 0, 1)),
                                              two_tone(sheet_width, 16, Color(0, 0, 1, 1), Color(1, 1, 0, 1)),
                                              two_tone(sheet_width, 16, Color(1, 0, 1, 1), Color(0, 1, 1, 1))};
        DrawList list;
        list.clear_color = Color(0, 0, 0, 1);
        for (int i = 0; i < 30; ++i) {
            DrawCache c;
            if (i % 4 == 3) {
                c.rect(Rect2(0, 0, 12, 12), Color(1, 1, 1, 0.5f));  // untextured, half see-through
            } else {
                // The left cell of the sheet, 8x16 texels, doubled; flipped now and then.
                c.texture_rect_region(sheets[i % 3], Rect2(0, 0, 16, 32), Rect2(0, 0, 8, 16), Color(1, 1, 1, 1),
                                      i % 5 == 0);
            }
            ItemDrawState s;
            s.transform = Transform2D::make(0, {double(10 + i * 7), double(20 + (i % 4) * 5)});
            s.modulate = Color(1, 1, 1, i % 2 ? 0.75f : 1.0f);
            c.emit(list, s);
        }
        close_layer(list, 0);
        Image img = frame(list);
        return std::make_pair(img, device_->get_draw_calls());
    };
    auto [pooled, pooled_calls] = draw(16);
    auto [single, single_calls] = draw(300);  // too wide to share: a texture per call
    EXPECT_EQ(pooled_calls, 1);
    EXPECT_GT(single_calls, 20);
    std::string where;
    EXPECT_TRUE(same_pixels(pooled, single, 0, &where)) << "first difference at " << where;
    expect_rgb(pooled, 10, 20, 255, 0, 0);  // the first sprite's corner, not covered later
}

// A shared texture follows its pixels when they change, moves when its size does, and keeps
// its place while others come, grow the array and go.
TEST_F(GLDeviceTest, SharedTexturesFollowChangesGrowthAndRelease) {
    const Color colors[6] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1),
                             Color(1, 1, 0, 1), Color(0, 1, 1, 1), Color(1, 0, 1, 1)};
    std::vector<std::shared_ptr<Texture>> textures;
    for (const Color& c : colors) textures.push_back(Texture::create_from_image(Image(256, 256, c)));
    auto draw = [&] {
        DrawList list;
        for (size_t i = 0; i < textures.size(); ++i) {
            DrawCache c;
            c.texture_rect_region(textures[i], Rect2(0, 0, 10, 10), Rect2(0, 0, 10, 10));
            ItemDrawState s;
            s.transform = Transform2D::make(0, {double(i * 20), 0});
            c.emit(list, s);
        }
        close_layer(list, 0);
        return frame(list);
    };
    auto expect_color = [](const Image& img, size_t i, Color c) {
        SCOPED_TRACE("texture " + std::to_string(i));
        expect_rgb(img, int(i * 20 + 5), 5, int(c.r * 255), int(c.g * 255), int(c.b * 255));
    };
    Image img = draw();
    for (size_t i = 0; i < 6; ++i) expect_color(img, i, colors[i]);

    textures[1]->set_image(Image(256, 256, Color(1, 1, 1, 1)));
    textures[2]->set_image(Image(16, 16, Color(0.5f, 0.5f, 0.5f, 1)));  // another size
    img = draw();
    expect_color(img, 1, Color(1, 1, 1, 1));
    expect_rgb(img, 45, 5, 128, 128, 128);
    for (size_t i : {0, 3, 4, 5}) expect_color(img, i, colors[i]);

    // Dead textures hand their layers back; newcomers take them without touching the rest.
    textures[0] = Texture::create_from_image(Image(256, 256, Color(0, 0, 0, 1)));
    textures[3] = Texture::create_from_image(Image(256, 256, Color(1, 1, 1, 1)));
    img = draw();
    expect_color(img, 0, Color(0, 0, 0, 1));
    expect_color(img, 3, Color(1, 1, 1, 1));
    for (size_t i : {4, 5}) expect_color(img, i, colors[i]);
}

// Lights of a group that follow each other and share a texture are drawn in one call, and
// add up to what drawing them one at a time gives: rotated and scaled lights, two groups.
TEST_F(GLDeviceTest, LightRunsShareACallAndAddUpAsSingleLights) {
    auto draw = [](bool one_at_a_time) {
        DrawList list;
        list.clear_color = Color(0, 0, 0, 1);
        DrawCache floor;
        floor.rect(Rect2(0, 0, 384, 108), Color(0.6f, 0.5f, 0.4f, 1));
        ItemDrawState a;
        a.light_set = 0;
        floor.emit(list, a);
        ItemDrawState b;
        b.light_set = 1;
        b.transform = Transform2D::make(0, {0, 108});
        floor.emit(list, b);
        LayerDraw& layer = close_layer(list, 0);
        layer.has_canvas_modulate = true;
        layer.canvas_modulate = Color(0.1f, 0.1f, 0.2f, 1);
        // The top half is lit by every light, the bottom half by every third.
        std::vector<uint32_t> first, second;
        for (int i = 0; i < 12; ++i) {
            Transform2D t = Transform2D::make(0.3 * i, {double(20 + i * 30), double(40 + (i % 5) * 35)},
                                              {0.4 + 0.1 * (i % 4), 0.5});
            add_light(list, t, {128, 128}, Color(1, 0.7f, 0.4f, 1) * float(0.5 + 0.25 * (i % 3)), nullptr);
            first.push_back(uint32_t(i));
            if (i % 3 == 0) second.push_back(uint32_t(i));
        }
        // Evens, then odds: no two neighbours follow each other, so each light is a call.
        if (one_at_a_time) std::stable_partition(first.begin(), first.end(), [](uint32_t i) { return i % 2 == 0; });
        list.layers.back().light_count = uint32_t(list.lights.size());
        list.layers.back().light_sets = {first, second};
        Image img = frame(list);
        return std::make_pair(img, device_->get_draw_calls());
    };
    auto [runs, run_calls] = draw(false);
    auto [singles, single_calls] = draw(true);
    EXPECT_EQ(run_calls, 1 + 4 + 2);  // a run of twelve, four apart, the two halves
    EXPECT_EQ(single_calls, 12 + 4 + 2);
    std::string where;
    EXPECT_TRUE(same_pixels(runs, singles, 1, &where)) << "first difference at " << where;
    expect_rgb(runs, 5, 200, 15, 13, 20);  // far from any light: darkness only
    EXPECT_GT(int(runs.get_pixel_rgba8(20, 40) >> 24), 15 + 30) << "the first light's centre is lit";
}

TEST_F(GLDeviceTest, TheScreenSizeIsTheDisplaysNotTheWindows) {
    if (!window_) GTEST_SKIP() << "no display";
    // The suite's window is the bare 384 x 216 view on a larger test display.
    const engine::Vector2 screen = window_->get_screen_size();
    EXPECT_EQ(window_->get_size(), engine::Vector2(384, 216));
    EXPECT_GE(screen.x, 384);
    EXPECT_GE(screen.y, 216);
    EXPECT_NE(screen, window_->get_size());
}
