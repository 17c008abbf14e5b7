/*
 * Decides from two neighbouring code points alone whether a line may end between them. The
 * punctuation lists are asked first and overrule the rest, then come spaces, hyphens and finally
 * CJK characters. A pair that no rule allows stays together, which keeps Latin words whole.
 */
#include "engine/text/line_breaker.hpp"

namespace engine {

bool LineBreaker::is_cjk(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11FF) ||  // hangul jamo
           (cp >= 0x2E80 && cp <= 0x2FDF) ||  // radicals
           (cp >= 0x3000 && cp <= 0x303F) ||  // CJK punctuation
           (cp >= 0x3040 && cp <= 0x30FF) ||  // kana
           (cp >= 0x3100 && cp <= 0x31FF) ||  // bopomofo, kana extensions
           (cp >= 0x3400 && cp <= 0x4DBF) ||  // extension A
           (cp >= 0x4E00 && cp <= 0x9FFF) ||  // unified ideographs
           (cp >= 0xAC00 && cp <= 0xD7AF) ||  // hangul syllables
           (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility ideographs
           (cp >= 0xFE30 && cp <= 0xFE4F) ||  // compatibility forms
           (cp >= 0xFF00 && cp <= 0xFFEF) ||  // full-width forms
           (cp >= 0x20000 && cp <= 0x3FFFF);  // supplementary ideographs
}

bool LineBreaker::no_break_before(uint32_t cp) {
    switch (cp) {
        case ',':
        case '.':
        case '!':
        case '?':
        case ':':
        case ';':
        case ')':
        case ']':
        case '}':
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x3009:
        case 0x300B:
        case 0x201D:
        case 0x2019:
        case 0x30FC:
        case 0x2026:
        case 0x3015:
        case 0xFF3D: return true;
        default: return false;
    }
}

// Each opening mark here has its closing mark in no_break_before(), as 0x300C has 0x300D. A new
// pair belongs in both lists, or one of its marks can be cut off from the text it encloses.
bool LineBreaker::no_break_after(uint32_t cp) {
    switch (cp) {
        case '(':
        case '[':
        case '{':
        case 0xFF08:
        case 0x300C:
        case 0x300E:
        case 0x3010:
        case 0x3008:
        case 0x300A:
        case 0x201C:
        case 0x2018:
        case 0x3014:
        case 0xFF3B: return true;
        default: return false;
    }
}

bool LineBreaker::can_break_between(uint32_t before, uint32_t after) {
    if (no_break_before(after) || no_break_after(before)) return false;
    // Tested before the CJK rule because 0x3000 counts as both a space and CJK; otherwise a run of
    // such spaces could be split in the middle.
    if (is_space(before)) return !is_space(after);  // a run of spaces breaks after its last one
    // "a-b" may break after the hyphen. In "a- b" the break waits until after the space.
    if (before == '-' && !is_space(after)) return true;
    return is_cjk(before) || is_cjk(after);
}

}  // namespace engine
