#pragma once
#include "engine/render/sprite.hpp"

namespace game {

// An overlay sprite that keeps its parent sprite's frame (her hair follows her body).
class CopyParentFrame : public engine::Sprite {
    VCLASS(CopyParentFrame, engine::Sprite)
public:
    static void bind(engine::ClassBuilder<CopyParentFrame>&) {}
    void _enter_tree() override;
    void _process(double delta) override;
};

}  // namespace game
