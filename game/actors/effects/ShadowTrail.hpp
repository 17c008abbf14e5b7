#pragma once
#include <string>

#include "game/actors/effects/EFFECT.hpp"

namespace engine {
class Sprite;
}

namespace game {

// Afterimages of a sprite. At set-up it resolves `parent_sprite_path`; its template sprite child
// takes that sprite's texture and frame grid, is made fully transparent, and its own tint
// (not passed to its children) becomes `color`.
//
// Each activate(true) leaves one afterimage: a copy of the template behind its parent, with
// the sprite's current frame, horizontal flip and offset, added to the parent of the node
// that carries the effect at the sprite's global position, playing its animation "die"
// (which shows it, fades it and frees it: scene data). Nothing happens before the sprite is
// known. activate(false) does nothing. Emits no effect_finished.
class ShadowTrail : public EFFECT {
    VCLASS(ShadowTrail, EFFECT)
public:
    static constexpr const char* ANIM_DIE = "die";
    static void bind(engine::ClassBuilder<ShadowTrail>& b);

    engine::Color color{1, 1, 1, 1};
    std::string parent_sprite_path;

    void self_ready() override;
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;
    engine::Sprite* get_parent_sprite() const;
    // The afterimage made by the last activate(true), or null.
    engine::Sprite* get_last_afterimage() const;

private:
    engine::Sprite* get_template() const;
    engine::Handle<engine::Sprite> parent_sprite_;
    engine::Handle<engine::Sprite> last_;
};

}  // namespace game
