// Lays out and draws a 40-line rich-text page with 10 inline images, the size of a long letter
// in the text overlay, and prints the mean time per page. Each round swaps between two pages
// that differ in one word, so the label parses, lays out and draws afresh every time; the
// frame goes to the null device, which keeps the draw list as the GL device would receive it.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/theme.hpp"
#include "engine/render/image.hpp"
#include "engine/render/null_device.hpp"
#include "engine/render/render_server.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/font.hpp"

namespace {

std::string page(const char* word) {
    std::string out;
    for (int line = 0; line < 40; ++line) {
        if (line % 8 == 0) out += "[center]";
        out += "Line " + std::to_string(line) + ": the [color=#fff4b9]old lighthouse[/color] keeper " + word;
        if (line % 4 == 0) out += " [img=center]icons/key_" + std::to_string(line) + ".png[/img] again";
        if (line % 8 == 0) out += "[/center]";
        if (line < 39) out += "\n";
    }
    return out;
}

}  // namespace

int main() {
    using namespace engine;
    if (std::string(VESSA_TEST_FONT_MONO).empty()) {
        std::printf("richtext_page_ms nan\n");
        return 0;
    }
    auto font = Font::create(FontData::load_file(VESSA_TEST_FONT_MONO), 12);
    if (std::string(VESSA_TEST_FONT_CJK).size()) font->add_fallback(FontData::load_file(VESSA_TEST_FONT_CJK));
    auto theme = std::make_shared<Theme>();
    theme->set_default_font(font);

    auto icon = engine::Texture::create_from_image(engine::Image(12, 12, Color(1, 1, 1, 1)));
    RichTextLabel::set_image_size_provider([](const std::string&) { return std::optional<Vector2>(Vector2(12, 12)); });
    RichTextLabel::set_image_texture_provider([&](const std::string&) { return icon; });

    SceneTree tree;
    auto* label = tree.get_root()->add_new<RichTextLabel>("Letter");
    label->set_theme(theme);
    label->set_use_bbcode(true);
    label->set_scroll_active(false);
    // The overlay's text box on the 384 px wide screen, as tall as the page so that every
    // line is drawn (a shorter box would cut the drawing short).
    label->set_fit_content_height(true);
    label->set_rect(Rect2(12, 0, 360, 216));
    const std::string pages[2] = {page("writes"), page("wrote")};

    // Warm the glyph cache and the atlas texture: the first page rasterises every glyph once.
    label->set_bbcode(pages[1]);
    engine::RenderServer::draw_frame(tree.get_root(), 0);
    const int rounds = 2000;
    size_t sink = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        label->set_bbcode(pages[i & 1]);
        engine::RenderServer::draw_frame(tree.get_root(), 0);
        sink += engine::RenderServer::get_null_device()->last_frame().vertices.size();
    }
    auto t1 = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(t1 - t0).count() / rounds;
    std::printf("richtext_page_ms %.4f\n", ms);
    std::printf("richtext_page_lines %d\n", label->get_line_count());
    const auto& frame = engine::RenderServer::get_null_device()->last_frame();
    std::printf("richtext_page_draw_commands %zu\n", frame.commands.size());
    engine::RenderServer::reset();
    return sink == 0;
}
