#pragma once
#include <map>
#include <vector>

namespace game {

// Our own stand-in for the console's controller services: the joypads the engine sees, the
// hold type, each pad's assignment mode and the controller applet, whose openings are
// recorded so tests can read them.
class ConsoleServices {
public:
    static ConsoleServices& get();
    // Horizontal hold, dual assignment for every pad, no applet calls.
    void reset();

    // Device numbers of the connected joypads, ascending.
    std::vector<int> get_connected_joypads() const;

    // 0 horizontal, 1 vertical.
    int get_joy_hold_type() const { return hold_type_; }
    void set_joy_hold_type(int type) { hold_type_ = type; }
    // 0 single, 1 dual.
    int get_joy_assignment_mode(int device) const;
    void set_joy_assignment_mode(int device, int mode) { assignment_modes_[device] = mode; }

    struct AppletCall {
        int min_players;
        int max_players;
        bool flag;
    };
    void show_controller_applet(int min_players, int max_players, bool flag);
    const std::vector<AppletCall>& get_applet_calls() const { return applet_calls_; }

private:
    ConsoleServices() = default;
    int hold_type_ = 0;
    std::map<int, int> assignment_modes_;
    std::vector<AppletCall> applet_calls_;
};

}  // namespace game
