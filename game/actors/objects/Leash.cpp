/*
 * Links the leash to its dog once at ready, then each physics tick reports the cord's end to the
 * dog and pulls both ends together when the cord is too long. An empty or wrong path returns
 * before physics is switched on here.
 */
#include "game/actors/objects/Leash.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/kinematic_body_2d.hpp"
#include "engine/render/sprite.hpp"

namespace game {

VREGISTER(Leash)

void Leash::bind(engine::ClassBuilder<Leash>& b) { b.field("target_path", &Leash::target_path); }

void Leash::self_ready() {
    is_heavy = true;
    can_get_packed = false;
    if (target_path.empty()) return;
    auto* dog = dynamic_cast<engine::Node2D*>(get_node_or_null(target_path));
    if (!dog) {
        engine::log::error("Leash " + get_name() + ": target_path \"" + target_path +
                           "\" names no 2D node; the leash ties nothing");
        return;
    }
    target = dog;
    dog->call_if_exists("set_leash", static_cast<engine::Node*>(this));
    set_physics_process(true);
}

void Leash::self_physics_process(double delta) {
    if (state == DROP) drop_slide_move_first(delta, false);
    engine::Node2D* dog = target.get();
    if (!dog) {
        // With the dog gone, ticking goes on only until a running drop has finished its slide.
        if (state != DROP) set_physics_process(false);
        return;
    }
    const engine::Vector2 at = get_global_position();
    const double length = dog->get_global_position().distance_to(at);
    const engine::Vector2 cord = (sprite() ? sprite()->get_global_position() : at) + engine::Vector2(0, CORD_OFFSET_Y);
    // Sent before the length check, so the cord follows a slack leash too.
    dog->call_if_exists("set_leash_point", cord);
    if (length <= MAX_LENGTH) return;
    const engine::Vector2 to_dog = (dog->get_global_position() - at).normalized();
    // At a length of 60 the carrier gets a velocity of 20 toward the dog and the dog 15 back. No
    // delta is applied, because move_and_slide takes a velocity per second.
    if (auto* body = dynamic_cast<engine::KinematicBody2D*>(carrier())) body->move_and_slide(to_dog * length / 3);
    if (auto* body = dynamic_cast<engine::KinematicBody2D*>(dog)) body->move_and_slide(-to_dog * length / 4);
}

}  // namespace game
