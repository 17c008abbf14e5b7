/*
 * Checks the path from markup to placed text: the parser turns a string into runs, and the layout
 * breaks them into lines, aligns them, places images and numbers the characters. The fixture owns
 * one monospace font at 12 px, one layout and a small table of image sizes, and its lay() replaces
 * the layout's content on each call. Widths are written as multiples of one character's advance,
 * so the expected numbers do not depend on which monospace font is installed. Tests for Chinese
 * text need a second font and skip without it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/log.hpp"
#include "engine/text/rich_text_layout.hpp"
#include "engine/text/rich_text_parser.hpp"
#include "test_fonts.hpp"

using engine::Font;
using engine::RichRun;
using engine::RichTextLayout;
using engine::RichTextParser;
using engine::TextAlign;

namespace {

class RichTextTest : public ::testing::Test {
protected:
    // A skip or a failed assertion inside LOAD_TEST_FONT leaves SetUp early, and the test body
    // then does not run, so the tests may use font without checking it.
    void SetUp() override {
        LOAD_TEST_FONT(mono, VESSA_TEST_FONT_MONO);
        font = Font::create(mono, 12);
        // The Chinese font is optional. Without it the other tests still run, on the main file
        // alone.
        if (std::string(VESSA_TEST_FONT_CJK).size())
            font->add_fallback(engine::FontData::load_file(VESSA_TEST_FONT_CJK));
        adv = float(font->get_glyph('a').advance);
        // Sizes come from the images table, so no image files are needed. An empty optional stands
        // for a missing image. The lambda keeps a pointer to the fixture, which owns the layout
        // and so outlives its use.
        layout.set_image_size_fn([this](const std::string& path) -> std::optional<engine::Vector2> {
            auto it = images.find(path);
            if (it == images.end()) return std::nullopt;
            return it->second;
        });
    }
    // width is in pixels, and 0 means that lines are not wrapped. sep is the extra space between
    // two lines.
    void lay(std::string_view markup, float width = 0, float sep = 0) {
        layout.layout(RichTextParser::parse(markup), *font, width, sep);
    }
    // The text of each line, runs joined ("|" between runs, "<img>" for an image).
    std::vector<std::string> line_texts() const {
        // Sized by the number of lines, so a line without runs stays in the result as an empty
        // string.
        std::vector<std::string> out(layout.lines().size());
        for (const RichRun& r : layout.runs()) {
            std::string& s = out[size_t(r.line)];
            if (!s.empty()) s += "|";
            s += r.kind == RichRun::Kind::IMAGE ? "<img>" : r.text;
        }
        return out;
    }

    std::shared_ptr<Font> font;
    // Advance of one character. The main font is monospace, so n of its characters are n * adv
    // wide.
    float adv = 0;
    RichTextLayout layout;
    std::map<std::string, engine::Vector2> images{{"icons/a.png", {10, 20}}, {"icons/tall.png", {8, 30}}};
};

// For an image, text holds its path. color is written without the '#', the way to_html() returns
// it.
struct RunWant {
    RichRun::Kind kind;
    std::string text;
    std::string color;  // "" for the label's own colour
    TextAlign align;
    int line;
};
// characters counts the text left after parsing. A line break adds nothing and an image adds one:
// Title and Body on two lines give 5 + 4 = 9, and x, image, y give 3.
struct MarkupCase {
    const char* markup;
    std::vector<RunWant> runs;
    int characters;
};

constexpr auto T = RichRun::Kind::TEXT;
constexpr auto I = RichRun::Kind::IMAGE;
constexpr auto L = TextAlign::LEFT;
constexpr auto C = TextAlign::CENTER;
constexpr auto R = TextAlign::RIGHT;

TEST_F(RichTextTest, MarkupBecomesRuns) {
    const std::vector<MarkupCase> cases = {
        {"Hello world", {{T, "Hello world", "", L, 0}}, 11},
        {"[center]Title[/center]\nBody", {{T, "Title", "", C, 0}, {T, "Body", "", L, 1}}, 9},
        {"[right]R[/right]", {{T, "R", "", R, 0}}, 1},
        {"abc[center]def[/center]ghi", {{T, "abc", "", L, 0}, {T, "def", "", C, 1}, {T, "ghi", "", L, 2}}, 9},
        {"a[color=#ff0000]red[/color]b", {{T, "a", "", L, 0}, {T, "red", "ff0000", L, 0}, {T, "b", "", L, 0}}, 5},
        {"[center][color=#00ff00]x[/color][/center]", {{T, "x", "00ff00", C, 0}}, 1},
        {"x[img]icons/a.png[/img]y", {{T, "x", "", L, 0}, {I, "icons/a.png", "", L, 0}, {T, "y", "", L, 0}}, 3},
        {"[img=center]icons/tall.png[/img]", {{I, "icons/tall.png", "", L, 0}}, 1},
        {"Привет\n你好", {{T, "Привет", "", L, 0}, {T, "你好", "", L, 1}}, 8},
        // Unbalanced, unknown or malformed tags read as plain text.
        {"[color=#ff0000]open", {{T, "[color=#ff0000]open", "", L, 0}}, 19},
        {"close[/color]", {{T, "close[/color]", "", L, 0}}, 13},
        {"[b]bold[/b]", {{T, "[b]bold[/b]", "", L, 0}}, 11},
        {"[color=nothex]x[/color]", {{T, "[color=nothex]x[/color]", "", L, 0}}, 23},
        {"[img]never closed", {{T, "[img]never closed", "", L, 0}}, 17},
        {"[wave amp=x]w[/wave]", {{T, "[wave amp=x]w[/wave]", "", L, 0}}, 20},
        {"a [ b ] c[", {{T, "a [ b ] c[", "", L, 0}}, 10},
        {"[center]x[/right]", {{T, "[center]x[/right]", "", L, 0}}, 17},
        // Crossed tags: the inner opener has no partner inside its enclosing pair.
        {"[color=#00ff00][center]x[/color][/center]",
         {{T, "[center]x", "00ff00", L, 0}, {T, "[/center]", "", L, 0}},
         18},
        {"", {}, 0},
    };
    for (const MarkupCase& c : cases) {
        lay(c.markup);
        const auto& runs = layout.runs();
        // Must stop here on a mismatch, because the loop indexes both lists with the same i.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
        for (size_t i = 0; i < runs.size(); ++i) {
            const RichRun& r = runs[i];
            const RunWant& w = c.runs[i];
            EXPECT_EQ(r.kind, w.kind) << c.markup << " run " << i;
            EXPECT_EQ(r.text, w.text) << c.markup << " run " << i;
            EXPECT_EQ(r.has_color, !w.color.empty()) << c.markup << " run " << i;
            // The colour is compared only when the run has one. Otherwise the label's own colour
            // applies and r.color says nothing.
            if (r.has_color) {
                EXPECT_EQ(r.color.to_html(), w.color) << c.markup << " run " << i;
            }
            EXPECT_EQ(r.align, w.align) << c.markup << " run " << i;
            EXPECT_EQ(r.line, w.line) << c.markup << " run " << i;
        }
        EXPECT_EQ(layout.character_count(), c.characters) << c.markup;
    }
}

TEST_F(RichTextTest, WaveTagCarriesItsParametersAndMovesOnlyItsCharacters) {
    lay("[wave amp=8 freq=3]hi[/wave] still");
    ASSERT_EQ(layout.runs().size(), 2u);
    const RichRun& wave = layout.runs()[0];
    const RichRun& calm = layout.runs()[1];
    EXPECT_TRUE(wave.wave);
    EXPECT_FLOAT_EQ(wave.wave_amp, 8);
    EXPECT_FLOAT_EQ(wave.wave_freq, 3);
    // Refers into the layout's own glyph list, so there must be no lay() call while g is in use.
    const auto& g = layout.glyphs()[size_t(wave.first_glyph)];
    float lo = 1e9f, hi = -1e9f;
    // Samples 5 seconds in steps of 0.05 and keeps the lowest and highest offset seen.
    for (int step = 0; step < 100; ++step) {
        float dy = RichTextLayout::wave_offset(wave, g, step * 0.05);
        lo = std::min(lo, dy);
        hi = std::max(hi, dy);
        // Text outside the tag must give exactly 0, not merely a small value.
        EXPECT_EQ(RichTextLayout::wave_offset(calm, layout.glyphs()[size_t(calm.first_glyph)], step * 0.05), 0);
    }
    // The expected swing is a tenth of amp in pixels: amp=8 gives 0.8 up and 0.8 down. The 1e-4
    // allows for float rounding.
    EXPECT_LE(hi, 0.8f + 1e-4f);
    EXPECT_GE(lo, -0.8f - 1e-4f);
    EXPECT_GT(hi - lo, 1.0f);  // it does move
    // Turned once per run, the offsets are the direct ones for every glyph, on and off whole
    // pixels.
    engine::RichGlyph half = g;
    // A copy moved by half a pixel covers a position off the pixel grid without another layout.
    half.x += 0.5f;
    for (int step = 0; step < 400; ++step) {
        // Every third step starts from 0, 1000 or 2000 seconds, so long running times are covered
        // too. Step 5 gives 5 * 0.0173 + 2000 = 2000.0865.
        const double t = step * 0.0173 + 1000.0 * (step % 3);
        // The turn depends on the run and the time but on no glyph, so one value serves the whole
        // run.
        const auto turn = RichTextLayout::wave_turn(wave, t);
        for (int i = wave.first_glyph; i < wave.first_glyph + wave.glyph_count; ++i) {
            const engine::RichGlyph& gi = layout.glyphs()[size_t(i)];
            ASSERT_NEAR(RichTextLayout::wave_offset(wave, gi, turn), RichTextLayout::wave_offset(wave, gi, t), 1e-6);
        }
        // The glyph between pixels must match exactly, while the glyphs of the run may differ by
        // up to 1e-6.
        ASSERT_EQ(RichTextLayout::wave_offset(wave, half, turn), RichTextLayout::wave_offset(wave, half, t));
    }
}

// A line may fill the width exactly: "aaaa bbbb" is 9 characters and fits 9 but not 8. A word
// longer than the line is cut, and a hyphen stays at the end of its line. The image is 10 px wide,
// so at 3 characters x and the image share a line and y moves on, for any advance from 5 px to
// just under 10.
TEST_F(RichTextTest, WrapsAtSpacesCutsLongWordsAndKeepsLineBreaks) {
    struct Case {
        const char* markup;
        float width_chars;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"aaaa bbbb cccc", 10, {"aaaa bbbb", "cccc"}},
        {"aaaa bbbb cccc", 9, {"aaaa bbbb", "cccc"}},
        {"aaaa bbbb cccc", 8, {"aaaa", "bbbb", "cccc"}},
        {"aaaa    bbbb", 6, {"aaaa", "bbbb"}},  // spaces at a break vanish
        {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
        {"well-known fact", 7, {"well-", "known", "fact"}},
        {"one\n\ntwo\n", 0, {"one", "", "two", ""}},
        {"a[color=#ff0000]bc de[/color]f", 4, {"a|bc", "de|f"}},
        {"go x[img]icons/a.png[/img]y", 3, {"go", "x|<img>", "y"}},
    };
    for (const Case& c : cases) {
        lay(c.markup, c.width_chars * adv);
        EXPECT_EQ(line_texts(), c.lines) << c.markup << " at " << c.width_chars;
        if (c.width_chars > 0) {
            // Spaces dropped at a break must not count in the width: "aaaa" with its four spaces
            // would be 8 characters on a line of 6.
            for (const auto& line : layout.lines()) EXPECT_LE(line.width, c.width_chars * adv) << c.markup;
        }
    }
}

TEST_F(RichTextTest, ChineseBreaksBetweenCharactersButNotBeforeClosingPunctuation) {
    if (std::string(VESSA_TEST_FONT_CJK).empty()) GTEST_SKIP() << "no CJK font";
    // Chinese characters are wider than the main font's letters, so these cases measure in the
    // advance of one of them.
    const float w = float(font->get_glyph(0x4F60).advance);
    struct Case {
        const char* text;
        float width_chars;
        std::vector<std::string> lines;
    };
    // With room for four, 界 would still fit on the first line, but the full stop would then open
    // the second, so 界 moves down with it. An opening bracket likewise does not end a line unless
    // nothing else fits.
    const std::vector<Case> cases = {
        {"你好世界再见", 3, {"你好世", "界再见"}},
        {"你好世界。", 4, {"你好世", "界。"}},  // "。" never starts a line
        {"「你好」世界", 2, {"「你", "好」", "世界"}},
        {"「你好」", 1, {"「", "你", "好", "」"}},  // nothing fits: cut anywhere
        {"说OK吧", 2, {"说", "OK", "吧"}},
    };
    for (const Case& c : cases) {
        // Half a pixel to spare keeps an exact fit from depending on rounding, and is too little
        // for one more character.
        lay(c.text, c.width_chars * w + 0.5f);
        EXPECT_EQ(line_texts(), c.lines) << c.text;
    }
}

TEST_F(RichTextTest, AlignmentPlacesLinesInTheBox) {
    const float box = 20 * adv;
    lay("[center]abcd[/center]\n[right]ab[/right]\nab", box);
    // Three lines and not five: the line breaks after the aligned blocks add no empty lines.
    ASSERT_EQ(layout.lines().size(), 3u);
    EXPECT_EQ(layout.lines()[0].x, std::floor((box - 4 * adv) / 2));
    // Right aligned: 20 - 2 leaves 18 advances in front of the text.
    EXPECT_EQ(layout.lines()[1].x, box - 2 * adv);
    EXPECT_EQ(layout.lines()[2].x, 0);
    // Runs and glyphs move with their line.
    EXPECT_EQ(layout.runs()[0].rect.position.x, layout.lines()[0].x);
    EXPECT_EQ(layout.glyphs()[size_t(layout.runs()[1].first_glyph)].x, box - 2 * adv);
    // Without a width the widest line is the box.
    lay("[center]ab[/center]\nabcdef");
    // The box is the 6 characters of the second line, so the centred pair starts at (6 - 2) / 2 =
    // 2 advances.
    EXPECT_EQ(layout.lines()[0].x, 2 * adv);
}

TEST_F(RichTextTest, ImagesStandOnTheBaselineOrCentreOnTheLine) {
    const float h = float(font->get_height());
    const float ascent = float(font->get_ascent());

    lay("x[img]icons/a.png[/img]");  // 10 x 20, taller than the font's ascent
    ASSERT_EQ(layout.lines().size(), 1u);
    const RichRun& img = layout.runs()[1];
    EXPECT_EQ(img.rect.size, engine::Vector2(10, 20));
    EXPECT_EQ(img.rect.position.x, adv);
    EXPECT_EQ(img.rect.position.y + img.rect.size.y, layout.lines()[0].baseline);
    EXPECT_EQ(img.rect.position.y, 0);  // the line grew upwards to hold it
    // The image takes 20 above the baseline, and the text still needs its part below it, which is
    // the font's height less its ascent.
    EXPECT_EQ(layout.content_height(), 20 + (h - ascent));

    lay("x[img=center]icons/tall.png[/img]");  // 8 x 30
    const auto& line = layout.lines()[0];
    const RichRun& mid = layout.runs()[1];
    // Middle of the text's own box: baseline - ascent is its top, and half the font height leads
    // down from there.
    const float text_mid = line.baseline - ascent + h / 2;
    // One pixel of tolerance leaves room for placing the image on a whole pixel.
    EXPECT_NEAR(mid.rect.get_center().y, text_mid, 1.0);
    EXPECT_GE(mid.rect.position.y, line.top);
    EXPECT_LE(mid.rect.end().y, line.top + line.height);
    // The text is lower than the 30 px image and centred on it, so the image alone sets the line
    // height.
    EXPECT_EQ(line.height, 30);
}

// n lines are n * h + (n - 1) * sep high, as the separation goes between lines and not after the
// last. Three lines with 2 between them give 3 * h + 4. Empty markup has no line at all, while
// four line breaks around one word make five lines.
TEST_F(RichTextTest, ContentHeightCountsLinesAndSeparation) {
    const float h = float(font->get_height());
    struct Case {
        const char* markup;
        float width_chars;
        float sep;
        float height;
    };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"one", 0, 0, h},
        {"one\ntwo\nthree", 0, 2, 3 * h + 4},
        {"aaaa bbbb cccc dddd", 5, 1, 4 * h + 3},
        {"\n\nend\n\n", 0, 0, 5 * h},  // the overlay pads its text with empty lines
    };
    for (const Case& c : cases) {
        lay(c.markup, c.width_chars * adv, c.sep);
        EXPECT_EQ(layout.content_height(), c.height) << c.markup;
    }
}

TEST_F(RichTextTest, MissingImageShowsNothingAndIsReportedOnce) {
    engine::log::Capture log;
    lay("a[img]icons/none.png[/img]b");
    lay("a[img]icons/none.png[/img]b");  // laid out again: no second message
    // The missing image leaves no run behind, so the two texts stand next to each other.
    EXPECT_EQ(line_texts(), (std::vector<std::string>{"a|b"}));
    EXPECT_EQ(log.lines(), 1) << log.text();
    EXPECT_TRUE(log.contains("icons/none.png"));
    EXPECT_EQ(layout.glyphs()[1].char_index, 2);  // the image still takes its place in the count
}

TEST_F(RichTextTest, CharacterIndicesRunThroughTheTextWithoutMarkup) {
    lay("[color=#ff0000]ab[/color]\n[img]icons/a.png[/img]cd", 0);
    std::vector<int> idx;
    for (const auto& g : layout.glyphs()) idx.push_back(g.char_index);
    // a and b are 0 and 1, the image takes 2 and c and d are 3 and 4. The line break has no index,
    // and the image has no entry among the glyphs, hence the gap.
    EXPECT_EQ(idx, (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(layout.runs()[1].first_char, 2);
    EXPECT_EQ(layout.character_count(), 5);
}

}  // namespace
