/*
 * Follows the connected joypads and opens the controller applet when none is left. The list is
 * read once at the start and again on every connection change; a coroutine then decides one frame
 * later.
 */
#include "game/global/ConsoleIntegration.hpp"

#include "engine/core/variant.hpp"
#include "game/global/ConsoleServices.hpp"
#include "game/global/Helper.hpp"

namespace game {

namespace {
std::string list_text(const std::vector<int>& pads) {
    engine::Array a;
    for (int p : pads) a.append(p);
    return engine::Variant(a).to_string();
}
}  // namespace

VREGISTER(ConsoleIntegration)

void ConsoleIntegration::init_integration_scenario() {
    Helper::print("----------init switch integration----------");
    // All work here is driven by connection events, so no per-frame step is needed.
    set_process(false);
    ConsoleServices& console = ConsoleServices::get();
    connected_controllers = console.get_connected_joypads();
    Helper::debug_output("ready: all connected joypads: " + list_text(connected_controllers), 1);
    Helper::print(console.get_joy_hold_type() == 0 ? "joy hold type is horizontal" : "joy hold type is vertical");
    Helper::print("joypad assignments:");
    for (int pad : connected_controllers)
        Helper::print("controller " + std::to_string(pad) +
                      (console.get_joy_assignment_mode(pad) == 0 ? " is in single mode" : " is in dual mode"));
    Helper::print("---");
}

void ConsoleIntegration::set_controllers() {
    ConsoleServices::get().show_controller_applet(MIN_PLAYERS, MAX_PLAYERS, true);
}

void ConsoleIntegration::joy_connection_changed(int, bool connected) {
    const std::vector<int> old = connected_controllers;
    // The whole list is read anew instead of adding or removing the reported device, so it cannot
    // drift from the services.
    connected_controllers = ConsoleServices::get().get_connected_joypads();
    Helper::debug_output("connections: " + list_text(old) + " -> " + list_text(connected_controllers), 1);
    start(after_connection_change(connected));
}

engine::Task<void> ConsoleIntegration::after_connection_change(bool connected) {
    // The list is tested after the wait, so a joypad that reconnects within that frame keeps the
    // applet closed.
    co_await engine::wait_frames(1);
    if (!connected && connected_controllers.empty()) {
        Helper::debug_output("calling applet ...", 1);
        set_controllers();
    }
}

}  // namespace game
