/*
 * Implements a thrown stone that multiplies in flight by instancing its own scene. The generation
 * number is handed to the clone before it joins the tree, because the set-up hook derives the
 * sound's pitch from it and the flight picks its frame by it. A hit hurts the target without
 * ending the flight.
 */
#include "game/actors/objects/FlockOfLaughter.hpp"

#include "engine/audio/audio_stream_player_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/utils/Hitbox.hpp"

namespace game {

VREGISTER(FlockOfLaughter)

void FlockOfLaughter::bind(engine::ClassBuilder<FlockOfLaughter>& b) {
    b.field("stage", &FlockOfLaughter::stage);
    b.method("emit_clone", &FlockOfLaughter::emit_clone_bound, {int64_t(1)});
}

void FlockOfLaughter::self_ready() {
    SPEED = 140;
    DAMAGE = 1;
    bounce_unnormalised = true;
    if (auto* sound = get_node_as<engine::AudioStreamPlayer2D>("Sound"))
        sound->set_pitch_scale(sound->get_pitch_scale() + PITCH_STEP * stage);
}

void FlockOfLaughter::fly() {
    // Frames count from 0, so a sheet of 8 ends at frame 7: stage 1 shows frame 7, while stage 2
    // would need frame 8 and leaves the picture as it is.
    if (engine::Sprite* s = sprite(); s && 6 + stage < s->get_hframes() * s->get_vframes()) s->set_frame(6 + stage);
    StonesSoul::fly();
}

void FlockOfLaughter::smash() { break_apart(true, false, 1, false); }

void FlockOfLaughter::hit(engine::Node* target, engine::Node*) {
    if (!target) return;
    target->call_if_exists("get_hurt", DAMAGE, caster.get(), direction);
    effect("Crack", true);
}

void FlockOfLaughter::emit_clone(int dir) {
    if (stage >= MAX_STAGE || !get_parent()) return;
    auto scene = engine::PackedScene::load(get_filename());
    // The unique_ptr owns the copy until add_child takes it, so an early return frees it. The raw
    // `clone` stays usable after the move because the parent then keeps the node alive.
    std::unique_ptr<engine::Node> node = scene ? scene->instance() : nullptr;
    auto* clone = dynamic_cast<FlockOfLaughter*>(node.get());
    if (!clone) return;
    clone->stage = stage + 1;
    clone->set_position(get_position());
    clone->direction = direction.rotated(dir * CLONE_TURN);
    clone->caster = caster;
    get_parent()->add_child(std::move(node));
    // The clone spares the thrower as the flock does.
    if (Hitbox* box = clone->hitbox()) box->attacker = caster.get() ? caster.get() : static_cast<engine::Node*>(clone);
    clone->fly();
}

}  // namespace game
