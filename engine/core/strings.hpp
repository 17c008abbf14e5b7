#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text helpers on UTF-8 std::strings.
namespace engine::str {

std::vector<std::string> split(std::string_view s, std::string_view sep, bool allow_empty = true);
// Splits on "\n" (a trailing "\r" is dropped) and leaves out empty lines.
std::vector<std::string> split_lines(std::string_view s);
std::string join(const std::vector<std::string>& parts, std::string_view sep);
std::string replace(std::string_view s, std::string_view what, std::string_view with);
// Case-insensitive for ASCII letters.
std::string replacen(std::string_view s, std::string_view what, std::string_view with);
std::string to_upper(std::string_view s);
std::string to_lower(std::string_view s);
std::string strip_edges(std::string_view s);
bool begins_with(std::string_view s, std::string_view prefix);
bool ends_with(std::string_view s, std::string_view suffix);
bool contains(std::string_view s, std::string_view what);
// Byte index of the first match from `from`, or -1.
int64_t find(std::string_view s, std::string_view what, int64_t from = 0);
int64_t rfind(std::string_view s, std::string_view what);
// Glob match with `*` (any run) and `?` (one character).
bool match(std::string_view s, std::string_view pattern);
bool matchn(std::string_view s, std::string_view pattern);
// Path pieces: "actors/objects/Stone.json" -> base name "Stone", extension "json",
// directory "actors/objects", file "Stone.json".
std::string get_file(std::string_view path);
std::string get_basename(std::string_view path);
std::string get_extension(std::string_view path);
std::string get_base_dir(std::string_view path);
std::string path_join(std::string_view a, std::string_view b);
// Shortest text that reads back to the same double; whole numbers have no decimal point ("12").
std::string num(double v);
std::string num_int(int64_t v);
// Zero-padded to `digits` ("7", 4 -> "0007"); negative numbers keep their sign in front.
std::string pad_zeros(int64_t v, int digits);
// Replaces the first "%s" or "%d" (or "{}") with `arg`.
std::string format1(std::string_view pattern, std::string_view arg);
// Percent-escapes everything but unreserved characters (RFC 3986).
std::string percent_encode(std::string_view s);
std::string percent_decode(std::string_view s);
std::optional<int64_t> parse_int(std::string_view s);
std::optional<double> parse_float(std::string_view s);
bool is_valid_integer(std::string_view s);
bool is_valid_float(std::string_view s);
// Number of Unicode code points.
int64_t length(std::string_view s);
std::vector<uint32_t> to_codepoints(std::string_view s);
std::string from_codepoints(const std::vector<uint32_t>& cps);
// Ordering by character codes (what "sort by name" means in the game).
bool less_by_codes(std::string_view a, std::string_view b);

}  // namespace engine::str
