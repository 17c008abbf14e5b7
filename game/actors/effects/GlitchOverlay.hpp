#pragma once
#include "engine/render/particles2d.hpp"

namespace game {

// The screen copy under the glitch shader of the red rooms. It is kept hidden in the editor
// layout and shows itself once it has entered the tree.
class GlitchOverlay : public engine::BackBufferCopy {
    VCLASS(GlitchOverlay, engine::BackBufferCopy)
public:
    void _enter_tree() override;
};

}  // namespace game
