// Reads arbitrary bytes as JSON. Whatever the reader accepts must print to a text that reads
// again and prints to the same text (the printer's output is a fixed point); a failed read
// leaves nil, and an object read agrees with the plain read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::log::set_level(engine::log::Level::ERROR);
        engine::log::set_sink([](engine::log::Level, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Variant value;
    engine::json::ParseError error;
    const engine::Error err = engine::json::parse(text, value, &error);
    engine::Dictionary object;
    const engine::Error object_err = engine::json::parse_object(text, object);
    if (err != engine::Error::OK) {
        if (value.type() != engine::Variant::Type::NIL || error.line < 1) std::abort();
        if (object_err != engine::Error::ERR_PARSE_ERROR || object.size() != 0) std::abort();
        return 0;
    }
    const bool is_object = value.type() == engine::Variant::Type::DICTIONARY;
    if ((object_err == engine::Error::OK) != is_object) std::abort();
    const std::string printed = engine::json::print(value);
    engine::Variant again;
    if (engine::json::parse(printed, again) != engine::Error::OK) std::abort();
    if (engine::json::print(again) != printed) std::abort();
    return 0;
}
