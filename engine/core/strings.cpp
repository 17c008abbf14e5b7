/*
 * Text helpers that take string views, walk the bytes from left to right and mostly return new
 * strings or vectors, so inputs stay untouched and no state is shared between calls. Offsets are
 * byte offsets, and letter case is changed for ASCII letters, while the code point functions at
 * the end decode and encode UTF-8. Several functions build on others: split_lines filters the
 * result of split, the name and extension getters start from get_file, and the validity checks run
 * the real parsers. Failure is reported in the return value, as -1 from the searches and as an
 * empty optional from the parsers.
 */
#include "engine/core/strings.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace engine::str {

std::vector<std::string> split(std::string_view s, std::string_view sep, bool allow_empty) {
    std::vector<std::string> out;
    // An empty separator is found at start on each pass and would never move it forward, so the
    // loop below could not end. The whole text is returned as one piece instead.
    if (sep.empty()) {
        out.emplace_back(s);
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        std::string_view piece = s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        // With "," as separator, "a,,b" gives "a", "", "b" when allow_empty is set, and "a", "b"
        // when it is not. The piece after the last separator goes through this test too, before
        // the loop breaks.
        if (allow_empty || !piece.empty()) out.emplace_back(piece);
        if (at == std::string_view::npos) break;
        start = at + sep.size();
    }
    return out;
}

std::vector<std::string> split_lines(std::string_view s) {
    std::vector<std::string> out;
    for (auto& line : split(s, "\n", false)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Checked again after the "\r" is dropped: a blank line in a CRLF file arrives from split
        // as "\r" and only becomes empty here.
        if (!line.empty()) out.push_back(std::move(line));
    }
    return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

std::string replace(std::string_view s, std::string_view what, std::string_view with) {
    if (what.empty()) return std::string(s);
    std::string out;
    size_t start = 0;
    while (true) {
        size_t at = s.find(what, start);
        if (at == std::string_view::npos) break;
        out.append(s.substr(start, at - start));
        out.append(with);
        // The search resumes behind the match in the source, so inserted text is not scanned
        // again. Replacing "a" with "aa" therefore ends, and turns "aba" into "aabaa".
        start = at + what.size();
    }
    out.append(s.substr(start));
    return out;
}

std::string replacen(std::string_view s, std::string_view what, std::string_view with) {
    if (what.empty()) return std::string(s);
    // Matches are looked up in lowered copies but text is copied from s, so the parts between
    // matches keep their case. This relies on to_lower keeping the byte length, which makes an
    // offset in ls valid in s.
    std::string ls = to_lower(s), lw = to_lower(what);
    std::string out;
    size_t start = 0;
    while (true) {
        size_t at = ls.find(lw, start);
        if (at == std::string::npos) break;
        out.append(s.substr(start, at - start));
        out.append(with);
        start = at + what.size();
    }
    out.append(s.substr(start));
    return out;
}

std::string to_upper(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

std::string to_lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string strip_edges(std::string_view s) {
    // Trims bytes up to and including the space, so tabs, line ends and other control characters
    // go too. The unsigned casts matter: where char is signed, UTF-8 bytes from 0x80 up would be
    // negative and be trimmed as well.
    size_t b = 0, e = s.size();
    while (b < e && (unsigned char)s[b] <= ' ') ++b;
    while (e > b && (unsigned char)s[e - 1] <= ' ') --e;
    return std::string(s.substr(b, e - b));
}

// substr cuts the count to the text's length, so a prefix longer than s compares unequal without a
// length check. ends_with does need one, because its start offset would wrap below zero.
bool begins_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool ends_with(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}
bool contains(std::string_view s, std::string_view w) { return s.find(w) != std::string_view::npos; }
int64_t find(std::string_view s, std::string_view w, int64_t from) {
    if (from < 0) from = 0;
    size_t at = s.find(w, size_t(from));
    return at == std::string_view::npos ? -1 : int64_t(at);
}
int64_t rfind(std::string_view s, std::string_view w) {
    size_t at = s.rfind(w);
    return at == std::string_view::npos ? -1 : int64_t(at);
}

static bool glob(std::string_view s, std::string_view p, bool nocase) {
    // Iterative matcher with backtracking on the last star.
    size_t si = 0, pi = 0, star = std::string_view::npos, mark = 0;
    auto eq = [nocase](char a, char b) {
        if (nocase) {
            if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
            if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        }
        return a == b;
    };
    // Example with text "abcbd" and pattern "a*bd": the star is first taken as empty, "b" matches,
    // then "c" fails against "d". The matcher returns to just after the star and lets it swallow
    // one more byte, until "bd" lines up with the end.
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && eq(p[pi], s[si])))) {
            ++si;
            ++pi;
        } else if (pi < p.size() && p[pi] == '*') {
            // Overwriting an earlier star is enough: once a later star is reached, giving the
            // earlier one more text cannot open a match that the later star could not also reach.
            star = pi++;
            mark = si;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // Success needs the whole pattern used up as well as the whole text; trailing stars were
    // skipped above because they can match nothing.
    return pi == p.size();
}
bool match(std::string_view s, std::string_view p) { return glob(s, p, false); }
bool matchn(std::string_view s, std::string_view p) { return glob(s, p, true); }

std::string get_file(std::string_view path) {
    size_t at = path.find_last_of('/');
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}
std::string get_basename(std::string_view path) {
    std::string file = get_file(path);
    size_t dot = file.find_last_of('.');
    // A dot at index 0 marks a hidden file, not an extension: ".config" is its own base name and
    // has an empty extension. Only the last dot counts, so "a.tar.gz" gives "a.tar" here and "gz"
    // below.
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}
std::string get_extension(std::string_view path) {
    std::string file = get_file(path);
    size_t dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : file.substr(dot + 1);
}
std::string get_base_dir(std::string_view path) {
    size_t at = path.find_last_of('/');
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}
std::string path_join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string out(a);
    if (out.back() != '/') out += '/';
    // At most one slash is taken from b, so "a/" and "/b" join to "a/b". When a is empty, b was
    // already returned with its leading slash intact.
    out.append(b.front() == '/' ? b.substr(1) : b);
    return out;
}

std::string num(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    // Negative zero equals zero, so it prints as "0" here and not as "-0".
    if (v == 0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string out(buf, res.ptr);
    // to_chars may choose exponent form for large or tiny values; that reads back fine.
    return out;
}
std::string num_int(int64_t v) { return std::to_string(v); }
std::string pad_zeros(int64_t v, int digits) {
    // Through unsigned so that the most negative value has a magnitude too.
    std::string body = std::to_string(v < 0 ? 0 - uint64_t(v) : uint64_t(v));
    // The width counts digits without the sign, so -7 with 4 digits gives "-0007". A number that
    // is already wider is left whole.
    if (int(body.size()) < digits) body.insert(0, size_t(digits) - body.size(), '0');
    return v < 0 ? "-" + body : body;
}
std::string format1(std::string_view pattern, std::string_view arg) {
    // Tokens are tried in this order, whatever their position: "{} %s" with "x" becomes "{} x". A
    // pattern holding none of them comes back unchanged, and arg is dropped.
    for (std::string_view token : {"%s", "%d", "{}"}) {
        size_t at = pattern.find(token);
        if (at != std::string_view::npos) {
            std::string out(pattern.substr(0, at));
            out += arg;
            out += pattern.substr(at + token.size());
            return out;
        }
    }
    return std::string(pattern);
}
std::string percent_encode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned so that c >> 4 stays within the 16 hex digits and isalnum gets
    // a value it accepts. UTF-8 is escaped byte by byte: "é" becomes "%C3%A9".
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
std::string percent_decode(std::string_view s) {
    std::string out;
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        // An escape is decoded only if two hex digits follow; otherwise the percent sign is copied
        // as it stands, so "100%" survives. For "%41" the value is 4 * 16 + 1 = 65, which is "A".
        // A plus sign is not turned into a space.
        if (s[i] == '%' && i + 2 < s.size() && val(s[i + 1]) >= 0 && val(s[i + 2]) >= 0) {
            out += char(val(s[i + 1]) * 16 + val(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}
std::optional<int64_t> parse_int(std::string_view s) {
    std::string t = strip_edges(s);
    // One leading '+' is allowed; "+-5" is not a number.
    if (!t.empty() && t[0] == '+') {
        t.erase(0, 1);
        if (!t.empty() && (t[0] == '-' || t[0] == '+')) return std::nullopt;
    }
    int64_t v = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars stops at the first character it can't use, so the end pointer must be checked:
    // "12abc" parses 12 but is rejected here. Values outside int64_t set ec and are rejected too.
    if (res.ec != std::errc() || res.ptr != t.data() + t.size() || t.empty()) return std::nullopt;
    return v;
}
std::optional<double> parse_float(std::string_view s) {
    std::string t = strip_edges(s);
    if (!t.empty() && t[0] == '+') {
        t.erase(0, 1);
        if (!t.empty() && (t[0] == '-' || t[0] == '+')) return std::nullopt;
    }
    if (t.empty()) return std::nullopt;
    double v = 0;
    // from_chars takes a leading minus but no plus, which is why the plus was removed by hand. It
    // also reads "inf" and "nan", the forms num writes.
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}
bool is_valid_integer(std::string_view s) { return parse_int(s).has_value(); }
bool is_valid_float(std::string_view s) { return parse_float(s).has_value(); }

std::vector<uint32_t> to_codepoints(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        uint32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1f;
            extra = 1;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0f;
            extra = 2;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + size_t(k) >= s.size() || ((unsigned char)s[i + size_t(k)] >> 6) != 2) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits. The bytes E2 82 AC start with cp = 2, then 2 *
            // 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is U+20AC.
            cp = (cp << 6) | ((unsigned char)s[i + size_t(k)] & 0x3f);
        }
        if (!ok) {
            out.push_back(0xfffd);
            // Only the lead byte is skipped, since the byte that broke the sequence may start a
            // valid character: C3 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}
std::string from_codepoints(const std::vector<uint32_t>& cps) {
    std::string out;
    for (uint32_t cp : cps) {
        if (cp < 0x80) out += char(cp);
        else if (cp < 0x800) {
            out += char(0xc0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += char(0xe0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3f));
            out += char(0x80 | (cp & 0x3f));
        } else {
            out += char(0xf0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3f));
            out += char(0x80 | ((cp >> 6) & 0x3f));
            out += char(0x80 | (cp & 0x3f));
        }
    }
    return out;
}
int64_t length(std::string_view s) {
    int64_t n = 0;
    // Continuation bytes have 10 as their top bits and are not counted, which leaves one count per
    // character in well-formed text.
    for (unsigned char c : s) n += (c & 0xc0) != 0x80;
    return n;
}
bool less_by_codes(std::string_view a, std::string_view b) {
    // Bytes are compared as unsigned so that non-ASCII characters sort after ASCII ones even where
    // char is signed. In valid UTF-8 this byte order equals code point order.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return (unsigned char)x < (unsigned char)y; });
}

}  // namespace engine::str
