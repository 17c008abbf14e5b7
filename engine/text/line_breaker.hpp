#pragma once
#include <cstdint>

namespace engine {

// Where a line of text may be broken. Latin-script text breaks after spaces and hyphens;
// Chinese and Japanese text has no spaces and may break between any two of its characters,
// except before closing punctuation (，。）」...) and after opening punctuation (（「...).
class LineBreaker {
public:
    // Ideographs, kana, hangul, CJK punctuation and full-width forms.
    static bool is_cjk(uint32_t cp);
    static bool is_space(uint32_t cp) { return cp == ' ' || cp == 0x3000 || cp == 0xA0; }
    // Whether a line may end between `before` and `after` (both present on the line).
    static bool can_break_between(uint32_t before, uint32_t after);

private:
    static bool no_break_before(uint32_t cp);
    static bool no_break_after(uint32_t cp);
};

}  // namespace engine
