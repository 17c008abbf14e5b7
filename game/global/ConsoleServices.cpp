/*
 * Keeps the controller state in one process-wide object, reading the joypads live from the
 * engine's input.
 */
#include "game/global/ConsoleServices.hpp"

#include <algorithm>

#include "engine/input/input.hpp"

namespace game {

ConsoleServices& ConsoleServices::get() {
    static ConsoleServices services;
    return services;
}

void ConsoleServices::reset() {
    hold_type_ = 0;
    assignment_modes_.clear();
    applet_calls_.clear();
}

std::vector<int> ConsoleServices::get_connected_joypads() const {
    std::vector<int> pads = engine::Input::get().get_connected_joypads();
    std::sort(pads.begin(), pads.end());
    return pads;
}

int ConsoleServices::get_joy_assignment_mode(int device) const {
    auto it = assignment_modes_.find(device);
    // A pad without an entry counts as dual, so clearing the map in reset() is enough to restore
    // the default for all pads.
    return it == assignment_modes_.end() ? 1 : it->second;
}

void ConsoleServices::show_controller_applet(int min_players, int max_players, bool flag) {
    applet_calls_.push_back({min_players, max_players, flag});
}

}  // namespace game
