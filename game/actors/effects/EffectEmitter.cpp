/*
 * Turns the ticks of a timer child into spawned effects. self_ready connects the timer, activate
 * starts or stops it, and each tick goes through the virtual _on_timer_timeout to spawn_effect, so
 * a subclass can extend the tick without touching the connection. Reseeding and the random offsets
 * share one named generator.
 */
#include "game/actors/effects/EffectEmitter.hpp"

#include "engine/core/rng.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/signal_names.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/effects/EffectWorld.hpp"

namespace game {

VREGISTER(EffectEmitter)

void EffectEmitter::bind(engine::ClassBuilder<EffectEmitter>& b) {
    b.field("Effect", &EffectEmitter::Effect);
    b.field("radius", &EffectEmitter::radius);
    b.field("effect_time", &EffectEmitter::effect_time);
}

engine::Timer* EffectEmitter::get_timer() const { return first_child<engine::Timer>(); }

void EffectEmitter::self_ready() {
    engine::Timer* timer = get_timer();
    // The flag keeps a repeated set-up from connecting twice, which would spawn two effects per
    // tick.
    if (!timer || timer_connected_) return;
    timer->connect(engine::scene::signals::TIMEOUT, this, &EffectEmitter::on_timeout_signal);
    timer_connected_ = true;
}

void EffectEmitter::activate(bool new_state, const engine::Variant&) {
    engine::Timer* timer = get_timer();
    if (!timer || !effect_world::foreground(this)) return;
    if (new_state) {
        engine::rng::get("effect_emitter").randomize();
        timer->set_one_shot(false);
        timer->start(effect_time);
    } else {
        timer->stop();
    }
}

void EffectEmitter::_on_timer_timeout() { spawn_effect(); }

engine::Node* EffectEmitter::spawn_effect() {
    engine::Node* parent = get_parent();
    if (!Effect || !parent) {
        if (!Effect) report_missing("Effect scene to spawn");
        return nullptr;
    }
    std::unique_ptr<engine::Node> instance = Effect->instance();
    if (!instance) return nullptr;
    auto& rng = engine::rng::get("effect_emitter");
    // The axes are drawn separately, so with radius 50 a corner such as (50, 50) lies about 71 px
    // away.
    engine::Vector2 offset(rng.randf_range(-radius, radius), rng.randf_range(-radius, radius));
    if (auto* node = dynamic_cast<engine::Node2D*>(instance.get())) {
        // The instance becomes a sibling of the emitter, so the emitter's own local position is
        // valid for it.
        node->set_position(get_position() + offset);
        node->set_z_index(get_z_index());
    }
    engine::Node* added = parent->add_child(std::move(instance));
    // Activation must follow add_child, because an effect finds its animation player only on
    // entering the tree.
    added->call_if_exists("activate", true);
    return added;
}

}  // namespace game
