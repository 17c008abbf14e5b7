/*
 * Draws placeholder sprites and sprite sheets from a shape name, a colour and a label.
 * render_sprite walks the cells of the sheet and gives each a fill colour, an animation phase and
 * a text, and render_frame paints one cell. Tiles and panels are painted pixel by pixel; other
 * shapes go through shape_mask into a Mask, which is then drawn with a fill and a dark rim. The
 * column sets the phase, so a row plays as one loop. Colours not set in the manifest come from the
 * path's hash and stay the same between runs.
 */
#include "tools/assetgen/sprite_art.hpp"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/bitmap_font.hpp"
#include "tools/assetgen/hash.hpp"

namespace assetgen {

namespace {

constexpr double PI = 3.14159265358979323846;

// Draws `shape` into the mask. (x0, y0)-(x1, y1) is the room left for it after the rim and the
// animation offset; `phase` runs from 0 to 1 over the frames of one animation row.
void shape_mask(Mask& m, const std::string& shape, double x0, double y0, double x1, double y1, double phase) {
    double w = x1 - x0, h = y1 - y0, cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Both return to their starting values after a full loop. At phase 0, `s` is 0 and `c` is 1,
    // which is the pose that still pictures and distinct cells show.
    double s = std::sin(2 * PI * phase), c = std::cos(2 * PI * phase);
    if (shape == "circle") {
        m.ellipse(cx, cy, w / 2, h / 2);
    } else if (shape == "blob") {
        double squash = 1.0 + 0.08 * s;
        // The centre moves with the vertical radius, so the bottom stays on y1 while the blob
        // stretches. It narrows as it grows taller: at phase 0.25 the height is times 1.08 and the
        // width is divided by 1.08.
        m.ellipse(cx, y1 - h * 0.45 * squash, w / 2 / squash, h * 0.45 * squash);
    } else if (shape == "box" || shape == "tile" || shape == "panel" || shape == "text") {
        m.rect(x0, y0, x1, y1);
    } else if (shape == "crate") {
        m.rect(x0, y0, x1, y1);
        double t = std::max(1.0, std::min(w, h) / 8);
        // `false` clears pixels instead of setting them, so cuts like these must come after the
        // fill.
        m.line(x0 + t, y0 + t, x1 - t, y1 - t, t, false);
        m.line(x1 - t, y0 + t, x0 + t, y1 - t, t, false);
    } else if (shape == "diamond" || shape == "gem") {
        m.polygon({{cx, y0}, {x1, cy - h * 0.1}, {cx, y1}, {x0, cy - h * 0.1}});
    } else if (shape == "triangle") {
        m.polygon({{cx, y0}, {x1, y1}, {x0, y1}});
    } else if (shape == "star") {
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i < 10; ++i) {
            // One loop turns the star by a fifth of a circle, after which it looks the same, so
            // the animation closes without a jump. Four frames turn it 18 degrees each. Odd points
            // are the inner corners.
            double a = -PI / 2 + i * PI / 5 + phase * 2 * PI / 5;
            double r = (i % 2 ? 0.45 : 1.0);
            pts.push_back({cx + std::cos(a) * w / 2 * r, cy + std::sin(a) * h / 2 * r});
        }
        m.polygon(pts);
    } else if (shape == "ring") {
        m.ellipse(cx, cy, w / 2, h / 2);
        m.ellipse(cx, cy, w / 4, h / 4, false);
    } else if (shape == "cross") {
        double t = std::min(w, h) / 3;
        m.rect(cx - t / 2, y0, cx + t / 2, y1);
        m.rect(x0, cy - t / 2, x1, cy + t / 2);
    } else if (shape == "arrow") {
        m.polygon({{x0, cy - h * 0.15},
                   {cx, cy - h * 0.15},
                   {cx, y0},
                   {x1, cy},
                   {cx, y1},
                   {cx, cy + h * 0.15},
                   {x0, cy + h * 0.15}});
    } else if (shape == "bar") {
        m.rect(x0, cy - h / 4, x1, cy + h / 4);
    } else if (shape == "humanoid") {
        double head = std::min(w * 0.3, h * 0.18);
        m.ellipse(cx, y0 + head, head, head);
        // Starts at 1.8 head radii, above the head's lower edge at 2, so that head and body join.
        m.rect(cx - w * 0.22, y0 + head * 1.8, cx + w * 0.22, y1 - h * 0.25);
        double step = s * w * 0.12;
        // The lower limit of 1.5 pixels keeps legs visible in small frames. Ending the line half a
        // thickness above y1 keeps the foot inside the room.
        double leg = std::max(1.5, w * 0.12);
        m.line(cx - w * 0.1, y1 - h * 0.28, cx - w * 0.1 + step, y1 - leg / 2, leg);
        m.line(cx + w * 0.1, y1 - h * 0.28, cx + w * 0.1 - step, y1 - leg / 2, leg);
        double arm = std::max(1.5, w * 0.1);
        // The arms follow the cosine and the legs the sine, so the arms are furthest out when the
        // legs are together.
        m.line(cx - w * 0.25, y0 + head * 2.2, x0 + arm / 2, cy + c * h * 0.08, arm);
        m.line(cx + w * 0.25, y0 + head * 2.2, x1 - arm / 2, cy - c * h * 0.08, arm);
    } else if (shape == "quadruped") {
        m.ellipse(cx, cy, w * 0.38, h * 0.22);
        m.ellipse(x1 - w * 0.14, cy - h * 0.2, w * 0.14, h * 0.16);
        double leg = std::max(1.5, w * 0.08), step = s * w * 0.06;
        // A front and a hind pair; the two legs of a pair swing in opposite directions.
        for (double lx : {cx - w * 0.25, cx + w * 0.2}) {
            m.line(lx, cy, lx + step, y1 - leg / 2, leg);
            m.line(lx + w * 0.08, cy, lx + w * 0.08 - step, y1 - leg / 2, leg);
        }
    } else if (shape == "bird") {
        m.ellipse(cx, cy, w * 0.25, h * 0.2);
        double flap = s * h * 0.3;
        m.polygon({{cx - w * 0.1, cy}, {x0, cy - flap}, {x0 + w * 0.1, cy + h * 0.05}});
        m.polygon({{cx + w * 0.1, cy}, {x1, cy - flap}, {x1 - w * 0.1, cy + h * 0.05}});
    } else if (shape == "tree") {
        m.rect(cx - w * 0.1, cy, cx + w * 0.1, y1);
        m.ellipse(cx + s * w * 0.03, y0 + h * 0.32, w / 2, h * 0.32);
    } else if (shape == "door") {
        m.rect(x0 + w * 0.1, y0, x1 - w * 0.1, y1);
        // Opens a little more each frame: frame 0 closed, the last nearly open.
        double open = phase * (w * 0.7);
        // The opening grows from the left of the door leaf. With four frames it is 0, 17.5, 35 and
        // 52.5 % of `w` wide; the phase stays below 1, so it never reaches the right edge at 0.9
        // w. Openings under one pixel are skipped.
        if (open >= 1) m.rect(x0 + w * 0.2, y0 + h * 0.1, x0 + w * 0.2 + open, y1, false);
    } else if (shape == "pot") {
        m.ellipse(cx, cy + h * 0.1, w / 2, h * 0.4);
        m.rect(cx - w * 0.25, y0, cx + w * 0.25, y0 + h * 0.3);
    } else if (shape == "flame" || shape == "drop" || shape == "leaf") {
        double sway = shape == "flame" ? s * w * 0.15 : 0;
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i < 24; ++i) {
            double a = 2 * PI * i / 24;
            // y grows downwards, so a negative sine is the upper half. Only there does the outline
            // narrow towards a tip and take on the sway, while the base stays put. The 0.15 shift
            // with 0.65 above and 0.35 below makes the shape span exactly y0 to y1.
            double r = 1.0 - 0.55 * std::max(0.0, -std::sin(a));
            double px = cx + std::cos(a) * w / 2 * r + sway * std::max(0.0, -std::sin(a));
            double py = cy + h * 0.15 + std::sin(a) * h * (std::sin(a) < 0 ? 0.65 : 0.35);
            pts.push_back({px, py});
        }
        m.polygon(pts);
    } else if (shape == "eye") {
        // Open at phase 0 and a quarter open at 0.25 and 0.75, so the eye blinks twice per loop.
        // The pupil is a hole that shifts sideways with `s`.
        double open = 0.25 + 0.75 * std::abs(c);
        m.ellipse(cx, cy, w / 2, h / 2 * open);
        m.ellipse(cx + s * w * 0.15, cy, std::max(1.0, w * 0.15), std::max(1.0, h * 0.15 * open), false);
    } else if (shape == "cursor_arrow") {
        m.polygon({{x0, y0},
                   {x0, y1},
                   {x0 + w * 0.3, y1 - h * 0.3},
                   {x0 + w * 0.55, y1},
                   {x0 + w * 0.7, y1 - h * 0.1},
                   {x0 + w * 0.45, y1 - h * 0.38},
                   {x1, y1 - h * 0.38}});
    } else if (shape == "cursor_cross") {
        double t = std::max(2.0, std::min(w, h) / 10);
        // The arms stop 1.5 t from the centre and the dot reaches 0.5 t, leaving a gap of t around
        // it.
        m.rect(cx - t / 2, y0, cx + t / 2, cy - t * 1.5);
        m.rect(cx - t / 2, cy + t * 1.5, cx + t / 2, y1);
        m.rect(x0, cy - t / 2, cx - t * 1.5, cy + t / 2);
        m.rect(cx + t * 1.5, cy - t / 2, x1, cy + t / 2);
        m.rect(cx - t / 2, cy - t / 2, cx + t / 2, cy + t / 2);
    } else {
        // An unknown shape name gives an ellipse, not an error.
        m.ellipse(cx, cy, w / 2, h / 2);
    }
}

// Shapes that must not move inside their frame: the cursors (hot spots are fixed pixels),
// tiles and panels that are laid edge to edge.
bool is_static(const std::string& shape) {
    return shape == "cursor_arrow" || shape == "cursor_cross" || shape == "tile" || shape == "panel" || shape == "text";
}

// Paints one cell with its top left corner at (ox, oy). The label comes last so that it lies over
// the shape.
void render_frame(Image& img, int ox, int oy, const SpriteSpec& spec, Rgba fill, double phase,
                  const std::string& label) {
    int w = spec.frame_w, h = spec.frame_h;
    if (spec.shape == "tile" || spec.shape == "panel") {
        // Backgrounds: a checker in two shades so scrolling and parallax are visible.
        int cell = std::max(4, std::min(w, h) / 4);
        // A 16 x 16 frame has cells of 4 pixels, so four frames scroll by 0, 2, 4 and 6; the next
        // step would be 8, a full pair, which equals frame 0.
        int scroll = int(phase * 2 * cell);  // animated backgrounds scroll by a cell pair per loop
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool odd = (((x + scroll) / cell) + (y / cell)) % 2;
                Rgba c = shade(fill, odd ? 0.85 : 1.0);
                if (spec.shape == "panel" && (x == 0 || y == 0 || x == w - 1 || y == h - 1)) c = shade(fill, 0.3);
                img.set(ox + x, oy + y, c);
            }
    } else {
        Mask m(w, h);
        // Rounded to whole pixels so the shape moves without changing its edges.
        double bob = is_static(spec.shape) ? 0 : std::round(std::sin(2 * PI * phase) * std::max(1.0, h / 16.0));
        double margin = 1.0;
        double top = margin + (is_static(spec.shape) ? 0 : std::max(1.0, h / 16.0));
        // The room is shortened at both ends by the height of the bob. For h = 32 the bob is up to
        // 2 pixels, so the shape covers rows 3 to 29 at rest, 1 to 27 at the top and 5 to 31 at
        // the bottom, which leaves a pixel for the rim.
        shape_mask(m, spec.shape, margin, top + bob, w - margin, h - margin + bob - (top - margin), phase);
        // The margins can use up a tiny frame; an ellipse with radii of at least 1 then stands in
        // for the shape.
        if (m.empty()) m.ellipse(w / 2.0, h / 2.0, std::max(1.0, w / 2.0 - 1), std::max(1.0, h / 2.0 - 1));
        Rgba rim = shade(fill, 0.22);
        // Keeps the outline solid even when the fill is translucent.
        rim.a = 255;
        draw_silhouette(img, ox, oy, m, fill, rim);
        if (!is_static(spec.shape) && w >= 6 && h >= 6) {
            // A glint that travels around the middle from frame to frame.
            double a = 2 * PI * phase;
            int gx = int(w / 2.0 + std::cos(a) * w * 0.22), gy = int(h / 2.0 + std::sin(a) * h * 0.22 + bob);
            // The mask test keeps the glint off holes and the space around the shape.
            if (m.get(gx, gy)) img.set(ox + gx, oy + gy, Rgba{255, 255, 240, 255});
        }
    }
    if (!label.empty() && h >= 9 && w >= 3) {
        std::string text = BitmapFont::fit(label, w - 2);
        int tw = BitmapFont::text_width(text);
        // Text shapes and frames under 16 rows centre the label; taller frames put it 2 pixels
        // above the bottom edge.
        int ty = spec.shape == "text" || h < 16 ? (h - BitmapFont::GLYPH_H) / 2 : h - BitmapFont::GLYPH_H - 2;
        BitmapFont::draw(img, ox + (w - tw) / 2, oy + ty, text, Rgba{255, 255, 255, 255});
    }
}

}  // namespace

// Saturation lies between 0.55 and 0.85 and lightness between 0.45 and 0.6, so no path gets a
// grey, near-black or near-white fill. Renaming a path changes its colour.
Rgba colour_for(const std::string& path) {
    Rng rng(hash_name(path));
    return hsl(rng.unit(), 0.55 + 0.3 * rng.unit(), 0.45 + 0.15 * rng.unit());
}

Image render_sprite(const std::string& path, const SpriteSpec& spec) {
    Image img(spec.frame_w * spec.hframes, spec.frame_h * spec.vframes);
    Rgba base = spec.color ? *spec.color : colour_for(path);
    double hue0 = Rng(hash_name(path)).unit();
    int frames = spec.hframes * spec.vframes;
    for (int f = 0; f < frames; ++f) {
        int col = f % spec.hframes, row = f / spec.hframes;
        Rgba fill = base;
        // Stops short of 1: four columns give 0, 0.25, 0.5 and 0.75, so the last frame leads into
        // the first instead of repeating it.
        double phase = double(col) / spec.hframes;
        std::string label = spec.label;
        // Cell 0 keeps the base colour, including one set in the manifest, while later cells step
        // on from the path's own hue. Phase 0 holds them all in the same pose. A cell without an
        // entry in `labels` shows its index, counted from 0.
        if (spec.distinct) {
            // Each cell its own thing: a hue step by the golden ratio keeps neighbours apart.
            if (f > 0) fill = hsl(hue0 + f * 0.6180339887, 0.6, 0.5);
            phase = 0;
            label = size_t(f) < spec.labels.size() ? spec.labels[size_t(f)] : std::to_string(f);
        } else if (row > 0) {
            // Rows of an animation sheet are other animations or directions: a shade apart.
            fill = shade(base, row % 2 ? 0.8 : 1.15);
        }
        render_frame(img, col * spec.frame_w, row * spec.frame_h, spec, fill, phase, label);
    }
    return img;
}

}  // namespace assetgen
