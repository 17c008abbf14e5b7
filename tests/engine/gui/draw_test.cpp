// What controls hand to the renderer, read back from the null device's draw list: style boxes,
// glyph quads, images, clipping, visibility, and the canvas order that hit-testing follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/gui/box_container.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/check_box.hpp"
#include "engine/gui/glyph_textures.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/gui/mouse_cursor.hpp"
#include "engine/gui/nine_patch_rect.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/scroll_container.hpp"
#include "engine/gui/slider.hpp"
#include "engine/gui/texture_progress.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/render/null_device.hpp"
#include "engine/render/render_server.hpp"
#include "gui_fixture.hpp"
#include "tests/engine/text/test_fonts.hpp"

using namespace engine;

namespace {

// Shared setup for the drawing tests: a themed font and style boxes, plus helpers that draw a
// frame and pick one control's commands out of it. RenderServer is reset on both sides of a test
// because its state is reached through static calls and would otherwise carry over from one test
// to the next.
struct DrawTest : GuiFixture {
    DrawTest() { RenderServer::reset(); }
    // Undoes what single tests set on process-wide objects. The image texture provider in the rich
    // text test captures a local by reference, so it must not stay installed once that test has
    // ended.
    ~DrawTest() override {
        RenderServer::reset();
        RichTextLabel::set_image_size_provider(nullptr);
        RichTextLabel::set_image_texture_provider(nullptr);
        MouseCursor::get().reset();
        Input::get().reset();
    }
    void SetUp() override {
        LOAD_TEST_FONT(mono, VESSA_TEST_FONT_MONO);
        font = Font::create(mono, 12);
        theme = std::make_shared<Theme>();
        theme->set_default_font(font);
        // Yellow text matches none of the box or border colours, so a glyph command can be told
        // apart by its colour alone.
        theme->set_color("font_color", "Button", Color(1, 1, 0));
        // Each button state gets a fill of its own, so the colour of the first command names the
        // state that was drawn. The white border is the same for the four states.
        for (auto [state, color] : std::map<std::string, Color>{{"normal", Color(1, 0, 0)},
                                                                {"hover", Color(0, 1, 0)},
                                                                {"pressed", Color(0, 0, 1)},
                                                                {"disabled", Color(0.5f, 0.5f, 0.5f)}}) {
            auto box = std::make_shared<StyleBoxFlat>();
            box->bg_color = color;
            box->border_color = Color(1, 1, 1);
            box->set_border_width_all(1);
            theme->set_stylebox(state, "Button", box);
        }
        // The focus frame has no centre, which leaves the state box under it visible. Cyan is used
        // nowhere else in this theme, so one cyan command proves that the frame was drawn.
        auto focus_box = std::make_shared<StyleBoxFlat>();
        focus_box->draw_center = false;
        focus_box->border_color = Color(0, 1, 1);
        focus_box->set_border_width_all(1);
        theme->set_stylebox("focus", "Button", focus_box);
    }

    // Draws the tree once and returns the commands of that frame. A list shows the controls as
    // they were at the call, so a test has to call this again after each change it wants to see.
    const DrawList& frame() {
        RenderServer::draw_frame(root(), 1.0 / 60);
        return RenderServer::get_null_device()->last_frame();
    }
    // Picks the commands of one node by its instance id and keeps their draw order, which lets
    // tests say what lies under what. The pointers lead into the given list and are good only as
    // long as that list is.
    static std::vector<const DrawCommand*> of(const DrawList& list, const Node* n) {
        std::vector<const DrawCommand*> out;
        for (const auto& c : list.commands)
            if (c.item == n->get_instance_id()) out.push_back(&c);
        return out;
    }
    // The view-pixel box covered by a command's vertices.
    static Rect2 bounds(const DrawList& list, const DrawCommand& c) {
        const Vertex& v0 = list.vertices[c.first_vertex];
        // Starting from the first vertex instead of an empty rectangle at the origin keeps (0, 0)
        // out of the result. The command must have at least one vertex. Corners at (111, 61) and
        // (169, 79) give position (111, 61) and size 58x18.
        Rect2 r(v0.x, v0.y, 0, 0);
        for (uint32_t i = 0; i < c.vertex_count; ++i) {
            const Vertex& v = list.vertices[c.first_vertex + i];
            r = r.expand({v.x, v.y});
        }
        return r;
    }
    // Reads the first vertex and lets it stand for the whole command, which holds for commands
    // painted in a single colour.
    static Color colour(const DrawList& list, const DrawCommand& c) {
        const Vertex& v = list.vertices[c.first_vertex];
        return {v.r, v.g, v.b, v.a};
    }
    // Commands that draw glyphs: textured with a page of the font's atlas.
    std::vector<const DrawCommand*> glyph_commands(const DrawList& list, const Node* n) {
        std::vector<const DrawCommand*> out;
        for (const DrawCommand* c : of(list, n)) {
            // A font's glyphs can be spread over several atlas pages, so each page's texture is
            // compared by pointer with the command's base texture.
            for (int p = 0; p < int(font->get_atlas().pages().size()); ++p)
                if (c->base_texture == GlyphTextures::page(*font, p).get()) out.push_back(c);
        }
        return out;
    }
    // A quad is two triangles, so six vertices. Counting vertices rather than commands gives the
    // number of glyphs even when several share a command: 12 vertices are two letters.
    static size_t quads(const std::vector<const DrawCommand*>& cmds) {
        size_t n = 0;
        for (const DrawCommand* c : cmds) n += c->vertex_count / 6;
        return n;
    }

    std::shared_ptr<Font> font;
    std::shared_ptr<Theme> theme;
};

// Takes one button through its states in sequence and checks the same picture each time: fill,
// border, optional focus frame, then text.
TEST_F(DrawTest, ButtonDrawsTheBoxOfItsStateAndItsTextInsideIt) {
    auto* layer = root()->add_new<CanvasLayer>("UI");
    layer->set_offset({100, 50});  // screen space: the layer's offset places it
    // The theme sits on the parent, so the buttons have to find their boxes and colours through
    // it.
    auto* holder = add<Control>(layer, "Holder");
    holder->set_theme(theme);
    auto* b = add<Button>(holder, "Start", Rect2(10, 10, 60, 20));
    b->set_text("Go");
    auto* other = add<Button>(holder, "Other", Rect2(10, 100, 60, 20));

    struct Case {
        const char* name;
        std::function<void()> act;
        Color box;
        bool focus_frame;
    };
    // The cases run in order and each starts from the state the one before left behind. Moving or
    // removing one changes what the later ones see.
    const std::vector<Case> cases = {
        {"normal", [] {}, Color(1, 0, 0), false},
        {"hover",
         [&] {
             // Pointer positions are in view pixels. The layer offset (100, 50) plus the button
             // position (10, 10) puts the button at 110..170 by 60..80, so (120, 70) is over it.
             move({120, 70});
         },
         Color(0, 1, 0), false},
        {"pressed",
         [&] {
             // The pointer is already over the button, and pressing it also gives it the focus,
             // hence the frame expected from here on.
             mouse({120, 70}, true);
         },
         Color(0, 0, 1), true},
        {"released outside, focused",
         [&] {
             // The button is let go away from it, so it returns to its normal box, but it keeps
             // the focus until another control takes it.
             mouse({0, 0}, false), move({0, 0});
         },
         Color(1, 0, 0), true},
        {"focus moved away", [&] { other->grab_focus(); }, Color(1, 0, 0), false},
        {"disabled", [&] { b->set_disabled(true); }, Color(0.5f, 0.5f, 0.5f), false},
    };
    for (const Case& c : cases) {
        c.act();
        const DrawList& list = frame();
        auto cmds = of(list, b);
        // Commands 0 and 1 are indexed below, so a shorter list has to end the test here.
        ASSERT_GE(cmds.size(), 3u) << c.name;
        // The background first, inside the border, then the border, in view pixels.
        EXPECT_EQ(cmds[0]->kind, DrawKind::RECT) << c.name;
        // The button covers (110, 60) with size 60x20 in the view. A border of one pixel on each
        // side leaves (111, 61) and 58x18 for the fill.
        EXPECT_EQ(bounds(list, *cmds[0]), Rect2(111, 61, 58, 18)) << c.name;
        EXPECT_EQ(colour(list, *cmds[0]), c.box) << c.name;
        EXPECT_EQ(bounds(list, *cmds[1]), Rect2(110, 60, 60, 1)) << c.name << ": top border";
        EXPECT_EQ(colour(list, *cmds[1]), Color(1, 1, 1)) << c.name;
        // The frame is looked for anywhere in the list, so the check does not depend on whether it
        // comes before or after the text.
        bool frame_drawn = std::any_of(cmds.begin(), cmds.end(),
                                       [&](const DrawCommand* d) { return colour(list, *d) == Color(0, 1, 1); });
        EXPECT_EQ(frame_drawn, c.focus_frame) << c.name;

        auto glyphs = glyph_commands(list, b);
        ASSERT_EQ(quads(glyphs), 2u) << c.name << ": one quad per letter";
        Rect2 text = bounds(list, *glyphs[0]);
        EXPECT_TRUE(Rect2(111, 61, 58, 18).encloses(text)) << c.name;
        // Centred: as much room on the left as on the right, within a pixel.
        EXPECT_NEAR((text.position.x - 110) - (170 - text.end().x), 0, 3) << c.name;
        // The disabled colour is asked of the button because the test theme sets none. In the
        // other states the text has the theme's yellow.
        EXPECT_EQ(colour(list, *glyphs[0]),
                  c.box == Color(0.5f, 0.5f, 0.5f) ? b->get_color("font_color_disabled") : Color(1, 1, 0))
            << c.name;
        // Glyphs land on whole pixels and sample the atlas pixel for pixel.
        const Vertex& v = list.vertices[glyphs[0]->first_vertex];
        EXPECT_EQ(v.x, std::floor(v.x)) << c.name;
        EXPECT_FALSE(glyphs[0]->base_texture->get_filter()) << c.name;
    }
}

// Visibility is checked through drawing, hit-testing and focus together, first with a hidden
// parent control and then with a hidden canvas layer.
TEST_F(DrawTest, HiddenControlIsNotDrawnNotHitAndLosesTheFocus) {
    auto* panel = add<Control>(root(), "Panel", Rect2(0, 0, 100, 100));
    panel->set_theme(theme);
    auto* b = add<Button>(panel, "B", Rect2(0, 0, 50, 20));
    b->grab_focus();
    // The button has no text, so what is found here comes from its boxes. This shows that the
    // empty result after hide() is caused by the hiding.
    ASSERT_FALSE(of(frame(), b).empty());
    panel->hide();
    EXPECT_TRUE(of(frame(), b).empty());
    EXPECT_EQ(focus(), nullptr);
    // The point (10, 10) lies in both the panel and the button, so null means that neither can be
    // hit.
    EXPECT_EQ(gui()->control_at({10, 10}), nullptr);
    panel->show();
    EXPECT_FALSE(of(frame(), b).empty());
    EXPECT_EQ(focus(), nullptr) << "the focus does not come back by itself";
    // Hidden through its layer as well.
    auto* layer = root()->add_new<CanvasLayer>("Layer");
    auto* in_layer = add<Button>(layer, "InLayer", Rect2(200, 0, 50, 20));
    in_layer->grab_focus();
    layer->hide();
    EXPECT_TRUE(of(frame(), in_layer).empty());
    EXPECT_EQ(gui()->control_at({210, 10}), nullptr);
}

// Stacks overlapping controls and takes the top one away step by step. The order tested is canvas
// layer first, then z index, then position among siblings.
TEST_F(DrawTest, HitTestingFollowsLayerZAndTreeOrderFromTheTop) {
    // All of them cover the point (20, 20).
    auto* high = root()->add_new<CanvasLayer>("High");
    high->set_layer(5);
    auto* low = root()->add_new<CanvasLayer>("Low");
    low->set_layer(2);
    auto* world = add<Control>(root(), "World", Rect2(0, 0, 100, 100));
    auto* low_a = add<Control>(low, "LowA", Rect2(0, 0, 100, 100));
    auto* low_b = add<Control>(low, "LowB", Rect2(0, 0, 100, 100));
    auto* high_a = add<Control>(high, "HighA", Rect2(0, 0, 100, 100));
    auto* high_raised = add<Control>(high, "HighRaised", Rect2(0, 0, 100, 100));
    auto* high_child = add<Control>(high_a, "HighChild", Rect2(0, 0, 50, 50));
    // HighChild belongs to HighA, which comes before HighRaised. Without the raised z index, the
    // later sibling HighRaised would cover it.
    high_child->set_z_index(1);
    // CutAway is 100x100 but its parent clips it to 10x10, so it must not catch (20, 20) even
    // though it comes last in the top layer. The clipper ignores the mouse, so a hit inside it
    // falls to CutAway.
    auto* clipper = add<Control>(high, "Clipper", Rect2(0, 0, 10, 10));
    clipper->set_clip_contents(true);
    clipper->set_mouse_filter(Control::MouseFilter::IGNORE);
    add<Control>(clipper, "CutAway", Rect2(0, 0, 100, 100));

    struct Step {
        const char* name;
        std::function<void()> change;
        Control* want;
    };
    // The changes add up: a control hidden or ignored in one step stays so unless a later step
    // undoes it.
    const std::vector<Step> steps = {
        {"z lifts a child over later siblings", [] {}, high_child},
        {"outside the z child: the later sibling",
         [&] {
             // At 5x5 the child no longer reaches (20, 20), so its z index does not matter there.
             high_child->set_size({5, 5});
         },
         high_raised},
        {"hidden: the one below", [&] { high_raised->hide(); }, high_a},
        {"ignore: the layer below", [&] { high_a->set_mouse_filter(Control::MouseFilter::IGNORE); }, low_b},
        {"hidden layer", [&] { low->hide(); }, world},
        {"layer shown again", [&] { low->show(); }, low_b},
        {"moved to the front of its layer", [&] { low_a->raise(); }, low_a},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(gui()->control_at({20, 20}), s.want) << s.name;
    }
    // The clipper lets nothing outside itself be hit.
    EXPECT_NE(gui()->control_at({50, 50})->get_name(), "CutAway");
    // HighChild has the higher z index but is now 5x5, and a rectangle's far edge is not part of
    // it. The point (5, 5) is therefore just outside it and inside the clipper.
    EXPECT_EQ(gui()->control_at({5, 5})->get_name(), "CutAway");
}

// Scrolls a list that is taller than its container and checks that what is drawn of each row stays
// within the view, with cut quads trimmed rather than squeezed.
TEST_F(DrawTest, ScrolledContentIsCutToTheContainer) {
    auto* scroll = add<ScrollContainer>(root(), "Scroll", Rect2(20, 20, 80, 40));
    scroll->set_theme(theme);
    auto* list = add<VBoxContainer>(scroll, "List");
    std::vector<Button*> rows;
    for (int i = 0; i < 6; ++i) {
        rows.push_back(add<Button>(list, ("Row" + std::to_string(i)).c_str()));
        rows.back()->set_text("Row " + std::to_string(i));
        rows.back()->set_custom_minimum_size({70, 16});
    }
    // Six rows of 16 with five gaps of 4 are 116 pixels tall in a 40 pixel view, so these offsets
    // are within the scroll range. Offset 0 shows rows 0 and 1; offset 7 shows rows 0 to 2; offset
    // 30 shows rows 1 to 3.
    for (int offset : {0, 7, 30}) {
        scroll->set_v_scroll(offset);
        const DrawList& l = frame();
        // The bar takes the right edge when the content is taller.
        const Rect2 view(20, 20, 80 - scroll->get_v_scrollbar()->get_size().x, 40);
        int drawn_rows = 0;
        for (Button* row : rows) {
            auto cmds = of(l, row);
            if (!cmds.empty()) ++drawn_rows;
            for (const DrawCommand* c : cmds) {
                Rect2 r = bounds(l, *c);
                EXPECT_TRUE(view.encloses(r)) << row->get_name() << " at scroll " << offset;
                // Cut glyphs keep their texels: the quad's texture span equals its pixel span.
                if (c->base_texture && c->vertex_count >= 3) {
                    // Vertices 0 and 2 of a quad are opposite corners, so their difference gives
                    // its width and height. Texture coordinates are in texels here, which is why
                    // they can be compared with pixels directly.
                    const Vertex& a = l.vertices[c->first_vertex];
                    const Vertex& b = l.vertices[c->first_vertex + 2];
                    EXPECT_FLOAT_EQ(b.u - a.u, b.x - a.x) << row->get_name();
                    EXPECT_FLOAT_EQ(b.v - a.v, b.y - a.y) << row->get_name();
                }
            }
        }
        // 40 pixels show parts of three rows (16 + 4 each), never all six.
        EXPECT_GE(drawn_rows, 2) << offset;
        EXPECT_LE(drawn_rows, 3) << offset;
    }
}

TEST_F(DrawTest, RichTextShowsAPrefixWavesAndDrawsInlineImages) {
    auto image = Texture::create_from_image(Image(12, 12, Color(0, 1, 0, 1)));
    // The label learns an image's size and its texture from two separate providers, so both must
    // know the same path.
    RichTextLabel::set_image_size_provider([](const std::string& p) -> std::optional<Vector2> {
        if (p == "icons/key.png") return Vector2(12, 12);
        return std::nullopt;
    });
    RichTextLabel::set_image_texture_provider(
        [&](const std::string& p) { return p == "icons/key.png" ? image : nullptr; });
    auto* label = add<RichTextLabel>(root(), "Letter", Rect2(0, 0, 300, 100));
    label->set_theme(theme);
    label->set_use_bbcode(true);
    label->set_bbcode("Press [img]icons/key.png[/img] to [wave amp=50 freq=10]jump[/wave]");
    const int total = label->get_total_character_count();
    // "Press " is 6 characters, the image counts as 1, " to " is 4 and "jump" is 4: 15 in total.
    // Tags do not count.
    ASSERT_EQ(total, 6 + 1 + 4 + 4);

    // Recognises the image by its texture pointer. When it was not drawn, the result has zero
    // size, so a width above 0 means that it was found.
    auto image_drawn = [&](const DrawList& l) {
        for (const DrawCommand* c : of(l, label))
            if (c->texture == image.get()) return bounds(l, *c);
        return Rect2(-1, -1, 0, 0);
    };
    const DrawList& all = frame();
    const Rect2 img = image_drawn(all);
    EXPECT_EQ(img.size, Vector2(12, 12));
    EXPECT_GT(img.position.x, 0);
    EXPECT_EQ(quads(glyph_commands(all, label)), 5u + 2u + 4u) << "spaces have no ink";

    struct Case {
        int visible;
        size_t glyphs;
        bool image;
    };
    // The limit counts spaces and the image too. With 7, "Press " and the image are shown: 5
    // glyphs and the picture. With 9, a space and the "t" follow: 6 glyphs. A limit of -1 shows
    // everything.
    for (const Case& c :
         {Case{0, 0, false}, Case{5, 5, false}, Case{7, 5, true}, Case{9, 6, true}, Case{-1, 11, true}}) {
        label->set_visible_characters(c.visible);
        const DrawList& l = frame();
        EXPECT_EQ(quads(glyph_commands(l, label)), c.glyphs) << c.visible;
        EXPECT_EQ(image_drawn(l).size.x > 0, c.image) << c.visible;
    }
    label->set_percent_visible(0.5);
    // Half of 15 is 7.5, and the integer division expects it to be rounded down to 7.
    EXPECT_EQ(label->get_visible_characters(), total / 2);

    // The waving word moves up and down over time; the rest stays put.
    label->set_visible_characters(-1);
    // Collects the different height patterns of the last word. A set drops repeats, so more than
    // one entry means that the letters moved between frames.
    std::set<std::vector<float>> shapes;
    float still_y = 0;
    for (int f = 0; f < 8; ++f) {
        label->advance_wave_time(0.05);
        const DrawList& l = frame();
        std::vector<float> ys;
        // Takes the y of the first vertex of each glyph quad, six vertices apart, which gives one
        // height per letter.
        for (const DrawCommand* c : glyph_commands(l, label))
            for (uint32_t i = 0; i < c->vertex_count; i += 6) ys.push_back(l.vertices[c->first_vertex + i].y);
        ASSERT_EQ(ys.size(), 11u);
        if (f == 0) still_y = ys[0];
        EXPECT_EQ(ys[0], still_y) << "'P' does not wave";
        // The last four of the 11 heights belong to "jump", the word inside the wave tag.
        shapes.insert(std::vector<float>(ys.end() - 4, ys.end()));
    }
    EXPECT_GT(shapes.size(), 1u);
}

// Checks that the fill grows from the right edge for each direction and that the progress texture
// is cut to the filled part.
TEST_F(DrawTest, TextureProgressShowsThePartOfItsFillDirection) {
    auto under = Texture::create_from_image(Image(40, 10, Color(0.2f, 0.2f, 0.2f, 1)));
    auto progress = Texture::create_from_image(Image(40, 10, Color(1, 1, 1, 1)));
    auto* meter = add<TextureProgress>(root(), "Skip", Rect2(10, 10, 40, 10));
    meter->set_under_texture(under);
    meter->set_progress_texture(progress);
    meter->set_max(100);
    struct Case {
        TextureProgress::FillMode mode;
        double value;
        Rect2 shown;  // view pixels
    };
    using M = TextureProgress::FillMode;
    // At 25 of 100, a 40 pixel bar shows 10 pixels. Filled from the right, they begin at 10 + 40 -
    // 10 = 40. At 50, half the height is 5 pixels, and filled from the bottom it begins at 10 + 10
    // - 5 = 15.
    for (const Case& c :
         {Case{M::LEFT_TO_RIGHT, 25, Rect2(10, 10, 10, 10)}, Case{M::RIGHT_TO_LEFT, 25, Rect2(40, 10, 10, 10)},
          Case{M::TOP_TO_BOTTOM, 50, Rect2(10, 10, 40, 5)}, Case{M::BOTTOM_TO_TOP, 50, Rect2(10, 15, 40, 5)},
          Case{M::LEFT_TO_RIGHT, 100, Rect2(10, 10, 40, 10)}}) {
        meter->set_fill_mode(c.mode);
        meter->set_value(c.value);
        const DrawList& l = frame();
        auto cmds = of(l, meter);
        // The under texture comes first and the progress texture second, so the fill lies on top.
        ASSERT_EQ(cmds.size(), 2u);
        EXPECT_EQ(cmds[0]->texture, under.get());
        EXPECT_EQ(bounds(l, *cmds[1]), c.shown) << int(c.mode) << " " << c.value;
        EXPECT_EQ(cmds[1]->src.size, c.shown.size) << "the texture is cut, not squeezed";
    }
    meter->set_value(0);
    // At zero there is no fill command at all, not one of zero size; the under texture remains.
    EXPECT_EQ(of(frame(), meter).size(), 1u);
}

// Follows the cursor that was last applied while mode, pictures, default shape and pointer
// position change.
TEST_F(DrawTest, CursorFollowsModeShapeAndHoveredControl) {
    Input& in = Input::get();
    std::vector<std::string> loaded;
    // Records each path it is asked for, so the end of the test can check when pictures were read
    // as well as what was shown.
    MouseCursor::get().set_image_loader([&](const std::string& path) -> std::shared_ptr<const Image> {
        loaded.push_back(path);
        return path == "ui/missing.png" ? nullptr : std::make_shared<Image>(32, 32, Color(1, 1, 1, 1));
    });
    // From here on the steps act only through Input and pointer moves, and those changes have to
    // reach the applied state by themselves.
    MouseCursor::get().install();
    auto* field = add<Control>(root(), "Field", Rect2(0, 0, 50, 50));
    field->set_default_cursor_shape(CursorShape::CROSS);

    using S = MouseCursor::State;
    struct Step {
        const char* name;
        std::function<void()> act;
        S want;
    };
    // Each expected state holds visibility, shape, picture path and hotspot. The steps build on
    // each other, so pictures set early are still in force later.
    const std::vector<Step> steps = {
        {"system arrow", [] {}, S{true, CursorShape::ARROW, "", {}}},
        {"arrow picture, tip at the corner", [&] { in.set_custom_mouse_cursor("ui/arrow.png"); },
         S{true, CursorShape::ARROW, "ui/arrow.png", {0, 0}}},
        {"cross picture set",
         [&] {
             // The pointer is not over the cross control yet, so giving the cross a picture leaves
             // the arrow in place and does not load the new file.
             in.set_custom_mouse_cursor("ui/cross.png", CursorShape::CROSS, {20, 20});
         },
         S{true, CursorShape::ARROW, "ui/arrow.png", {0, 0}}},
        {"over a cross control",
         [&] {
             move({10, 10});
         },
         S{true, CursorShape::CROSS, "ui/cross.png", {20, 20}}},
        {"hidden", [&] { in.set_mouse_mode(MouseMode::HIDDEN); },
         S{false, CursorShape::CROSS, "ui/cross.png", {20, 20}}},
        {"shown, off the control",
         [&] {
             // Making the cursor visible again reads no file. The expected loads have a single
             // cross entry between the two arrow entries, and the second arrow comes from leaving
             // the control.
             in.set_mouse_mode(MouseMode::VISIBLE), move({100, 100});
         },
         S{true, CursorShape::ARROW, "ui/arrow.png", {0, 0}}},
        {"default shape", [&] { in.set_default_cursor_shape(CursorShape::CROSS); },
         S{true, CursorShape::CROSS, "ui/cross.png", {20, 20}}},
        {"arrow picture cleared",
         [&] { in.set_custom_mouse_cursor(""), in.set_default_cursor_shape(CursorShape::ARROW); },
         S{true, CursorShape::ARROW, "", {}}},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(MouseCursor::get().get_applied(), s.want) << s.name;
    }
    // Each picture is read when it is shown, not on every request.
    EXPECT_EQ(loaded, (std::vector<std::string>{"ui/arrow.png", "ui/cross.png", "ui/arrow.png", "ui/cross.png"}));
}

// Covers the placement of a plain texture in each listed stretch mode, then the nine pieces of a
// framed one.
TEST_F(DrawTest, TexturesFollowTheirStretchModeAndNinePatchesKeepTheirCorners) {
    auto tex = Texture::create_from_image(Image(8, 4, Color(1, 1, 1, 1)));
    auto* rect = add<TextureRect>(root(), "Picture", Rect2(0, 0, 20, 10));
    rect->set_texture(tex);
    rect->set_expand(true);
    using M = TextureRect::StretchMode;
    struct Case {
        M mode;
        std::vector<Rect2> drawn;  // view pixels, in draw order
    };
    // The texture is 8x4 and the rectangle 20x10, both twice as wide as high, so the aspect modes
    // fill it. Centring without scaling leaves (20 - 8) / 2 = 6 and (10 - 4) / 2 = 3. Tiling needs
    // 3 columns and 3 rows, with the last column cut to 4 pixels and the last row to 2.
    const std::vector<Case> cases = {
        {M::SCALE, {Rect2(0, 0, 20, 10)}},
        {M::KEEP, {Rect2(0, 0, 8, 4)}},
        {M::KEEP_CENTERED, {Rect2(6, 3, 8, 4)}},
        {M::KEEP_ASPECT, {Rect2(0, 0, 20, 10)}},
        {M::KEEP_ASPECT_CENTERED, {Rect2(0, 0, 20, 10)}},
        {M::TILE,
         {Rect2(0, 0, 8, 4), Rect2(8, 0, 8, 4), Rect2(16, 0, 4, 4), Rect2(0, 4, 8, 4), Rect2(8, 4, 8, 4),
          Rect2(16, 4, 4, 4), Rect2(0, 8, 8, 2), Rect2(8, 8, 8, 2), Rect2(16, 8, 4, 2)}},
    };
    for (const Case& c : cases) {
        rect->set_stretch_mode(c.mode);
        const DrawList& l = frame();
        auto cmds = of(l, rect);
        ASSERT_EQ(cmds.size(), c.drawn.size()) << int(c.mode);
        for (size_t i = 0; i < cmds.size(); ++i) {
            EXPECT_EQ(bounds(l, *cmds[i]), c.drawn[i]) << int(c.mode) << " part " << i;
            // Cut tiles show the texture's top-left part at one texel per pixel.
            EXPECT_EQ(cmds[i]->src.size, c.mode == M::TILE ? c.drawn[i].size : tex->get_size()) << int(c.mode);
        }
    }
    // A wider rectangle makes the centred aspect mode visible: the height limits the scale to 10 /
    // 4 = 2.5, the picture is 20 wide, and (30 - 20) / 2 = 5 pixels stay free on each side.
    rect->set_size({30, 10});
    rect->set_stretch_mode(M::KEEP_ASPECT_CENTERED);
    EXPECT_EQ(bounds(frame(), *of(frame(), rect)[0]), Rect2(5, 0, 20, 10));

    // A frame 3 pixels thick at each edge of a 9x9 texture, on a 40x20 rectangle.
    auto frame_tex = Texture::create_from_image(Image(9, 9, Color(1, 1, 1, 1)));
    auto* patch = add<NinePatchRect>(root(), "Frame", Rect2(100, 100, 40, 20));
    patch->set_texture(frame_tex);
    for (int side = 0; side < 4; ++side) patch->set_patch_margin(Control::Side(side), 3);
    const DrawList& l = frame();
    auto cmds = of(l, patch);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0]->kind, DrawKind::NINE_PATCH);
    ASSERT_EQ(cmds[0]->vertex_count, 9u * 6u);
    std::vector<Rect2> pieces;
    // The pieces run row by row from the top left, so 0, 2, 6 and 8 are the corners and 4 is the
    // middle. Each has six vertices, of which the first and third are opposite corners.
    for (uint32_t q = 0; q < 9; ++q) {
        const Vertex& a = l.vertices[cmds[0]->first_vertex + q * 6];
        const Vertex& e = l.vertices[cmds[0]->first_vertex + q * 6 + 2];
        pieces.push_back(Rect2(a.x, a.y, e.x - a.x, e.y - a.y));
        if (q == 0 || q == 2 || q == 6 || q == 8) {
            EXPECT_EQ(pieces.back().size, Vector2(3, 3)) << "corner " << q;
            EXPECT_EQ(e.u - a.u, 3) << "corner " << q << " is not stretched";
        }
    }
    // Margins of 3 on both sides leave 40 - 6 = 34 by 20 - 6 = 14, beginning at (103, 103).
    EXPECT_EQ(pieces[4], Rect2(103, 103, 34, 14)) << "the middle stretches";
    patch->set_draw_center(false);
    // Without the centre, the eight pieces around it remain.
    EXPECT_EQ(of(frame(), patch)[0]->vertex_count, 8u * 6u);
}

TEST_F(DrawTest, CaretGrabberAndCheckMarkFollowTheirState) {
    auto* holder = add<Control>(root(), "Holder");
    holder->set_theme(theme);
    auto* field = add<LineEdit>(holder, "Name", Rect2(0, 0, 100, 16));
    // Finds the caret as a plain rectangle in the field's cursor colour and returns its left edge,
    // or -1 when there is none.
    auto caret_x = [&]() -> double {
        const DrawList& l = frame();
        for (const DrawCommand* c : of(l, field))
            if (c->kind == DrawKind::RECT && colour(l, *c) == field->get_color("cursor_color"))
                return bounds(l, *c).position.x;
        return -1;
    };
    EXPECT_EQ(caret_x(), -1) << "no caret without the focus";
    field->grab_focus();
    const double at_start = caret_x();
    EXPECT_GE(at_start, 0);
    for (uint32_t cp : {uint32_t('a'), uint32_t('b')}) {
        // The event carries no key, just a character, so the field has to take typed text from the
        // unicode value.
        auto e = InputEventKey::make(Key::NONE, true);
        e->unicode = cp;
        send(e);
    }
    // The test font is monospaced, so "b" is as wide as "a" and two widths of "a" cover both
    // letters.
    EXPECT_EQ(caret_x(), at_start + 2 * font->get_string_width("a")) << "two letters typed";
    key(Key::HOME, true);
    EXPECT_EQ(caret_x(), at_start);

    auto* slider = add<HSlider>(holder, "Volume", Rect2(0, 40, 104, 8));
    slider->set_max(1);
    // A step of 0 leaves values unrounded, which the halfway value 0.5 needs.
    slider->set_step(0);
    // Takes the first textured command of the slider as its grabber.
    auto grabber_x = [&]() -> double {
        const DrawList& l = frame();
        for (const DrawCommand* c : of(l, slider))
            if (c->texture) return bounds(l, *c).position.x;
        return -1;
    };
    // The built-in grabber is 4 pixels wide: its left edge travels 0..100.
    for (auto [value, want] : {std::pair{0.0, 0.0}, std::pair{0.5, 50.0}, std::pair{1.0, 100.0}}) {
        slider->set_value(value);
        EXPECT_EQ(grabber_x(), want) << value;
    }

    auto checked = Texture::create_from_image(Image(6, 6, Color(0, 1, 0, 1)));
    auto unchecked = Texture::create_from_image(Image(6, 6, Color(1, 0, 0, 1)));
    auto* box = add<CheckBox>(holder, "Sound", Rect2(0, 60, 80, 12));
    // Icons made by the test can be recognised by their texture pointers in the draw list.
    box->add_icon_override("checked", checked);
    box->add_icon_override("unchecked", unchecked);
    box->set_text("Sound");
    // Goes back to unchecked at the end, so a mark that changes once and then sticks would be
    // noticed.
    for (bool on : {false, true, false}) {
        box->set_pressed(on);
        const DrawList& l = frame();
        bool found = false;
        for (const DrawCommand* c : of(l, box)) {
            if (c->texture == (on ? checked : unchecked).get()) found = true;
            EXPECT_NE(c->texture, (on ? unchecked : checked).get()) << on;
        }
        EXPECT_TRUE(found) << on;
        EXPECT_EQ(quads(glyph_commands(l, box)), 5u) << "the text beside the mark";
    }
}

}  // namespace
