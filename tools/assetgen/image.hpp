#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Parses "#rrggbb" or "#rrggbbaa"; false leaves `out` as it was.
bool parse_hex_color(std::string_view text, Rgba& out);
// A saturated colour from a hue in turns (0..1), with the given lightness and saturation.
Rgba hsl(double hue, double saturation, double lightness, uint8_t alpha = 255);
// `c` scaled towards black (factor < 1) or white (factor > 1), alpha kept.
Rgba shade(Rgba c, double factor);

// An RGBA picture, rows top to bottom.
class Image {
public:
    Image() = default;
    Image(int width, int height) : w_(width), h_(height), px_(size_t(width) * size_t(height)) {}

    int width() const { return w_; }
    int height() const { return h_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Rgba get(int x, int y) const { return contains(x, y) ? px_[size_t(y) * w_ + x] : Rgba{}; }
    void set(int x, int y, Rgba c) {
        if (contains(x, y)) px_[size_t(y) * w_ + x] = c;
    }
    // Source-over blend of `c` onto the pixel.
    void blend(int x, int y, Rgba c);
    void fill_rect(int x, int y, int w, int h, Rgba c);
    // Copies `src` with its top-left at (x, y), replacing pixels where `src` is not transparent.
    void paste(const Image& src, int x, int y);

    // Writes a PNG file, making the folders it needs. False on failure.
    bool write_png(const std::string& os_path) const;
    // Writes a JPEG file (no transparency: the picture is laid over black first), making the
    // folders it needs. `quality` 1 to 100. False on failure.
    bool write_jpg(const std::string& os_path, int quality = 90) const;
    // By the file's extension: ".jpg" or ".jpeg" as JPEG, anything else as PNG.
    bool write(const std::string& os_path) const;
    // This picture laid over opaque black, as a JPEG file shows it.
    Image over_black() const;
    const std::vector<Rgba>& pixels() const { return px_; }

private:
    int w_ = 0, h_ = 0;
    std::vector<Rgba> px_;
};

// One coverage cell per pixel of a frame: shapes are drawn as masks, then filled, shaded and
// outlined together, so a silhouette gets one clean dark rim whatever its parts are.
class Mask {
public:
    Mask(int width, int height) : w_(width), h_(height), bits_(size_t(width) * size_t(height), 0) {}
    int width() const { return w_; }
    int height() const { return h_; }
    bool get(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_ && bits_[size_t(y) * w_ + x]; }
    void set(int x, int y, bool on = true) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) bits_[size_t(y) * w_ + x] = on ? 1 : 0;
    }
    void ellipse(double cx, double cy, double rx, double ry, bool on = true);
    void rect(double x0, double y0, double x1, double y1, bool on = true);
    // A filled convex or concave polygon (even-odd rule), vertices in pixel units.
    void polygon(const std::vector<std::pair<double, double>>& pts, bool on = true);
    // A thick line segment with round ends.
    void line(double x0, double y0, double x1, double y1, double thickness, bool on = true);
    bool empty() const;

private:
    int w_, h_;
    std::vector<uint8_t> bits_;
};

// Fills the mask into `img` at (ox, oy): `fill` lit from the top left, and a one-pixel dark rim
// around it in `outline`.
void draw_silhouette(Image& img, int ox, int oy, const Mask& m, Rgba fill, Rgba outline);

}  // namespace assetgen
