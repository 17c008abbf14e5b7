#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// A ball of dung: thrown, it flies slowly, and when its "fly" animation ends (1.5 s, calling
// smash()) it turns into a DungBallLarge rolling on the same way. Its guide shows the aim
// assist's bend, but the ball flies straight along the facing.
class DungBall : public GRABBABLE {
    VCLASS(DungBall, GRABBABLE)
public:
    static constexpr double SPEED = 90;
    static constexpr const char* LARGE_SCENE = "actors/objects/DungBallLarge";
    static void bind(engine::ClassBuilder<DungBall>& b);

    void set_direction(engine::Vector2 new_direction) override;
    void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object = nullptr) override;
    void self_physics_process(double delta) override;
    void fly();
    void smash();

    bool _is_flying = false;
    engine::Handle<engine::Node> caster;

private:
    bool smashed_ = false;
};

}  // namespace game
