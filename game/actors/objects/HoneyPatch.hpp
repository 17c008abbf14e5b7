#pragma once
#include <vector>

#include "engine/physics/area_2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// The patch a honey drop bursts into: once grown it holds every kinematic body that steps in
// where it first touched the patch, until its `Timer` (5 s) ends and it dissolves ("dissolve"
// frees it). It holds bodies through the soft pause too. A body freed meanwhile simply leaves
// its lists.
class HoneyPatch : public engine::Area2D {
    VCLASS(HoneyPatch, engine::Area2D)
public:
    static void bind(engine::ClassBuilder<HoneyPatch>& b);
    // Physics tick off while "grow" plays, on once it has finished.
    void _ready() override;
    void _physics_process(double delta) override;
    void _on_Timer_timeout();
    // The bodies held (freed ones left out), in the order they were caught.
    std::vector<engine::Node*> held_bodies() const;

    // Parallel lists: each caught body and where it was first caught.
    std::vector<engine::Handle<engine::Node2D>> _bodies;
    std::vector<engine::Vector2> _position;

private:
    engine::Task<void> grow();
};

}  // namespace game
