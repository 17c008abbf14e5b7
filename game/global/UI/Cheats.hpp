#pragma once
#include "engine/core/variant.hpp"
#include "engine/gui/grid_container.hpp"

namespace game {

// The developers' panel (the pause menu's "Cheats", scene "global/UI/Cheats"): buttons and
// command-modifier shortcuts (Ctrl, Cmd on macOS) that change the players' speed, collisions
// and invulnerability, stop characters, save, kill, change the speed of time, hide the HUD
// and cycle the colour switches. Shown and listening only in a debug build or with the
// feature tag "cheats"; nothing acts while a dialog is active. Without the modifier F6 and
// F7 stay the Helper's screenshot keys.
class Cheats : public engine::GridContainer {
    VCLASS(Cheats, engine::GridContainer)
public:
    static constexpr const char* FEATURE = "cheats";
    static void bind(engine::ClassBuilder<Cheats>& b);
    void _ready() override;
    void _unhandled_key_input(const engine::InputEvent& event) override;

    // Whether this build shows the panel and hears its shortcuts.
    static bool enabled();
    // The colour switches after `current` in the cycle; a value outside it goes to [0, 0, 0].
    static engine::Array next_color(const engine::Array& current);

    void _on_Fast_pressed();
    void _on_Ghost_pressed();
    void _on_Invincible_pressed();
    void _on_StopNpcs_pressed();
    void _on_NoHUD_pressed();
    void _on_HairColor_pressed();
    void _on_ResetStats_pressed();
    void _on_Minimap_pressed();
    void save_game();
    void kill_players();
    void toggle_time_scale(double other);

private:
    bool dialog_active() const;
};

}  // namespace game
