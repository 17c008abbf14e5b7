#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/variant.hpp"

namespace engine {

// A settings file of sections, keys and typed values (bool, int, float, text):
//
//   [display]
//   fullscreen=true
//   force_fps=60
//   joydeadzone=0.2
//   language="de"
//
// Floats are always written with a decimal point ("1.0") so they read back as floats; texts
// are double-quoted with backslash escapes. Sections and keys keep their order, including
// those the program does not know, so a load followed by a save loses nothing.
// A line that does not parse (another kind of value, a broken quote) is skipped with a log line
// naming the file, the line number and the line; the rest of the file still loads.
class ConfigFile {
public:
    // Only bool, int, float and text values are stored; nil erases the key (and the section
    // once it is empty). Other kinds, and names that the format cannot hold ('=' or a line
    // break in a key, ']' in a section), are refused with a log line.
    Error set_value(std::string_view section, std::string_view key, const Variant& value);
    Variant get_value(std::string_view section, std::string_view key, const Variant& fallback = {}) const;
    // What settings code uses: the stored value when it has the kind of `fallback`, else
    // `fallback`. Numbers pass between int and float where nothing is lost (a hand-edited
    // "1" for a float setting reads as 1.0, "2.0" for an int setting as 2); "big" for an int
    // setting gives the fallback. A nil fallback accepts any stored value.
    Variant get_typed(std::string_view section, std::string_view key, const Variant& fallback) const;

    bool has_section(std::string_view section) const;
    bool has_section_key(std::string_view section, std::string_view key) const;
    std::vector<std::string> get_sections() const;
    std::vector<std::string> get_section_keys(std::string_view section) const;
    void erase_section_key(std::string_view section, std::string_view key);
    void erase_section(std::string_view section);
    void clear();

    // Reads the file over what is already set: keys it holds replace the values in place,
    // new ones are appended in file order. ERR_FILE_NOT_FOUND leaves everything as it was;
    // ERR_PARSE_ERROR means some lines were skipped (the others were taken).
    Error load(std::string_view path);
    // The same from text; `source` names it in log lines.
    Error parse(std::string_view text, std::string_view source = "<text>");

    std::string to_text() const;
    // Atomic: the old file survives a failed or interrupted save.
    Error save(std::string_view path) const;

private:
    // Section name -> (key -> value), both in insertion order. Keys before the first section
    // header live in the section "".
    Dictionary sections_;
};

}  // namespace engine
