// Pictures written by the asset generator, decoded again by the engine as the game loads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/resource_loader.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_formats.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/assetgen/generator.hpp"
#include "tools/assetgen/manifest.hpp"
#include "tools/assetgen/sprite_art.hpp"

namespace {

// Mean absolute difference per channel between what was drawn (as a JPEG shows it) and what
// the engine decoded.
double mean_error(const assetgen::Image& drawn, const engine::Image& read) {
    double sum = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const assetgen::Rgba a = drawn.get(x, y);
            const uint32_t b = read.get_pixel_rgba8(x, y);
            sum += std::abs(int(a.r) - int(b >> 24)) + std::abs(int(a.g) - int((b >> 16) & 255)) +
                   std::abs(int(a.b) - int((b >> 8) & 255));
        }
    return sum / (3.0 * drawn.width() * drawn.height());
}

}  // namespace

// A sprite entry whose path ends in .jpg comes out as a JPEG the engine reads back at its size,
// opaque, close to the picture drawn, with what was transparent turned black. The PNG beside it
// keeps its transparency and every pixel.
TEST(AssetgenImages, JpegAndPngSpritesDecodeInTheEngine) {
    TempDir tmp;
    assetgen::Manifest m;
    assetgen::parse_manifest_text(R"({"sprites": [
        {"path": "scenes/cinematics/assets/slide_1.jpg", "shape": "tree", "frame": [96, 54], "color": "#3a7bd5"},
        {"path": "scenes/cinematics/assets/slide_1.png", "shape": "tree", "frame": [96, 54], "color": "#3a7bd5"},
        {"path": "scenes/cinematics/assets/slide_2.gif", "shape": "tree"}
    ]})",
                                  "slides.json", m);
    ASSERT_EQ(m.outputs.size(), 2u);
    ASSERT_EQ(m.problems.size(), 1u) << "a third kind of file is refused";
    EXPECT_NE(m.problems[0].find("must end in .png or .jpg"), std::string::npos) << m.problems[0];

    for (const assetgen::Output& o : m.outputs) {
        std::string error;
        ASSERT_TRUE(assetgen::generate(o, tmp.path(), error)) << error;
    }
    const auto& jpg = m.outputs[0];
    const auto& png = m.outputs[1];
    const auto* spec = std::get_if<assetgen::SpriteSpec>(&jpg.spec);
    ASSERT_NE(spec, nullptr);
    const assetgen::Image drawn = assetgen::render_sprite(jpg.path, *spec);

    std::ifstream head(tmp.file(jpg.path), std::ios::binary);
    unsigned char magic[2] = {};
    head.read(reinterpret_cast<char*>(magic), 2);
    EXPECT_TRUE(magic[0] == 0xFF && magic[1] == 0xD8) << "a JPEG file starts with its SOI marker";

    engine::Image read;
    ASSERT_EQ(read.load(tmp.file(jpg.path)), engine::Error::OK);
    ASSERT_EQ(read.get_width(), 96);
    ASSERT_EQ(read.get_height(), 54);
    bool opaque = true;
    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 96; ++x) opaque = opaque && (read.get_pixel_rgba8(x, y) & 255) == 255;
    EXPECT_TRUE(opaque);
    EXPECT_LT(mean_error(drawn.over_black(), read), 6.0) << "lossy, but the same picture";
    EXPECT_EQ(drawn.get(0, 0).a, 0) << "the corner is outside the silhouette";
    EXPECT_LT(read.get_pixel_rgba8(0, 0) >> 8, 0x101010u) << "transparent becomes black";

    // The game loads it by resource path as a texture.
    engine::register_render_formats();
    engine::ResourceLoader::set_data_roots({tmp.path()});
    auto texture = engine::ResourceLoader::load_as<engine::Texture>("scenes/cinematics/assets/slide_1.jpg");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->get_size(), engine::Vector2(96, 54));
    engine::ResourceLoader::clear_cache();
    engine::ResourceLoader::set_data_roots({});

    engine::Image read_png;
    ASSERT_EQ(read_png.load(tmp.file(png.path)), engine::Error::OK);
    EXPECT_EQ(read_png.get_pixel_rgba8(0, 0) & 255, 0u) << "the PNG keeps its transparency";
}
