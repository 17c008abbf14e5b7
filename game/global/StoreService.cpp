/*
 * Keeps an achievement table in memory together with a queue of callbacks that are delivered
 * later. set_achievement marks an entry as achieved, store_stats turns achieved but not yet stored
 * entries into queued callbacks, and run_callbacks hands them to whoever is subscribed at that
 * moment. Those first two steps, like reset_all_stats, return false and change nothing until
 * init() has succeeded. The simulate_ methods feed the same queue, so their events arrive in order
 * with the stored achievements.
 */
#include "game/global/StoreService.hpp"

#include "game/global/Integration.hpp"

namespace game {

StoreService& StoreService::get() {
    static StoreService service;
    return service;
}

StoreService::StoreService() { reset(); }

void StoreService::reset() {
    achievements_.clear();
    for (const std::string& id : Integration::ACHIEVEMENTS()) achievements_.push_back({id});
    callbacks_.clear();
    unlock_calls_.clear();
    store_calls_ = reset_calls_ = 0;
    available_ = false;
    init_succeeds_ = true;
    initialised_ = input_initialised_ = false;
    clear_callbacks();
}

void StoreService::clear_callbacks() {
    on_achievement_stored = nullptr;
    on_overlay_toggled = nullptr;
    on_shutdown = nullptr;
    on_low_power = nullptr;
}

// The result is worked out anew on each call, so a call while the store is unavailable also ends
// an earlier successful start.
bool StoreService::init() {
    initialised_ = available_ && init_succeeds_;
    return initialised_;
}

std::string StoreService::get_achievement_name(int index) const {
    return index >= 0 && index < int(achievements_.size()) ? achievements_[size_t(index)].name : std::string();
}

bool StoreService::get_achievement(const std::string& name) const {
    for (const Achievement& a : achievements_)
        if (a.name == name) return a.achieved;
    return false;
}

bool StoreService::set_achievement(const std::string& name) {
    if (!initialised_) return false;
    for (Achievement& a : achievements_) {
        if (a.name != name) continue;
        // Recorded on every accepted call, also for an id already achieved; an unknown id leaves
        // no record.
        unlock_calls_.push_back(name);
        a.achieved = true;
        return true;
    }
    return false;
}

bool StoreService::store_stats() {
    if (!initialised_) return false;
    ++store_calls_;
    // The stored flag limits each unlock to one callback: after two unlocks the first call queues
    // two and a second call none, until reset_all_stats clears the flags.
    for (Achievement& a : achievements_) {
        if (!a.achieved || a.stored) continue;
        a.stored = true;
        // The closure owns a copy of the name and looks up the subscriber only on delivery, so an
        // event whose subscriber was cleared meanwhile is dropped.
        callbacks_.push_back([this, name = a.name] {
            if (on_achievement_stored) on_achievement_stored(name);
        });
    }
    return true;
}

bool StoreService::reset_all_stats(bool achievements_too) {
    if (!initialised_) return false;
    ++reset_calls_;
    if (achievements_too)
        for (Achievement& a : achievements_) a.achieved = a.stored = false;
    return true;
}

void StoreService::run_callbacks() {
    // A callback may queue another; that one waits for the next run, as in the real client.
    std::deque<std::function<void()>> due;
    due.swap(callbacks_);
    for (auto& fn : due) fn();
}

void StoreService::simulate_overlay(bool shown) {
    callbacks_.push_back([this, shown] {
        if (on_overlay_toggled) on_overlay_toggled(shown);
    });
}

void StoreService::simulate_shutdown() {
    callbacks_.push_back([this] {
        if (on_shutdown) on_shutdown();
    });
}

void StoreService::simulate_low_power(int minutes_left) {
    callbacks_.push_back([this, minutes_left] {
        if (on_low_power) on_low_power(minutes_left);
    });
}

}  // namespace game
