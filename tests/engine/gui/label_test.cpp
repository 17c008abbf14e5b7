/*
 * Checks how labels and rich text labels measure and lay out text: minimum size, wrapping,
 * alignment, content height, character counts and inline images. SetUp loads the test font and
 * puts it in a theme, and each test hangs that theme on a parent control so the label under it
 * picks the font up by inheritance. Expected sizes are computed from the font's own advance and
 * height, not written as pixels, which relies on the font being monospaced.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/log.hpp"
#include "engine/gui/box_container.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "gui_fixture.hpp"
#include "tests/engine/text/test_fonts.hpp"

using namespace engine;

namespace {

struct LabelTest : GuiFixture {
    void SetUp() override {
        LOAD_TEST_FONT(mono, VESSA_TEST_FONT_MONO);
        data = mono;
        // The Chinese font is optional. Without it cjk stays null, and the tests that use Chinese
        // text branch on that.
        if (std::string(VESSA_TEST_FONT_CJK).size()) cjk = FontData::load_file(VESSA_TEST_FONT_CJK);
        theme = std::make_shared<Theme>();
        theme->set_default_font(font(12));
        // Knows one 12 by 12 icon and answers nullopt for any other path, which the missing image
        // test depends on. The provider is static, so TearDown has to remove it.
        RichTextLabel::set_image_size_provider([](const std::string& path) -> std::optional<Vector2> {
            if (path == "icons/key.png") return Vector2(12, 12);
            return std::nullopt;
        });
    }
    void TearDown() override { RichTextLabel::set_image_size_provider(nullptr); }
    std::shared_ptr<Font> font(int size) {
        // Each call makes a new Font over the shared data, so handing one to the theme is a real
        // change of object even at an equal size.
        auto f = Font::create(data, size);
        if (cjk) f->add_fallback(cjk);
        return f;
    }
    std::shared_ptr<FontData> data, cjk;
    std::shared_ptr<Theme> theme;
};

TEST_F(LabelTest, MinimumSizeFollowsTextWrapAndRuntimeFontSwap) {
    auto* box = add<VBoxContainer>(root(), "Box");
    box->set_theme(theme);
    auto* label = add<Label>(box, "Title");
    label->set_text("Settings");
    const double adv12 = font(12)->get_glyph('a').advance;
    // "Settings" has 8 letters on one line, so no line spacing enters the height.
    EXPECT_EQ(label->get_combined_minimum_size(), Vector2(8 * adv12, font(12)->get_height()));
    EXPECT_EQ(box->get_size().x, 8 * adv12) << "the container grew with the label";

    // The game swaps the theme's font for the accessibility size: everything under it follows.
    for (int size : {8, 16}) {
        auto f = font(size);
        // Neither the label nor the box is told about the swap; the checks below hold only if the
        // theme's change reaches them.
        theme->set_default_font(f);
        EXPECT_EQ(label->get_combined_minimum_size(), Vector2(8 * f->get_glyph('a').advance, f->get_height())) << size;
        EXPECT_EQ(box->get_combined_minimum_size().y, f->get_height()) << size;
        // Just a lower bound, since the box may stay taller than its minimum, as at size 8 after
        // having been laid out at 12.
        EXPECT_GE(box->get_size().y, f->get_height()) << size;
    }
}

TEST_F(LabelTest, AutowrapWrapsToTheWidthIncludingChinese) {
    root()->add_new<Control>("Holder")->set_theme(theme);
    auto* label = add<Label>(root()->get_child(0), "Text");
    label->set_autowrap(true);
    const double adv = font(12)->get_glyph('a').advance;
    const double h = font(12)->get_height();
    // Ten columns split the 18 characters below into "one two" (7) and "three four" (exactly 10),
    // so a line that just fits must not wrap. The starting height of 1 makes the growth visible.
    label->set_size({10 * adv, 1});
    label->set_text("one two three four");
    EXPECT_EQ(label->get_line_count(), 2);
    EXPECT_EQ(label->get_size().y, 2 * h + 1) << "grows to the wrapped lines (one line_spacing between)";
    if (cjk) {
        // Twelve characters without a space, so the break has to fall between characters.
        label->set_text("你好世界你好世界你好世界");
        EXPECT_GE(label->get_line_count(), 2);
    }
    // Spaces count too, including the one at the wrap: 3 + 1 + 3 + 1 + 5 + 1 + 4 = 18.
    EXPECT_EQ(label->get_total_character_count(), cjk ? 12 : 18);
    label->set_percent_visible(0.5);
    EXPECT_EQ(label->get_visible_characters(), cjk ? 6 : 9);
    label->set_percent_visible(1);
    // Fully visible is stored as -1, meaning no limit, and not as the current character count.
    EXPECT_EQ(label->get_visible_characters(), -1);
}

TEST_F(LabelTest, AlignmentAndValign) {
    root()->add_new<Control>("Holder")->set_theme(theme);
    auto* label = add<Label>(root()->get_child(0), "Text", Rect2(0, 0, 100, 40));
    label->set_text("ab");
    const double adv = font(12)->get_glyph('a').advance;
    struct Case {
        Label::Align align;
        Label::VAlign valign;
        double x;
        double y;
    };
    const double h = font(12)->get_height();
    // Centred offsets are floored to whole pixels while right and bottom ones are not. With an
    // advance of 7.2 the text is 14.4 wide: centred it starts at floor(42.8) = 42, right-aligned
    // at 85.6.
    const Case cases[] = {
        {Label::Align::LEFT, Label::VAlign::TOP, 0, 0},
        {Label::Align::CENTER, Label::VAlign::CENTER, std::floor((100 - 2 * adv) / 2), std::floor((40 - h) / 2)},
        {Label::Align::RIGHT, Label::VAlign::BOTTOM, 100 - 2 * adv, 40 - h},
    };
    for (const Case& c : cases) {
        label->set_align(c.align);
        label->set_valign(c.valign);
        ASSERT_EQ(label->get_layout().lines().size(), 1u);
        EXPECT_EQ(label->get_layout().lines()[0].x, c.x);
        EXPECT_EQ(label->get_text_offset_y(), c.y);
    }
}

TEST_F(LabelTest, RichTextContentHeightScrollAndCharacterCount) {
    theme->set_font("normal_font", "RichTextLabel", font(12));
    root()->add_new<Control>("Holder")->set_theme(theme);
    auto* text = add<RichTextLabel>(root()->get_child(0), "Text", Rect2(0, 0, 200, 40));
    text->set_use_bbcode(true);
    const double h = font(12)->get_height();
    // Two empty lines, the heading, ten item lines and two trailing empty lines give the 15 lines
    // expected below.
    std::string page = "\n\n[center][color=#170026]Letter[/color][/center]";
    for (int i = 0; i < 10; ++i) page += "\nline [img=center]icons/key.png[/img] " + std::to_string(i);
    page += "\n\n";
    text->set_bbcode(page);
    EXPECT_EQ(text->get_line_count(), 15);
    EXPECT_EQ(text->get_content_height(), 15 * h + 14);  // line_separation 1 between lines
    // Tags and line breaks are not counted, while an image counts as one character. An item is
    // "line " (5), the image (1) and a space with a digit (2), so the total is 6 + 80 = 86.
    EXPECT_EQ(text->get_total_character_count(), 6 + 10 * (5 + 1 + 2));
    EXPECT_EQ(text->get_text().substr(0, 8), "\n\nLetter");

    ScrollBar* bar = text->get_v_scroll();
    EXPECT_EQ(bar->get_max(), text->get_content_height());
    EXPECT_EQ(bar->get_page(), 40);
    bar->set_value(1e6);
    // The value stops one page short of the maximum, where the last line sits at the bottom of the
    // 40 pixel view.
    EXPECT_EQ(bar->get_value(), bar->get_max() - 40);
    bar->set_value(0);
    // Sent through the tree at a point inside the label, so this also covers routing of the wheel
    // to the control under the pointer.
    mouse({10, 10}, true, MouseButton::WHEEL_DOWN);
    EXPECT_GT(bar->get_value(), 0);

    // Fit to content: the label is as tall as its text.
    text->set_fit_content_height(true);
    EXPECT_EQ(text->get_size().y, text->get_content_height());

    // Plain text keeps its brackets.
    text->set_text("[b]x[/b]");
    // BBCode is still enabled here, yet set_text takes the string literally: 3 + 1 + 4 characters.
    EXPECT_EQ(text->get_total_character_count(), 8);
}

TEST_F(LabelTest, MissingInlineImageShowsNothingAndLogsOnce) {
    theme->set_font("normal_font", "RichTextLabel", font(12));
    root()->add_new<Control>("Holder")->set_theme(theme);
    auto* text = add<RichTextLabel>(root()->get_child(0), "Text", Rect2(0, 0, 200, 40));
    text->set_use_bbcode(true);
    log::Capture capture;
    text->set_bbcode("a[img]icons/gone.png[/img]b");
    text->get_layout();
    text->set_size({150, 40});  // laid out again
    text->get_layout();
    // The resize forces a second layout that meets the same missing image, and it must not log
    // again.
    EXPECT_EQ(capture.lines(), 1) << capture.text();
    EXPECT_TRUE(capture.contains("icons/gone.png"));
    for (const auto& run : text->get_layout().runs()) EXPECT_EQ(run.kind, RichRun::Kind::TEXT);
}

}  // namespace
