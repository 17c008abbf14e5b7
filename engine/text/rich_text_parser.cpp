/*
 * Turns rich-text markup into a flat list of text, image and line-break items. The source is cut
 * into tokens, openers are paired with closers, and a last pass walks the tokens with a current
 * style and a stack of saved ones. Pairing comes before building because whether an opener changes
 * the look depends on a closer further on. Tokens hold views into the caller's markup while items
 * own their strings, so the document can outlive the input. Plain text skips the tokens and goes
 * straight to append_text.
 */
#include "engine/text/rich_text_parser.hpp"

#include <optional>

#include "engine/core/strings.hpp"

namespace engine {

namespace {

constexpr float DEFAULT_WAVE_AMP = 20;
constexpr float DEFAULT_WAVE_FREQ = 5;

enum class TagKind { ALIGN, COLOR, IMG, WAVE };

// Tags keep their source text in `raw` too, because match_tags turns a tag without a partner into
// a TEXT token and append_text then shows `raw`.
struct Token {
    enum class Type { TEXT, OPEN, CLOSE };
    Type type = Type::TEXT;
    std::string_view raw;  // the source text of the token
    TagKind tag = TagKind::ALIGN;
    std::string_view name;  // "center", "right", "left", "color", "img", "wave"
    // Values of an opening tag.
    TextAlign align = TextAlign::LEFT;
    Color color;
    bool image_centered = false;
    std::string_view image_path;
    float amp = DEFAULT_WAVE_AMP, freq = DEFAULT_WAVE_FREQ;
    bool matched = false;
};

// An empty result makes read_tag reject the whole tag, which leaves it visible as text.
std::optional<float> parse_number(std::string_view s) {
    auto v = str::parse_float(s);
    if (!v) return std::nullopt;
    return float(*v);
}

// Reads the inside of a bracket pair ("color=#ff0000", "/wave"). Fills `t` and returns true
// for a tag this reader knows with good values.
bool read_tag(std::string_view inner, Token& t) {
    if (!inner.empty() && inner[0] == '/') {
        std::string_view n = inner.substr(1);
        t.type = Token::Type::CLOSE;
        t.name = n;
        if (n == "center" || n == "right" || n == "left") t.tag = TagKind::ALIGN;
        else if (n == "color") t.tag = TagKind::COLOR;
        else if (n == "img") t.tag = TagKind::IMG;
        else if (n == "wave") t.tag = TagKind::WAVE;
        else return false;
        return true;
    }
    t.type = Token::Type::OPEN;
    if (inner == "center" || inner == "right" || inner == "left") {
        t.tag = TagKind::ALIGN;
        t.name = inner;
        t.align = inner == "center" ? TextAlign::CENTER : inner == "right" ? TextAlign::RIGHT : TextAlign::LEFT;
        return true;
    }
    if (str::begins_with(inner, "color=")) {
        auto c = Color::parse(inner.substr(6));
        if (!c) return false;
        t.tag = TagKind::COLOR;
        t.name = "color";
        t.color = *c;
        return true;
    }
    if (inner == "img" || inner == "img=center") {
        t.tag = TagKind::IMG;
        t.name = "img";
        t.image_centered = inner != "img";
        return true;
    }
    // The space in the prefix keeps a longer word such as "waves" from being read as this tag.
    if (inner == "wave" || str::begins_with(inner, "wave ")) {
        t.tag = TagKind::WAVE;
        t.name = "wave";
        // Each part must be key=number: "amp=8" splits at index 3 into "amp" and "8". One bad part
        // rejects the whole tag. A key left out keeps its default, so "wave freq=3" has amp 20,
        // and a repeated key takes its last value.
        for (const std::string& part : str::split(inner.substr(4), " ", false)) {
            size_t eq = part.find('=');
            if (eq == std::string::npos) return false;
            std::string_view key = std::string_view(part).substr(0, eq);
            auto v = parse_number(std::string_view(part).substr(eq + 1));
            if (!v) return false;
            if (key == "amp") t.amp = *v;
            else if (key == "freq") t.freq = *v;
            else return false;
        }
        return true;
    }
    return false;
}

// `text_start` marks where the pending text begins and `i` is the scan position. Moving `i` alone
// leaves the skipped part in the pending text; a token is pushed only after flush_text has emitted
// the text before it, which keeps tokens in source order.
std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> tokens;
    size_t text_start = 0;
    auto flush_text = [&](size_t end) {
        if (end <= text_start) return;
        Token t;
        t.raw = s.substr(text_start, end - text_start);
        tokens.push_back(t);
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '[') {
            ++i;
            continue;
        }
        size_t close = s.find(']', i + 1);
        size_t next_open = s.find('[', i + 1);
        // In "a [b [wave]" the first '[' meets another '[' before a ']', so it is text and the
        // scan still finds the wave tag.
        if (close == std::string_view::npos || (next_open != std::string_view::npos && next_open < close)) {
            ++i;  // a bracket that starts no tag
            continue;
        }
        Token t;
        t.raw = s.substr(i, close + 1 - i);
        if (!read_tag(s.substr(i + 1, close - i - 1), t)) {
            i = close + 1;  // unknown: stays part of the text
            continue;
        }
        if (t.type == Token::Type::OPEN && t.tag == TagKind::IMG) {
            // The path runs raw up to the closing tag; without one the opener is plain text.
            size_t end = s.find("[/img]", close + 1);
            if (end == std::string_view::npos) {
                i = close + 1;
                continue;
            }
            flush_text(i);
            t.image_path = s.substr(close + 1, end - close - 1);
            // 6 is the length of "[/img]". For "[img]a.png[/img]" at 0, `close` is 4 and `end` is
            // 10, so the path is the 5 characters from 5 and the scan resumes at 16.
            t.raw = s.substr(i, end + 6 - i);
            // One token covers opener, path and closer, so match_tags has nothing to pair. Without
            // this flag its last loop would turn the image into text.
            t.matched = true;
            tokens.push_back(t);
            i = text_start = end + 6;
            continue;
        }
        if (t.type == Token::Type::CLOSE && t.tag == TagKind::IMG) {
            i = close + 1;  // a closing image tag without an opener is text
            continue;
        }
        flush_text(i);
        tokens.push_back(t);
        i = text_start = close + 1;
    }
    flush_text(s.size());
    return tokens;
}

// Pairs openers with closers. A closer pairs with the nearest open tag of its name; openers left
// open inside that pair lose their effect. Unpaired tags turn back into text.
void match_tags(std::vector<Token>& tokens) {
    // Indices of the openers still waiting for a closer, outermost first.
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.type == Token::Type::OPEN && t.tag != TagKind::IMG) {
            open.push_back(i);
        } else if (t.type == Token::Type::CLOSE) {
            for (size_t k = open.size(); k-- > 0;) {
                Token& o = tokens[open[k]];
                // The three alignments share one tag kind, so their names must agree too:
                // "[/right]" does not close "[center]". A colour closer carries no value and fits
                // any colour opener.
                bool same = o.tag == t.tag && (o.tag != TagKind::ALIGN || o.name == t.name);
                if (!same) continue;
                o.matched = t.matched = true;
                // Drops the partner and everything opened after it, so matched pairs always nest.
                // In "[color=red]a[wave]b[/color]c[/wave]" the colour pair matches and removes the
                // wave opener; "[/wave]" then finds no partner, and both wave tags show as text.
                open.resize(k);
                break;
            }
        }
    }
    for (Token& t : tokens) {
        if (!t.matched) t.type = Token::Type::TEXT;
    }
}

// The look in force at one point of the markup. parse saves whole copies of it, so closing a tag
// brings back every field at once.
struct Style {
    bool has_color = false;
    Color color;
    TextAlign align = TextAlign::LEFT;
    bool wave = false;
    float amp = 0, freq = 0;
};

// Appends text in one look, split at line breaks. A piece extends the last item when the look is
// equal, so an unpaired tag shown as text joins its neighbours instead of starting a new item.
void append_text(RichTextDocument& doc, std::string_view text, const Style& st) {
    auto same_look = [&](const RichTextItem& it) {
        return it.kind == RichTextItem::Kind::TEXT && it.has_color == st.has_color && it.color == st.color &&
               it.align == st.align && it.wave == st.wave && it.wave_amp == st.amp && it.wave_freq == st.freq;
    };
    size_t start = 0;
    // `start` equals the size after a trailing '\n'; that round finds an empty piece and leaves
    // the loop. "a\n" gives a text item and a NEWLINE, with no empty item behind them.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view piece = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!piece.empty()) {
            if (doc.items.empty() || !same_look(doc.items.back())) {
                RichTextItem it;
                it.has_color = st.has_color;
                it.color = st.color;
                it.align = st.align;
                it.wave = st.wave;
                it.wave_amp = st.amp;
                it.wave_freq = st.freq;
                doc.items.push_back(std::move(it));
            }
            std::string& out = doc.items.back().text;
            for (char c : piece) {
                if (c == '\r') continue;
                out += c == '\t' ? ' ' : c;
            }
            // A piece of nothing but '\r', as on a blank line ending in "\r\n", leaves its new
            // item empty. An item that was extended already had text, so this removes only one
            // pushed just above.
            if (out.empty()) doc.items.pop_back();
        }
        if (nl == std::string_view::npos) break;
        RichTextItem br;
        br.kind = RichTextItem::Kind::NEWLINE;
        br.align = st.align;
        doc.items.push_back(br);
        start = nl + 1;
    }
}

// An image takes one position and a line break none: "ab", a break and an image make 3.
void count_characters(RichTextDocument& doc) {
    doc.character_count = 0;
    for (const RichTextItem& it : doc.items) {
        if (it.kind == RichTextItem::Kind::TEXT) doc.character_count += int(str::length(it.text));
        else if (it.kind == RichTextItem::Kind::IMAGE) ++doc.character_count;
    }
}

}  // namespace

RichTextDocument RichTextParser::parse(std::string_view markup) {
    std::vector<Token> tokens = tokenize(markup);
    match_tags(tokens);

    RichTextDocument doc;
    // The pointers lead into `tokens`, which must not grow or shrink during this loop.
    std::vector<std::pair<const Token*, Style>> stack;  // open tag, style before it
    Style st;
    for (const Token& t : tokens) {
        switch (t.type) {
            case Token::Type::TEXT: append_text(doc, t.raw, st); break;
            case Token::Type::OPEN:
                if (t.tag == TagKind::IMG) {
                    RichTextItem it;
                    it.kind = RichTextItem::Kind::IMAGE;
                    it.text = std::string(t.image_path);
                    it.image_centered = t.image_centered;
                    // An image follows the paragraph's alignment but takes neither colour nor wave
                    // from the style.
                    it.align = st.align;
                    doc.items.push_back(std::move(it));
                    break;
                }
                // The style is saved before the tag changes it, so the closer restores what held
                // outside the pair, including an outer colour or wave.
                stack.emplace_back(&t, st);
                if (t.tag == TagKind::ALIGN) st.align = t.align;
                if (t.tag == TagKind::COLOR) {
                    st.has_color = true;
                    st.color = t.color;
                }
                if (t.tag == TagKind::WAVE) {
                    st.wave = true;
                    st.amp = t.amp;
                    st.freq = t.freq;
                }
                break;
            case Token::Type::CLOSE:
                // Matching guaranteed a partner on the stack; tags opened inside it close too.
                for (size_t k = stack.size(); k-- > 0;) {
                    const Token& o = *stack[k].first;
                    if (o.tag == t.tag && (o.tag != TagKind::ALIGN || o.name == t.name)) {
                        st = stack[k].second;
                        stack.resize(k);
                        break;
                    }
                }
                break;
        }
    }
    count_characters(doc);
    return doc;
}

// Brackets stay as text because nothing is tokenized, but line breaks, tabs and '\r' are handled
// as in parse.
RichTextDocument RichTextParser::plain(std::string_view text, TextAlign align) {
    RichTextDocument doc;
    Style st;
    st.align = align;
    append_text(doc, text, st);
    count_characters(doc);
    return doc;
}

}  // namespace engine
