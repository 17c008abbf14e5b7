#pragma once
#include <string>
#include <vector>

#include "engine/canvas/node2d.hpp"

namespace game {

// Her sound player (node AudioPlayer): the one-off player Main, Dash, WallHit and the
// footstep player Walk, whose sample follows the ground she walks on.
class SoundPlayer : public engine::Node2D {
    VCLASS(SoundPlayer, engine::Node2D)
public:
    static void bind(engine::ClassBuilder<SoundPlayer>& b);
    // Starts on the default ground.
    void _ready() override;
    // A non-empty ground with `secondary` pushes it onto the trigger stack; without it, it
    // becomes the room's ground; the empty text pops the stack's top (nothing when empty).
    // The stack's top, else the room's ground, is loaded into Walk. Nested footstep
    // triggers pop the latest entry whichever of them is left: the sound may lag behind the
    // ground until she leaves the last one.
    void set_sample(const std::string& ground = "grass", bool secondary = false);
    // The footstep the walk animations call.
    void play_footstep();
    std::string current_sample() const;

    std::string primary_sample = "grass";
    std::vector<std::string> secondary_samples;
};

}  // namespace game
