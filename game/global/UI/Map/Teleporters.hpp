#pragma once
#include <string>

#include "engine/gui/control.hpp"

namespace game {

// The map's TeleportOverlay: one button per mailbox of SAVEDATA["teleporters"], named by its
// room and placed at the mailbox on the map; pressing one carries the player there with the
// TELEPORT transition. Buttons once made stay for the life of the map screen.
class Teleporters : public engine::Control {
    VCLASS(Teleporters, engine::Control)
public:
    static constexpr const char* BUTTON_SCENE = "global/UI/Map/TeleportButton";
    // Choosing a mailbox closer than this only closes the map.
    static constexpr double NEAR_DISTANCE = 100.0;
    static constexpr double SOFTPAUSE_SECONDS = 1.0;

    static void bind(engine::ClassBuilder<Teleporters>& b);

    // Makes the missing buttons in the save's order, links their focus by x, focuses the last
    // one made and shows the overlay.
    void show_teleporters();
    // The teleport to the mailbox at `target` (world pixels).
    void teleport(engine::Vector2 target, const std::string& room);
    // The prompt's handler: does nothing.
    void _on_TeleportActivate_pressed() {}

private:
    engine::Task<void> teleport_sequence(engine::Vector2 target);
    void hide_map();
};

}  // namespace game
