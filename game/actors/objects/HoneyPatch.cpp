/*
 * Pins bodies by writing back, on each physics tick, the position where each was first found
 * overlapping. The tick serves as the switch: _ready() turns it off, grow() turns it on and the
 * timer turns it off. _bodies and _position match by index, so an insertion or removal must touch
 * both.
 */
#include "game/actors/objects/HoneyPatch.hpp"

#include "engine/physics/kinematic_body_2d.hpp"
#include "engine/scene/animation_player.hpp"

namespace game {

VREGISTER(HoneyPatch)

void HoneyPatch::bind(engine::ClassBuilder<HoneyPatch>& b) {
    b.method("_on_Timer_timeout", &HoneyPatch::_on_Timer_timeout);
}

void HoneyPatch::_ready() {
    Super::_ready();
    set_physics_process(false);
    start(grow());
}

engine::Task<void> HoneyPatch::grow() {
    auto* anim = get_node_as<engine::AnimationPlayer>("Anim");
    if (anim && anim->has_animation("grow")) {
        anim->play("grow");
        co_await engine::wait_signal(anim, "animation_finished");
    }
    set_physics_process(true);
}

void HoneyPatch::_physics_process(double) {
    // Freed bodies leave both lists together.
    for (size_t i = _bodies.size(); i-- > 0;) {
        // Running from the end down, an erase shifts only entries that have already been checked.
        if (_bodies[i].get()) continue;
        _bodies.erase(_bodies.begin() + long(i));
        _position.erase(_position.begin() + long(i));
    }
    for (engine::Node* node : get_overlapping_bodies()) {
        auto* body = dynamic_cast<engine::KinematicBody2D*>(node);
        if (!body) continue;
        size_t i = 0;
        while (i < _bodies.size() && _bodies[i].get() != body) ++i;
        if (i == _bodies.size()) {
            // The first touch only notes the place; later ticks write it back. The entry outlives
            // the contact, so a body caught at x = 10 that leaves and comes back at x = 30 is set
            // to 10 again.
            _bodies.emplace_back(body);
            _position.push_back(body->get_position());
        } else {
            body->set_position(_position[i]);
        }
    }
}

void HoneyPatch::_on_Timer_timeout() {
    set_physics_process(false);
    auto* anim = get_node_as<engine::AnimationPlayer>("Anim");
    if (anim && anim->has_animation("dissolve")) anim->play("dissolve");
    else queue_free();
}

std::vector<engine::Node*> HoneyPatch::held_bodies() const {
    std::vector<engine::Node*> out;
    for (const auto& h : _bodies)
        if (h.get()) out.push_back(h.get());
    return out;
}

}  // namespace game
