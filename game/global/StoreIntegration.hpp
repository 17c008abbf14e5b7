#pragma once
#include "game/global/NoIntegration.hpp"

namespace game {

// The store platform backend, through StoreService. Achievements go to the store (once per id:
// an id the store already holds is not sent again) and show no hint. Once the store has
// started, its callbacks run every frame; showing or hiding the store's overlay while the game
// is not paused delivers one "ui_cancel" press to the game, which the input queue pairs with
// its release on the next frame, so nothing stays held.
class StoreIntegration : public NoIntegration {
    VCLASS(StoreIntegration, NoIntegration)
public:
    StoreIntegration();

    void init_integration_scenario() override;
    void set_achievement(const std::string& achievement_id) override;
    void get_achievements() override;
    void reset_stats() override;
    const char* backend_kind() const override { return "store"; }

    void _process(double delta) override;
    void _exit_tree() override;

private:
    void print_achievement_list() const;
    void on_overlay_toggled(bool shown);
};

}  // namespace game
