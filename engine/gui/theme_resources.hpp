#pragma once

namespace engine {

// Makes themes, style boxes and fonts inline resources of scene files, so that a screen
// carries its look in data:
//   {"$type": "Font", "path": "fonts/DejaVuSansMono.ttf", "size": 12,
//    "fallbacks": ["fonts/wqy-microhei.ttc"]}
//   {"$type": "StyleBoxFlat", "bg_color": "#202830", "border_color": [1, 1, 1], "border_width": 1,
//    "draw_center": true, "content_margin": [4, 2, 4, 2]}
//   {"$type": "StyleBoxTexture", "texture": "path.png", "region": [0, 0, 16, 16], "margin": 4,
//    "draw_center": true, "modulate": "#ffffff", "content_margin": 2}
//   {"$type": "StyleBoxEmpty", "content_margin": 0}
//   {"$type": "Theme", "default_font": FONT, "fonts": {KIND: {NAME: FONT}},
//    "colors": {KIND: {NAME: COLOUR}}, "styles": {KIND: {NAME: STYLE BOX}},
//    "icons": {KIND: {NAME: "path.png"}}, "constants": {KIND: {NAME: INT}}}
// Four numbers of a margin or border are left, top, right, bottom; one number is all four.
// An unknown field, a value of the wrong kind or a missing file is an error naming it.
void register_theme_resources();

}  // namespace engine
