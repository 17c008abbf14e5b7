#pragma once
#include <string>

#include "game/actors/objects/PUSHABLE.hpp"

namespace game {

// A crate of size "S", "M" or "L" (style "CC"). Each size has its collision shape
// (`CollisionS`, `CollisionM`, `CollisionL`, all off in the scene); the one of its size is
// switched on at run time, and a large crate also blocks walking and jumping like a pit.
class Box : public PUSHABLE {
    VCLASS(Box, PUSHABLE)
public:
    static constexpr int LARGE_BIT = 2;
    static void bind(engine::ClassBuilder<Box>& b);
    void _ready() override;
    void set_size(const std::string& s);
    const std::string& get_size() const { return size; }

    std::string size = "M";
    std::string style = "CC";
};

}  // namespace game
