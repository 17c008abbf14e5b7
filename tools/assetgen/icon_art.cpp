/*
 * Draws the prompt icons for keys, mouse buttons and pad buttons. render_icon picks a drawer by
 * the spec's kind, and each drawer builds its shape in a Mask, has draw_silhouette turn that into
 * shaded and outlined pixels, then paints details and text on top. That order matters, because the
 * silhouette overwrites whatever lies under it. The height comes from the spec; the width equals
 * it unless a cap, tab or pill needs room for a longer text.
 */
#include "tools/assetgen/icon_art.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/bitmap_font.hpp"

namespace assetgen {

namespace {

constexpr Rgba INK{24, 20, 28, 255};
constexpr Rgba WHITE{250, 250, 250, 255};

// Changes the letters a to z only, so other bytes, including those of multi-byte characters, pass
// through as they are.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Arrow keys read better as arrows than as words on a 16-pixel cap.
std::string cap_text(const std::string& key) {
    // Key names are matched with exact case: "Up" becomes an arrow, while "up" would end as the
    // word UP.
    if (key == "Up") return "^";
    if (key == "Down") return "V";
    if (key == "Left") return "<";
    if (key == "Right") return ">";
    // Punctuation shows its symbol, long names a common short form.
    static const std::pair<const char*, const char*> SHORT[] = {
        {"Apostrophe", "'"},     {"Comma", ","},         {"Minus", "-"},          {"Period", "."},
        {"Slash", "/"},          {"Semicolon", ";"},     {"Equal", "="},          {"BracketLeft", "["},
        {"BackSlash", "\\"},     {"BracketRight", "]"},  {"QuoteLeft", "`"},      {"Backspace", "BKSP"},
        {"CapsLock", "CAPS"},    {"NumLock", "NUMLK"},   {"ScrollLock", "SCRLK"}, {"PageUp", "PGUP"},
        {"PageDown", "PGDN"},    {"Kp Enter", "KP ENT"}, {"Kp Multiply", "KP *"}, {"Kp Divide", "KP /"},
        {"Kp Subtract", "KP -"}, {"Kp Period", "KP ."},  {"Kp Add", "KP +"},
    };
    for (auto [name, text] : SHORT)
        if (key == name) return text;
    // The fallback for names without a short form, such as "Space" or "F1"; the limit handed to
    // fit is eight character advances.
    return BitmapFont::fit(upper(key), 8 * BitmapFont::ADVANCE);
}

// The width is the text plus 7 pixels but never less than the height: at height 16 a 20-pixel text
// gives a 27-pixel cap, and a 5-pixel text a square one.
Image key_cap(const IconSpec& spec) {
    std::string text = cap_text(spec.text);
    int h = spec.height;
    int w = std::max(h, BitmapFont::text_width(text) + 7);
    Image img(w, h);
    Mask m(w, h);
    // One pixel stays free on each side, since draw_silhouette puts the rim on pixels just outside
    // the mask and cannot draw it beyond the frame.
    m.rect(1, 1, w - 1, h - 1);
    // Round the corners.
    for (auto [x, y] : {std::pair{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}}) m.set(x, y, false);
    draw_silhouette(img, 0, 0, m, Rgba{214, 208, 200, 255}, INK);
    // The cap's lower lip, darker, gives the key its depth.
    for (int x = 2; x < w - 2; ++x) {
        // At height 16 the lip takes rows 13 and 14, the last two of the body, and row 15 keeps
        // the rim. Starting at x = 2 spares the rounded corners.
        img.set(x, h - 3, Rgba{150, 142, 134, 255});
        img.set(x, h - 2, Rgba{120, 112, 106, 255});
    }
    int tw = BitmapFont::text_width(text);
    // Centred in the rows above the lip and rim, hence h - 3 rather than h.
    BitmapFont::draw(img, (w - tw) / 2, (h - 3 - BitmapFont::GLYPH_H) / 2, text, INK, false);
    return img;
}

// Lights the part of the upper body that spec.text names: "left", "right" or "center". Another
// text leaves the mouse unlit.
Image mouse_icon(const IconSpec& spec) {
    int h = spec.height, w = h;
    Image img(w, h);
    Mask body(w, h);
    body.ellipse(w / 2.0, h / 2.0, w * 0.34, h * 0.46);
    draw_silhouette(img, 0, 0, body, Rgba{214, 208, 200, 255}, INK);
    Rgba lit{232, 96, 64, 255};
    double cx = w / 2.0, top = h * 0.08, mid = h * 0.45;
    // At height 16, top is 1.28 and mid 7.2, so rows 2 to 6 can be lit.
    for (int y = int(top) + 1; y < int(mid); ++y)
        for (int x = 0; x < w; ++x) {
            if (!body.get(x, y)) continue;
            // Pixel centres within half a pixel of the middle count as neither side. At width 16
            // these are columns 7 and 8, which belong to "center".
            bool left = x + 0.5 < cx - 0.5, right = x + 0.5 > cx + 0.5;
            bool on = (spec.text == "left" && left) || (spec.text == "right" && right) ||
                      (spec.text == "center" && !left && !right);
            if (on) img.set(x, y, lit);
        }
    for (int x = 0; x < w; ++x)
        if (body.get(x, int(mid))) img.set(x, int(mid), INK);
    // The seams go on after the lit area, so that its colour does not cover them.
    for (int y = int(top); y < int(mid); ++y) img.set(int(cx), y, INK);
    // The wheel comes last, or the divider just drawn would cut through it.
    if (spec.text == "center") img.fill_rect(int(cx) - 1, int(top) + 2, 3, 4, lit);
    return img;
}

// Face-button colours of a pad family; symbol buttons draw their symbol in the colour.
Rgba face_colour(const std::string& pad, const std::string& button) {
    if (pad == "xbox") {
        if (button == "button_a") return {96, 176, 64, 255};
        if (button == "button_b") return {208, 64, 56, 255};
        if (button == "button_x") return {56, 112, 208, 255};
        if (button == "button_y") return {224, 184, 48, 255};
    }
    if (pad == "playstation") {
        if (button == "button_a") return {120, 150, 230, 255};
        if (button == "button_b") return {236, 96, 96, 255};
        if (button == "button_x") return {232, 140, 200, 255};
        if (button == "button_y") return {80, 200, 170, 255};
    }
    // Other pad families, and buttons such as shoulders and triggers, get white.
    return WHITE;
}

// Paints the shape in the flat colour, without rim or shading. An unknown name leaves the mask
// empty and the picture unchanged.
void symbol(Image& img, const std::string& name, double cx, double cy, double r, Rgba c) {
    Mask m(img.width(), img.height());
    // The stroke is a third of the radius but at least 1.5 pixels: a 16-pixel button has r = 3.52,
    // where a third would be a thin 1.17.
    double t = std::max(1.5, r / 3);
    if (name == "@cross") {
        m.line(cx - r, cy - r, cx + r, cy + r, t);
        m.line(cx + r, cy - r, cx - r, cy + r, t);
    } else if (name == "@circle") {
        m.ellipse(cx, cy, r + 0.5, r + 0.5);
        // Hollow shapes are made by filling the outer outline and then erasing a smaller one
        // inside it.
        m.ellipse(cx, cy, r - t + 0.5, r - t + 0.5, false);
    } else if (name == "@square") {
        m.rect(cx - r, cy - r, cx + r, cy + r);
        m.rect(cx - r + t, cy - r + t, cx + r - t, cy + r - t, false);
    } else if (name == "@triangle") {
        m.polygon({{cx, cy - r - 0.5}, {cx + r + 0.5, cy + r * 0.8}, {cx - r - 0.5, cy + r * 0.8}});
        double k = t * 1.4;
        m.polygon({{cx, cy - r + k}, {cx + r - k, cy + r * 0.8 - t}, {cx - r + k, cy + r * 0.8 - t}}, false);
    }
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (m.get(x, y)) img.set(x, y, c);
}

// The button's name picks the shape by prefix, while spec.text supplies the label or symbol. The
// direction pad returns early and shows no text.
Image pad_button(const IconSpec& spec) {
    int h = spec.height, w = h;
    const std::string& b = spec.button;
    Rgba body{52, 48, 60, 255};
    if (b.rfind("stick_dpad_", 0) == 0) {
        Image img(w, h);
        Mask m(w, h);
        double t = w * 0.34;
        m.rect(w / 2.0 - t / 2, 1, w / 2.0 + t / 2, h - 1);
        m.rect(1, h / 2.0 - t / 2, w - 1, h / 2.0 + t / 2);
        draw_silhouette(img, 0, 0, m, body, INK);
        // The pressed arm, lit.
        char dir = b.back();
        // These bounds are for the upper arm, which is also what a last letter other than s, w or
        // e gives. At height 16, t is 5.44, so the light fills columns 7 to 9 of rows 2 to 4.
        double x0 = w / 2.0 - t / 2 + 1, x1 = w / 2.0 + t / 2 - 1, y0 = 2, y1 = h / 2.0 - t / 2;
        if (dir == 's') y0 = h / 2.0 + t / 2, y1 = h - 2;
        if (dir == 'w' || dir == 'e') {
            y0 = h / 2.0 - t / 2 + 1, y1 = h / 2.0 + t / 2 - 1;
            x0 = dir == 'w' ? 2 : w / 2.0 + t / 2;
            x1 = dir == 'w' ? w / 2.0 - t / 2 : w - 2;
        }
        img.fill_rect(int(std::ceil(x0)), int(std::ceil(y0)), int(x1 - x0), int(y1 - y0), Rgba{240, 200, 80, 255});
        return img;
    }
    std::string text = spec.text;
    bool tab = b.rfind("shoulder_", 0) == 0 || b.rfind("trigger_", 0) == 0;
    bool pill = b == "button_select" || b == "button_start";
    if (tab || pill) w = std::max(h, BitmapFont::text_width(text) + 7);
    Image img(w, h);
    Mask m(w, h);
    if (tab && b.rfind("trigger_", 0) == 0) {
        // Triggers are taller tabs, rounded on top.
        m.ellipse(w / 2.0, h * 0.45, w / 2.0 - 1, h * 0.4);
        m.rect(1, h * 0.45, w - 1, h - 1);
    } else if (tab) {
        m.rect(1, h * 0.25, w - 1, h * 0.8);
        m.ellipse(w / 2.0, h * 0.3, w / 2.0 - 1, h * 0.12);
    } else if (pill) {
        // A straight middle with a round end on each side; the ends are sized by the height, so a
        // longer text stretches only the middle.
        m.rect(h * 0.3, h * 0.2, w - h * 0.3, h * 0.8);
        m.ellipse(h * 0.35, h / 2.0, h * 0.3, h * 0.3);
        m.ellipse(w - h * 0.35, h / 2.0, h * 0.3, h * 0.3);
    } else {
        m.ellipse(w / 2.0, h / 2.0, w / 2.0 - 1, h / 2.0 - 1);
        // Erasing the centre before the silhouette is drawn makes the body shade itself around the
        // hole, like a raised ring.
        if (b.rfind("stick_click_", 0) == 0) m.ellipse(w / 2.0, h / 2.0, w * 0.22, h * 0.22, false);
    }
    draw_silhouette(img, 0, 0, m, body, INK);
    if (b.rfind("stick_click_", 0) == 0) {
        // The same ellipse as the hole, so it fills exactly those pixels and covers the rim that
        // draw_silhouette left inside.
        Mask ring(w, h);
        ring.ellipse(w / 2.0, h / 2.0, w * 0.22, h * 0.22);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (ring.get(x, y)) img.set(x, y, Rgba{90, 86, 100, 255});
    }
    Rgba ink = face_colour(spec.pad, b);
    // A label starting with '@' names a shape for symbol; anything else is written as text.
    if (!text.empty() && text[0] == '@') {
        symbol(img, text, w / 2.0, h / 2.0, h * 0.22, ink);
    } else {
        int tw = BitmapFont::text_width(text);
        int ty = tab ? int(h * 0.5) - BitmapFont::GLYPH_H / 2 : (h - BitmapFont::GLYPH_H) / 2;
        BitmapFont::draw(img, (w - tw) / 2, ty, text, ink, false);
    }
    return img;
}

}  // namespace

Image render_icon(const IconSpec& spec) {
    switch (spec.kind) {
        case IconSpec::Kind::Key: return key_cap(spec);
        case IconSpec::Kind::Mouse: return mouse_icon(spec);
        case IconSpec::Kind::PadButton: return pad_button(spec);
    }
    // Reached only when the kind matches no case, so the function still returns a picture.
    return key_cap(spec);
}

}  // namespace assetgen
