/*
 * Turns a rich text document into placed lines, runs and glyphs, and computes the vertical offset
 * of waving characters. layout() flattens each paragraph into atoms, one per character or image,
 * lay_paragraph() chooses where lines end, and emit_line() places one line's atoms and moves
 * cursor_y_ down. Lines hold index ranges into runs_, and text runs hold ranges into glyphs_, so
 * all three must be filled in reading order. Alignment is a final shift of finished lines, because
 * without a width limit the box is the widest line.
 */
#include "engine/text/rich_text_layout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/text/line_breaker.hpp"

namespace engine {

namespace {

// The inverse of the decoder below. For example, U+20AC takes the three-byte branch and becomes E2
// 82 AC.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Utf-8 decoding that never fails: a broken byte reads as U+FFFD.
template <class F>
void for_each_codepoint(std::string_view s, F&& f) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            len = 4;
            cp = c & 0x07;
        } else {
            f(uint32_t(0xFFFD));
            ++i;
            continue;
        }
        // A sequence cut short by the end of the text gives a single U+FFFD for all the bytes that
        // remain.
        if (i + len > s.size()) {
            f(uint32_t(0xFFFD));
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        f(ok ? cp : uint32_t(0xFFFD));
        // After a bad continuation byte only the lead byte is skipped, so the bytes behind it are
        // read afresh: E2 41 42 gives U+FFFD, "A", "B".
        i += ok ? len : 1;
    }
}

float align_offset(TextAlign align, float box, float line) {
    switch (align) {
        // Rounded down to keep whole-pixel glyphs on the grid: a 40-pixel line in a box of 101
        // starts at 30, not 30.5. A line wider than the box gets a negative offset.
        case TextAlign::CENTER: return std::floor((box - line) / 2);
        case TextAlign::RIGHT: return box - line;
        case TextAlign::LEFT: break;
    }
    return 0;
}

}  // namespace

void RichTextLayout::layout(const RichTextDocument& doc, Font& font, float width, float line_separation) {
    runs_.clear();
    lines_.clear();
    glyphs_.clear();
    cursor_y_ = 0;
    content_width_ = 0;
    character_count_ = doc.character_count;

    std::vector<Atom> atoms;
    TextAlign para_align = TextAlign::LEFT;
    bool para_open = false;  // the current paragraph has taken its alignment
    int char_index = 0;
    for (size_t i = 0; i < doc.items.size(); ++i) {
        const RichTextItem& item = doc.items[i];
        if (item.kind == RichTextItem::Kind::NEWLINE) {
            // Runs even when no atoms were collected, so two line breaks in a row leave a blank
            // line. With no item before it, the line break supplies the alignment itself.
            lay_paragraph(doc, font, atoms, para_open ? para_align : item.align, width, line_separation);
            atoms.clear();
            para_open = false;
            continue;
        }
        // A change of alignment inside a paragraph starts a new line.
        if (para_open && item.align != para_align && !atoms.empty()) {
            lay_paragraph(doc, font, atoms, para_align, width, line_separation);
            atoms.clear();
            para_open = false;
        }
        if (!para_open) {
            para_align = item.align;
            para_open = true;
        }
        if (item.kind == RichTextItem::Kind::IMAGE) {
            std::optional<Vector2> size = image_size_ ? image_size_(item.text) : std::nullopt;
            if (!size) {
                // insert() reports true only for a path not seen before, so repeated layouts do
                // not repeat the warning.
                if (reported_missing_.insert(item.text).second) log::warning("Rich text image not found: " + item.text);
                // The missing image still uses up a character number, because the characters after
                // it would otherwise move down by one.
                ++char_index;
                continue;
            }
            // cp is not set for an image: lay_paragraph() and emit_line() recognise one by a cp of
            // 0.
            Atom a;
            a.item = int(i);
            a.char_index = char_index++;
            a.advance = float(size->x);
            a.image_size = *size;
            atoms.push_back(a);
            continue;
        }
        for_each_codepoint(item.text, [&](uint32_t cp) {
            Atom a;
            a.cp = cp;
            a.item = int(i);
            a.char_index = char_index++;
            a.advance = float(font.get_glyph(cp).advance);
            atoms.push_back(a);
        });
    }
    // The last paragraph has no line break to close it. A text ending in a line break therefore
    // gets an empty last line, while a document without items gets no line at all.
    if (!doc.items.empty())
        lay_paragraph(doc, font, atoms, para_open ? para_align : TextAlign::LEFT, width, line_separation);
    content_height_ = cursor_y_;

    // Alignment, once the box width is known.
    const float box = width > 0 ? width : content_width_;
    for (RichLine& line : lines_) {
        float dx = align_offset(line.align, box, line.width);
        line.x = dx;
        if (dx == 0) continue;
        for (int r = line.first_run; r < line.first_run + line.run_count; ++r) {
            RichRun& run = runs_[size_t(r)];
            run.rect.position.x += dx;
            for (int g = run.first_glyph; g < run.first_glyph + run.glyph_count; ++g) glyphs_[size_t(g)].x += dx;
        }
    }
}

void RichTextLayout::lay_paragraph(const RichTextDocument& doc, Font& font, std::vector<Atom>& atoms, TextAlign align,
                                   float width, float line_separation) {
    const size_t n = atoms.size();
    if (n == 0) {
        // An empty range still makes a line of the font's height, with no runs.
        emit_line(doc, font, atoms, 0, 0, align, line_separation);
        return;
    }
    auto breakable = [&](const Atom& a, const Atom& b) {
        if (a.cp == 0 || b.cp == 0) return true;  // on either side of an image
        return LineBreaker::can_break_between(a.cp, b.cp);
    };
    size_t start = 0;
    while (start < n) {
        float x = 0;
        size_t last_break = 0;  // 0: none on this line (a break at `start` would be no break)
        size_t i = start;
        for (; i < n; ++i) {
            const Atom& a = atoms[i];
            float adv = a.advance;
            // The first atom of a line is taken without a width test. Each line thus holds at
            // least one atom, and the loop moves on even when the width is smaller than a single
            // character.
            if (i > start) {
                const Atom& p = atoms[i - 1];
                if (p.cp && a.cp) adv += float(font.get_kerning(p.cp, a.cp));
                // Noted before the width test, so that a break right in front of the atom that
                // does not fit can still be used.
                if (breakable(p, a)) last_break = i;
                // Spaces hang past the edge; anything else that does not fit ends the line.
                if (width > 0 && !(a.cp && LineBreaker::is_space(a.cp)) && x + adv > width) break;
            }
            x += adv;
        }
        if (i == n) {
            emit_line(doc, font, atoms, start, n, align, line_separation);
            break;
        }
        // Goes back to the last break, or cuts the word if there is none. With a width of 50 and
        // 10-pixel characters without kerning, "ab cdef" overflows at "e" and goes back to "c",
        // while "abcdefg" is cut after "e".
        size_t end = last_break > start ? last_break : i;
        emit_line(doc, font, atoms, start, end, align, line_separation);
        // Spaces at the break are dropped, so a wrapped line does not begin with one. Spaces that
        // open a paragraph are kept.
        start = end;
        while (start < n && atoms[start].cp && LineBreaker::is_space(atoms[start].cp)) ++start;
    }
}

void RichTextLayout::emit_line(const RichTextDocument& doc, Font& font, const std::vector<Atom>& atoms, size_t begin,
                               size_t end, TextAlign align, float line_separation) {
    const float font_ascent = float(font.get_ascent());
    const float font_height = float(font.get_height());
    // Image placement relative to the baseline.
    auto image_top = [&](const Atom& a) -> float {
        const RichTextItem& it = doc.items[size_t(a.item)];
        // With ascent 12, height 16 and an image 32 high, the top is -12 + 8 - 16 = -20, which is
        // 20 pixels above the baseline.
        if (it.image_centered) return std::floor(-font_ascent + font_height / 2 - float(a.image_size.y) / 2);
        return -float(a.image_size.y);
    };
    // Trailing spaces get neither glyph nor width, so they do not push centred or right-aligned
    // text to the left.
    size_t trimmed = end;
    while (trimmed > begin && atoms[trimmed - 1].cp && LineBreaker::is_space(atoms[trimmed - 1].cp)) --trimmed;

    // Starts from the font's own extent, which images can only enlarge. The centred 32-pixel image
    // above gives above = 20 and below = 12, so the line is 32 high.
    float above = font_ascent, below = font_height - font_ascent;
    for (size_t i = begin; i < trimmed; ++i) {
        if (atoms[i].cp) continue;
        float top = image_top(atoms[i]);
        above = std::max(above, -top);
        below = std::max(below, top + float(atoms[i].image_size.y));
    }

    RichLine line;
    line.align = align;
    // The separation goes in front of every line but the first, so the content height has none
    // left over at the end.
    line.top = cursor_y_ + (lines_.empty() ? 0 : line_separation);
    line.height = above + below;
    line.baseline = line.top + above;
    line.first_run = int(runs_.size());

    float x = 0;
    for (size_t i = begin; i < trimmed; ++i) {
        const Atom& a = atoms[i];
        const RichTextItem& it = doc.items[size_t(a.item)];
        if (a.cp == 0) {
            RichRun run;
            run.kind = RichRun::Kind::IMAGE;
            run.item = a.item;
            run.line = int(lines_.size());
            run.text = it.text;
            run.align = align;
            run.rect = Rect2(x, line.baseline + image_top(a), a.image_size.x, a.image_size.y);
            run.baseline = line.baseline;
            run.first_char = a.char_index;
            run.char_count = 1;
            runs_.push_back(std::move(run));
            x += a.advance;
            continue;
        }
        // The same kerning as in lay_paragraph(), again skipped at the line start and next to
        // images; if the two differed, lines would not have the width they were fitted with.
        if (i > begin && atoms[i - 1].cp) x += float(font.get_kerning(atoms[i - 1].cp, a.cp));
        // The first_run test stops a text item that wraps from extending its run on the previous
        // line. Each line starts a run of its own.
        bool extend = !runs_.empty() && int(runs_.size()) > line.first_run &&
                      runs_.back().kind == RichRun::Kind::TEXT && runs_.back().item == a.item;
        if (!extend) {
            RichRun run;
            run.item = a.item;
            run.line = int(lines_.size());
            run.has_color = it.has_color;
            run.color = it.color;
            run.align = align;
            run.wave = it.wave;
            run.wave_amp = it.wave_amp;
            run.wave_freq = it.wave_freq;
            run.rect = Rect2(x, line.top, 0, line.height);
            run.baseline = line.baseline;
            run.first_glyph = int(glyphs_.size());
            run.first_char = a.char_index;
            runs_.push_back(std::move(run));
        }
        RichRun& run = runs_.back();
        append_utf8(run.text, a.cp);
        glyphs_.push_back(RichGlyph{a.cp, x, line.baseline, a.char_index});
        ++run.glyph_count;
        run.char_count = a.char_index - run.first_char + 1;
        x += a.advance;
        // Taken from the pen position rather than summed up, so the kerning inside the run is
        // included.
        run.rect.size.x = x - float(run.rect.position.x);
    }
    line.width = x;
    line.run_count = int(runs_.size()) - line.first_run;
    lines_.push_back(line);
    cursor_y_ = line.top + line.height;
    content_width_ = std::max(content_width_, line.width);
}

// The time-dependent part of the wave is the same for every glyph of a run, so it can be computed
// once and passed to wave_offset() for each of them.
RichTextLayout::WaveTurn RichTextLayout::wave_turn(const RichRun& run, double time) {
    WaveTurn t;
    t.angle = double(run.wave_freq) * time;
    t.sin = std::sin(t.angle);
    t.cos = std::cos(t.angle);
    return t;
}

float RichTextLayout::wave_offset(const RichRun& run, const RichGlyph& glyph, const WaveTurn& turn) {
    if (!run.wave) return 0;
    // sin(a + b) = sin a cos b + cos a sin b, with b = x / 10 for x in whole pixels.
    struct Phase {
        double sin, cos;
    };
    constexpr int TABLE = 2048;
    static const std::vector<Phase> table = [] {
        std::vector<Phase> t(TABLE);
        for (int x = 0; x < TABLE; ++x) t[size_t(x)] = {std::sin(double(x) * 0.1), std::cos(double(x) * 0.1)};
        return t;
    }();
    const double x = double(glyph.x);
    double s;
    // The table only holds whole x from 0 to 2047. Other positions, such as the negative ones of
    // an overwide centred line, take the direct sine.
    if (x >= 0 && x < TABLE && x == std::floor(x)) {
        const Phase& p = table[size_t(x)];
        s = turn.sin * p.cos + turn.cos * p.sin;
    } else {
        s = std::sin(turn.angle + x * 0.1);
    }
    // At time 0 a glyph at x = 10 has s = sin(1), about 0.84, so an amplitude of 8 moves it by
    // about 0.67 pixels.
    return float(s * double(run.wave_amp) / 10.0);
}

// Gives the same offset as the overload above, apart from rounding, without needing a WaveTurn.
float RichTextLayout::wave_offset(const RichRun& run, const RichGlyph& glyph, double time) {
    if (!run.wave) return 0;
    // Amplitude in tenths of a pixel: "amp=8" is a gentle bob of under a pixel either way at the
    // game's text sizes. The phase moves along the line so the characters ripple.
    return float(std::sin(double(run.wave_freq) * time + double(glyph.x) * 0.1) * double(run.wave_amp) / 10.0);
}

}  // namespace engine
