#pragma once
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/gui/grid_container.hpp"

namespace game {

// The developers' panel (the pause menu's "Cheats", scene "global/UI/Cheats"): buttons and
// command-modifier shortcuts (Ctrl, Cmd on macOS) that change the players' speed, collisions
// and invulnerability, grant abilities, recipes, objects and ingredients in stages, stop
// characters, save, kill, change the speed of time, open the camera over the whole world,
// hide the HUD and cycle the colour switches. Shown and listening only in a debug build or with the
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
    void _on_Abilities_pressed();
    void _on_Invincible_pressed();
    void _on_StopNpcs_pressed();
    void _on_NoHUD_pressed();
    void _on_HairColor_pressed();
    void _on_ResetStats_pressed();
    void _on_Minimap_pressed();
    void save_game();
    void kill_players();
    void toggle_time_scale(double other);
    void open_camera_limits();
    int get_ability_stage() const { return ability_stage_; }

    // The staged grant: what each press adds (the first press is stage 1).
    static const std::vector<const char*>& stage_abilities(int stage);
    static const std::vector<const char*>& granted_recipes();
    static const std::vector<const char*>& granted_objects();
    static constexpr int GRANTED_HEALTH = 8;
    static constexpr int GRANTED_INGREDIENTS = 100;

private:
    bool dialog_active() const;
    void grant_objects();
    int ability_stage_ = 0;
};

}  // namespace game
