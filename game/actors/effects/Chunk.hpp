#pragma once
#include "engine/physics/kinematic_body_2d.hpp"

namespace game {

// One piece of debris from a ChunkEmitter. Not an effect. Once set up it shows a random one of
// the FRAMES frames of its sprite and takes a random speed in [100, 400) px/s; every physics
// tick it spins at TURN_SPEED, moves along `direction` with collision and bounces off what it
// hits. It frees itself when its child DissolveTimer runs out (the timer's length is scene
// data; it is started at set-up unless the scene starts it).
class Chunk : public engine::KinematicBody2D {
    VCLASS(Chunk, engine::KinematicBody2D)
public:
    static constexpr const char* DISSOLVE_TIMER = "DissolveTimer";
    static constexpr int FRAMES = 20;
    static constexpr double TURN_SPEED = 30;  // radians per second
    static void bind(engine::ClassBuilder<Chunk>& b);

    // Unit vector; the emitter sets it before adding the chunk.
    engine::Vector2 direction{1, 0};
    // Pixels per second; replaced at set-up.
    double speed = 300;

    void _ready() override;
    void _physics_process(double delta) override;

private:
    void dissolve();
};

}  // namespace game
