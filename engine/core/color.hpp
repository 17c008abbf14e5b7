#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// An RGBA colour. Components are not clamped: values above 1 brighten when used as a modulate.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color lerp(const Color& to, float w) const {
        return {r + (to.r - r) * w, g + (to.g - g) * w, b + (to.b - b) * w, a + (to.a - a) * w};
    }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }

    // "#rrggbb", "rrggbb", "#rrggbbaa", "#rgb" or a name such as "white".
    static std::optional<Color> parse(std::string_view text);
    // Parses or returns `fallback`.
    static Color html(std::string_view text, Color fallback);
    static Color html(std::string_view text) { return html(text, Color(1, 1, 1, 1)); }
    // "rrggbb" (and "aa" when `with_alpha`), lower case, components clamped for the text only.
    std::string to_html(bool with_alpha = false) const;
    static Color from_rgba8(int r, int g, int b, int a = 255) {
        return {float(r) / 255.f, float(g) / 255.f, float(b) / 255.f, float(a) / 255.f};
    }
};

}  // namespace engine
