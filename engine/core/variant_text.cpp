/*
 * Turns Variants into readable text and parses that text back. var_to_str walks a value
 * recursively through write_value, appending to one string. str_to_var runs a Reader, a
 * recursive-descent parser that keeps a cursor into the caller's text and remembers its first
 * error. Both sides count nesting against VARIANT_TEXT_MAX_DEPTH, the writer by putting null in
 * place of what lies deeper and the reader by failing. A failing read step returns false and its
 * callers pass that straight up, so a half-built value is dropped and never reaches the caller.
 */
#include "engine/core/variant_text.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/core/strings.hpp"

namespace engine {

namespace {

// Upper bound on the values one text may hold, so that a hostile file cannot make the
// reader allocate gigabytes from a few megabytes of "0,0,0,...".
constexpr size_t MAX_VALUES = size_t(2) << 20;

// Every float gets a decimal point, so that the reader (and a person editing the settings
// file) sees a float again: "12" -> "12.0", "1e+20" -> "1.0e+20".
void append_real_suffix(std::string& out, const char* begin, const char* end) {
    std::string_view num(begin, size_t(end - begin));
    if (num.find('.') != std::string_view::npos) {
        out.append(num);
        return;
    }
    // Without an exponent `e` is npos, so substr(0, e) takes the whole number and ".0" lands at
    // its end.
    size_t e = num.find_first_of("eE");
    out.append(num.substr(0, e));
    out += ".0";
    if (e != std::string_view::npos) out.append(num.substr(e));
}

// NaN and the infinities are handled before to_chars, because append_real_suffix would turn "inf"
// into "inf.0", which the reader rejects. The sign of a NaN is not kept.
void write_double(std::string& out, double d) {
    if (std::isnan(d)) {
        out += "nan";
        return;
    }
    if (std::isinf(d)) {
        out += d > 0 ? "inf" : "-inf";
        return;
    }
    char buf[64];
    // Without a precision argument to_chars writes the shortest digits that from_chars turns back
    // into the same double. That form fits easily into 64 bytes, so res.ec is not examined.
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    append_real_suffix(out, buf, res.ptr);
}

// Colour components are floats: their own shortest form reads back exactly as a float.
void write_float(std::string& out, float f) {
    if (std::isnan(f)) {
        out += "nan";
        return;
    }
    if (std::isinf(f)) {
        out += f > 0 ? "inf" : "-inf";
        return;
    }
    char buf[64];
    // The float overload matters here: widened to double first, 0.1f would come out as
    // 0.10000000149011612 instead of 0.1.
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    append_real_suffix(out, buf, res.ptr);
}

void write_string(std::string& out, const std::string& s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    // The bytes must be unsigned. As signed chars, those from 0x80 up would be negative, pass the
    // `c < 0x20` test and index `hex` below its start.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    // Bytes from 0x80 up go out as they are, so UTF-8 stays readable and any
                    // other byte string still comes back unchanged.
                    out += char(c);
                }
        }
    }
    out += '"';
}

// Appends the text of `v` to `out` and recurses for container elements. The outermost value has
// depth 0, so levels 0 to 127 are written in full and a null stands at level 128. The reader still
// accepts a value at depth 128, so text cut off this way can be read back.
void write_value(std::string& out, const Variant& v, int depth) {
    if (depth >= VARIANT_TEXT_MAX_DEPTH) {
        // Also what stops a container that holds itself.
        log::error("var_to_str: nesting deeper than " + std::to_string(VARIANT_TEXT_MAX_DEPTH) + ", written as null");
        out += "null";
        return;
    }
    switch (v.type()) {
        case Variant::Type::NIL: out += "null"; break;
        case Variant::Type::BOOL: out += v.to_bool() ? "true" : "false"; break;
        case Variant::Type::INT: out += std::to_string(v.to_int()); break;
        case Variant::Type::FLOAT: write_double(out, v.to_float()); break;
        case Variant::Type::STRING: write_string(out, v.as_string()); break;
        case Variant::Type::VECTOR2: {
            Vector2 p = v.to_vector2();
            out += "Vector2(";
            write_double(out, p.x);
            out += ", ";
            write_double(out, p.y);
            out += ')';
            break;
        }
        case Variant::Type::RECT2: {
            Rect2 r = v.to_rect2();
            out += "Rect2(";
            write_double(out, r.position.x);
            out += ", ";
            write_double(out, r.position.y);
            out += ", ";
            write_double(out, r.size.x);
            out += ", ";
            write_double(out, r.size.y);
            out += ')';
            break;
        }
        case Variant::Type::COLOR: {
            Color c = v.to_color();
            out += "Color(";
            // The components go through write_float, not write_double, to match read_args, which
            // parses them as float again.
            write_float(out, c.r);
            out += ", ";
            write_float(out, c.g);
            out += ", ";
            write_float(out, c.b);
            out += ", ";
            write_float(out, c.a);
            out += ')';
            break;
        }
        case Variant::Type::ARRAY: {
            out += '[';
            bool first = true;
            // to_array() returns a temporary, which the range-for keeps alive for the whole loop,
            // so the references in `e` stay valid.
            for (const auto& e : v.to_array()) {
                if (!first) out += ", ";
                first = false;
                write_value(out, e, depth + 1);
            }
            out += ']';
            break;
        }
        case Variant::Type::DICTIONARY: {
            out += '{';
            bool first = true;
            for (const auto& [k, e] : v.to_dictionary()) {
                if (!first) out += ", ";
                first = false;
                // Keys take the same path as values, which is what keeps their kind: the int 1 is
                // written as 1 and the text as "1".
                write_value(out, k, depth + 1);
                out += ": ";
                write_value(out, e, depth + 1);
            }
            out += '}';
            break;
        }
        case Variant::Type::OBJECT:
        case Variant::Type::RESOURCE:
            log::warning(std::string("var_to_str: a value of kind ") + v.type_name() +
                         " has no text form, written as null");
            out += "null";
            break;
    }
}

// Parses one document. It holds a view, so the text must outlive the Reader, and since the cursor,
// the value count and the error are never reset, each text needs a new Reader.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool read_document(Variant& out) {
        skip_space();
        if (!read_value(out, 0)) return false;
        skip_space();
        // Only blanks may follow the value: "1 2" reads the 1 and then fails at the 2.
        if (pos_ != s_.size()) return fail("unexpected text after the value");
        return true;
    }

    VariantTextError error() const {
        VariantTextError e;
        e.line = 1;
        for (size_t i = 0; i < err_pos_ && i < s_.size(); ++i) e.line += s_[i] == '\n';
        e.message = err_;
        return e;
    }

private:
    std::string_view s_;
    size_t pos_ = 0;
    // Counts the calls of read_value, so keys and the containers themselves count too: [1, 2]
    // makes three. Numbers inside Vector2(...), Rect2(...) and Color(...) are not counted.
    size_t values_ = 0;
    std::string err_;
    size_t err_pos_ = 0;

    // Keeps only the first message, along with the cursor at that moment. Set pos_ to the place to
    // report before calling this. It returns false so that callers can write `return fail(...)`.
    bool fail(std::string msg) {
        if (err_.empty()) {
            err_ = std::move(msg);
            err_pos_ = pos_;
        }
        return false;
    }

    void skip_space() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    // Skips blanks even when `c` is not found, so the cursor can move although the result is
    // false. Use it only between tokens, where blanks carry no meaning.
    bool eat(char c) {
        skip_space();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool expect(char c) {
        if (eat(c)) return true;
        return fail(std::string("expected '") + c + "'");
    }
    static bool is_word_char(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }
    std::string_view read_word() {
        size_t start = pos_;
        while (pos_ < s_.size() && is_word_char(s_[pos_])) ++pos_;
        return s_.substr(start, pos_ - start);
    }

    // A number token as text: digits, sign, point and exponent, or the words inf / -inf / nan.
    bool read_number_token(std::string_view& tok, bool& is_real) {
        skip_space();
        size_t start = pos_;
        // substr shortens its length at the end of the text and accepts pos_ equal to the size, so
        // these comparisons need no bounds check.
        if (s_.substr(pos_, 4) == "-inf" || s_.substr(pos_, 3) == "inf" || s_.substr(pos_, 3) == "nan") {
            pos_ += s_[pos_] == '-' ? 4 : 3;
            // Refuses longer words that merely begin like these, such as "infinity".
            if (pos_ < s_.size() && is_word_char(s_[pos_])) return fail("unknown word");
            tok = s_.substr(start, pos_ - start);
            is_real = true;
            return true;
        }
        is_real = false;
        // Gathers characters loosely and leaves the grammar to from_chars: "1-2" becomes one
        // token, from_chars stops at the second sign, and the comparison with the token's end
        // rejects it.
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if ((c >= '0' && c <= '9') || c == '-' || c == '+') {
            } else if (c == '.' || c == 'e' || c == 'E') {
                // A point or an exponent is all that separates floats from ints: "7" is read as an
                // int, "7.0" and "7e0" as floats.
                is_real = true;
            } else {
                break;
            }
            ++pos_;
        }
        tok = s_.substr(start, pos_ - start);
        if (tok.empty() || (pos_ < s_.size() && is_word_char(s_[pos_]))) return fail("malformed number");
        return true;
    }

    template <class T>
    bool parse_real(std::string_view tok, T& out) {
        if (tok == "inf") {
            out = std::numeric_limits<T>::infinity();
            return true;
        }
        if (tok == "-inf") {
            out = -std::numeric_limits<T>::infinity();
            return true;
        }
        if (tok == "nan") {
            out = std::numeric_limits<T>::quiet_NaN();
            return true;
        }
        // from_chars by itself would take ".5", so the first character is checked here: a number
        // must start with a digit or a minus.
        if (tok.empty() || !(tok[0] == '-' || (tok[0] >= '0' && tok[0] <= '9'))) return fail("malformed number");
        auto res = std::from_chars(tok.data(), tok.data() + tok.size(), out);
        // An overflowing value such as 1e999 also sets res.ec and is refused; it does not turn
        // into inf.
        if (res.ec != std::errc() || res.ptr != tok.data() + tok.size()) return fail("malformed number");
        return true;
    }

    bool read_number(Variant& out) {
        std::string_view tok;
        bool is_real = false;
        if (!read_number_token(tok, is_real)) return false;
        if (is_real) {
            double d = 0;
            if (!parse_real(tok, d)) return false;
            out = d;
            return true;
        }
        int64_t i = 0;
        if (tok[0] == '+') return fail("malformed number");
        auto res = std::from_chars(tok.data(), tok.data() + tok.size(), i);
        // An integer that does not fit int64_t is an error and does not become a float:
        // 9223372036854775807 is read, 9223372036854775808 fails.
        if (res.ec == std::errc::result_out_of_range) return fail("integer out of range");
        if (res.ec != std::errc() || res.ptr != tok.data() + tok.size()) return fail("malformed number");
        out = i;
        return true;
    }

    // `count` real arguments inside the parentheses of a constructor.
    template <class T>
    bool read_args(T* args, int count) {
        if (!expect('(')) return false;
        for (int i = 0; i < count; ++i) {
            if (i > 0 && !expect(',')) return false;
            std::string_view tok;
            // read_number_token needs this flag but its value is ignored, so whole numbers are
            // accepted as arguments: Vector2(1, 2) equals Vector2(1.0, 2.0).
            bool is_real = false;
            if (!read_number_token(tok, is_real) || !parse_real(tok, args[i])) return false;
        }
        return expect(')');
    }

    static int hexval(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // Reads exactly four hex digits. The length is checked up front, so the loop can index without
    // further checks. For "00e9" the last two steps give 14 and 14 * 16 + 9 = 233.
    bool read_hex4(uint32_t& cp) {
        if (pos_ + 4 > s_.size()) return fail("short \\u escape");
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            int h = hexval(s_[pos_++]);
            if (h < 0) return fail("bad \\u escape");
            cp = cp * 16 + uint32_t(h);
        }
        return true;
    }

    // Expects the cursor on the opening quote and leaves it after the closing one. Bytes outside
    // escapes are copied as they are, raw newlines included.
    bool read_string(std::string& out) {
        ++pos_;  // the opening quote
        while (true) {
            if (pos_ >= s_.size()) return fail("unterminated text");
            char c = s_[pos_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash can be the last byte of the text, so the end is checked again before the
            // escape letter is read.
            if (pos_ >= s_.size()) return fail("unterminated text");
            char e = s_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!read_hex4(cp)) return false;
                    if (cp >= 0xd800 && cp < 0xdc00 && s_.substr(pos_, 2) == "\\u") {
                        size_t keep = pos_;
                        pos_ += 2;
                        uint32_t lo = 0;
                        if (!read_hex4(lo)) return false;
                        if (lo >= 0xdc00 && lo < 0xe000) cp = 0x10000 + ((cp - 0xd800) << 10) + (lo - 0xdc00);
                        else pos_ = keep;
                    }
                    out += str::from_codepoints({cp});
                    break;
                }
                default: return fail("unknown escape in text");
            }
        }
    }

    // Picks the construct from the first character after blanks and assigns `out` only once that
    // construct has been read completely. Each container level passes depth + 1 to its elements,
    // which bounds the recursion.
    bool read_value(Variant& out, int depth) {
        if (depth > VARIANT_TEXT_MAX_DEPTH) return fail("nesting too deep");
        if (++values_ > MAX_VALUES) return fail("too many values");
        skip_space();
        if (pos_ >= s_.size()) return fail("unexpected end of text");
        char c = s_[pos_];
        if (c == '"') {
            std::string text;
            if (!read_string(text)) return false;
            out = std::move(text);
            return true;
        }
        if (c == '-' || (c >= '0' && c <= '9')) return read_number(out);
        if (c == '[') {
            ++pos_;
            Array a;
            // The empty array is settled before the loop, because the loop demands a value after
            // '[' and after each comma. A trailing comma therefore fails: in "[1,]" read_value
            // meets the ']'.
            if (eat(']')) {
                out = a;
                return true;
            }
            while (true) {
                Variant e;
                if (!read_value(e, depth + 1)) return false;
                a.append(std::move(e));
                if (eat(']')) break;
                if (!expect(',')) return false;
            }
            out = a;
            return true;
        }
        if (c == '{') {
            ++pos_;
            Dictionary d;
            if (eat('}')) {
                out = d;
                return true;
            }
            while (true) {
                // A key may be any value the reader knows, not just text, and counts toward the
                // depth and value limits like any other.
                Variant k, e;
                if (!read_value(k, depth + 1)) return false;
                if (!expect(':')) return false;
                if (!read_value(e, depth + 1)) return false;
                d.set(k, std::move(e));
                if (eat('}')) break;
                if (!expect(',')) return false;
            }
            out = d;
            return true;
        }
        size_t word_at = pos_;
        std::string_view word = read_word();
        if (word == "null") {
            out = Variant();
            return true;
        }
        if (word == "true") {
            out = true;
            return true;
        }
        if (word == "false") {
            out = false;
            return true;
        }
        if (word == "inf" || word == "nan") {
            // "inf" and "nan" start with a letter and so miss the digit test above, while "-inf"
            // passes it. The cursor goes back because read_number reads the word again.
            pos_ = word_at;
            return read_number(out);
        }
        if (word == "Vector2") {
            double a[2];
            if (!read_args(a, 2)) return false;
            out = Vector2(a[0], a[1]);
            return true;
        }
        if (word == "Rect2") {
            double a[4];
            if (!read_args(a, 4)) return false;
            out = Rect2(a[0], a[1], a[2], a[3]);
            return true;
        }
        if (word == "Color") {
            float a[4];
            if (!read_args(a, 4)) return false;
            out = Color(a[0], a[1], a[2], a[3]);
            return true;
        }
        // Moves back to the start of the word so that fail() records that position.
        pos_ = word_at;
        if (word.empty()) return fail(std::string("unexpected character '") + c + "'");
        // Cutting the word at 40 characters keeps a huge run of letters out of the message.
        return fail("unknown construct '" + std::string(word.substr(0, 40)) + "'");
    }
};

}  // namespace

std::string var_to_str(const Variant& value) {
    std::string out;
    write_value(out, value, 0);
    return out;
}

// `out` is cleared before the text is read, so `text` must not view a string held by `out`.
Error str_to_var(std::string_view text, Variant& out, VariantTextError* error) {
    out = Variant();
    if (text.size() > VARIANT_TEXT_MAX_SIZE) {
        if (error) *error = {0, "text larger than " + std::to_string(VARIANT_TEXT_MAX_SIZE) + " bytes"};
        return Error::ERR_INVALID_DATA;
    }
    Reader reader(text);
    Variant value;
    if (!reader.read_document(value)) {
        if (error) *error = reader.error();
        return Error::ERR_PARSE_ERROR;
    }
    out = std::move(value);
    // Clears what an earlier failed call may have left, so one error object can serve many calls.
    if (error) *error = {};
    return Error::OK;
}

bool parse_vector2_text(std::string_view text, Vector2& out) {
    std::string t = str::strip_edges(text);
    // The size test comes first: front() and back() need a non-empty text, and size() - 2 would
    // wrap around for a single character.
    if (t.size() < 2 || t.front() != '(' || t.back() != ')') return false;
    auto parts = str::split(std::string_view(t).substr(1, t.size() - 2), ",");
    if (parts.size() != 2) return false;
    auto x = str::parse_float(parts[0]);
    auto y = str::parse_float(parts[1]);
    // `out` is written only after both numbers were read, so a failed call leaves it as it was.
    if (!x || !y) return false;
    out = Vector2(*x, *y);
    return true;
}

}  // namespace engine
