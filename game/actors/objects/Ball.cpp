/*
 * Moves a ball along its direction in each physics step, either in flight or rolling after a drop.
 * fly() begins the flight at full speed and smash() turns it into a roll; in other states physics
 * processing switches itself off.
 */
#include "game/actors/objects/Ball.hpp"

#include "engine/physics/ray_cast_2d.hpp"
#include "engine/render/sprite.hpp"

namespace game {

VREGISTER(Ball)

void Ball::bind(engine::ClassBuilder<Ball>& b) {
    b.field("speed", &Ball::speed);
    b.field("_is_flying", &Ball::_is_flying);
    b.method("fly", &Ball::fly);
    b.method("smash", &Ball::smash);
}

void Ball::self_ready() { RAY_SIZE = 4; }

void Ball::set_direction(engine::Vector2 new_direction) {
    // The guide is drawn, its answer is not taken.
    aim_guided(new_direction, false);
}

void Ball::self_unhandled_input(const engine::InputEvent& event, engine::Node*) {
    if (aim_and_throw(event)) fly();
}

void Ball::self_physics_process(double delta) {
    if (state != DROP && !(state == USE && _is_flying)) {
        set_physics_process(false);
        return;
    }
    if (engine::RayCast2D* ray = drop_ray(); ray_touches()) {
        // A ball going (1, 0) into a wall with normal (-1, 0) leaves along (-1, 0). The ray is
        // turned with it, or it would go on touching the wall just left.
        direction = direction.bounce(ray->get_collision_normal().normalized());
        point_ray(direction);
    }
    set_position(get_position() + direction * speed * delta);
    if (engine::Sprite* s = sprite()) s->set_rotation(s->get_rotation() + (direction.x < 0 ? -SPIN : SPIN) * delta);
    // Only the roll slows down; in flight the speed stays constant.
    if (state == DROP) speed -= SLOW_DOWN * delta;
}

void Ball::get_grabbed(engine::Node* grabber) {
    GRABBABLE::get_grabbed(grabber);
    _is_flying = false;
    effect("AimPointer", false);
    if (grabber) grabbable_uses = 1;
}

void Ball::get_dropped(engine::Vector2 new_drop_direction) {
    // A ball dropped from the hand gets the slow roll, while one still flying keeps its speed.
    // smash() relies on this, as it arrives here with _is_flying set.
    if (!_is_flying) speed = ROLL_SPEED;
    GRABBABLE::get_dropped(new_drop_direction);
    effect("AimPointer", false);
}

void Ball::fly() {
    _is_flying = true;
    speed = MAX_SPEED;
    if (engine::Node* thrower = leave_hand_for_flight()) caster = thrower;
    take_flight(true);
    // The bounce depends on this ray, so it is switched on and aimed along the flight before the
    // first step.
    if (engine::RayCast2D* ray = drop_ray()) ray->set_enabled(true);
    point_ray(direction);
}

void Ball::smash() { get_dropped(direction); }

}  // namespace game
