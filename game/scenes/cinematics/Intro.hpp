#pragma once
#include "engine/canvas/node2d.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/task.hpp"

namespace game {

// The intro a new game opens with (scene "scenes/cinematics/Intro"): a notice about saving
// and a line of story, then she sinks into the sea and the world opens.
//
// Nodes: SaveText and BelowLabel (labels), WaterAudio (a sound player), AnimationPlayer with
// "drown" (which calls _drop_splash), and Vessa (her figure).
//
// It opens under the soft pause with the interface's input off, and ends the soft pause when it
// leaves the tree. The first 4 s cannot be
// skipped; then "drown" plays, and holding "ui_cancel" until the shared skip meter fills
// changes to the world at once. The change of scene runs once, whether the skip or the end of
// "drown" asks for it first.
class Intro : public engine::Node2D {
    VCLASS(Intro, engine::Node2D)
public:
    static constexpr double OPENING_SECONDS = 4.0;
    static constexpr const char* WORLD_SCENE = "scenes/World";
    static constexpr const char* DROWN = "drown";
    static constexpr const char* MUSIC = "Drowning";
    static constexpr const char* SAVE_TEXT = "SaveText";
    static constexpr const char* BELOW_LABEL = "BelowLabel";
    static constexpr const char* WATER_AUDIO = "WaterAudio";
    static constexpr const char* ANIMATION = "AnimationPlayer";
    static constexpr const char* FIGURE = "Vessa";

    static void bind(engine::ClassBuilder<Intro>& b);
    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;

    // Called by "drown" when she meets the water: a shockwave and an upward splash on her.
    void _drop_splash();
    // Covers the screen, stops the music and changes to the world; later calls do nothing.
    void _channge_scene();

    bool is_skip_enabled() const { return skip_enabled_; }
    bool is_changing_scene() const { return changing_; }

private:
    engine::Task<void> opening();
    engine::Task<void> change_sequence();
    void on_animation_finished(std::string name);
    void set_gui_input(bool on);
    bool skip_enabled_ = false;
    bool changing_ = false;
};

}  // namespace game
