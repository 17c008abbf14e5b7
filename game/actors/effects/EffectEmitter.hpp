#pragma once
#include <memory>

#include "game/actors/effects/EFFECT.hpp"

namespace engine {
class PackedScene;
class Timer;
}  // namespace engine

namespace game {

// Keeps spawning copies of an effect scene around itself while on: at every tick of its
// repeating timer child (period `effect_time` s) one instance of `Effect` goes to the
// emitter's position in its parent's space plus an offset whose x and y are each uniform
// in [-radius, radius] (a square, not a circle), takes the emitter's z index, is added to
// the emitter's parent and is activated. The instances free themselves through their scenes.
//
// activate acts only when the emitter has its timer child and a world foreground exists;
// otherwise it does nothing. Emits no effect_finished.
class EffectEmitter : public EFFECT {
    VCLASS(EffectEmitter, EFFECT)
public:
    static void bind(engine::ClassBuilder<EffectEmitter>& b);

    std::shared_ptr<engine::PackedScene> Effect;
    double radius = 50;
    double effect_time = 0.2;

    void self_ready() override;
    void activate(bool new_state = true, const engine::Variant& arg = {}) override;
    // One spawn, as a timer tick makes it; the new instance, or null without a scene.
    engine::Node* spawn_effect();

protected:
    engine::Timer* get_timer() const;
    // The timer's tick. Subclasses add to it.
    virtual void _on_timer_timeout();

private:
    void on_timeout_signal() { _on_timer_timeout(); }
    bool timer_connected_ = false;
};

}  // namespace game
