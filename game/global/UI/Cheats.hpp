#pragma once
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/gui/grid_container.hpp"
#include "engine/scene/task.hpp"

namespace engine {
class Node2D;
}

namespace game {

// The developers' panel (the pause menu's "Cheats", scene "global/UI/Cheats"): buttons and
// command-modifier shortcuts (Ctrl, Cmd on macOS) that change the players' speed, collisions
// and invulnerability, grant abilities, recipes, objects and ingredients in stages, stop
// characters, save, kill, change the speed of time, open the camera over the whole world,
// hide the HUD and cycle the colour switches, and walk every room of the world layout
// ("AutoTest") to end with a report of the world's content on the debug log. Shown and listening only in a debug build or with the
// feature tag "cheats"; nothing acts while a dialog is active. Without the modifier F6 and
// F7 stay the Helper's screenshot keys.
class Cheats : public engine::GridContainer {
    VCLASS(Cheats, engine::GridContainer)
public:
    static constexpr const char* FEATURE = "cheats";
    // The walkthrough has swept the current room.
    static constexpr const char* ROOM_OK = "room_ok";
    static constexpr const char* DASHES = "-------";
    // Walking speed of the sweep, in px per second; a room's row height.
    static constexpr double SWEEP_SPEED = 1000;
    static constexpr double SWEEP_ROW = 50;
    // How long a dialog met on the walk may run before the walk ends it, in seconds.
    static constexpr double DIALOG_TIMEOUT = 1.0;
    static constexpr int QUEST_ITEM_COUNT = 12;
    // How long a room's limits may take to reach the camera before the sweep takes them anyway.
    static constexpr int LIMITS_WAIT_FRAMES = 180;
    static void bind(engine::ClassBuilder<Cheats>& b);
    void _ready() override;
    void _unhandled_key_input(const engine::InputEvent& event) override;
    // The sweep of the room being walked, while one runs.
    void _process(double delta) override;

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
    // Starts the automatic walkthrough: every room of the layout in order, then the content
    // report. It leaves "autotest_active" set and the player invincible.
    void _on_AutoTest_pressed();
    // The content report of the world as it stands (the walkthrough's last step).
    void write_content_report();
    // The walkthrough's time estimate, "560s" for 140 rooms.
    static std::string estimate_text(int rooms);
    bool is_walking() const { return walking_; }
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
    engine::Task<void> walkthrough();
    engine::Task<void> end_dialog_later(uint64_t serial);
    int ability_stage_ = 0;
    engine::Handle<engine::Node2D> _player;
    engine::Array _limits;
    bool walking_ = false;
    bool sweeping_ = false;
    // The dialog whose timer runs (its serial), so each dialog gets one.
    uint64_t timed_dialog_ = 0;
};

}  // namespace game
