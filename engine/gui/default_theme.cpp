/*
 * Builds the fallback boxes and icons in code, so no asset files are read for them. Two local
 * helpers do the making: one fills in a flat box from colours and a border width, the other turns
 * rows of text into a texture. Each lookup function keeps its own table, filled on its first call
 * and kept for the rest of the run. Later calls only search by name and hand out the same shared
 * object, so a change made through one returned pointer shows for every holder.
 */
#include "engine/gui/default_theme.hpp"

#include <map>
#include <string>

#include "engine/render/image.hpp"

namespace engine {

namespace {

// With `center` false only the border is drawn: "focus" passes a border of 1 that way, giving a
// one-pixel outline that leaves what is beneath it visible.
std::shared_ptr<StyleBox> flat(Color bg, int border = 0, Color border_color = {}, bool center = true) {
    auto b = std::make_shared<StyleBoxFlat>();
    b->bg_color = bg;
    b->draw_center = center;
    b->border_color = border_color;
    b->set_border_width_all(border);
    // The border is drawn over the edge, not kept free: layouts stay as without a theme.
    for (int s = 0; s < 4; ++s) b->set_content_margin(StyleBox::Side(s), 0);
    return b;
}

// A picture from rows of characters: '#' the light colour, '+' the dark one, '.' clear.
std::shared_ptr<Texture> picture(std::initializer_list<const char*> rows) {
    const int h = int(rows.size());
    // The first row sets the width, so the list must not be empty and no later row may be shorter;
    // extra characters in a longer row are ignored. The "on" rows give 16 by 8 pixels.
    const int w = int(std::string(*rows.begin()).size());
    Image img(w, h);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < w; ++x) {
            // Any character other than these two leaves the pixel as the new image had it.
            if (row[x] == '#') img.set_pixel(x, y, Color(0.88f, 0.88f, 0.88f, 1));
            else if (row[x] == '+') img.set_pixel(x, y, Color(0.25f, 0.25f, 0.28f, 1));
        }
        ++y;
    }
    return Texture::create_from_image(std::move(img));
}

}  // namespace

std::shared_ptr<StyleBox> DefaultTheme::stylebox(std::string_view name) {
    static const auto& boxes = *new std::map<std::string, std::shared_ptr<StyleBox>, std::less<>>{
        {"normal", flat({0.21f, 0.24f, 0.29f, 1})},
        {"hover", flat({0.25f, 0.28f, 0.34f, 1})},
        {"pressed", flat({0.14f, 0.16f, 0.2f, 1})},
        {"disabled", flat({0.21f, 0.24f, 0.29f, 0.5f})},
        {"focus", flat({}, 1, {0.88f, 0.88f, 0.88f, 1}, false)},
        {"panel", flat({0.13f, 0.15f, 0.18f, 1})},
        {"scroll", flat({0.1f, 0.1f, 0.12f, 1})},
        {"grabber", flat({0.41f, 0.41f, 0.41f, 1})},
        {"grabber_highlight", flat({0.5f, 0.5f, 0.5f, 1})},
        {"grabber_pressed", flat({0.6f, 0.6f, 0.6f, 1})},
        {"slider", flat({0.1f, 0.1f, 0.12f, 1})},
        {"grabber_area", flat({0.41f, 0.41f, 0.45f, 1})},
    };
    // The std::less<> comparator lets a string_view be looked up without building a std::string.
    auto it = boxes.find(name);
    return it == boxes.end() ? nullptr : it->second;
}

// Names are separate from those of the boxes: "grabber" exists in both tables and gives a 4 by 8
// picture here.
std::shared_ptr<Texture> DefaultTheme::icon(std::string_view name) {
    // Never destroyed, like every texture kept for the whole run: see GlyphTextures.
    static const auto& icons = *new std::map<std::string, std::shared_ptr<Texture>, std::less<>>{
        {"unchecked",
         picture({"########", "#++++++#", "#++++++#", "#++++++#", "#++++++#", "#++++++#", "#++++++#", "########"})},
        {"checked",
         picture({"########", "#++++++#", "#+####+#", "#+####+#", "#+####+#", "#+####+#", "#++++++#", "########"})},
        {"off", picture({"################", "#++++++++++++++#", "#+####+++++++++#", "#+####+++++++++#",
                         "#+####+++++++++#", "#+####+++++++++#", "#++++++++++++++#", "################"})},
        {"on", picture({"################", "#++++++++++++++#", "#+++++++++####+#", "#+++++++++####+#",
                        "#+++++++++####+#", "#+++++++++####+#", "#++++++++++++++#", "################"})},
        {"grabber", picture({"####", "####", "####", "####", "####", "####", "####", "####"})},
    };
    auto it = icons.find(name);
    return it == icons.end() ? nullptr : it->second;
}

}  // namespace engine
