#pragma once
#include "engine/physics/area_2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A tutorial area that shows a text with input prompts while the protagonist stands in it,
// until the first boss's ability ("BONEROOT") is owned.
class InputHint : public engine::Area2D {
    VCLASS(InputHint, engine::Area2D)
public:
    static constexpr double NARROW_WIDTH = 120;
    static constexpr double WIDE_WIDTH = 160;
    static constexpr engine::Vector2 FRAME_MARGIN{20, 24};

    static void bind(engine::ClassBuilder<InputHint>& b);
    // Frees itself at the end of the frame once "BONEROOT" is owned; otherwise lays its text
    // out, again on every config_changed.
    void _ready() override;

    // The label 120 px wide at font size 0, else 160 px; its text the translation of dialoid
    // with each "[<action>]" as the current prompt icon, centred; a frame later the frame
    // takes the label's size plus (20, 24). Nothing while dialoid is empty.
    void layout();
    void _on_InputHint_body_entered(engine::Node* body);
    void _on_InputHint_body_exited(engine::Node* body);

    std::string dialoid;

private:
    engine::Task<void> layout_sequence();
};

}  // namespace game
