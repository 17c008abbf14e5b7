/*
 * Copies the parent sprite's frame on each process call; a number beyond this sheet's hframes
 * times vframes is skipped, keeping the previous frame.
 */
#include "game/actors/player/CopyParentFrame.hpp"

namespace game {

VREGISTER(CopyParentFrame)

void CopyParentFrame::_enter_tree() {
    Super::_enter_tree();
    show();
    set_process(true);
}

void CopyParentFrame::_process(double) {
    if (auto* parent = dynamic_cast<engine::Sprite*>(get_parent())) {
        const int frame = parent->get_frame();
        if (frame < get_hframes() * get_vframes()) set_frame(frame);
    }
}

}  // namespace game
