#pragma once
#include <string>

#include "engine/canvas/node2d.hpp"

namespace game {

// A windmill, regular or large, its rotor turning from the start.
class Windmill : public engine::Node2D {
    VCLASS(Windmill, engine::Node2D)
public:
    static void bind(engine::ClassBuilder<Windmill>& b);
    void _ready() override;
    const std::string& get_size() const { return size; }
    void set_size(const std::string& s);

    std::string size = "regular";
};

}  // namespace game
