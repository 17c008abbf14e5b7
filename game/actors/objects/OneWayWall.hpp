#pragma once
#include <string>

#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

// A wall that its worm holds shut; pulled out far enough, the worm snaps back and the wall
// breaks, opening a shortcut for good. The key SAVEDATA["objects"]["<room>/Onewaywall"] holds
// false once it is broken: only its presence counts.
//
// Children: `Body` (a sprite whose frame int(5 x size) shows how far the wall has shrunk),
// `ChunkEmitter0`, `ChunkEmitter1`, `Anim` ("rest", "break", "shrink", "grow").
class OneWayWall : public engine::StaticBody2D {
    VCLASS(OneWayWall, engine::StaticBody2D)
public:
    static constexpr const char* KEY_SUFFIX = "/Onewaywall";
    static void bind(engine::ClassBuilder<OneWayWall>& b);
    void _ready() override;
    void destroy(bool add_effects = true);
    // size: the worm's distance / 100.
    void set_size(double size);
    std::string save_key() const { return room_name + KEY_SUFFIX; }

    std::string room_name;
    bool is_destroyed = false;

private:
    engine::Task<void> resize(int frame);
};

}  // namespace game
