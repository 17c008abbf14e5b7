#pragma once
#include "game/global/IntegrationBackend.hpp"

namespace game {

// The backend without platform services: achievements only show the "new achievement" hint,
// the first time an id is reported in the active save.
class NoIntegration : public IntegrationBackend {
    VCLASS(NoIntegration, IntegrationBackend)
public:
    NoIntegration();

    void init_integration_scenario() override;
    void set_achievement(const std::string& achievement_id) override;
    void get_achievements() override {}
    void reset_stats() override {}
    std::string get_input_device(int) override { return ""; }
    void set_controllers() override {}
    void joy_connection_changed(int, bool) override {}
    const char* backend_kind() const override { return "none"; }

protected:
    // True when the active save has not recorded the id yet.
    static bool is_new_achievement(const std::string& achievement_id);
};

}  // namespace game
