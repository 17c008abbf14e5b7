#pragma once
#include <memory>

#include "engine/canvas/node2d.hpp"
#include "engine/core/color.hpp"

namespace engine {
class Gradient;
class RigidBody2D;
}  // namespace engine

namespace game {

// A chain of pinned rigid bodies drawn as one line (scene "actors/utils/Rope"). Children in
// order: the bodies from the first to the end anchor AnchorEnd, each with a child Collision that
// holds the pin joint to the next body, then the Line2D last.
//
// With a target the end anchor is put on the target every physics tick and the line follows the
// bodies. Moving the anchor wakes it; the updating stops once the anchor sleeps and the target
// has not moved since the last tick, so a rope on a target that moves again keeps following.
// Without a target the anchor goes back to x = 0 and the loose end falls.
class Rope : public engine::Node2D {
    VCLASS(Rope, engine::Node2D)
public:
    static constexpr const char* ANCHOR_END = "AnchorEnd";

    Rope();
    static void bind(engine::ClassBuilder<Rope>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void set_target(engine::Node* new_target);
    int nbr_of_segments() const { return get_child_count() - 1; }
    engine::RigidBody2D* anchor_end() const;
    const std::shared_ptr<engine::Gradient>& get_gradient() const { return gradient; }
    void set_gradient(std::shared_ptr<engine::Gradient> g) { gradient = std::move(g); }

    engine::Color color{0.68, 1.0, 0.18, 1};
    std::shared_ptr<engine::Gradient> gradient;
    std::string target_path;
    engine::Handle<engine::Node2D> target;

private:
    void update_line();
    engine::Vector2 last_target_position_;
    bool has_last_target_position_ = false;
};

}  // namespace game
