#pragma once
#include <vector>

#include "engine/scene/task.hpp"
#include "game/global/NoIntegration.hpp"

namespace game {

// The console backend, through ConsoleServices: joypads are named "switch", the controller
// applet asks for exactly one player, and unplugging the last joypad opens the applet one
// frame later. Achievements behave as without integration (the hint).
class ConsoleIntegration : public NoIntegration {
    VCLASS(ConsoleIntegration, NoIntegration)
public:
    static constexpr int MIN_PLAYERS = 1;
    static constexpr int MAX_PLAYERS = 1;

    void init_integration_scenario() override;
    std::string get_input_device(int) override { return "switch"; }
    void set_controllers() override;
    void joy_connection_changed(int device, bool connected) override;
    const char* backend_kind() const override { return "console"; }

    // Device numbers of the connected joypads, ascending after every change.
    std::vector<int> connected_controllers;

private:
    engine::Task<void> after_connection_change(bool connected);
};

}  // namespace game
