#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace game {

// Our own stand-in for the store platform's SDK, with the calls the store backend makes and
// the callbacks it subscribes to. It keeps its achievements in memory (the store's own
// configuration of the twenty ids), records every unlock, and queues callbacks until
// run_callbacks() delivers them, as the real client does once per frame. No store SDK is part
// of the build, so the stand-in reports itself absent and the game runs without the store, also
// with the feature tag "steam". Tests make it present (set_available), configure it (a failing
// start-up, an overlay shown) and read what was reported.
class StoreService {
public:
    static StoreService& get();
    // Back to the build's state: absent, startable once made present, with the game's
    // achievements, nothing unlocked.
    void reset();

    // --- configuration (the build and the machine)
    // Whether the SDK is part of this build.
    bool is_available() const { return available_; }
    void set_available(bool on) { available_ = on; }
    // Whether start-up succeeds (a store client runs and the user is logged in).
    void set_init_succeeds(bool on) { init_succeeds_ = on; }

    // --- SDK calls
    bool init();
    bool is_initialised() const { return initialised_; }
    void init_input() { input_initialised_ = true; }
    bool is_input_initialised() const { return input_initialised_; }
    std::string get_ip_country() const { return "ZZ"; }
    std::string get_current_game_language() const { return "english"; }
    uint32_t get_app_id() const { return 0; }
    int get_build_id() const { return 0; }

    int get_num_achievements() const { return int(achievements_.size()); }
    std::string get_achievement_name(int index) const;
    bool get_achievement(const std::string& name) const;
    // False when the store is not started or knows no such achievement.
    bool set_achievement(const std::string& name);
    // Sends the unlocks; each stored one comes back as an "achievement stored" callback.
    bool store_stats();
    bool reset_all_stats(bool achievements_too);
    // Delivers the queued callbacks to the subscribers, in order.
    void run_callbacks();

    // --- callbacks (the store backend subscribes)
    std::function<void(const std::string& name)> on_achievement_stored;
    std::function<void(bool shown)> on_overlay_toggled;
    std::function<void()> on_shutdown;
    std::function<void(int minutes_left)> on_low_power;
    void clear_callbacks();

    // --- what the store saw, and events from outside
    const std::vector<std::string>& get_unlock_calls() const { return unlock_calls_; }
    int get_store_calls() const { return store_calls_; }
    int get_reset_calls() const { return reset_calls_; }
    void simulate_overlay(bool shown);
    void simulate_shutdown();
    void simulate_low_power(int minutes_left);

private:
    StoreService();
    struct Achievement {
        std::string name;
        bool achieved = false;
        bool stored = false;
    };
    std::vector<Achievement> achievements_;
    std::deque<std::function<void()>> callbacks_;
    std::vector<std::string> unlock_calls_;
    int store_calls_ = 0;
    int reset_calls_ = 0;
    bool available_ = false;
    bool init_succeeds_ = true;
    bool initialised_ = false;
    bool input_initialised_ = false;
};

}  // namespace game
