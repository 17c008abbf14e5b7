// Device-level pieces that need no window: images, textures, draw caches, polygons,
// gradients, materials and the window's view placement.
#include <gtest/gtest.h>

#include "engine/render/render_types.hpp"
#include "engine/scene/packed_scene.hpp"

#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/render/draw_cache.hpp"
#include "engine/render/gradient.hpp"
#include "engine/render/image.hpp"
#include "engine/render/null_device.hpp"
#include "engine/render/render_formats.hpp"
#include "engine/render/shader_material.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_upload_queue.hpp"
#include "engine/render/triangulate.hpp"
#include "engine/render/window.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

namespace {

// Adds up half the absolute cross product of each index triple. Taking the absolute value makes
// the winding of a triangle irrelevant, and it also means that overlapping triangles add to the
// sum instead of cancelling, so a result equal to the polygon's area rules out overlaps inside it.
// An empty index list gives 0, because the bound is written as i + 2 < size and never subtracts
// from an unsigned size.
double triangles_area(const std::vector<Vector2>& pts, const std::vector<int>& tris) {
    double a = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vector2 p = pts[size_t(tris[i])], q = pts[size_t(tris[i + 1])], r = pts[size_t(tris[i + 2])];
        a += std::abs((q - p).cross(r - p)) * 0.5;
    }
    return a;
}

// Points the resource loader at a temporary directory with an art folder for the length of one
// test. The loader's roots and cache are static, so the cache is cleared on both sides: a texture
// from another test could otherwise answer for the same relative path.
struct TempDataDir {
    TempDir dir;
    TempDataDir() {
        dir.subdir("art");
        ResourceLoader::set_data_roots({dir.path()});
        ResourceLoader::clear_cache();
        register_render_formats();
    }
    ~TempDataDir() { ResourceLoader::clear_cache(); }
    void write(const std::string& rel, const std::vector<uint8_t>& bytes) {
        // The string is built from an iterator pair, so zero bytes inside a PNG are kept rather
        // than ending the data.
        dir.write(rel, std::string(bytes.begin(), bytes.end()));
    }
};

}  // namespace

// Colours are read back packed with red in the highest byte and alpha in the lowest: 0xff0000ff is
// opaque red and 0x0000ffff opaque blue.
TEST(Image, PixelsFlipsAndRegions) {
    Image img(3, 2, Color(0, 0, 0, 1));
    img.set_pixel(0, 0, Color(1, 0, 0, 1));
    img.set_pixel(2, 1, Color(0, 0, 1, 1));
    img.set_pixel(5, 5, Color(1, 1, 1, 1));  // ignored
    EXPECT_EQ(img.get_pixel_rgba8(0, 0), 0xff0000ffu);
    // A read outside the image gives 0, which is transparent black and so differs from the opaque
    // black background, 0x000000ff.
    EXPECT_EQ(img.get_pixel_rgba8(9, 9), 0u);

    Image fx = img;
    // In a 3 pixel wide row x becomes 2 - x: red goes from (0, 0) to (2, 0) and blue from (2, 1)
    // to (0, 1).
    fx.flip_x();
    EXPECT_EQ(fx.get_pixel_rgba8(2, 0), 0xff0000ffu);
    EXPECT_EQ(fx.get_pixel_rgba8(0, 1), 0x0000ffffu);
    Image fy = img;
    fy.flip_y();
    EXPECT_EQ(fy.get_pixel_rgba8(0, 1), 0xff0000ffu);
    EXPECT_EQ(fy.get_pixel_rgba8(2, 0), 0x0000ffffu);

    Image region = img.get_region(1, 1, 5, 5);  // clipped to 2x1
    EXPECT_EQ(region.get_width(), 2);
    EXPECT_EQ(region.get_height(), 1);
    // Pixel (1, 0) of the region is pixel (2, 1) of the source, the blue one.
    EXPECT_EQ(region.get_pixel_rgba8(1, 0), 0x0000ffffu);

    Image big = img;
    // Doubling with nearest sampling turns each source pixel into a 2x2 block. (1, 1) still
    // belongs to red (0, 0), (5, 3) to blue (2, 1), and (2, 0) is the first pixel of the black
    // neighbour, with no blending at the edge.
    big.resize(6, 4, Image::Interpolation::NEAREST);
    EXPECT_EQ(big.get_pixel_rgba8(1, 1), 0xff0000ffu);
    EXPECT_EQ(big.get_pixel_rgba8(5, 3), 0x0000ffffu);
    EXPECT_EQ(big.get_pixel_rgba8(2, 0), 0x000000ffu);
}

TEST(Image, PngRoundTripAndBadBytes) {
    Image img(4, 4, Color(0, 0, 0, 0));
    img.set_pixel(1, 2, Color::from_rgba8(10, 20, 30, 40));
    std::vector<uint8_t> png = img.save_png_to_memory();
    ASSERT_FALSE(png.empty());
    Image back;
    ASSERT_EQ(back.load_from_memory(png.data(), png.size()), Error::OK);
    // The whole buffer is compared, so colour and alpha have to survive exactly, including the
    // colour under an alpha of only 40.
    EXPECT_EQ(back.get_data(), img.get_data());

    // The text begins with the first four bytes of the PNG signature but breaks off from the full
    // eight, so a check of the opening letters alone would let it through.
    const char junk[] = "\x89PNG not really";
    EXPECT_EQ(back.load_from_memory(junk, sizeof(junk)), Error::ERR_FILE_CORRUPT);
    EXPECT_EQ(back.load("/nonexistent/dir/none.png"), Error::ERR_FILE_NOT_FOUND);

    // The capture starts after the failed loads above, so its two lines belong to the two failed
    // saves: one into a directory that does not exist, one of an image without pixels.
    log::Capture cap;
    EXPECT_NE(img.save_png("/nonexistent/dir/out.png"), Error::OK);
    EXPECT_NE(Image().save_png("x.png"), Error::OK);
    EXPECT_EQ(cap.lines(), 2);
}

TEST(Texture, LoadsByPathAndMissingOnesDrawThePlaceholderLoggingOnce) {
    TempDataDir data;
    Image img(2, 3, Color(0, 1, 0, 1));
    data.write("art/green.png", img.save_png_to_memory());
    // Four bytes that are no PNG: this path exists but cannot be decoded, while art/none.png below
    // has no file at all. Both have to end in the placeholder.
    data.write("art/broken.png", {1, 2, 3, 4});

    auto tex = Texture::load("art/green.png");
    ASSERT_TRUE(tex);
    EXPECT_FALSE(tex->is_placeholder());
    EXPECT_EQ(tex->get_size(), Vector2(2, 3));
    EXPECT_EQ(tex, Texture::load("art/green.png"));  // cached
    EXPECT_TRUE(Texture::exists("art/green.png"));
    EXPECT_FALSE(Texture::exists("art/none.png"));

    log::Capture cap;
    // Six loads of two bad paths may log only two lines, so a failure has to be remembered per
    // path. Something that loads the same missing texture again and again then does not flood the
    // log.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Texture::load("art/none.png")->is_placeholder());
        EXPECT_TRUE(Texture::load("art/broken.png")->is_placeholder());
    }
    EXPECT_EQ(cap.lines(), 2) << cap.text();
    EXPECT_TRUE(cap.contains("art/none.png"));
    EXPECT_TRUE(cap.contains("art/broken.png"));
    // Magenta and black checks.
    auto ph = Texture::placeholder()->get_image();
    // The two pixels lie four apart in the same row and differ in colour, so a check is at most
    // four pixels wide.
    EXPECT_EQ(ph->get_pixel_rgba8(0, 0), 0xff00ffffu);
    EXPECT_EQ(ph->get_pixel_rgba8(4, 0), 0x000000ffu);
}

TEST(Texture, ImageChangesAreQueuedForUploadAndAtlasRegionsMapIntoTheirAtlas) {
    // The upload queue is static. Draining it first drops what earlier tests left there, or the
    // count of 1 below would not hold.
    TextureUploadQueue::take_uploads();
    auto sheet = Texture::create_from_image(Image(64, 32));
    EXPECT_EQ(TextureUploadQueue::pending_uploads(), 1u);
    uint64_t v = sheet->get_version();
    sheet->set_image(Image(8, 8));
    // A higher version number is how a holder of the same texture object can tell that its pixels
    // were replaced; the pointer itself does not change.
    EXPECT_GT(sheet->get_version(), v);
    EXPECT_EQ(sheet->get_size(), Vector2(8, 8));
    // The sheet gets its first size back, because the cell cut out next spans (16, 8) to (32, 24)
    // and would lie outside an 8x8 image.
    sheet->set_image(Image(64, 32));

    AtlasTexture cell(sheet, Rect2(16, 8, 16, 16));
    EXPECT_EQ(cell.get_size(), Vector2(16, 16));
    EXPECT_EQ(cell.get_base(), sheet.get());
    // The region is given relative to the cell, so the cell's origin is added: 16 + 2 = 18 and 8 +
    // 3 = 11.
    EXPECT_EQ(cell.map_region(Rect2(2, 3, 4, 4)), Rect2(18, 11, 4, 4));
    // Asking for more than the cell never reaches into the neighbour.
    EXPECT_EQ(cell.map_region(Rect2(8, 8, 16, 16)), Rect2(24, 16, 8, 8));
}

// The cache records drawing in local coordinates; emit() applies the transform, tint and z of the
// item and appends the result to the list.
TEST(DrawCache, EmitsTransformedTintedVerticesAndFlipsUVs) {
    auto tex = Texture::create_from_image(Image(8, 4));
    DrawCache cache;
    cache.texture_rect_region(tex, Rect2(0, 0, 8, 4), Rect2(0, 0, 8, 4), Color(1, 1, 1, 1), true, false);
    cache.rect(Rect2(0, 0, 2, 2), Color(0.5f, 1, 1, 1));

    DrawList list;
    ItemDrawState st;
    st.transform = Transform2D::make(0, {10, 20}, {2, 2});
    st.modulate = Color(2, 1, 0.5f, 1);
    st.z = 3;
    cache.emit(list, st);
    ASSERT_EQ(list.commands.size(), 2u);
    const DrawCommand& quad = list.commands[0];
    EXPECT_EQ(quad.kind, DrawKind::TEXTURE);
    EXPECT_EQ(quad.texture, tex.get());
    EXPECT_EQ(quad.z, 3);
    // A quad is written as two separate triangles, six vertices without sharing.
    EXPECT_EQ(quad.vertex_count, 6u);
    const Vertex& v0 = list.vertices[quad.first_vertex];
    EXPECT_FLOAT_EQ(v0.x, 10);
    EXPECT_FLOAT_EQ(v0.y, 20);
    // Texture coordinates are in pixels, not 0 to 1. With the horizontal flip the left edge
    // samples u = 8 and the right edge u = 0, while v stays as it was.
    EXPECT_FLOAT_EQ(v0.u, 8);  // flipped horizontally
    const Vertex& v2 = list.vertices[quad.first_vertex + 2];
    // The corner opposite to v0 is (8, 4) in local space: 10 + 8 * 2 = 26 and 20 + 4 * 2 = 28.
    EXPECT_FLOAT_EQ(v2.x, 26);
    EXPECT_FLOAT_EQ(v2.y, 28);
    EXPECT_FLOAT_EQ(v2.u, 0);
    EXPECT_FLOAT_EQ(v2.v, 4);
    // Colours multiply and are not clamped.
    const Vertex& rv = list.vertices[list.commands[1].first_vertex];
    // Red is 0.5 * 2 = 1. Had the tint of 2 been clamped to 1 before the product, this would read
    // 0.5.
    EXPECT_FLOAT_EQ(rv.r, 1.0f);
    EXPECT_FLOAT_EQ(rv.g, 1.0f);
    EXPECT_FLOAT_EQ(rv.b, 0.5f);
    EXPECT_EQ(list.vertices.size(), 12u);
}

TEST(Triangulate, CoversPolygonsOfEitherWindingAndRectsWithHoles) {
    struct Case {
        const char* name;
        std::vector<Vector2> pts;
        double area;
    };
    // The expected areas follow from simple shapes: the L is 100 less a 6x6 corner, 64, and the
    // arrow is a triangle of 50 less a notch of 15, 35. The line may give no triangles or flat
    // ones, since only the sum of 0 counts.
    const Case cases[] = {
        {"square cw", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
        {"square ccw", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 100},
        {"concave L", {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, 64},
        {"arrow", {{0, 0}, {10, 5}, {0, 10}, {3, 5}}, 35},
        {"collinear point", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
        {"degenerate line", {{0, 0}, {5, 0}, {10, 0}}, 0},
    };
    for (const auto& c : cases) {
        auto tris = triangulate_polygon(c.pts);
        EXPECT_NEAR(triangles_area(c.pts, tris), c.area, 1e-9) << c.name;
    }
    std::vector<Vector2> hole{{10, 10}, {30, 10}, {20, 25}};
    // The outline and its hole become one point list. The indices from the triangulation refer to
    // that list, so the area has to be taken from ring as well. The hole has base 20 and height
    // 15, which removes 150.
    auto ring = polygon_with_hole(Rect2(0, 0, 40, 40), hole);
    EXPECT_NEAR(triangles_area(ring, triangulate_polygon(ring)), 1600 - 150, 1e-6);
    // The same hole in the opposite winding has to give the same area, so callers need not order
    // its points.
    std::reverse(hole.begin(), hole.end());
    ring = polygon_with_hole(Rect2(0, 0, 40, 40), hole);
    EXPECT_NEAR(triangles_area(ring, triangulate_polygon(ring)), 1600 - 150, 1e-6);
}

TEST(Gradient, InterpolatesAndKeepsStopsSortedWhenEdited) {
    Gradient g({{0.0f, Color(0, 0, 0, 1)}, {0.5f, Color(1, 0, 0, 1)}, {1.0f, Color(1, 1, 1, 1)}});
    struct Case {
        float at;
        Color expect;
    };
    // Positions outside 0 to 1 take the nearest end colour. 0.25 lies halfway between black and
    // red, 0.75 halfway between red and white.
    for (const Case& c : {Case{-1, Color(0, 0, 0, 1)}, Case{0.25f, Color(0.5f, 0, 0, 1)},
                          Case{0.75f, Color(1, 0.5f, 0.5f, 1)}, Case{2, Color(1, 1, 1, 1)}}) {
        Color got = g.interpolate(c.at);
        EXPECT_NEAR(got.r, c.expect.r, 1e-6) << c.at;
        EXPECT_NEAR(got.g, c.expect.g, 1e-6) << c.at;
    }
    g.set_offset(0, 0.9f);  // the black stop moves past the red one
    // The offsets are now 0.5, 0.9 and 1.0, so index 0 means red. An index kept from before a
    // set_offset() call can therefore name a different stop afterwards.
    EXPECT_EQ(g.get_color(0), Color(1, 0, 0, 1));
    EXPECT_EQ(g.get_color(1), Color(0, 0, 0, 1));
    EXPECT_TRUE(g.set_property("point_2/color", Color(0, 0, 1, 1)));
    EXPECT_EQ(g.get_color(2), Color(0, 0, 1, 1));
    log::Capture cap;
    // With three stops, index 7 is out of range and has to end in a log message.
    g.set_color(7, Color());
    EXPECT_TRUE(cap.contains("Gradient"));
}

TEST(Gradient, SceneFilesGiveStopColoursAsListsOrTexts) {
    register_render_types();
    std::string error;
    // Three spellings of a colour in one list: four integers, a hex text, and three numbers
    // without alpha, for which alpha becomes 1.
    Dictionary fields{{"offsets", Array{0.0, 0.5, 1.0}},
                      {"colors", Array{Array{0, 0, 0, 1}, Variant("#ff0000"), Array{0.25, 0.5, 1.0}}}};
    auto g = std::dynamic_pointer_cast<Gradient>(ResourceFactory::create("Gradient", fields, error));
    ASSERT_TRUE(g) << error;
    EXPECT_EQ(g->get_color(0), Color(0, 0, 0, 1)) << "a list is not read as the default white";
    EXPECT_EQ(g->get_color(1), Color(1, 0, 0, 1));
    EXPECT_EQ(g->get_color(2), Color(0.25f, 0.5f, 1.0f, 1));
}

TEST(ShaderMaterial, ParametersDefaultsCopiesAndUnknownShaders) {
    ShaderMaterial outline("outline");
    ASSERT_TRUE(outline.get_canvas_shader());
    // No value has been set yet, so 1.0 is the default for this shader.
    EXPECT_EQ(outline.get_shader_param("width"), Variant(1.0));
    EXPECT_TRUE(outline.set_property("shader_param/width", 3.0));
    Variant w;
    EXPECT_TRUE(outline.get_property("shader_param/width", w));
    EXPECT_EQ(w, Variant(3.0));

    auto copy = std::static_pointer_cast<ShaderMaterial>(outline.duplicate());
    copy->set_shader_param("width", 5.0);
    // The duplicate holds its own parameters: writing 5 to it leaves the 3 set on the original.
    EXPECT_EQ(outline.get_shader_param("width"), Variant(3.0));

    log::Capture cap;
    ShaderMaterial a("no_such_shader"), b("no_such_shader");
    EXPECT_EQ(a.get_canvas_shader(), nullptr);
    // Two materials with the same unknown shader, and a lookup on one of them, log a single line
    // between them.
    EXPECT_EQ(cap.lines(), 1);
    for (const char* name : {"outline", "flat_color", "dissolve", "distortion", "waterfall", "wind", "pixelate",
                             "glow_transition", "glitch"})
        EXPECT_TRUE(ShaderLibrary::find(name)) << name;
}

TEST(Window, ViewRectScalesByWholeNumbersAndLetterboxes) {
    struct Case {
        Vector2 window;
        Rect2 expect;
    };
    // The scale is the smaller of the two axis ratios rounded down, and the space left over is
    // split evenly. For 800x1000 the width allows 2, giving 768x432 at x = (800 - 768) / 2 = 16
    // and y = (1000 - 432) / 2 = 284. Below 1x rounding down would give 0, so a fractional scale
    // is used there.
    const Case cases[] = {
        {{384, 216}, {0, 0, 384, 216}},     {{1280, 720}, {64, 36, 1152, 648}},  // 3x, bars all round
        {{1920, 1080}, {0, 0, 1920, 1080}},                                      // exactly 5x
        {{800, 1000}, {16, 284, 768, 432}},  // tall window: 2x, bars above and below
        {{192, 108}, {0, 0, 192, 108}},      // smaller than the view: scaled down
    };
    for (const auto& c : cases)
        EXPECT_EQ(Window::compute_view_rect(c.window, {384, 216}), c.expect) << c.window.x << "x" << c.window.y;
}

TEST(Window, FirstWindowTakesTheLargestWholeScaleThatFitsTheUsableScreen) {
    struct Case {
        Vector2 usable;
        int scale;
    };
    // The same rounding down, but with a floor of 1 in place of fractional scales, so the result
    // can be larger than a tiny screen. For 1080x1920 the width allows 2.8 and the height 8.9,
    // which gives 2. An empty usable area also gives 1, never a window of size 0.
    const Case cases[] = {
        {{1024, 768}, 2},                       // 1152 x 648 would hang off both sides
        {{1280, 720}, 3},   {{1152, 648}, 3},   // exactly 3x
        {{1152, 647}, 2},                       // one row short of 3x
        {{1920, 1080}, 5},  {{1920, 1050}, 4},  // a task bar takes the rows 5x needs
        {{1080, 1920}, 2},                      // portrait: the width decides
        {{3840, 2160}, 10}, {{383, 216}, 1},    // smaller than the view: still 1x
        {{0, 0}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Window::first_window_scale(c.usable, {384, 216}), c.scale) << c.usable.x << "x" << c.usable.y;
}
