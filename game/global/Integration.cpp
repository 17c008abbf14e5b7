/*
 * Picks one platform backend when the node becomes ready and passes achievement, statistics and
 * joypad calls on to it. The choice depends on feature tags, a setting and the OS name, and the
 * chosen backend stays for the life of the node. Until _ready has run, backend_ is null, so
 * forwarded calls do nothing and the device name comes back empty. Achievements are the exception:
 * they also go into the save data, with or without a backend.
 */
#include "game/global/Integration.hpp"

#include "game/global/PeripheryManager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/input/input.hpp"
#include "game/global/Config.hpp"
#include "game/global/ConsoleIntegration.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/NoIntegration.hpp"
#include "game/global/Save.hpp"
#include "game/global/Singletons.hpp"
#include "game/global/StoreIntegration.hpp"
#include "game/global/StoreService.hpp"

namespace game {

VREGISTER(Integration)

void Integration::bind(engine::ClassBuilder<Integration>& b) {
    b.method("set_achievement", &Integration::set_achievement_bound);
    b.method("get_achievements", &Integration::get_achievements);
    b.method("reset_stats", &Integration::reset_stats);
    b.method("get_input_device", &Integration::get_input_device_bound, {engine::Variant(0)});
    b.method("set_controllers", &Integration::set_controllers);
}

const std::vector<std::string>& Integration::ACHIEVEMENTS() {
    static const std::vector<std::string> ids = {
        "ACH_ACTIVATE_DFS",     "ACH_DEFEAT_DRUMMER",  "ACH_DEFEAT_QUARTET",    "ACH_DEFEAT_PIANIST",
        "ACH_DEFEAT_CONDUCTOR", "ACH_LIBERATE_MONKEY", "ACH_LIBERATE_ELEPHANT", "ACH_LIBERATE_PARTRIDGE",
        "ACH_LIBERATE_HARE",    "ACH_REACH_ENDING",    "ACH_ALL_ROOMS",         "ACH_ALL_PINATAS",
        "ACH_ALL_EYEBALLS",     "ACH_ALL_GIFTS",       "ACH_ALL_PETALS",        "ACH_ALL_LETTER",
        "ACH_ALL_RECIPE",       "ACH_NUMBER_ONE",      "ACH_RESCUE_P",          "ACH_DEV",
    };
    return ids;
}

Integration::Integration() {
    set_name(names::INTEGRATION);
    periphery = add_child(std::make_unique<PeripheryManager>());
}

// Covers a node destroyed without leaving the tree first. After _exit_tree the id is 0, so the
// listener isn't removed twice.
Integration::~Integration() {
    if (joy_listener_) engine::Input::get().remove_joy_connection_listener(joy_listener_);
    Singletons::remove(*this);
}

Integration& Integration::get() {
    return Singletons::expect<Integration>(
        "Integration::get() before the singletons were added; use Integration::try_get() where it may be absent");
}

Integration* Integration::try_get() { return Singletons::find<Integration>(); }

// The tag and the setting are tested first and override every platform. The store service is asked
// only on a desktop OS with the steam tag: "Windows" with the tag but an unavailable service gives
// NONE, and so does "Windows" without the tag.
Integration::Backend Integration::choose_backend(bool disable_integration) {
    if (engine::ProjectSettings::has_feature(names::FEATURE_NO_INTEGRATION) || disable_integration)
        return Backend::NONE;
    const std::string os = engine::os::get_name();
    if (os == "OSX" || os == "Windows" || os == "X11") {
        if (engine::ProjectSettings::has_feature(names::FEATURE_STEAM) && StoreService::get().is_available())
            return Backend::STORE;
        return Backend::NONE;
    }
    if (os == names::OS_CONSOLE) return Backend::CONSOLE;
    return Backend::NONE;
}

void Integration::_ready() {
    if (!joy_listener_) {
        // The callback holds a handle instead of a bare this, and tests it before the call, so an
        // event that arrives after the node is gone is ignored.
        engine::Handle<Integration> self(this);
        joy_listener_ = engine::Input::get().add_joy_connection_listener([self](int device, bool connected) {
            if (self) self->joy_connection_changed(device, connected);
        });
    }
    // A repeated _ready renews the joypad subscription above but keeps the existing backend, so
    // changing the setting later has no effect on this node.
    if (backend_) return;
    Config* config = Config::try_get();
    // Without a Config the integration counts as enabled.
    const bool disabled = config && config->get_setting(names::SYSTEM, "disable_integration", false).to_bool();
    std::unique_ptr<IntegrationBackend> backend;
    switch (choose_backend(disabled)) {
        case Backend::STORE: backend = std::make_unique<StoreIntegration>(); break;
        case Backend::CONSOLE: backend = std::make_unique<ConsoleIntegration>(); break;
        case Backend::NONE: backend = std::make_unique<NoIntegration>(); break;
    }
    // The name is set before the node is added, and initialisation comes last, when the backend is
    // already a child and backend_ points to it.
    backend->set_name("PlattformIntegration");
    backend_ = add_child(std::move(backend));
    backend_->init_integration_scenario();
    Helper::print("---");
    Helper::print("");
}

void Integration::_exit_tree() {
    if (joy_listener_) engine::Input::get().remove_joy_connection_listener(joy_listener_);
    // Zero marks "not subscribed", which lets a later _ready subscribe again.
    joy_listener_ = 0;
}

void Integration::set_achievement(const std::string& achievement_id) {
    Helper::debug_output("Achievement received " + achievement_id, 2);
    // The backend goes first: it tells a new id from a known one by the record below.
    if (backend_) backend_->set_achievement(achievement_id);
    Save* save = Save::try_get();
    if (!save) return;
    engine::Variant record = save->SAVEDATA.get("achievements", engine::Variant());
    // A missing entry, or one of another type, is replaced by an empty dictionary, so the write
    // below has a dictionary to work on.
    if (record.type() != engine::Variant::Type::DICTIONARY) {
        record = engine::Dictionary();
        save->SAVEDATA.set("achievements", record);
    }
    // The id is the key, so earning the same achievement again leaves a single entry.
    record.to_dictionary().set(achievement_id, true);
}

void Integration::get_achievements() {
    if (backend_) backend_->get_achievements();
}

void Integration::reset_stats() {
    if (backend_) backend_->reset_stats();
}

std::string Integration::get_input_device(int index) { return backend_ ? backend_->get_input_device(index) : ""; }

void Integration::set_controllers() {
    if (backend_) backend_->set_controllers();
}

void Integration::joy_connection_changed(int device, bool connected) {
    Helper::debug_output("joy connection changed " + std::to_string(device) + " " + (connected ? "true" : "false"), 2);
    if (backend_) backend_->joy_connection_changed(device, connected);
}

}  // namespace game
