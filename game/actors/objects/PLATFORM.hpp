#pragma once
#include "engine/canvas/node2d.hpp"

namespace game {

// Base of moving platforms. An area whose parent is a PLATFORM is the platform's moving part
// (its carrier area): a failed jump that started on it returns to where that area is then.
class PLATFORM : public engine::Node2D {
    VCLASS(PLATFORM, engine::Node2D)
public:
    static void bind(engine::ClassBuilder<PLATFORM>&) {}
};

}  // namespace game
