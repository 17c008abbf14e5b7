/*
 * Keeps one process-wide table of settings and one list of feature tags behind a single mutex. The
 * first access of any kind fills in the defaults, so no start-up call is needed. Public methods
 * fetch the shared state, lock it through ready_lock and work on it while the lock lives; reset()
 * alone locks directly and refills.
 */
#include "engine/core/project_settings.hpp"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "engine/core/os.hpp"
#include "engine/core/strings.hpp"

#ifndef VESSA_VERSION
#define VESSA_VERSION "0.1.0"
#endif
// Feature tags built in, comma separated ("cheats,no_integration").
#ifndef VESSA_FEATURES
#define VESSA_FEATURES ""
#endif

namespace engine {

namespace {

// The pass phrase the save slots have always used; kept so that existing slots still open.
constexpr const char* DEFAULT_SAVE_PASSPHRASE = "quorlens";

// Both containers and the ready flag are guarded by mutex. It is not recursive, so code that holds
// it must not call a ProjectSettings method.
struct State {
    std::mutex mutex;
    bool ready = false;
    Dictionary values;
    std::vector<std::string> features;
};

State& state() {
    static State s;
    return s;
}

// The caller holds s.mutex. The table and the tag list are replaced, not merged, which is what
// lets reset() drop run-time additions.
void fill_defaults(State& s) {
    s.values = Dictionary();
    s.values.set(settings::NAME, "Vessa");
    s.values.set(settings::VERSION, VESSA_VERSION);
    s.values.set(settings::FILE_LOGGING, false);
    const char* phrase = std::getenv(settings::SAVE_PASSPHRASE_ENV);
    // An environment variable that is set but empty counts as unset.
    s.values.set(settings::SAVE_PASSPHRASE, phrase && phrase[0] ? phrase : DEFAULT_SAVE_PASSPHRASE);

    // The debug or release tag is chosen at fill time. A later set_debug_build_override shows up
    // here only after reset().
    s.features = {"pc", "linux", os::is_debug_build() ? "debug" : "release"};
    for (auto& tag : str::split(VESSA_FEATURES, ",", false)) {
        std::string t = str::strip_edges(tag);
        if (!t.empty()) s.features.push_back(t);
    }
    s.ready = true;
}

// Locks and makes sure the defaults are in, whoever asks first.
std::unique_lock<std::mutex> ready_lock(State& s) {
    // The lock is handed to the caller still held, so the defaults check and the caller's own
    // access form one critical section.
    std::unique_lock lock(s.mutex);
    if (!s.ready) fill_defaults(s);
    return lock;
}

}  // namespace

// The version is read as an ordinary setting, so set_setting can change it; the define answers
// again once the entry is cleared.
std::string ProjectSettings::get_version() { return get_setting(settings::VERSION, VESSA_VERSION).to_string(); }
std::string ProjectSettings::get_name() { return get_setting(settings::NAME, "Vessa").to_string(); }

bool ProjectSettings::has_feature(std::string_view tag) {
    auto& s = state();
    auto lock = ready_lock(s);
    return std::find(s.features.begin(), s.features.end(), tag) != s.features.end();
}

void ProjectSettings::add_feature(std::string_view tag) {
    auto& s = state();
    auto lock = ready_lock(s);
    if (!tag.empty() && std::find(s.features.begin(), s.features.end(), tag) == s.features.end())
        s.features.emplace_back(tag);
}

void ProjectSettings::remove_feature(std::string_view tag) {
    auto& s = state();
    auto lock = ready_lock(s);
    // Removing an absent tag does nothing. A built-in tag can be removed too and stays away until
    // reset().
    s.features.erase(std::remove(s.features.begin(), s.features.end(), tag), s.features.end());
}

std::vector<std::string> ProjectSettings::get_features() {
    auto& s = state();
    auto lock = ready_lock(s);
    return s.features;
}

void ProjectSettings::set_setting(std::string_view name, const Variant& value) {
    auto& s = state();
    auto lock = ready_lock(s);
    // Values are deep-copied in and out: settings are shared between threads, containers are not.
    s.values.set(std::string(name), value.duplicate(true));
}

bool ProjectSettings::has_setting(std::string_view name) {
    auto& s = state();
    auto lock = ready_lock(s);
    return s.values.has(std::string(name));
}

Variant ProjectSettings::get_setting(std::string_view name, const Variant& fallback) {
    auto& s = state();
    auto lock = ready_lock(s);
    std::string key(name);
    // A setting that is present wins over the fallback even when its value is null.
    return s.values.has(key) ? s.values.get(key).duplicate(true) : fallback;
}

void ProjectSettings::clear_setting(std::string_view name) {
    auto& s = state();
    auto lock = ready_lock(s);
    s.values.erase(std::string(name));
}

void ProjectSettings::reset() {
    auto& s = state();
    // A plain lock is enough: ready_lock would fill the defaults a second time when nobody had
    // asked before.
    std::lock_guard lock(s.mutex);
    fill_defaults(s);
}

}  // namespace engine
