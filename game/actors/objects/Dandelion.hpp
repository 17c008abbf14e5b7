#pragma once
#include <string>

#include "engine/canvas/node2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A flower that flies her to the room straight above ("up") or below ("down") on the
// neighbouring map layer. The departure hides her and leaves the soft pause on; the world
// puts her 6 px below the destination dandelion (the member of "elevators" nearest the exit)
// and calls its fly_in(), which brings the flower in, shows her and lifts the soft pause.
// Recorded in SAVEDATA["dandelions"] the first time it is on screen.
//
// Children: `Flower` (with `Flower/Dandelion_hair` and the sound player `Flower/Sound`),
// `InteractionTrigger`, `Anim` ("fly", "idle"), `DandelionSeeds`, `Tween`,
// `VisibilityNotifier2D`.
class Dandelion : public engine::Node2D {
    VCLASS(Dandelion, engine::Node2D)
public:
    static constexpr const char* SAVE_SECTION = "dandelions";
    static constexpr double FLIGHT = 400;
    static void bind(engine::ClassBuilder<Dandelion>& b);
    void _ready() override;
    void _on_InteractionTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer);
    void _on_VisibilityNotifier2D_screen_entered();
    // The arrival at this dandelion.
    void fly_in();

    engine::Vector2 exit_position() const;
    static std::string save_key(engine::Vector2 position);

    std::string direction = "down";
    bool is_outside = true;

private:
    engine::Task<void> departure(engine::Handle<engine::Node> who);
    engine::Task<void> arrival();
    engine::Task<void> fly_flower(engine::Vector2 from, engine::Vector2 to, double seconds);
    void tint_hair();
    void enable_trigger(bool on);
    // Up flies up (negative y), down flies down.
    double flight_sign() const { return direction == "up" ? -1.0 : 1.0; }
};

}  // namespace game
