#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {

// Process-wide settings: the project's own ("application/version", "application/config/name",
// "logging/file_logging/enable_file_logging", "application/save_passphrase"), read once at
// start with their defaults, and run-time settings that code creates and tests for
// ("autotest_active", "just_started"). Also the feature tags of this build and run.
// Thread-safe.
//
// "application/save_passphrase" comes from the environment variable VESSA_SAVE_PASSPHRASE when
// it is set, else from the built-in default that existing save files were written with. It is a
// secret: nothing here logs, prints or lists setting values.
class ProjectSettings {
public:
    // The build's version text (the VESSA_VERSION define).
    static std::string get_version();
    static std::string get_name();

    static bool has_feature(std::string_view tag);
    // From the command line ("--feature cheats"); the build's own tags are there from the start.
    static void add_feature(std::string_view tag);
    static void remove_feature(std::string_view tag);
    static std::vector<std::string> get_features();

    static void set_setting(std::string_view name, const Variant& value);
    static bool has_setting(std::string_view name);
    static Variant get_setting(std::string_view name, const Variant& fallback = {});
    static void clear_setting(std::string_view name);

    // Back to the start-up state: defaults read again (the environment included), run-time
    // settings and added feature tags gone. For tests.
    static void reset();
};

namespace settings {
inline constexpr const char* VERSION = "application/version";
inline constexpr const char* NAME = "application/config/name";
inline constexpr const char* FILE_LOGGING = "logging/file_logging/enable_file_logging";
inline constexpr const char* SAVE_PASSPHRASE = "application/save_passphrase";
inline constexpr const char* SAVE_PASSPHRASE_ENV = "VESSA_SAVE_PASSPHRASE";
}  // namespace settings

}  // namespace engine
