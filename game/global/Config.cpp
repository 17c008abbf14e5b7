/*
 * Settles each setting in layers: defaults first, then the player's file over them, then
 * corrections. The defaults fix which keys are read and what type each value must have, so a new
 * setting needs an entry in make_defaults() to be loaded at all. Sections are shared dictionaries:
 * a handle taken with to_dictionary() writes straight into CONFIGDATA, and the loading, the
 * corrections and set_setting() rely on that. Setters change memory and notify listeners, while
 * the disk is reached only through save_config(), which _build_input_map() also calls.
 */
#include "game/global/Config.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/config_file.hpp"
#include "engine/core/fs.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/core/strings.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/PlatformSettings.hpp"
#include "game/global/Singletons.hpp"

namespace game {

using engine::Array;
using engine::Dictionary;
using engine::Error;
using engine::Variant;

namespace {

bool is_console() { return engine::os::get_name() == names::OS_CONSOLE; }

// The language part of a locale text: "de_DE" and "de-DE" give "de".
std::string language_part(std::string_view locale) {
    // Only the first separator counts, so "zh_Hans-CN" gives "zh". A text without one comes back
    // whole, and an empty text stays empty, which matches no translation.
    size_t cut = locale.find_first_of("_-");
    return std::string(cut == std::string_view::npos ? locale : locale.substr(0, cut));
}

// The comparison is exact and case-sensitive: "de" is found, "DE" and "de_DE" are not.
bool is_available(std::string_view code) {
    for (const std::string& t : Config::AVAILABLE_TRANSLATIONS())
        if (t == code) return true;
    return false;
}

}  // namespace

VREGISTER(Config)

void Config::bind(engine::ClassBuilder<Config>& b) {
    // Read-only here means that the property cannot be replaced. The dictionary handed out is
    // still the shared one, so writing into it would change the settings without re-applying the
    // language or emitting the signal.
    b.property_ro("CONFIGDATA", &Config::get_configdata);
    b.property_ro("PARAMETERS", &Config::get_parameters);
    b.method("set_setting", &Config::set_setting_bound);
    b.method("save_config", &Config::save_config_bound);
    b.method("_build_input_map", &Config::build_input_map_bound);
    b.method("print_input_map", &Config::print_input_map);
    b.signal(names::CONFIG_CHANGED);
}

const std::vector<std::string>& Config::AVAILABLE_TRANSLATIONS() {
    // Built on the first call, so resolve_language() works without a Config instance.
    static const std::vector<std::string> codes = {"en", "de", "fr", "it", "es", "ru", "pt", "zh"};
    return codes;
}

Config& Config::get() {
    return Singletons::expect<Config>(
        "Config::get() before the singletons were added; use Config::try_get() where it may be absent");
}

Config* Config::try_get() { return Singletons::find<Config>(); }

int Config::default_debuglevel() {
    // A release build of version "0.9" still gives 2, while a release build of "1.2" gives 1. A
    // debug build gives 2 whatever its version.
    return engine::os::is_debug_build() || engine::str::begins_with(engine::ProjectSettings::get_version(), "0") ? 2
                                                                                                                 : 1;
}

int Config::joypad_device_count() { return is_console() ? 4 : 1; }

std::string Config::resolve_language(std::string_view stored, std::string_view os_locale) {
    // The stored text gets both of its tests before the OS locale is looked at. Stored "de_AT"
    // with OS "fr_FR" gives "de"; stored "ja" with OS "pt_BR" gives "pt"; stored "ja" with OS
    // "ja_JP" falls through to "en". An empty stored text simply passes on to the OS locale.
    for (std::string_view candidate : {stored, os_locale}) {
        if (is_available(candidate)) return std::string(candidate);
        std::string lang = language_part(candidate);
        if (is_available(lang)) return lang;
    }
    return "en";
}

// The result is more than a set of start values. load_config_file() visits only the keys found
// here and reads each one with the type of its default, so writing 60.0 instead of 60 would change
// what the file may hold.
Dictionary Config::make_defaults() {
    const bool console = is_console();
    Dictionary data;
    // Numbers that a player may set to a fraction (volumes, dead zone, strengths) are floats,
    // so that a typed read of the file keeps them; counts and levels are ints.
    data.set(names::SYSTEM, Dictionary{{"debuglevel", default_debuglevel()},
                                       {"disable_integration", false},
                                       {"disable_mouse_aiming", console},
                                       {"joydeadzone", 0.2},
                                       {"joyvibration", 0.5},
                                       {"screenshake", 0.5},
                                       {"screenshots", !console},
                                       {"force_fps", 60}});
    // This is the raw OS locale, such as "de_DE", and not a resolved code; apply_language()
    // resolves it on use. Since the first start also writes it to the file, a later change of the
    // OS language does not alter the game's language while the stored one is available.
    data.set(names::TRANSLATION, Dictionary{{"language", engine::os::get_locale()}});
    data.set(names::DISPLAY, Dictionary{{"fullscreen", true},
                                        {"vsync", false},
                                        {"show_fps", false},
                                        {"show_runtime", false},
                                        {"disable_paint_effect", false}});
    data.set(names::ACCESSIBILITY, Dictionary{{"fontsize", 0}, {"invincible", false}, {"aim_assist", false}});
    data.set(names::AUDIO, Dictionary{{"musicvolume", -20.0}, {"fxvolume", -10.0}, {"audioeffects", true}});
    Dictionary keys, joy, mouse;
    // One pass fills all three sections, so each action has an entry under keyboard, joypad and
    // mouse alike.
    for (const auto& b : engine::InputMap::default_game_bindings()) {
        keys.set(b.action, b.key);
        joy.set(b.action, b.joy_button);
        mouse.set(b.action, b.mouse_button);
    }
    data.set(names::KEY_INPUT, keys);
    data.set(names::JOY_INPUT, joy);
    data.set(names::MOUSE_INPUT, mouse);
    return data;
}

// The order of the steps matters. The defaults must exist before the file is read, because only
// their keys are looked up. The corrections come before _build_input_map(), which saves, so that
// the corrected values are the ones that reach the disk.
Config::Config() {
    set_name(names::CONFIG);
    CONFIG_PATH = engine::fs::user_data_dir() + "/config.cfg";

    print_diagnostics();
    Helper::print("----------init config----------");
    PlatformSettings::get().set_keep_screen_on(true);

    CONFIGDATA = make_defaults();
    // Deep copies, taken before the file is read. The sections are shared, so without
    // duplicate(true) the loaded bindings, and every later rebinding, would overwrite the defaults
    // as well.
    DEFAULT_INPUT = Dictionary{{names::KEY_INPUT, CONFIGDATA.get(names::KEY_INPUT).duplicate(true)},
                               {names::JOY_INPUT, CONFIGDATA.get(names::JOY_INPUT).duplicate(true)},
                               {names::MOUSE_INPUT, CONFIGDATA.get(names::MOUSE_INPUT).duplicate(true)}};
    load_config_file();
    apply_language();
    apply_corrections();
    apply_platform_settings();
    _build_input_map();
    load_parameters();
    Helper::print("---");
    Helper::print("");
}

// Takes the registration back, so that try_get() does not hand out a destroyed object.
Config::~Config() { Singletons::remove(*this); }

// Runs before CONFIGDATA is filled, so it may use only what the engine and the platform report,
// never a setting.
void Config::print_diagnostics() const {
    Helper::print("version \t" + engine::ProjectSettings::get_version());
    Helper::print("OS \t\t" + engine::os::get_name());
    Helper::print("screen \t" + Variant(PlatformSettings::get().get_screen_size()).to_string());
    Helper::print(std::string("debug build \t") + (engine::os::is_debug_build() ? "true" : "false"));
    Helper::print("file logging \t" +
                  engine::ProjectSettings::get_setting(engine::settings::FILE_LOGGING, false).to_string());
    Helper::print("user directory \t" + engine::fs::user_data_dir());
    Helper::print("");
}

// Walks the defaults and not the file. A key that the file lacks keeps its default, and a key that
// only the file has is ignored here but kept by save_config().
void Config::load_config_file() {
    engine::ConfigFile file;
    Error err = file.load(CONFIG_PATH);
    // A missing file is the first start; lines that did not parse were reported by the reader
    // and the rest is taken.
    if (err == Error::ERR_PARSE_ERROR) {
        // The file is rewritten at every start; what could not be read would be gone then.
        std::string bytes;
        // The raw bytes are copied, unreadable lines included. The message claims a backup, so it
        // is logged only when both the read and the write succeeded.
        if (engine::fs::read_file(CONFIG_PATH, bytes) == Error::OK &&
            engine::fs::write_file_atomic(CONFIG_PATH + ".bak", bytes) == Error::OK)
            engine::log::warning("config.cfg has lines that could not be read; the file was kept as config.cfg.bak");
    } else if (err != Error::OK && err != Error::ERR_FILE_NOT_FOUND) {
        // Not fatal: the loop below still runs, and each key that the file object lacks keeps its
        // default.
        engine::log::warning("config.cfg could not be read (" + std::string(engine::error_name(err)) +
                             "); using the defaults");
    }
    for (const auto& [section_name, section_value] : CONFIGDATA) {
        const std::string section = section_name.to_string();
        Helper::print(section);
        // A shared handle, so the set() further down changes CONFIGDATA itself. It writes only
        // keys that came from this same section, so no key is added during the walk.
        Dictionary values = section_value.to_dictionary();
        for (const auto& [key_name, fallback] : values.entries()) {
            const std::string key = key_name.to_string();
            if (!file.has_section_key(section, key)) continue;
            // The value is read twice, once as it stands and once fitted to the default's type. A
            // difference between the two shows that the default was taken: the text "loud" for
            // "musicvolume" leaves -20.0, which is unequal to "loud" and so is reported.
            Variant stored = file.get_value(section, key);
            Variant typed = file.get_typed(section, key, fallback);
            // A value of another kind than its default's (a text for a number, a fraction for
            // a count) keeps the default: the file is the player's to edit. So does a number
            // that is not finite ("nan", "inf"): no volume, dead zone or strength means it.
            const bool non_finite = typed.type() == Variant::Type::FLOAT && !std::isfinite(typed.to_float());
            // Must be tested before the equality below. An infinite value equals itself and would
            // pass as fitting, and a nan, unequal even to itself, would be reported as replaced
            // and yet be stored.
            if (non_finite) {
                typed = fallback;
                engine::log::warning("config.cfg: [" + section + "] " + key + " = " + stored.to_string() +
                                     " is not a finite number; keeping " + fallback.to_string());
            } else if (!(typed == stored)) {
                engine::log::warning("config.cfg: [" + section + "] " + key + " = " + stored.to_string() +
                                     " does not fit a " + fallback.type_name() + " setting; keeping " +
                                     fallback.to_string());
            }
            values.set(key_name, typed);
            Helper::print("\t" + key + ": " + typed.to_string());
        }
    }
}

// Run at start-up and after each setter call, whichever section changed. Only applied_locale_ and
// the translation service are updated; the stored text stays as the player or the defaults left
// it.
void Config::apply_language() {
    const std::string stored = get_setting(names::TRANSLATION, "language", "").to_string();
    applied_locale_ = resolve_language(stored, engine::os::get_locale());
    engine::TranslationServer::set_locale(applied_locale_);
}

// Pulls settings that have only a few allowed steps back to one of them. The handles are shared,
// so set() reaches CONFIGDATA directly, and no signal is emitted.
void Config::apply_corrections() {
    Dictionary system = CONFIGDATA.get(names::SYSTEM).to_dictionary();
    for (const char* key : {"joyvibration", "screenshake"}) {
        // Allowed are 0.0, 0.5 and 1.0, so a stored 0.7 becomes 1.0 and not the nearest step. A
        // missing key reads as 1.0, passes the test and is not added.
        const Variant v = system.get(key, 1.0);
        if (!(v == 0.0 || v == 0.5 || v == 1.0)) system.set(key, 1.0);
    }
    Dictionary access = CONFIGDATA.get(names::ACCESSIBILITY).to_dictionary();
    // Sizes 0, 1 and 2 are allowed; a stored 3 or -1 goes back to 0.
    const Variant size = access.get("fontsize", 0);
    if (!(size == 0 || size == 1 || size == 2)) access.set("fontsize", 0);
}

// Called only by the constructor. set_setting() does not come here, so a volume or frame cap
// changed later is stored and announced but not handed to the platform by this class.
void Config::apply_platform_settings() {
    PlatformSettings& platform = PlatformSettings::get();
    platform.set_vsync(get_setting(names::DISPLAY, "vsync", false).to_bool());
    const int fps = get_int_setting(names::SYSTEM, "force_fps", 60);
    // Zero or a negative number sets no cap and leaves the platform's own value in place.
    if (fps > 0) platform.set_target_fps(fps);
    // Bus 0 is the master, 1 the music, 2 the effects.
    const int buses = platform.get_bus_count();
    // A bus number is valid only below the count, so with a master bus alone both volumes are
    // skipped.
    if (buses > 1) platform.set_bus_volume_db(1, get_setting(names::AUDIO, "musicvolume", -20.0).to_float());
    if (buses > 2) platform.set_bus_volume_db(2, get_setting(names::AUDIO, "fxvolume", -10.0).to_float());
    const bool effects = get_setting(names::AUDIO, "audioeffects", true).to_bool();
    // The setting says whether effects are on and the platform call says whether they are
    // bypassed, hence the negation. The loop starts at 0, so the master bus is included.
    for (int bus = 0; bus < buses; ++bus) platform.set_bus_bypass_effects(bus, !effects);
}

// A section that is missing or is not a dictionary gives the fallback, just like a missing key. A
// value that is present is returned as it is, whatever the type of the fallback.
Variant Config::get_setting(std::string_view section, std::string_view key, const Variant& fallback) const {
    const Variant sec = CONFIGDATA.get(Variant(section), Variant());
    if (sec.type() != Variant::Type::DICTIONARY) return fallback;
    return sec.to_dictionary().get(Variant(key), fallback);
}

int Config::clamp_to_int(const Variant& value) {
    // Clamped while still 64 bits wide, because the cast alone would lose the upper half:
    // 3000000000 becomes 2147483647 here.
    const int64_t v = value.to_int();
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int Config::get_int_setting(std::string_view section, std::string_view key, int fallback) const {
    return clamp_to_int(get_setting(section, key, fallback));
}

// For a missing section the result is a new dictionary that belongs to nothing, so writes to it do
// not reach CONFIGDATA.
Dictionary Config::get_section(std::string_view section) const {
    const Variant sec = CONFIGDATA.get(Variant(section), Variant());
    return sec.type() == Variant::Type::DICTIONARY ? sec.to_dictionary() : Dictionary();
}

// Neither compares with the old value nor checks the type, so setting the same value again emits
// again. Nothing is written to disk; a caller that wants the change kept calls save_config()
// afterwards.
void Config::set_setting(const std::string& section, const std::string& key, const Variant& value) {
    Variant sec = CONFIGDATA.get(section, Variant());
    if (sec.type() != Variant::Type::DICTIONARY) {
        // The new section is put into CONFIGDATA while still empty. The write below then goes
        // through the shared handle, the same way as for a section that already existed.
        sec = Dictionary();
        CONFIGDATA.set(section, sec);
    }
    sec.to_dictionary().set(key, value);
    // The language goes first, so that a listener which refreshes its texts on the signal already
    // gets the new translation.
    apply_language();
    emit_signal(names::CONFIG_CHANGED);
}

void Config::set_section(const std::string& section, const Dictionary& values) {
    // From here on CONFIGDATA shares this dictionary with the caller. Pass a duplicate of a
    // DEFAULT_INPUT section, or the next rebinding would change the defaults too.
    CONFIGDATA.set(section, values);
    apply_language();
    emit_signal(names::CONFIG_CHANGED);
}

Error Config::save_config() {
    engine::ConfigFile file;
    // What the file holds beyond CONFIGDATA (sections and keys of other versions, hand edits)
    // is read first so that it survives the write.
    file.load(CONFIG_PATH);
    // Written over what was loaded, so the settings in memory win wherever both have the key.
    for (const auto& [section, values] : CONFIGDATA)
        for (const auto& [key, value] : values.to_dictionary())
            file.set_value(section.to_string(), key.to_string(), value);
    Error err = file.save(CONFIG_PATH);
    // An unusable user folder was reported once at start-up; each write need not repeat it.
    if (err != Error::OK && engine::fs::is_user_data_writable())
        Helper::debug_output("config.cfg could not be written to " + CONFIG_PATH + " (" + engine::error_name(err) + ")",
                             1);
    // The caller gets the error even when the log line above was held back.
    return err;
}

Error Config::_build_input_map() {
    using engine::InputEventJoypadButton;
    using engine::InputEventKey;
    using engine::InputEventMouseButton;
    using engine::Key;
    using engine::MouseButton;

    // The map is rebuilt whole, not patched: the project's actions, then the stored bindings, then
    // the fixed menu bindings.
    Helper::print("----------input map----------");
    engine::InputMap& map = engine::InputMap::get();
    // Every build starts from the project's action set, so a changed binding replaces the old.
    map.load_from_project_settings();
    // Erased after the load, which would otherwise bring them back at each rebuild. The test
    // covers a project that does not define them.
    for (const char* action : {"ui_select", "ui_page_up", "ui_page_down"})
        if (map.has_action(action)) map.erase_action(action);

    // Keys are stored by name and turned into events here, whereas joypad and mouse bindings are
    // stored as button numbers.
    for (const auto& [action, name] : get_section(names::KEY_INPUT))
        map.action_add_event(action.to_string(), InputEventKey::from_name(name.to_string()));
    const std::pair<const char*, Key> fixed_keys[] = {{"ui_cancel", Key::ESCAPE}, {"ui_accept", Key::ENTER},
                                                      {"ui_up", Key::UP},         {"ui_left", Key::LEFT},
                                                      {"ui_down", Key::DOWN},     {"ui_right", Key::RIGHT}};
    // Added at every rebuild regardless of the stored bindings, so that no rebinding can take the
    // menu keys away.
    for (const auto& [action, key] : fixed_keys) map.action_add_event(action, InputEventKey::make(key, true));

    // The console takes accept on the right face button and cancel on the bottom one.
    const bool console = is_console();
    const Dictionary joy = get_section(names::JOY_INPUT);
    // Each event belongs to one device, so every binding is repeated per joypad: 10 actions give
    // 40 events on the console and 10 elsewhere.
    for (int device = 0; device < joypad_device_count(); ++device) {
        for (const auto& [action, button] : joy)
            map.action_add_event(action.to_string(), InputEventJoypadButton::make(device, clamp_to_int(button), true));
        map.action_add_event("ui_accept", InputEventJoypadButton::make(device, console ? 1 : 0, true));
        map.action_add_event("ui_cancel", InputEventJoypadButton::make(device, console ? 0 : 1, true));
    }
    // A stored 0 gives a binding that no button matches.
    for (const auto& [action, button] : get_section(names::MOUSE_INPUT))
        map.action_add_event(action.to_string(), InputEventMouseButton::make(clamp_to_int(button), true));
    map.action_add_event("ui_accept", InputEventMouseButton::make(MouseButton::LEFT, true));
    map.action_add_event("ui_cancel", InputEventMouseButton::make(MouseButton::RIGHT, true));

    // Saving here is what creates the file on the first start and writes corrected values back.
    // The returned error is that of the save alone; the input map is in place even when the write
    // fails.
    Error err = save_config();
    print_input_map();
    Helper::print("---");
    Helper::print("");
    return err;
}

void Config::print_input_map() const {
    // Printed from debug level 2 upwards. A missing level counts as 1 and prints nothing.
    if (get_int_setting(names::SYSTEM, "debuglevel", 1) <= 1) return;
    const engine::InputMap& map = engine::InputMap::get();
    for (const std::string& action : map.get_actions()) {
        Helper::print("action > " + action);
        std::string line = "\t";
        // All events of an action share one line, separated by tabs. An event of a type not listed
        // here falls back to its own text.
        for (const engine::InputEventPtr& e : map.get_action_list(action)) {
            if (const auto* k = e->as<engine::InputEventKey>()) line += "key: " + engine::key_to_name(k->keycode);
            else if (const auto* jb = e->as<engine::InputEventJoypadButton>())
                line += "btn: " + std::to_string(jb->button_index);
            else if (const auto* jm = e->as<engine::InputEventJoypadMotion>())
                line += "axis: " + std::to_string(jm->axis);
            else if (const auto* mb = e->as<engine::InputEventMouseButton>())
                line += "mouse: " + std::to_string(mb->button_index);
            else line += e->as_text();
            line += "\t";
        }
        Helper::print(line);
    }
}

// Each early return leaves PARAMETERS as it was, which at start-up means empty, so readers must
// cope with absent keys.
void Config::load_parameters() {
    if (!engine::ResourceLoader::exists(PARAMETER_PATH)) {
        engine::log::error("parameter json file not found");
        return;
    }
    Helper::print("loading parameter list");
    std::string text;
    Error err = engine::ResourceLoader::read_file(PARAMETER_PATH, text);
    if (err != Error::OK) {
        engine::log::error(std::string(PARAMETER_PATH) + " could not be read (" + engine::error_name(err) + ")");
        return;
    }
    // A blank file counts as having no parameters; handing it to the parser would report an error.
    if (engine::str::strip_edges(text).empty()) return;
    engine::json::ParseError where;
    Dictionary parsed;
    // Parsed into a local dictionary, so that a file which breaks off halfway leaves nothing of
    // itself in PARAMETERS.
    err = engine::json::parse_object(text, parsed, &where);
    if (err != Error::OK) {
        // An empty message stands for a text that failed without a syntax error to point at, hence
        // the substitute wording.
        engine::log::error(std::string(PARAMETER_PATH) + ": line " + std::to_string(where.line) + ": " +
                           (where.message.empty() ? "not a JSON object" : where.message));
        return;
    }
    PARAMETERS = parsed;
}

}  // namespace game
