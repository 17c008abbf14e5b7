#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/node.hpp"

namespace game {

// The settings singleton: CONFIGDATA (persisted in "config.cfg" in the user data folder), the
// default bindings and the input map built from the stored ones, and the read-only PARAMETERS
// from "global/Parameters.json".
//
// All of its start-up work happens in the constructor, before any other singleton exists:
// diagnostics, defaults, the settings file read over them, the language, the three
// corrections, vsync / frame cap / bus volumes / bus effects, the input map (which also writes
// the settings file) and the parameters. Nothing written during construction emits
// `config_changed`.
//
// Afterwards other code reads CONFIGDATA freely and writes it only through set_setting() or
// set_section(): each such write stores the value, re-applies the language and emits
// `config_changed` exactly once.
class Config : public engine::Node {
    VCLASS(Config, engine::Node)
public:
    Config();
    ~Config() override;
    static void bind(engine::ClassBuilder<Config>& b);

    // The registered singleton (Singletons): get() asserts it is there, try_get() may be null.
    static Config& get();
    static Config* try_get();

    // --- data
    // Section -> key -> value. Read it directly; write through the setters below.
    engine::Dictionary CONFIGDATA;
    engine::Dictionary PARAMETERS;
    // "key_input", "joy_input" and "mouse_input", each action -> default binding.
    engine::Dictionary DEFAULT_INPUT;
    std::string CONFIG_PATH;
    static constexpr const char* PARAMETER_PATH = "global/Parameters.json";
    static const std::vector<std::string>& AVAILABLE_TRANSLATIONS();

    // --- the setter
    void set_setting(const std::string& section, const std::string& key, const engine::Variant& value);
    // Replaces a whole section (a reset of the bindings); one emission.
    void set_section(const std::string& section, const engine::Dictionary& values);
    // A setting, or `fallback` when it is missing.
    engine::Variant get_setting(std::string_view section, std::string_view key,
                                const engine::Variant& fallback = {}) const;
    // A whole section (shared, not a copy); empty when missing.
    engine::Dictionary get_section(std::string_view section) const;
    // A whole-number setting as an int. The file holds 64-bit numbers: one beyond the int
    // range is clamped to it, never wrapped (4294967297 frames per second are not one).
    int get_int_setting(std::string_view section, std::string_view key, int fallback) const;
    static int clamp_to_int(const engine::Variant& value);

    // --- persistence and the input map
    // Writes every setting into "config.cfg", keeping what the file holds that CONFIGDATA
    // lacks. A failed write is logged and returned.
    engine::Error save_config();
    // Rebuilds the engine's input map from the stored bindings, then save_config(). Called at
    // start-up and by the rebinding screen after every change.
    engine::Error _build_input_map();
    void print_input_map() const;

    // --- rules, usable without an instance
    // The defaults as the settings table gives them, for this OS and build.
    static engine::Dictionary make_defaults();
    // The locale to use for a stored language and the OS locale: the stored text if it is an
    // available translation, else its language part (before "_" or "-") if that is; the same
    // two tests on the OS locale; else "en". The stored text itself is never changed.
    static std::string resolve_language(std::string_view stored, std::string_view os_locale);
    // 2 in debug builds and for versions starting with "0", else 1.
    static int default_debuglevel();
    // Number of joypads whose buttons drive the actions: 4 on the console, else 1.
    static int joypad_device_count();

    // The locale last handed to the translation service.
    const std::string& get_applied_locale() const { return applied_locale_; }

private:
    void print_diagnostics() const;
    void load_config_file();
    void apply_corrections();
    void apply_language();
    void apply_platform_settings();
    void load_parameters();

    // Bound forms (Variant arguments by name).
    void set_setting_bound(std::string section, std::string key, engine::Variant value) {
        set_setting(section, key, value);
    }
    engine::Dictionary get_configdata() const { return CONFIGDATA; }
    engine::Dictionary get_parameters() const { return PARAMETERS; }
    int64_t save_config_bound() { return int64_t(save_config()); }
    int64_t build_input_map_bound() { return int64_t(_build_input_map()); }

    std::string applied_locale_;
};

}  // namespace game
