/*
 * Common base of the effects: activate plays one of two animations on the animation player child,
 * and effect_finished tells listeners when an activation has ended. Playing and reporting are
 * separate steps, joined by the bool that play_animation returns, so subclasses can combine them
 * differently.
 */
#include "game/actors/effects/EFFECT.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/render/particles2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/signal_names.hpp"

namespace game {

VREGISTER(EFFECT)

void EFFECT::bind(engine::ClassBuilder<EFFECT>& b) {
    b.field("autoplay", &EFFECT::autoplay);
    b.property("playing", &EFFECT::get_playing, &EFFECT::set_playing);
    b.method("activate", &EFFECT::activate_by_name, {true, engine::Variant()});
    b.signal(EFFECT_FINISHED);
}

void EFFECT::set_playing(bool state) {
    playing_ = state;
    // There is no check for an unchanged state, so setting true twice activates twice.
    activate(state);
}

void EFFECT::activate(bool new_state, const engine::Variant&) {
    if (new_state) {
        finish_after_animation(play_animation(ANIM_ACTIVATE));
    } else {
        // Stopping does not emit effect_finished in the base class; AbilityOverlay overrides this.
        play_animation(ANIM_DEACTIVATE);
    }
}

engine::AnimationPlayer* EFFECT::get_anim() const { return anim_.get(); }

// The player is looked up on each entry into the tree, before _ready needs it for autoplay.
void EFFECT::_enter_tree() { anim_ = first_child<engine::AnimationPlayer>(); }

void EFFECT::_ready() {
    // Autoplay comes before self_ready, so an override of activate cannot count on what its own
    // self_ready sets up.
    if (autoplay) activate(true);
    self_ready();
}

bool EFFECT::play_animation(const std::string& name) {
    engine::AnimationPlayer* anim = get_anim();
    if (!anim) {
        // Before the effect has entered the tree there is nothing to play yet (a scene file
        // may set `playing` while it builds the node); that is not a fault of the scene.
        if (is_inside_tree()) report_missing("an animation player");
        return false;
    }
    if (!anim->has_animation(name)) {
        report_missing("the animation \"" + name + "\"");
        return false;
    }
    anim->play(name);
    return true;
}

void EFFECT::finish_after_animation(bool played) {
    // Outside the tree no task is started, and no signal follows.
    if (!is_inside_tree()) return;
    start(emit_when_finished(played));
}

engine::Task<void> EFFECT::emit_when_finished(bool played) {
    // If nothing was played there is no animation end to wait for. The one-frame wait still lets
    // the signal come, after the caller has had time to start listening.
    engine::AnimationPlayer* anim = played ? get_anim() : nullptr;
    if (anim) co_await engine::wait_signal(anim, engine::scene::signals::ANIMATION_FINISHED);
    else co_await engine::wait_frames(1);
    emit_signal(EFFECT_FINISHED);
}

engine::Particles2D* EFFECT::particles() const { return first_child<engine::Particles2D>(); }

void EFFECT::report_missing(const std::string& what) {
    // Each distinct text is logged once, so an effect that is triggered often does not flood the
    // log.
    if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return;
    reported_.push_back(what);
    // The scene's file name is preferred; the node's name stands in when there is none.
    std::string where = get_filename().empty() ? get_name() : get_filename();
    engine::log::warning(get_class() + " " + where + ": the scene has no " + what);
}

}  // namespace game
