#pragma once
#include <string>
#include <vector>

#include "engine/core/color.hpp"

namespace engine {

enum class TextAlign { LEFT, CENTER, RIGHT };

// One stretch of rich text that shares one look, or an inline image, or a line break.
struct RichTextItem {
    enum class Kind { TEXT, IMAGE, NEWLINE };
    Kind kind = Kind::TEXT;
    std::string text;        // TEXT: UTF-8 without markup; IMAGE: the image's resource path
    bool has_color = false;  // false: the label's own font colour
    Color color;
    TextAlign align = TextAlign::LEFT;
    bool image_centered = false;  // IMAGE: centred on the text line instead of standing on the baseline
    bool wave = false;
    float wave_amp = 0;   // tenths of a pixel
    float wave_freq = 0;  // radians per second
};

// Rich text after the markup has been read: a flat list of items in reading order.
struct RichTextDocument {
    std::vector<RichTextItem> items;
    // Characters without markup: every code point of the text items except line breaks, plus
    // one per image. This is what "visible characters" counts.
    int character_count = 0;
};

}  // namespace engine
