/*
 * Converts colour text to float components and back. Parsing trims and lowercases the text, tries
 * a table of names, then reads it as 3, 6 or 8 hex digits.
 */
#include "engine/core/color.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/strings.hpp"

namespace engine {

static int hexval(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> Color::parse(std::string_view text) {
    std::string lower = str::to_lower(str::strip_edges(text));
    struct Named {
        const char* name;
        Color c;
    };
    static const Named names[] = {
        {"white", {1, 1, 1}},
        {"black", {0, 0, 0}},
        {"red", {1, 0, 0}},
        {"green", {0, 1, 0}},
        {"blue", {0, 0, 1}},
        {"yellow", {1, 1, 0}},
        {"cyan", {0, 1, 1}},
        {"magenta", {1, 0, 1}},
        {"gray", {0.75f, 0.75f, 0.75f}},
        {"grey", {0.75f, 0.75f, 0.75f}},
        {"orange", {1, 0.65f, 0}},
        {"purple", {0.63f, 0.13f, 0.94f}},
        {"transparent", {1, 1, 1, 0}},
    };
    for (const auto& n : names)
        if (lower == n.name) return n.c;
    std::string_view h = lower;
    if (!h.empty() && h[0] == '#') h.remove_prefix(1);
    // With all characters checked here, the hexval calls below cannot return -1. Empty text passes
    // this loop and is refused by the length checks.
    for (char c : h)
        if (hexval(c) < 0) return std::nullopt;
    // Two digits make one byte: "80" is 8 * 16 + 0 = 128, which gives 128 / 255, about 0.502.
    auto byte = [&](size_t i) { return float(hexval(h[i]) * 16 + hexval(h[i + 1])) / 255.f; };
    // Dividing one digit by 15 equals doubling it: "8" gives 8 / 15, the same as "88" with 136 /
    // 255.
    if (h.size() == 3) {
        return Color{float(hexval(h[0])) / 15.f, float(hexval(h[1])) / 15.f, float(hexval(h[2])) / 15.f};
    }
    if (h.size() == 6) return Color{byte(0), byte(2), byte(4)};
    if (h.size() == 8) return Color{byte(0), byte(2), byte(4), byte(6)};
    return std::nullopt;
}

Color Color::html(std::string_view text, Color fallback) { return parse(text).value_or(fallback); }

std::string Color::to_html(bool with_alpha) const {
    static const char* hex = "0123456789abcdef";
    auto put = [](std::string& s, float v) {
        // Clamping keeps the value in 0..255, so both table lookups stay in range. 0.5 becomes
        // 127.5, rounds to 128 and is written as "80".
        int byte = int(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
        s += hex[byte >> 4];
        s += hex[byte & 15];
    };
    std::string s;
    put(s, r);
    put(s, g);
    put(s, b);
    if (with_alpha) put(s, a);
    return s;
}

}  // namespace engine
