/*
 * Connects the store service to the game's log and input. init_integration_scenario() starts the
 * service and hangs four callbacks on it; from then on _process() pumps the service once a frame.
 * Achievement calls go straight to the service, which is fetched anew each time, so the node keeps
 * no store state of its own.
 */
#include "game/global/StoreIntegration.hpp"

#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/global/Helper.hpp"
#include "game/global/StoreService.hpp"

namespace game {

VREGISTER(StoreIntegration)

StoreIntegration::StoreIntegration() { set_process(false); }

void StoreIntegration::init_integration_scenario() {
    Helper::print("----------init steam integration----------");
    set_process(false);
    StoreService& store = StoreService::get();
    if (!store.init()) {
        Helper::print("Steam cannot be initialized.");
        return;
    }
    Helper::print("Steam initialized.");
    store.init_input();
    if (Helper::debug_level() > 1) {
        Helper::print("\t IP Country: \t " + store.get_ip_country());
        Helper::print("\t Steam UI language: \t " + store.get_current_game_language());
        Helper::print("\t Steam app-ID: \t " + std::to_string(store.get_app_id()));
        Helper::print("\t Build ID: \t " + std::to_string(store.get_build_id()));
        print_achievement_list();
    }
    // The callbacks hold a handle instead of `this`, so one that fires after the node is gone does
    // nothing.
    engine::Handle<StoreIntegration> self(this);
    store.on_achievement_stored = [self](const std::string& name) {
        if (self) Helper::debug_output("Achievement stored on Server: " + name, 2);
    };
    store.on_overlay_toggled = [self](bool shown) {
        if (self) self->on_overlay_toggled(shown);
    };
    store.on_shutdown = [self] {
        if (self) Helper::debug_output("Steam shut down", 2);
    };
    store.on_low_power = [self](int minutes_left) {
        if (self) Helper::debug_output("Steam low power: " + std::to_string(minutes_left), 2);
    };
    // Frames are processed only from here on: after a failed init() the early return leaves
    // processing off and no callback set.
    set_process(true);
}

// A node that enters the tree again has no callbacks until init_integration_scenario() runs once
// more.
void StoreIntegration::_exit_tree() { StoreService::get().clear_callbacks(); }

void StoreIntegration::_process(double) { StoreService::get().run_callbacks(); }

void StoreIntegration::on_overlay_toggled(bool shown) {
    Helper::debug_output(std::string("Steam overlay: ") + (shown ? "true" : "false"), 2);
    engine::SceneTree* tree = get_tree();
    // No ui_cancel is sent without a tree or while it is paused. Otherwise showing and hiding the
    // overlay both send one, as `shown` only reaches the log.
    if (!tree || tree->is_paused()) return;
    engine::Input::get().parse_input_event(engine::InputEventAction::make("ui_cancel", true));
}

void StoreIntegration::set_achievement(const std::string& achievement_id) {
    StoreService& store = StoreService::get();
    // An achievement the store already reports as unlocked ends here, so it is not logged or
    // stored again. Without an initialised store this check is skipped, and the result of
    // set_achievement() picks the log line.
    if (store.is_initialised() && store.get_achievement(achievement_id)) return;
    if (store.set_achievement(achievement_id)) {
        Helper::debug_output("Achievement achieved: " + achievement_id, 1);
        store.store_stats();
    } else {
        Helper::debug_output("Error on achievement: " + achievement_id, 1);
    }
}

void StoreIntegration::get_achievements() {
    if (Helper::debug_level() > 1) print_achievement_list();
}

void StoreIntegration::print_achievement_list() const {
    const StoreService& store = StoreService::get();
    Helper::print("List of Steam Achievements:");
    for (int i = 0; i < store.get_num_achievements(); ++i) {
        const std::string name = store.get_achievement_name(i);
        Helper::print("\t ACH " + std::to_string(i) + ": \t" + name + "\t " +
                      (store.get_achievement(name) ? "true" : "false"));
    }
}

void StoreIntegration::reset_stats() {
    Helper::debug_output("Steam resetting stats", 2);
    StoreService::get().reset_all_stats(true);
}

}  // namespace game
