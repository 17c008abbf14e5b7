#pragma once
#include "engine/render/sprite.hpp"

namespace game {

// The screen vignette (node Vignette of the HUD): a picture that darkens the screen's edges
// around the camera's point. It follows that point while soft-paused or while the point lies
// in the camera's limits, and stays where it is while the point is outside them (during a room
// change). Each room sets its opacity. The world stops it (set_process(false)) when the camera
// is unregistered.
class Vignette : public engine::Sprite {
    VCLASS(Vignette, engine::Sprite)
public:
    static constexpr double FADE_SECONDS = 3.0;

    Vignette();
    static void bind(engine::ClassBuilder<Vignette>& b);
    void _ready() override;
    void _process(double delta) override;
    // Without a picture it draws its own: dark bands that thicken toward the screen's edges,
    // around a clear rectangle the size of the screen, wide enough to cover the view wherever
    // the point lies on screen.
    void _draw() override;

    // Fades to white with `new_opacity` over 3 s.
    void set_vignette(double new_opacity = 1.0);
    void set_softpause(bool new_state) { softpause = new_state; }

    engine::Handle<engine::Node> follow_target;
    engine::Handle<engine::Node> cam;
    bool softpause = false;
};

}  // namespace game
