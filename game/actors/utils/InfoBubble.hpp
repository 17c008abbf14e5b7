#pragma once
#include "engine/canvas/node2d.hpp"

namespace engine {
class AnimationPlayer;
}

namespace game {

// The small hint bubble of an interaction object: a picture of the kind of use (HintIcon), the
// input prompt (ActionIcon) and a frame. Its animations: "show" fades it in, "idle" rests,
// "grow" opens it so that the prompt shows, "hide" fades it out.
//
// Scenes and other objects call its "show" and "hide"; in C++ they are show_bubble() and
// hide_bubble(), so that the node's own show() and hide() keep their meaning.
class InfoBubble : public engine::Node2D {
    VCLASS(InfoBubble, engine::Node2D)
public:
    static constexpr const char* ICON_PATH = "actors/utils/assets/icon_";

    static void bind(engine::ClassBuilder<InfoBubble>& b);
    // Its own copy of the frame style, visible; a hint picture other than "none" is set and
    // the bubble shown.
    void _ready() override;

    // "none", "asterisk", "cancel", "io", "plant" or "water".
    void set_hint_icon(const std::string& icon_name);
    // The current prompt icon of an input action.
    void set_action_icon(const std::string& action_name);
    // Only while not fully shown: "show", then "idle".
    void show_bubble();
    // Closes the prompt first when it is open, then "hide".
    void hide_bubble();
    // On: "grow". Off: closes the prompt when it is open, then "idle".
    void activate(bool new_state);

    std::string _icon_hint = "none";

private:
    engine::AnimationPlayer* anim() const;
    bool action_icon_visible() const;
};

}  // namespace game
