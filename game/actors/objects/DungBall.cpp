/*
 * Moves a ball according to its state: a slide after a drop, a straight flight after a throw, no
 * physics step otherwise. Input leads to fly(), which sets the flag the physics step looks for,
 * and smash() ends the ball by putting a large one in its place with the same direction and
 * position.
 */
#include "game/actors/objects/DungBall.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/objects/DungBallLarge.hpp"

namespace game {

VREGISTER(DungBall)

void DungBall::bind(engine::ClassBuilder<DungBall>& b) {
    b.field("_is_flying", &DungBall::_is_flying);
    b.method("fly", &DungBall::fly);
    b.method("smash", &DungBall::smash);
}

void DungBall::set_direction(engine::Vector2 new_direction) { aim_guided(new_direction, false); }

void DungBall::self_unhandled_input(const engine::InputEvent& event, engine::Node*) {
    if (aim_and_throw(event)) fly();
}

void DungBall::self_physics_process(double delta) {
    if (state == DROP) {
        drop_slide_move_first(delta, false);
    } else if (state == USE && _is_flying) {
        // One step at 60 steps a second covers 90 / 60 = 1.5 px.
        set_position(get_position() + direction * SPEED * delta);
        engine::RayCast2D* ray = drop_ray();
        if (ray && ray->is_enabled() && ray_touches()) {
            // A ball going (1, 0) into a wall with normal (-1, 0) leaves as (-1, 0). The ray has
            // to follow the new direction, or it would go on probing the side the ball has just
            // left.
            direction = direction.bounce(ray->get_collision_normal());
            point_ray(direction);
        }
    } else {
        set_physics_process(false);
    }
}

void DungBall::fly() {
    _is_flying = true;
    // With no thrower to report, `caster` keeps its earlier value.
    if (engine::Node* thrower = leave_hand_for_flight()) caster = thrower;
    take_flight(false);
}

void DungBall::smash() {
    if (smashed_) return;  // it becomes one large ball, however often it is told
    smashed_ = true;
    play_animation("smash");
    set_physics_process(false);
    shake(0.5, 2, direction);
    auto scene = engine::PackedScene::load(LARGE_SCENE);
    std::unique_ptr<engine::Node> node = scene ? scene->instance() : nullptr;
    auto* large = dynamic_cast<DungBallLarge*>(node.get());
    if (large && get_parent()) {
        // Direction and position are set while `node` still owns the large ball, so it enters the
        // tree with both in place. When this branch is not taken, `node` frees whatever was made.
        large->direction = direction;
        large->set_position(get_position());
        get_parent()->add_child(std::move(node));
    } else {
        engine::log::error("DungBall " + get_name() + ": " + LARGE_SCENE +
                           " cannot be made here; the ball just breaks");
    }
    free_next_frame();
}

}  // namespace game
