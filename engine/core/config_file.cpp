/*
 * Keeps settings as a dictionary of section dictionaries and converts them to and from line-based
 * text. Loading reads the file and hands it to the parser, which checks each line and stores the
 * good ones through the same setter that callers use. Saving builds the whole text first and
 * writes it in one call. The name and type checks are shared by both directions, so what is stored
 * can be written and read back.
 */
#include "engine/core/config_file.hpp"

#include <cmath>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/strings.hpp"
#include "engine/core/variant_text.hpp"

namespace engine {

namespace {

bool storable(const Variant& v) {
    auto t = v.type();
    return t == Variant::Type::BOOL || t == Variant::Type::INT || t == Variant::Type::FLOAT ||
           t == Variant::Type::STRING;
}

bool valid_section(std::string_view s) {
    // The parser trims header names, so a name with blanks at its edges would come back as a
    // different one. The empty name passes, as it stands for keys before the first header.
    if (s != str::strip_edges(s)) return false;
    return s.find_first_of("[]\n\r") == std::string_view::npos;
}

bool valid_key(std::string_view k) {
    // The parser trims around the key, so outer blanks would be lost on reading.
    if (k.empty() || k != str::strip_edges(k)) return false;
    // A line that starts with one of these would read back as a header or a comment, not as a key.
    if (k[0] == '[' || k[0] == ';' || k[0] == '#') return false;
    // A key written first would read back as a byte-order mark and lose those bytes.
    if (k.substr(0, 3) == "\xEF\xBB\xBF") return false;
    // The first '=' in a line ends the key, so a key cannot contain one; a value can.
    return k.find_first_of("=\n\r") == std::string_view::npos;
}

// Lines from a damaged file can be long or binary: log a bounded, printable excerpt.
std::string excerpt(std::string_view line) {
    std::string out;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and turn into
    // '?', spoiling UTF-8 text in the log.
    for (char c : line.substr(0, 120)) out += (unsigned char)c < 0x20 ? '?' : c;
    if (line.size() > 120) out += "...";
    return out;
}

}  // namespace

Error ConfigFile::set_value(std::string_view section, std::string_view key, const Variant& value) {
    if (!valid_section(section) || !valid_key(key)) {
        log::error("ConfigFile: cannot store key \"" + excerpt(key) + "\" in section \"" + excerpt(section) +
                   "\": the name holds a character the file cannot keep");
        return Error::ERR_INVALID_PARAMETER;
    }
    Variant sec_key{std::string(section)};
    // Nil is handled before the type check, which would refuse it. Names are checked earlier
    // still, so erasing under an invalid name is an error too.
    if (value.is_nil()) {
        erase_section_key(section, key);
        return Error::OK;
    }
    if (!storable(value)) {
        log::error("ConfigFile: " + std::string(section) + "/" + std::string(key) + " cannot hold a " +
                   value.type_name() + " (only bool, int, float and text)");
        return Error::ERR_INVALID_PARAMETER;
    }
    if (!sections_.has(sec_key)) sections_.set(sec_key, Dictionary());
    // Nothing is written back to sections_ after this, so the line relies on the returned
    // dictionary sharing its storage with the stored one.
    sections_.get(sec_key).to_dictionary().set(std::string(key), value);
    return Error::OK;
}

Variant ConfigFile::get_value(std::string_view section, std::string_view key, const Variant& fallback) const {
    Variant sec = sections_.get(std::string(section));
    if (sec.type() != Variant::Type::DICTIONARY) return fallback;
    return sec.to_dictionary().get(std::string(key), fallback);
}

Variant ConfigFile::get_typed(std::string_view section, std::string_view key, const Variant& fallback) const {
    // Asking for presence first keeps an absent key apart from a stored value, since get_value
    // without a fallback returns nil.
    if (!has_section_key(section, key)) return fallback;
    Variant v = get_value(section, key);
    if (fallback.is_nil() || v.type() == fallback.type()) return v;
    if (fallback.type() == Variant::Type::FLOAT && v.type() == Variant::Type::INT) return v.to_float();
    if (fallback.type() == Variant::Type::INT && v.type() == Variant::Type::FLOAT) {
        double d = v.to_float();
        // Whole numbers alone pass: 2.0 becomes 2, while 2.5 gives the fallback. The bound lies
        // just under 2^53, up to which a double holds every integer exactly, and keeps the cast
        // within int64_t.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9e15) return int64_t(d);
    }
    return fallback;
}

bool ConfigFile::has_section(std::string_view section) const { return sections_.has(std::string(section)); }

bool ConfigFile::has_section_key(std::string_view section, std::string_view key) const {
    Variant sec = sections_.get(std::string(section));
    return sec.type() == Variant::Type::DICTIONARY && sec.to_dictionary().has(std::string(key));
}

std::vector<std::string> ConfigFile::get_sections() const {
    std::vector<std::string> out;
    for (const auto& [name, _] : sections_) out.push_back(name.as_string());
    return out;
}

std::vector<std::string> ConfigFile::get_section_keys(std::string_view section) const {
    std::vector<std::string> out;
    for (const auto& [key, _] : sections_.get(std::string(section)).to_dictionary()) out.push_back(key.as_string());
    return out;
}

void ConfigFile::erase_section_key(std::string_view section, std::string_view key) {
    Variant sec_key{std::string(section)};
    Variant sec = sections_.get(sec_key);
    if (sec.type() != Variant::Type::DICTIONARY) return;
    Dictionary d = sec.to_dictionary();
    d.erase(std::string(key));
    // Dropping the emptied section keeps a bare header out of the saved text.
    if (d.empty()) sections_.erase(sec_key);
}

void ConfigFile::erase_section(std::string_view section) { sections_.erase(std::string(section)); }

void ConfigFile::clear() { sections_.clear(); }

Error ConfigFile::parse(std::string_view text, std::string_view source) {
    Error result = Error::OK;
    // Editors on some systems put a byte-order mark in front of the first header.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string section;
    int line_no = 0;
    size_t at = 0;
    // The comparison includes the end, so a last line without a line break is read as well. After
    // a final line break this adds one empty line, which is passed over.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(at, end - at);
        at = end + 1;
        ++line_no;
        std::string line = str::strip_edges(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;

        // Records the error but does not stop the loop, so one bad line costs that line alone and
        // the final result still reports it.
        auto skip = [&](const char* why) {
            log::warning(std::string(source) + ":" + std::to_string(line_no) + ": " + why +
                         ", line skipped: " + excerpt(line));
            result = Error::ERR_PARSE_ERROR;
        };
        if (line[0] == '[') {
            std::string name =
                line.size() >= 2 && line.back() == ']' ? str::strip_edges(line.substr(1, line.size() - 2)) : "";
            // "[video" has no closing bracket and "[]" has no name; both arrive here as an empty
            // name. "[a]b]" fails because the name would hold a bracket.
            if (name.empty() || !valid_section(name)) {
                skip("bad section header");
                // Keys that follow a broken header must not land in the previous section.
                section = "\n";
                continue;
            }
            section = name;
            // A header creates its section even when no keys follow, so it is still there after a
            // save. A repeated header continues the existing section.
            if (!sections_.has(section)) sections_.set(section, Dictionary());
            continue;
        }
        // The line break works as a marker because valid_section refuses it, so no real section
        // can have this name.
        if (section == "\n") {
            skip("key under a bad section header");
            continue;
        }
        // Splitting at the first '=' leaves later ones to the value: k="a=b" gives the key k and
        // the text a=b.
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            skip("no '=' in the line");
            continue;
        }
        std::string key = str::strip_edges(std::string_view(line).substr(0, eq));
        std::string value_text = str::strip_edges(std::string_view(line).substr(eq + 1));
        if (!valid_key(key)) {
            skip("bad key");
            continue;
        }
        Variant value;
        if (str_to_var(value_text, value) != Error::OK) {
            skip("unreadable value");
            continue;
        }
        // Must come before set_value, where a nil value would erase a key that is already stored.
        if (!storable(value)) {
            skip("value is not a bool, int, float or text");
            continue;
        }
        // The result can be ignored: section, key and value have already passed the checks that
        // set_value makes.
        set_value(section, key, value);
    }
    return result;
}

Error ConfigFile::load(std::string_view path) {
    std::string text;
    Error err = fs::read_file(path, text);
    if (err != Error::OK) return err;
    return parse(text, path);
}

std::string ConfigFile::to_text() const {
    std::string out;
    auto write_section = [&](const std::string& name, const Dictionary& keys) {
        if (!out.empty()) out += '\n';
        if (!name.empty()) out += "[" + name + "]\n";
        for (const auto& [k, v] : keys) out += k.as_string() + "=" + var_to_str(v) + "\n";
    };
    // Keys outside any section must come before the first header to read back where they were.
    Variant global = sections_.get(std::string());
    if (global.type() == Variant::Type::DICTIONARY) write_section("", global.to_dictionary());
    // The unnamed section is passed over here because it has already been written at the top.
    for (const auto& [name, keys] : sections_)
        if (!name.as_string().empty()) write_section(name.as_string(), keys.to_dictionary());
    return out;
}

Error ConfigFile::save(std::string_view path) const { return fs::write_file_atomic(path, to_text()); }

}  // namespace engine
