/*
 * Converts between JSON text and Variant. For reading, nlohmann's event parser calls Builder,
 * which assembles the tree; parse() then hands over the root or turns the error position into a
 * line, and parse_object() adds the demand for an object at the top. For printing, print_value()
 * walks the tree recursively and appends to one string. Both directions stop at MAX_DEPTH, but
 * reading fails there while printing writes null and goes on.
 */
#include "engine/core/json.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/strings.hpp"

namespace engine::json {

namespace {

using nl = nlohmann::json;

// Builds the Variant straight from the parser's events, which keeps object order and needs
// no exceptions: the parser reports errors through parse_error() instead of throwing.
class Builder {
public:
    using number_integer_t = nl::number_integer_t;
    using number_unsigned_t = nl::number_unsigned_t;
    using number_float_t = nl::number_float_t;
    using string_t = nl::string_t;
    using binary_t = nl::binary_t;

    Variant root;
    std::string error;
    size_t error_pos = 0;

    bool null() { return put(Variant()); }
    bool boolean(bool v) { return put(v); }
    // A double holds integers exactly only up to 2^53: 9007199254740993 reads as 9007199254740992.
    bool number_integer(number_integer_t v) { return put(double(v)); }
    bool number_unsigned(number_unsigned_t v) { return put(double(v)); }
    bool number_float(number_float_t v, const string_t&) { return put(double(v)); }
    bool string(string_t& v) { return put(std::move(v)); }
    bool binary(binary_t&) { return put(Variant()); }
    bool start_object(std::size_t) { return open(Dictionary()); }
    // The name waits here until its value arrives through put() or open(). The last slot belongs
    // to the innermost open container, so names of outer objects are not overwritten.
    bool key(string_t& k) {
        keys_.back() = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Array()); }
    bool end_array() { return close(); }
    // Returning false from any event ends the parse, and sax_parse() then returns false as well.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        error = ex.what();
        error_pos = position;
        return false;
    }

private:
    // Both vectors grow and shrink together, one entry for each open container; an array gets a
    // key slot it does not use. In {"a":[1]} the keys go from "" to "a", then "a" and "" while the
    // array is open, and 1 is appended to the array.
    std::vector<Variant> stack_;
    std::vector<std::string> keys_;

    bool put(Variant v) {
        // With no container open, the value is the top-level one.
        if (stack_.empty()) {
            root = std::move(v);
            return true;
        }
        Variant& top = stack_.back();
        if (top.type() == Variant::Type::ARRAY) top.to_array().append(std::move(v));
        else top.to_dictionary().set(keys_.back(), std::move(v));
        return true;
    }
    bool open(Variant container) {
        // Checked before put(), so a refused container is not attached to its parent. The 256th
        // nested container still opens, the 257th ends the parse.
        if (int(stack_.size()) >= MAX_DEPTH) {
            error = "nesting deeper than " + std::to_string(MAX_DEPTH);
            return false;
        }
        // Containers share storage, so the one on the stack is the one its parent holds.
        put(container);
        // Pushed only after put(), which adds to the top of the stack; in the other order the
        // container would be put into itself.
        stack_.push_back(std::move(container));
        keys_.emplace_back();
        return true;
    }
    bool close() {
        stack_.pop_back();
        keys_.pop_back();
        return true;
    }
};

int line_at(std::string_view text, size_t pos) {
    int line = 1;
    for (size_t i = 0; i + 1 < pos && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

void print_string(std::string& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    // Through code points so that broken UTF-8 comes out as U+FFFD and the result stays JSON.
    for (uint32_t cp : str::to_codepoints(s)) {
        switch (cp) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (cp < 0x20) {
                    out += "\\u00";
                    out += hex[cp >> 4];
                    out += hex[cp & 15];
                } else if (cp < 0x80) {
                    out += char(cp);
                } else {
                    out += str::from_codepoints({cp});
                }
        }
    }
    out += '"';
}

void print_value(std::string& out, const Variant& v, int depth) {
    // Containers share storage, so one may hold itself; this bound ends the recursion. The top
    // value has depth 0, and anything at depth 256, a plain number too, becomes null.
    if (depth >= MAX_DEPTH) {
        log::error("json::print: nesting deeper than " + std::to_string(MAX_DEPTH) + ", written as null");
        out += "null";
        return;
    }
    switch (v.type()) {
        case Variant::Type::NIL: out += "null"; break;
        case Variant::Type::BOOL: out += v.to_bool() ? "true" : "false"; break;
        case Variant::Type::INT: out += std::to_string(v.to_int()); break;
        case Variant::Type::FLOAT: {
            double d = v.to_float();
            // JSON has no infinities or NaN.
            out += std::isfinite(d) ? str::num(d) : "null";
            break;
        }
        case Variant::Type::ARRAY: {
            out += '[';
            bool first = true;
            for (const auto& e : v.to_array()) {
                if (!first) out += ',';
                first = false;
                print_value(out, e, depth + 1);
            }
            out += ']';
            break;
        }
        case Variant::Type::DICTIONARY: {
            out += '{';
            bool first = true;
            for (const auto& [k, e] : v.to_dictionary()) {
                if (!first) out += ',';
                first = false;
                // JSON keys are strings, so a key of another kind comes back as a string when the
                // text is read again.
                print_string(out, k.to_string());
                out += ':';
                print_value(out, e, depth + 1);
            }
            out += '}';
            break;
        }
        // The remaining kinds are written as quoted text, so reading them back gives a string, not
        // the original type.
        default: print_string(out, v.to_string()); break;
    }
}

}  // namespace

Error parse(std::string_view text, Variant& out, ParseError* error) {
    out = Variant();
    Builder builder;
    // The parser takes the whole text as one value, so extra characters after it are an error too.
    bool ok = nl::sax_parse(text.begin(), text.end(), &builder);
    if (!ok) {
        if (error) *error = {line_at(text, builder.error_pos), builder.error.empty() ? "parse error" : builder.error};
        return Error::ERR_PARSE_ERROR;
    }
    out = std::move(builder.root);
    if (error) *error = {};
    return Error::OK;
}

Error parse_object(std::string_view text, Dictionary& out, ParseError* error) {
    out = Dictionary();
    // Caught here to give a plain message; the parser would report an unexpected end of input.
    if (str::strip_edges(text).empty()) {
        if (error) *error = {1, "empty text"};
        return Error::ERR_PARSE_ERROR;
    }
    Variant v;
    Error err = parse(text, v, error);
    if (err != Error::OK) return err;
    if (v.type() != Variant::Type::DICTIONARY) {
        if (error) *error = {1, std::string("top level is ") + v.type_name() + ", not an object"};
        return Error::ERR_INVALID_DATA;
    }
    out = v.to_dictionary();
    return Error::OK;
}

std::string print(const Variant& value) {
    std::string out;
    print_value(out, value, 0);
    return out;
}

}  // namespace engine::json
