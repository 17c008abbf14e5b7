// Labels and rich text drawn by the GL device under a (virtual) display, in English, Russian
// and Chinese: every glyph pixel of the frame is compared with the font's own bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/gui/glyph_textures.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/render/gl_device.hpp"
#include "engine/render/render_server.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/scene_tree.hpp"
#include "tests/engine/text/test_fonts.hpp"

using namespace engine;

// The GL driver and the display connection keep allocations until the process ends, in
// libraries that are unloaded before the leak check runs, so their stacks cannot be matched
// by a suppression. Leaks of our own code are caught by the unit tests on the null device.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

class GuiRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        WindowSettings ws;
        ws.hidden = true;
        ws.vsync = false;
        ws.width = VIEW_WIDTH;
        ws.height = VIEW_HEIGHT;
        window_ = Window::create(ws).release();
        if (window_) {
            auto device = GLDevice::create(*window_);
            have_device_ = device != nullptr;
            if (device) RenderServer::set_device(std::move(device));
        }
    }
    static void TearDownTestSuite() {
        RenderServer::reset();
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(window_, nullptr) << "No window with an OpenGL 3.3 core context could be made; render tests need "
                                       "a display (run them under xvfb-run, e.g. `make test`).";
        ASSERT_TRUE(have_device_) << "The GL device could not start on this context (see the log above).";
        LOAD_TEST_FONT(sans, VESSA_TEST_FONT_SANS);
        if (std::string(VESSA_TEST_FONT_CJK).empty()) GTEST_SKIP() << "no CJK font installed";
        font_ = Font::create(sans, 12);
        font_->add_fallback(FontData::load_file(VESSA_TEST_FONT_CJK));
        theme_ = std::make_shared<Theme>();
        theme_->set_default_font(font_);
        theme_->set_color("font_color", "Label", Color(1, 1, 1));
        theme_->set_color("default_color", "RichTextLabel", Color(1, 1, 1));
        RenderServer::set_default_clear_color(Color(0, 0, 0, 1));
    }
    void TearDown() override {
        RichTextLabel::set_image_size_provider(nullptr);
        RichTextLabel::set_image_texture_provider(nullptr);
    }

    // Draws the tree and returns the captured frame.
    Image draw() {
        RenderServer::draw_frame(tree_.get_root(), 1.0 / 60);
        return RenderServer::capture_frame();
    }

    // Every glyph quad drawn for `item`: the frame shows the glyph's own bitmap there, pixel for
    // pixel, in the run's colour over black (a pixel off in one glyph may be ink of a
    // neighbour whose box overlaps). Returns the number of glyph pixels checked.
    int check_glyphs(const Image& img, const Node* item, int* mismatches) {
        const DrawList& list = RenderServer::get_last_frame();
        const auto& pages = font_->get_atlas().pages();
        struct Pixel {
            int x, y;
            bool on;
            uint32_t want;
        };
        std::vector<Pixel> pixels;
        std::set<std::pair<int, int>> ink;
        for (const DrawCommand& c : list.commands) {
            if (c.item != item->get_instance_id()) continue;
            int page = -1;
            for (int p = 0; p < int(pages.size()); ++p)
                if (c.base_texture == GlyphTextures::page(*font_, p).get()) page = p;
            if (page < 0) continue;
            const GlyphAtlas::Page& pg = pages[size_t(page)];
            for (uint32_t q = 0; q < c.vertex_count; q += 6) {
                const Vertex& a = list.vertices[c.first_vertex + q];
                const Vertex& e = list.vertices[c.first_vertex + q + 2];
                auto byte = [](float f) { return uint32_t(std::lround(std::clamp(f, 0.f, 1.f) * 255)); };
                const uint32_t want = (byte(a.r) << 24) | (byte(a.g) << 16) | (byte(a.b) << 8) | 255u;
                for (int y = int(a.y); y < int(e.y); ++y)
                    for (int x = int(a.x); x < int(e.x); ++x) {
                        const int u = int(a.u) + (x - int(a.x)), v = int(a.v) + (y - int(a.y));
                        const bool on = pg.pixels[size_t(v) * size_t(pg.size) + size_t(u)] > 127;
                        pixels.push_back({x, y, on, want});
                        if (on) ink.insert({x, y});
                    }
            }
        }
        for (const Pixel& p : pixels) {
            const uint32_t got = img.get_pixel_rgba8(p.x, p.y);
            if (p.on ? got != p.want : (got != 0x000000FFu && !ink.count({p.x, p.y}))) ++*mismatches;
        }
        return int(ink.size());
    }

    static Window* window_;
    static bool have_device_;
    SceneTree tree_;
    std::shared_ptr<Font> font_;
    std::shared_ptr<Theme> theme_;
};

Window* GuiRenderTest::window_ = nullptr;
bool GuiRenderTest::have_device_ = false;

TEST_F(GuiRenderTest, LabelsInThreeScriptsShowTheirGlyphBitmapsExactly) {
    auto* ui = tree_.get_root()->add_new<CanvasLayer>("UI");
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {{"English", "Settings"}, {"Russian", "Настройки"}, {"Chinese", "设置菜单"}};
    std::vector<Label*> labels;
    int y = 10;
    for (const Case& c : cases) {
        auto* l = ui->add_new<Label>(c.name);
        l->set_theme(theme_);
        l->set_text(c.text);
        l->set_position({20, double(y)});
        labels.push_back(l);
        y += 30;
    }
    Image img = draw();
    for (size_t i = 0; i < labels.size(); ++i) {
        int mismatches = 0;
        const int ink = check_glyphs(img, labels[i], &mismatches);
        EXPECT_GT(ink, 20) << cases[i].name << ": glyph pixels are lit";
        EXPECT_EQ(mismatches, 0) << cases[i].name << ": crisp glyphs, each pixel on or off as in the bitmap";
    }
    // Nothing outside the labels' rows: the rest of the frame keeps the clear colour.
    for (int x = 0; x < VIEW_WIDTH; x += 3) EXPECT_EQ(img.get_pixel_rgba8(x, 100), 0x000000FFu) << x;
}

TEST_F(GuiRenderTest, RichTextWithAnInlineImageInThreeScripts) {
    auto key = Texture::create_from_image(Image(10, 10, Color(1, 0, 0, 1)));
    RichTextLabel::set_image_size_provider([](const std::string& p) -> std::optional<Vector2> {
        return p == "icons/key.png" ? std::optional<Vector2>(Vector2(10, 10)) : std::nullopt;
    });
    RichTextLabel::set_image_texture_provider(
        [&](const std::string& p) { return p == "icons/key.png" ? key : nullptr; });
    const char* texts[] = {"Press [img]icons/key.png[/img] to [color=#00ff00]open[/color]",
                           "Нажми [img]icons/key.png[/img] чтобы [color=#00ff00]открыть[/color]",
                           "按 [img]icons/key.png[/img] [color=#00ff00]打开[/color]"};
    std::vector<RichTextLabel*> labels;
    for (int i = 0; i < 3; ++i) {
        auto* l = tree_.get_root()->add_new<RichTextLabel>("Rich" + std::to_string(i));
        l->set_theme(theme_);
        l->set_use_bbcode(true);
        l->set_scroll_active(false);
        l->set_bbcode(texts[i]);
        l->set_rect(Rect2(10, 10 + 40 * i, 360, 30));
        labels.push_back(l);
    }
    Image img = draw();
    for (int i = 0; i < 3; ++i) {
        int mismatches = 0;
        const int ink = check_glyphs(img, labels[size_t(i)], &mismatches);
        EXPECT_GT(ink, 20) << i;
        EXPECT_EQ(mismatches, 0) << i;
        // The image stands in the line, whole and unfiltered, where the layout put it.
        const RichRun* image_run = nullptr;
        for (const RichRun& r : labels[size_t(i)]->get_layout().runs())
            if (r.kind == RichRun::Kind::IMAGE) image_run = &r;
        ASSERT_NE(image_run, nullptr) << i;
        const int ix = 10 + int(image_run->rect.position.x), iy = 10 + 40 * i + int(image_run->rect.position.y);
        for (auto [dx, dy] : {std::pair{0, 0}, std::pair{9, 0}, std::pair{0, 9}, std::pair{9, 9}, std::pair{5, 5}})
            EXPECT_EQ(img.get_pixel_rgba8(ix + dx, iy + dy), 0xFF0000FFu) << i << " image pixel " << dx << "," << dy;
        EXPECT_NE(img.get_pixel_rgba8(ix - 1, iy + 5), 0xFF0000FFu) << i << " left of the image";
        EXPECT_NE(img.get_pixel_rgba8(ix + 10, iy + 5), 0xFF0000FFu) << i << " right of the image";
        // The coloured word is green.
        int green = 0;
        for (int y = 10 + 40 * i; y < 40 + 40 * i; ++y)
            for (int x = 10; x < 370; ++x) green += img.get_pixel_rgba8(x, y) == 0x00FF00FFu;
        EXPECT_GT(green, 10) << i;
    }
}

}  // namespace
