#pragma once
#include <string>
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/scene/object.hpp"

namespace engine {
class AnimationPlayer;
class Particles2D;
}  // namespace engine

namespace game {

// Base of the visual effects that scenes carry as child nodes or that code spawns. An owner
// drives every effect through one call, activate(new_state, arg): true starts it, false stops
// it, and the optional second argument carries a direction, a width or a target, whose
// meaning and default each effect gives. Every effect accepts activate(true) and
// activate(false) alone. The look (sprites, particles, the animations "activate" and
// "deactivate") lives in the effect's scene.
//
// Set-up, once the effect has entered the tree and its children are ready: the animation
// player child is looked up on entering; then, if `autoplay` is set, activate(true) runs,
// and only after it self_ready(). Effects whose set-up finds their target in self_ready
// therefore show nothing when autoplayed.
//
// effect_finished is emitted by the base activate(true) when the effect's animation player
// next reports a finished animation (so never when "activate" loops). Subclasses that replace
// activate emit it only where they say so.
class EFFECT : public engine::Node2D {
    VCLASS(EFFECT, engine::Node2D)
public:
    static constexpr const char* EFFECT_FINISHED = "effect_finished";
    static constexpr const char* ANIM_ACTIVATE = "activate";
    static constexpr const char* ANIM_DEACTIVATE = "deactivate";

    static void bind(engine::ClassBuilder<EFFECT>& b);

    // Exported: start the effect once it is set up.
    bool autoplay = false;

    // Assigning `playing` (from code or an animation track) stores the value and calls
    // activate(value).
    bool get_playing() const { return playing_; }
    void set_playing(bool state);

    // Base behaviour: true plays "activate" and emits effect_finished when that animation has
    // finished; false plays "deactivate" and emits nothing. `arg` nil means "the default".
    virtual void activate(bool new_state = true, const engine::Variant& arg = {});
    // Set-up hook of the subclasses; runs after the automatic start. Empty in the base.
    virtual void self_ready() {}

    // The animation player child, once the effect has entered the tree.
    engine::AnimationPlayer* get_anim() const;

    void _enter_tree() override;
    void _ready() override;

protected:
    // Plays an animation of the effect's player. False, logged once per name, when the player
    // or the animation is missing.
    bool play_animation(const std::string& name);
    // Emits effect_finished when the player next reports a finished animation, or one frame
    // later when `played` is false, so that a waiting owner never hangs on a broken scene.
    void finish_after_animation(bool played);
    // The first child of the given type, or null.
    template <class T>
    T* first_child() const {
        for (const auto& c : get_children())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // The particle-system child whose settings the code changes.
    engine::Particles2D* particles() const;
    // Logs a missing piece of the scene once per effect and name.
    void report_missing(const std::string& what);

private:
    void activate_by_name(bool new_state, engine::Variant arg) { activate(new_state, arg); }
    engine::Task<void> emit_when_finished(bool played);

    engine::Handle<engine::AnimationPlayer> anim_;
    std::vector<std::string> reported_;
    bool playing_ = false;
};

}  // namespace game
