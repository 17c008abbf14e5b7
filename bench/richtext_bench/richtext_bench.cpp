// Lays out a 40-line rich-text page with 10 inline images, the size of a long letter in the
// text overlay, and prints the mean time per page.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/text/font.hpp"
#include "engine/text/rich_text_layout.hpp"
#include "engine/text/rich_text_parser.hpp"

int main() {
    if (std::string(VESSA_TEST_FONT_MONO).empty()) {
        std::printf("richtext_page_ms nan\n");
        return 0;
    }
    auto font = engine::Font::create(engine::FontData::load_file(VESSA_TEST_FONT_MONO), 12);
    if (std::string(VESSA_TEST_FONT_CJK).size()) font->add_fallback(engine::FontData::load_file(VESSA_TEST_FONT_CJK));

    std::string page;
    for (int line = 0; line < 40; ++line) {
        if (line % 8 == 0) page += "[center]";
        page += "Line " + std::to_string(line) + ": the [color=#fff4b9]old lighthouse[/color] keeper writes";
        if (line % 4 == 0) page += " [img=center]icons/key_" + std::to_string(line) + ".png[/img] again";
        if (line % 8 == 0) page += "[/center]";
        if (line < 39) page += "\n";
    }
    engine::RichTextLayout layout;
    layout.set_image_size_fn([](const std::string&) { return std::optional<engine::Vector2>(engine::Vector2(12, 12)); });
    const float width = 360;  // the overlay's text box on the 384 px wide screen

    // Warm the glyph cache: the first page rasterises every glyph once.
    layout.layout(engine::RichTextParser::parse(page), *font, width);
    const int rounds = 2000;
    auto t0 = std::chrono::steady_clock::now();
    size_t sink = 0;
    for (int i = 0; i < rounds; ++i) {
        layout.layout(engine::RichTextParser::parse(page), *font, width);
        sink += layout.runs().size();
    }
    auto t1 = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(t1 - t0).count() / rounds;
    std::printf("richtext_page_ms %.4f\n", ms);
    std::printf("richtext_page_lines %zu\n", layout.lines().size());
    return sink == 0;
}
