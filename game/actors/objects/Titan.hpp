#pragma once
#include "engine/physics/kinematic_body_2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A sleeping giant. It stirs while her light shines inside its area and hops one step along an
// axis when her light projectile strikes it squarely. The push decays by motion x FRICTION x
// delta each tick, so it carries the titan about 16.7 px in its first tick and practically
// nothing after; a wall in the way stops it at once.
//
// Children: `Sprite` (frame = version) with `Sprite/Eye` (an animation player
// `Sprite/Eye/Anim`), `AreaTrigger`, `Collision`, `FlatColor`, `Anim` ("shake", "sleep",
// "jump").
class Titan : public engine::KinematicBody2D {
    VCLASS(Titan, engine::KinematicBody2D)
public:
    static constexpr double FRICTION = 0.008;
    static constexpr double MAX_SPEED = 1000;
    // A hit whose axis is less aligned than this with the way to the titan's centre glances off.
    static constexpr double SQUARE_HIT = 0.4;

    static void bind(engine::ClassBuilder<Titan>& b);
    void _ready() override;
    void _physics_process(double delta) override;
    void wake_up(engine::Node* projectile = nullptr);
    void activate_light();
    void _on_AreaTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer);

    // The push of a projectile flying `direction` from `from` onto a titan centred at `centre`:
    // the direction's larger axis (y on a tie), or zero for a glancing or backward hit.
    static engine::Vector2 push_direction(engine::Vector2 direction, engine::Vector2 from, engine::Vector2 centre);

    int version = 0;
    engine::Vector2 motion;
    bool is_shaking = false;

private:
    engine::Task<void> hop();
    bool lit() const;
    engine::Vector2 centre() const;
    int64_t get_version() const { return version; }
    void set_version(int64_t v);
};

}  // namespace game
