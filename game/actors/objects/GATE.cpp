/*
 * Keeps a gate's open flag and its look together, either through an animation or at once. The flag
 * changes as soon as open or close is called, before the animation has run, so readers see the
 * state the gate is heading for.
 */
#include "game/actors/objects/GATE.hpp"

#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"

namespace game {

VREGISTER(GATE)

void GATE::bind(engine::ClassBuilder<GATE>& b) {
    b.field("is_open", &GATE::is_open);
    b.method("open", &GATE::open, {engine::Variant(), engine::Variant()});
    b.method("close", &GATE::close, {engine::Variant(), engine::Variant()});
}

void GATE::open(engine::Node*, engine::Node*) {
    is_open = true;
    // The shape is not touched here: without the animation player the flag changes but the gate
    // goes on blocking or not as before.
    if (engine::AnimationPlayer* a = Anim()) a->play("open");
}

void GATE::close(engine::Node*, engine::Node*) {
    is_open = false;
    if (engine::AnimationPlayer* a = Anim()) a->play("close");
}

void GATE::apply_state(bool open_now, int open_frame) {
    is_open = open_now;
    set_draw_behind_parent(open_now);
    if (engine::CollisionShape2D* c = Collision()) c->set_disabled(open_now);
    // Frame 0 is the closed picture, whichever frame a gate uses for open.
    if (engine::Sprite* s = Sprite()) s->set_frame(open_now ? open_frame : 0);
}

engine::AnimationPlayer* GATE::Anim() const { return get_node_as<engine::AnimationPlayer>(ANIM); }
engine::Sprite* GATE::Sprite() const { return get_node_as<engine::Sprite>(SPRITE); }
engine::CollisionShape2D* GATE::Collision() const { return get_node_as<engine::CollisionShape2D>(COLLISION); }

}  // namespace game
