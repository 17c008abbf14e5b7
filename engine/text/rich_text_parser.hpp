#pragma once
#include <string_view>

#include "engine/text/rich_text_document.hpp"

namespace engine {

// Reads the markup of rich-text labels:
//   [center]...[/center], [right]...[/right], [left]...[/left]   paragraph alignment
//   [color=#rrggbb]...[/color]                                   text colour (any colour text)
//   [img]path[/img], [img=center]path[/img]                      inline image (path is taken raw)
//   [wave amp=8 freq=3]...[/wave]                                characters bob up and down
// Line breaks are "\n" ("\r" is dropped, a tab reads as a space). A tag that the reader does not
// know, a tag with a bad value, and a tag without its partner are shown as the plain text they
// are, so a stray bracket in a translation never swallows text.
class RichTextParser {
public:
    static RichTextDocument parse(std::string_view markup);
    // The text as it is, markup and all, in one look (what a plain label shows).
    static RichTextDocument plain(std::string_view text, TextAlign align = TextAlign::LEFT);
};

}  // namespace engine
