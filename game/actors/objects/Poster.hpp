#pragma once
#include <string>

#include "game/actors/objects/PROP.hpp"

namespace game {

// A poster. With a dialog id its DialogTrigger reads it out; without one the trigger goes. Its
// blocking body collides only for the "dark" style (a poster on a wall stand).
class Poster : public PROP {
    VCLASS(Poster, PROP)
public:
    static void bind(engine::ClassBuilder<Poster>& b);
    void self_ready() override;

    std::string dialogid;
};

}  // namespace game
