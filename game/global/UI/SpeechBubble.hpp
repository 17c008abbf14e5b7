#pragma once
#include <optional>
#include <string>

#include "engine/core/vector2.hpp"
#include "engine/gui/control.hpp"
#include "engine/scene/task.hpp"

namespace game {

// One speech bubble (scene "global/UI/SpeechBubble"): a waving rich-text label beside the
// speaker with an arrow pointing at the mouth, a frame around it and the "ui_accept" prompt.
// It opens with "open" and frees itself once its "close" has played.
class SPEECH_BUBBLE : public engine::Control {
    VCLASS(SPEECH_BUBBLE, engine::Control)
public:
    // Where a bubble goes, before the arrow (which needs the wrapped height).
    struct Layout {
        bool left = false;  // the bubble sits left of the speaker
        double width = 0;
        engine::Vector2 position;  // the label's screen position, clamped
    };
    static constexpr double MIN_Y = 35;
    static constexpr double MIN_X = 15;
    static const engine::Vector2 FRAME_PADDING;  // (20, 24)

    // W the view's width, L the text's length (markup included), S the speaker's position,
    // the font-size setting, the player's screen x when a player exists, (dx, dy) the random
    // offset.
    static Layout compute_layout(double W, int L, engine::Vector2 S, int fontsize, std::optional<double> player_x,
                                 double dx, double dy);

    SPEECH_BUBBLE();
    static void bind(engine::ClassBuilder<SPEECH_BUBBLE>& b);
    void _ready() override;

    // Lays the bubble out and opens it (over two frames); the speaker name is not shown.
    engine::Task<void> set_text(std::string text_bbcode, engine::Vector2 speaker_position,
                                std::string speaker_name = "", bool show_icon = true);
    void close();
    bool is_closing() const { return closing_; }

    engine::Vector2 WINDOW_SIZE;

private:
    void on_animation_finished(const std::string& name);
    bool closing_ = false;
};

}  // namespace game
