// Reads arbitrary bytes as a typed text. Whatever the reader accepts must write back to a text
// that reads again to the same value (the writer's output is a fixed point).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/core/variant_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::log::set_level(engine::log::Level::ERROR);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Variant value;
    if (engine::str_to_var(text, value) != engine::Error::OK) {
        if (!value.is_nil()) std::abort();
        return 0;
    }
    std::string written = engine::var_to_str(value);
    engine::Variant again;
    if (engine::str_to_var(written, again) != engine::Error::OK) std::abort();
    if (engine::var_to_str(again) != written) std::abort();
    return 0;
}
