#pragma once
#include <string>

#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// A leash tied to a dog (`target_path`, a node path from the leash): heavy, never packed. Each
// physics tick it draws the cord (the dog's set_leash_point) and, once the dog is more than 40 px
// away, pulls the two together, the harder the farther: the carrier toward the dog at a third
// of the length per second, the dog toward the leash at a quarter. A path that names nothing
// leaves a plain heavy object.
class Leash : public GRABBABLE {
    VCLASS(Leash, GRABBABLE)
public:
    static constexpr double MAX_LENGTH = 40;
    static constexpr double CORD_OFFSET_Y = 8;
    static void bind(engine::ClassBuilder<Leash>& b);

    void self_ready() override;
    void self_physics_process(double delta) override;

    std::string target_path;
    engine::Handle<engine::Node2D> target;
};

}  // namespace game
