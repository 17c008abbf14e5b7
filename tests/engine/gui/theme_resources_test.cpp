/*
 * Writes screens as JSON into a temporary data root, loads them through PackedScene and checks
 * both the themes that result and the messages for broken ones. SetUp registers the types and
 * points the loader at the temporary directory; write then creates a file that a test loads by its
 * path without the extension. The loader's cache and data roots are global, so the cache is
 * cleared before and after each test to keep one test's resources from answering another's load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/box_container.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/register_gui_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/text/font_data.hpp"
#include "gui_fixture.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct ThemeFiles : GuiFixture {
    void SetUp() override {
        // Skipping here also skips the test body, so no test runs with a half-prepared data root.
        // TearDown still runs.
        if (std::string(VESSA_TEST_FONT_MONO).empty()) GTEST_SKIP() << "no test font installed";
        // The JSON names its types by string, such as "Label" or "StyleBoxFlat", so they have to
        // be registered before the first load.
        register_scene_types();
        register_gui_types();
        register_text_formats();
        ResourceLoader::clear_cache();
        ResourceLoader::set_data_roots({dir.path()});
        fs::create_directories(dir.file("fonts"));
        // Copied under the data root because the scenes refer to the font by the relative path
        // fonts/Mono.ttf.
        fs::copy_file(VESSA_TEST_FONT_MONO, dir.file("fonts/Mono.ttf"));
    }
    void TearDown() override { ResourceLoader::clear_cache(); }
    void write(const std::string& rel, const std::string& text) {
        fs::path p = dir.file(rel);
        fs::create_directories(p.parent_path());
        // The stream is a temporary, so the file is closed and complete when this statement ends
        // and can be loaded straight away.
        std::ofstream(p) << text;
    }
    // Destroyed after TearDown has run, so the cache is emptied while the directory object still
    // exists.
    TempDir dir;
};

}  // namespace

TEST_F(ThemeFiles, AScreenCarriesItsThemeForItsSubtree) {
    // Themed carries the theme and Outside is its sibling, which gives one label inside the
    // subtree and one beyond it. Values are written in their alternative forms on purpose of
    // coverage: a colour as a hex string or as three numbers with alpha left out, and a margin as
    // four numbers or as one for all sides.
    write("global/UI/Menu.json", R"({"root": {"type": "Control", "name": "Menu", "children": [
      {"type": "VBoxContainer", "name": "Themed", "props": {"theme": {"$type": "Theme",
        "default_font": {"$type": "Font", "path": "fonts/Mono.ttf", "size": 12, "fallbacks": ["fonts/Mono.ttf"]},
        "fonts": {"Button": {"font": {"$type": "Font", "path": "fonts/Mono.ttf", "size": 16}}},
        "colors": {"Label": {"font_color": "#ff0000"}, "Button": {"font_color": [0, 1, 0]}},
        "styles": {"Button": {"normal": {"$type": "StyleBoxFlat", "bg_color": "#0000ff", "border_width": 2,
                                         "content_margin": [1, 2, 3, 4]},
                              "focus": {"$type": "StyleBoxEmpty", "content_margin": 5}}},
        "constants": {"VBoxContainer": {"separation": 7}}}},
       "children": [{"type": "Label", "name": "Title"}, {"type": "Button", "name": "Start"}]},
      {"type": "Label", "name": "Outside"}]}})");
    log::Capture cap;
    auto scene = PackedScene::load("global/UI/Menu");
    ASSERT_TRUE(scene) << cap.text();
    Node* menu = root()->add_child(scene->instance());
    auto* title = menu->get_node_as<Label>("Themed/Title");
    auto* start = menu->get_node_as<Button>("Themed/Start");
    auto* box = menu->get_node_as<VBoxContainer>("Themed");
    ASSERT_TRUE(title && start && box);
    EXPECT_EQ(title->get_color("font_color"), Color(1, 0, 0, 1));
    EXPECT_EQ(start->get_color("font_color"), Color(0, 1, 0, 1));
    // Asserted first because the next line dereferences the font. Label has no entry under
    // "fonts", so it falls through to the default, while Button finds its own.
    ASSERT_TRUE(title->get_font());
    EXPECT_EQ(title->get_font()->get_size(), 12) << "the theme's default font";
    EXPECT_EQ(start->get_font()->get_size(), 16) << "the button's own font";
    auto normal = std::dynamic_pointer_cast<StyleBoxFlat>(start->get_stylebox("normal"));
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->bg_color, Color(0, 0, 1, 1));
    // A single number in the file is spread over all four sides.
    EXPECT_EQ(normal->border_width, (std::array<int, 4>{2, 2, 2, 2}));
    // The four margins [1, 2, 3, 4] run left, top, right, bottom. They all differ, so a mixed-up
    // order shows: top must read 2 and right 3.
    EXPECT_EQ(normal->get_margin(StyleBox::TOP), 2.f);
    EXPECT_EQ(normal->get_margin(StyleBox::RIGHT), 3.f);
    EXPECT_EQ(start->get_stylebox("focus")->get_margin(StyleBox::LEFT), 5.f);
    EXPECT_EQ(box->get_constant("separation"), 7);
    auto* outside = menu->get_node_as<Label>("Outside");
    EXPECT_NE(outside->get_color("font_color"), Color(1, 0, 0, 1)) << "only the subtree takes the theme";
    // Leaves out the first letter so that both "Error" and "error" are caught.
    EXPECT_FALSE(cap.contains("rror")) << cap.text();
}

TEST_F(ThemeFiles, BrokenThemeDataIsNamed) {
    struct Case {
        const char* name;
        const char* theme;
        const char* message;
    };
    // Each entry spoils one spot in a small theme. The message is matched as a substring, and for
    // a missing font or texture it is just the path, leaving the wording free. The 2.5 entry shows
    // that a fractional constant is rejected, not rounded.
    const Case cases[] = {
        {"field", R"({"$type": "Theme", "colours": {}})", "Theme: unknown field colours"},
        {"size", R"({"$type": "Theme", "default_font": {"$type": "Font", "path": "fonts/Mono.ttf", "size": 0}})",
         "\"size\" must be a whole number of pixels above 0, got 0"},
        {"font_file", R"({"$type": "Theme", "default_font": {"$type": "Font", "path": "fonts/Nope.ttf", "size": 8}})",
         "fonts/Nope.ttf"},
        {"fallback", R"({"$type": "Theme", "default_font": {"$type": "Font", "path": "fonts/Mono.ttf", "size": 8,
                         "fallbacks": ["fonts/Gone.ttc"]}})",
         "fonts/Gone.ttc"},
        {"colour", R"({"$type": "Theme", "colors": {"Label": {"font_color": "blue-ish"}}})",
         "colour font_color of Label is not a colour: blue-ish"},
        {"style", R"({"$type": "Theme", "styles": {"Button": {"normal": "#ffffff"}}})",
         "style normal of Button must be a style box"},
        {"border",
         R"({"$type": "Theme", "styles": {"Panel": {"panel": {"$type": "StyleBoxFlat", "border_width": [1, 2]}}}})",
         "border_width must be a number or [left, top, right, bottom]"},
        {"texture",
         R"({"$type": "Theme", "styles": {"Panel": {"panel": {"$type": "StyleBoxTexture", "texture": "gui/none.png"}}}})",
         "gui/none.png"},
        {"constant", R"({"$type": "Theme", "constants": {"VBoxContainer": {"separation": 2.5}}})",
         "constant separation of VBoxContainer must be a whole number, got 2.5"},
    };
    for (const Case& c : cases) {
        // Every case gets its own path, so a result cached for an earlier case cannot be returned
        // for this one.
        write(std::string("bad/") + c.name + ".json",
              std::string(R"({"root": {"type": "Panel", "name": "P", "props": {"theme": )") + c.theme + "}}}");
        // Created inside the loop so that a message from an earlier case cannot satisfy this one.
        log::Capture cap;
        // One bad theme value fails the whole scene; it is not loaded with the theme left out.
        EXPECT_EQ(PackedScene::load(std::string("bad/") + c.name), nullptr) << c.name;
        EXPECT_TRUE(cap.contains(c.message)) << c.name << ": " << cap.text();
        // For the size case this looks for "bad/size (node P)".
        EXPECT_TRUE(cap.contains(std::string("bad/") + c.name + " (node P)"))
            << c.name << ": the file and node are named";
    }
}
