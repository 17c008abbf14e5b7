#pragma once
#include "engine/physics/static_body_2d.hpp"

namespace game {

// Writes the save and makes its place the spawn of every later run, and of this one after a
// death (it clears the run's checkpoint). Stations stand indoors: the spawn is always inside.
//
// Children: `InteractionTrigger`, `Sound`, `Crack`, `Shadow` (with `Shadow/Anim` "save"),
// `VisibilityNotifier2D`.
class SaveStation : public engine::StaticBody2D {
    VCLASS(SaveStation, engine::StaticBody2D)
public:
    static constexpr double SPAWN_BELOW = 10;
    static constexpr int HEAL = 20;
    static void bind(engine::ClassBuilder<SaveStation>& b);
    void _on_InteractionTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer);
    void _on_VisibilityNotifier2D_screen_entered() {}
    void _on_VisibilityNotifier2D_screen_exited() {}
};

// The crack and shadow of a save at her feet, shared by the station and the statue.
void show_save_effects(engine::Node& point, engine::Vector2 her);

}  // namespace game
