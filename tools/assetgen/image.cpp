/*
 * Holds the pixel work of the generator: colour arithmetic, RGBA pictures with their PNG and JPEG
 * output, and masks for drawing shapes. Shapes are set or erased in a Mask by testing pixel
 * centres, and draw_silhouette then turns the mask into coloured pixels of an Image. Drawing clips
 * at the borders, so callers may pass coordinates that lie partly outside. Colours are stored
 * unmultiplied by alpha, which blend and over_black both take into account.
 */
#include "tools/assetgen/image.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace assetgen {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Rounds before clamping, so 254.6 gives 255 and -3 gives 0 instead of wrapping around.
uint8_t clamp8(double v) { return uint8_t(std::clamp(std::lround(v), 0l, 255l)); }

}  // namespace

bool parse_hex_color(std::string_view text, Rgba& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    // Alpha starts at 255, so the six-digit form is opaque: "#ff8000" gives 255, 128, 0, 255.
    // Digits collect here first, which keeps `out` untouched when a later one is bad.
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = hex_digit(text[1 + i * 2]), lo = hex_digit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        v[i] = uint8_t(hi * 16 + lo);
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

Rgba hsl(double hue, double s, double l, uint8_t alpha) {
    // Keeps the fraction only, so hues wrap around: 1.25 and -0.75 both mean 0.25.
    hue -= std::floor(hue);
    // One curve serves all three channels, read at offsets 0, 8 and 4 on a circle of twelve. For
    // hue 0, saturation 1 and lightness 0.5 it gives 1, 0 and 0, which is pure red.
    auto f = [&](double n) {
        double k = std::fmod(n + hue * 12.0, 12.0);
        double a = s * std::min(l, 1.0 - l);
        return l - a * std::max(-1.0, std::min({k - 3.0, 9.0 - k, 1.0}));
    };
    return {clamp8(f(0) * 255), clamp8(f(8) * 255), clamp8(f(4) * 255), alpha};
}

Rgba shade(Rgba c, double factor) {
    if (factor <= 1.0) return {clamp8(c.r * factor), clamp8(c.g * factor), clamp8(c.b * factor), c.a};
    // Above 1 the excess is the share of the way to white: 1.35 takes 52 to 52 + 203 * 0.35, or
    // 123. From 2 upwards the result is white.
    double t = std::min(factor - 1.0, 1.0);
    return {clamp8(c.r + (255 - c.r) * t), clamp8(c.g + (255 - c.g) * t), clamp8(c.b + (255 - c.b) * t), c.a};
}

void Image::blend(int x, int y, Rgba c) {
    if (!contains(x, y) || c.a == 0) return;
    Rgba& d = px_[size_t(y) * w_ + x];
    double a = c.a / 255.0, da = d.a / 255.0;
    double oa = a + da * (1 - a);
    if (oa <= 0) {
        d = {};
        return;
    }
    // Each colour is weighted by its own coverage and divided by the combined alpha. White at
    // alpha 128 over opaque black gives 128 in each channel; over an empty pixel it keeps its own
    // colour and alpha.
    auto mix = [&](uint8_t s, uint8_t t) { return clamp8((s * a + t * da * (1 - a)) / oa); };
    d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), clamp8(oa * 255)};
}

void Image::fill_rect(int x, int y, int w, int h, Rgba c) {
    // The loop bounds are clipped to the picture beforehand, as the write below goes straight to
    // px_ without a check. The colour replaces what was there, alpha included.
    for (int j = std::max(0, y); j < std::min(h_, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(w_, x + w); ++i) px_[size_t(j) * w_ + i] = c;
}

void Image::paste(const Image& src, int x, int y) {
    for (int j = 0; j < src.height(); ++j)
        for (int i = 0; i < src.width(); ++i) {
            Rgba c = src.get(i, j);
            // A half-transparent source pixel replaces the target as it is and is not blended; use
            // blend for that.
            if (c.a) set(x + i, y + j, c);
        }
}

bool Image::write_png(const std::string& os_path) const {
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, the write below fails and
    // reports it.
    std::filesystem::create_directories(std::filesystem::path(os_path).parent_path(), ec);
    if (w_ <= 0 || h_ <= 0) return false;
    // The pixels are handed over as raw bytes, so Rgba must stay four bytes in the order r, g, b,
    // a.
    return stbi_write_png(os_path.c_str(), w_, h_, 4, px_.data(), w_ * 4) != 0;
}

Image Image::over_black() const {
    Image out(w_, h_);
    for (size_t i = 0; i < px_.size(); ++i) {
        const Rgba& c = px_[i];
        // Adding 127 rounds to the nearest value in whole numbers: 200 at alpha 128 becomes 25727
        // / 255, which is 100.
        auto mul = [&](uint8_t v) { return uint8_t((unsigned(v) * c.a + 127) / 255); };
        out.px_[i] = {mul(c.r), mul(c.g), mul(c.b), 255};
    }
    return out;
}

bool Image::write_jpg(const std::string& os_path, int quality) const {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(os_path).parent_path(), ec);
    if (w_ <= 0 || h_ <= 0) return false;
    // stb's JPEG writer drops the alpha channel as it is; what was transparent must turn black,
    // not into whatever colour a transparent pixel happened to keep.
    const Image flat = over_black();
    return stbi_write_jpg(os_path.c_str(), w_, h_, 4, flat.px_.data(), std::clamp(quality, 1, 100)) != 0;
}

bool Image::write(const std::string& os_path) const {
    // Ignores the case of the path, so "A.JPG" is a JPEG too; `ext` itself must be given in lower
    // case.
    auto ends_with = [&](std::string_view ext) {
        if (os_path.size() < ext.size()) return false;
        const size_t at = os_path.size() - ext.size();
        for (size_t i = 0; i < ext.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(os_path[at + i])) != ext[i]) return false;
        return true;
    };
    return ends_with(".jpg") || ends_with(".jpeg") ? write_jpg(os_path) : write_png(os_path);
}

void Mask::ellipse(double cx, double cy, double rx, double ry, bool on) {
    // A radius of zero or less draws nothing, which also avoids dividing by zero below.
    if (rx <= 0 || ry <= 0) return;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) set(x, y, on);
        }
}

void Mask::rect(double x0, double y0, double x1, double y1, bool on) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (x + 0.5 >= x0 && x + 0.5 < x1 && y + 0.5 >= y0 && y + 0.5 < y1) set(x, y, on);
}

void Mask::polygon(const std::vector<std::pair<double, double>>& pts, bool on) {
    if (pts.size() < 3) return;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            double px = x + 0.5, py = y + 0.5;
            bool inside = false;
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                auto [xi, yi] = pts[i];
                auto [xj, yj] = pts[j];
                // Flips `inside` for each edge crossed to the right of the pixel centre. The first
                // test fails for level edges, so yj - yi is never zero in the division.
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
            }
            if (inside) set(x, y, on);
        }
}

void Mask::line(double x0, double y0, double x1, double y1, double thickness, bool on) {
    double r = thickness / 2, dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            double px = x + 0.5 - x0, py = y + 0.5 - y0;
            // The nearest point on the segment, as a fraction from 0 to 1. Clamping gives the
            // round ends, and a segment of no length becomes a dot.
            double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
            double ex = px - t * dx, ey = py - t * dy;
            if (ex * ex + ey * ey <= r * r) set(x, y, on);
        }
}

bool Mask::empty() const {
    return std::none_of(bits_.begin(), bits_.end(), [](uint8_t b) { return b != 0; });
}

// Pixels neither in the mask nor directly beside it are left alone. The rim is looked for only
// within the mask's own frame, so a shape touching the frame's edge has no rim there.
void draw_silhouette(Image& img, int ox, int oy, const Mask& m, Rgba fill, Rgba outline) {
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) {
            if (m.get(x, y)) {
                // Light from the top left: a pixel whose upper-left neighbour is outside gets a
                // highlight, one whose lower-right neighbour is outside gets the shadow.
                Rgba c = fill;
                // The highlight is tested first, so a one-pixel-thin shape comes out light. Cells
                // beyond the frame read as outside and count as an edge.
                if (!m.get(x - 1, y - 1) || !m.get(x, y - 1)) c = shade(fill, 1.35);
                else if (!m.get(x + 1, y + 1) || !m.get(x, y + 1)) c = shade(fill, 0.7);
                img.set(ox + x, oy + y, c);
            } else if (m.get(x - 1, y) || m.get(x + 1, y) || m.get(x, y - 1) || m.get(x, y + 1)) {
                img.set(ox + x, oy + y, outline);
            }
        }
}

}  // namespace assetgen
