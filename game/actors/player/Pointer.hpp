#pragma once
#include "engine/canvas/node2d.hpp"

namespace game {

// Shows and keeps her facing: its rotation is the direction rolls, jumps and shots take.
class Pointer : public engine::Node2D {
    VCLASS(Pointer, engine::Node2D)
public:
    static void bind(engine::ClassBuilder<Pointer>& b);
    // Joins "softpause".
    void _enter_tree() override;
    // A zero vector keeps the last facing.
    void set_direction(engine::Vector2 v);
    engine::Vector2 get_direction() const;
    // The animations "show" and "hide" in place of plain showing and hiding.
    void show_pointer();
    void hide_pointer();
    void set_softpause(bool on);

private:
    void play(const char* anim);
};

}  // namespace game
