// Parses arbitrary bytes as a settings file. What survives must save to a text that parses
// cleanly and saves to the same text again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/config_file.hpp"
#include "engine/core/log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::log::set_level(engine::log::Level::ERROR);
        return true;
    }();
    (void)quiet;
    engine::ConfigFile cfg;
    cfg.parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.cfg");
    for (const auto& section : cfg.get_sections())
        for (const auto& key : cfg.get_section_keys(section)) (void)cfg.get_typed(section, key, 0);
    std::string text = cfg.to_text();
    engine::ConfigFile again;
    if (again.parse(text, "again.cfg") != engine::Error::OK) std::abort();
    if (again.to_text() != text) std::abort();
    return 0;
}
