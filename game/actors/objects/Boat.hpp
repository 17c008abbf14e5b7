#pragma once
#include "engine/physics/kinematic_body_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A boat the protagonist steers across water. Aboard, she ignores her own input and follows
// the boat; each stroke swells and ebbs the speed between 0 and 80 px/s (a new stroke at rest
// or at the first input), and without input the boat glides to rest. It docks at jetties.
// What stands on `Platform` rides along, except objects in a hand.
//
// Children: `Sprite` (with `Sprite/RudderTransform`), `Platform` (an area), `RudderDock` (with
// `RudderDock/Rudder` and `RudderDock/Anim` "use"; moved into the world's foreground so it
// sorts by its own y), `PlayerTransform`, `InteractionTrigger` (one-shot), `Sound`, `Tween`.
class Boat : public engine::KinematicBody2D {
    VCLASS(Boat, engine::KinematicBody2D)
public:
    static constexpr double SPEED = 40, ACCELERATION = 5, DECELERATION = 2;
    static void bind(engine::ClassBuilder<Boat>& b);
    void _ready() override;
    void _physics_process(double delta) override;
    void _on_InteractionTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer);
    void dock_boat(engine::Vector2 jetty_position);
    // The steering: the pad's stick, else the held direction actions, normalised.
    engine::Vector2 read_input() const;

    engine::Vector2 velocity;
    double input_active_time = 0;
    engine::Handle<engine::Node> player;

private:
    engine::Task<void> move_rudder();
    engine::Task<void> docking(engine::Vector2 at);
    void carry(engine::Vector2 offset);
};

// A landing stage: a boat entering its detection area docks at `BoatPosition`.
class Jetty : public engine::StaticBody2D {
    VCLASS(Jetty, engine::StaticBody2D)
public:
    static void bind(engine::ClassBuilder<Jetty>& b);
    void _on_Area2D_body_entered(engine::Node* body);
};

}  // namespace game
