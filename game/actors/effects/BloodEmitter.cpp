/*
 * Turns the spray along a given direction and plays it, and separately blinks a death marker that
 * has its own animation player.
 */
#include "game/actors/effects/BloodEmitter.hpp"

#include "engine/scene/animation_player.hpp"

namespace game {

VREGISTER(BloodEmitter)

void BloodEmitter::bind(engine::ClassBuilder<BloodEmitter>& b) { b.method("show_death", &BloodEmitter::show_death); }

void BloodEmitter::activate(bool, const engine::Variant& arg) {
    engine::Vector2 direction = arg.is_nil() ? engine::Vector2(1, 0) : arg.to_vector2();
    // A direction of (0, 1), for example, gives a quarter turn, pi / 2.
    set_rotation(direction.angle());
    play_animation(ANIM_ACTIVATE);
}

void BloodEmitter::show_death() {
    engine::Node* marker = get_node_or_null(DEATH_MARKER);
    engine::AnimationPlayer* anim = nullptr;
    // The loop stops at the first child that is an animation player. The cast yields null for
    // other children, so anim is still null if none matches.
    if (marker)
        for (const auto& c : marker->get_children())
            if ((anim = dynamic_cast<engine::AnimationPlayer*>(c.get()))) break;
    // One message covers three cases: no marker, no player under it, or no blink animation.
    if (!anim || !anim->has_animation(ANIM_BLINK)) {
        report_missing(std::string(DEATH_MARKER) + " with an animation \"" + ANIM_BLINK + "\"");
        return;
    }
    anim->play(ANIM_BLINK);
}

}  // namespace game
