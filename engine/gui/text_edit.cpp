/*
 * Counts the lines of a text and paints them with the caret. _draw splits text_ at its newlines,
 * finds the caret's line and column on the way, and derives the scroll from that line. The scroll
 * is not stored but worked out anew on each draw.
 */
#include "engine/gui/text_edit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/strings.hpp"

namespace engine {

VREGISTER(TextEdit)

int TextEdit::get_line_count() const { return 1 + int(std::count(text_.begin(), text_.end(), '\n')); }

void TextEdit::_draw() {
    GuiPainter p(*this);
    if (p.is_clipped_away()) return;
    const Rect2 content = draw_box(p);
    auto font = get_font();
    if (!font) return;
    // Lines as code points; the caret's line and column.
    std::vector<std::vector<uint32_t>> lines(1);
    int caret_line = 0, caret_col = 0, index = 0;
    for (uint32_t cp : str::to_codepoints(text_)) {
        if (index == caret_) caret_line = int(lines.size()) - 1, caret_col = int(lines.back().size());
        if (cp == '\n') lines.emplace_back();
        else lines.back().push_back(cp);
        ++index;
    }
    // A caret behind the last character is never met inside the loop, nor is one in an empty text.
    if (index == caret_) caret_line = int(lines.size()) - 1, caret_col = int(lines.back().size());
    const double step = font->get_height() + get_constant("line_spacing");
    const double scroll = std::max(0.0, (caret_line + 1) * step - content.size.y);
    std::optional<Rect2> clip = p.get_clip() ? p.get_clip()->clip(content) : content;
    p.flush();
    GuiPainter text(draw_cache(), clip);
    for (size_t i = 0; i < lines.size(); ++i) {
        const double top = content.position.y + double(i) * step - scroll;
        if (top + step < content.position.y || top > content.end().y) continue;
        text.string(*font, Vector2(content.position.x, top + font->get_ascent()), str::from_codepoints(lines[i]),
                    text_color());
    }
    if (has_focus() && is_editable()) {
        const auto& line = lines[size_t(caret_line)];
        const int x = font->get_string_width(str::from_codepoints({line.begin(), line.begin() + caret_col}));
        text.rect(Rect2(content.position.x + x, content.position.y + caret_line * step - scroll, 1, font->get_height()),
                  get_color("cursor_color"));
    }
}

}  // namespace engine
