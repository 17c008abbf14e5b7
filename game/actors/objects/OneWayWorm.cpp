/*
 * Simulates a chained worm that is held, loose or snapped, and drives its wall to match. Each
 * physics step redraws the chain, measures the distance to the wall and then takes one of three
 * branches: pulling while held, creeping back while loose, or returning to destroy the wall once
 * _is_broken is set. Ticking starts on a grab or drop and stops when a loose worm is back near the
 * wall. The chain's allowance, _max_length, and the remaining _durability carry over from one step
 * to the next.
 */
#include "game/actors/objects/OneWayWorm.hpp"

#include <algorithm>

#include "engine/physics/kinematic_body_2d.hpp"
#include "engine/render/gradient.hpp"
#include "engine/render/line2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/actors/objects/OneWayWall.hpp"

namespace game {

using engine::Vector2;

VREGISTER(OneWayWorm)

OneWayWorm::OneWayWorm() { can_get_packed = false; }

void OneWayWorm::bind(engine::ClassBuilder<OneWayWorm>& b) {
    b.field("target_path", &OneWayWorm::target_path);
    b.field("_durability", &OneWayWorm::_durability);
    b.field("_is_broken", &OneWayWorm::_is_broken);
    b.field("_max_length", &OneWayWorm::_max_length);
}

void OneWayWorm::_ready() {
    set_physics_process(false);
    if (!target_path.empty()) target = get_node_as<OneWayWall>(target_path);
    OneWayWall* wall = target.get();
    if (!wall) return;
    // The wall sets is_destroyed in its own _ready, so it has to be ready before the worm for this
    // test to see a wall broken in the save.
    if (wall->is_destroyed) {
        queue_free();
        return;
    }
    lay_chain();
}

engine::Node* OneWayWorm::carrier() const {
    // The hand holds it; the body above the hand is who pulls.
    for (engine::Node* n = _grabbed_by.get(); n; n = n->get_parent())
        if (dynamic_cast<engine::KinematicBody2D*>(n)) return n;
    return nullptr;
}

// Points are relative to the worm: one end sits 4 px above the sprite's position, the other at the
// offset to the wall.
void OneWayWorm::lay_chain() {
    auto* chain = get_node_as<engine::Line2D>("Chain");
    auto* sprite = get_node_as<engine::Node2D>("Sprite");
    OneWayWall* wall = target.get();
    if (!chain || !wall) return;
    Vector2 a = (sprite ? sprite->get_position() : Vector2()) + Vector2(0, -4);
    Vector2 b = wall->get_global_position() - get_global_position();
    // The line always runs left to right.
    if (b.x < a.x) std::swap(a, b);
    chain->set_points({a, b});
}

// Takes back one segment at most per call, and only when more than a whole segment is slack. With
// an allowance of 80, a length of 55 lowers it to 60 and shows the wall at size 0.55; a length of
// 65 changes nothing.
void OneWayWorm::shorten_to(double length) {
    if (length >= _max_length - SEGMENT_LENGTH) return;
    _max_length -= SEGMENT_LENGTH;
    if (OneWayWall* wall = target.get()) wall->set_size(length / 100);
}

void OneWayWorm::_physics_process(double delta) {
    // The slide while dropped; a snapped worm crawls back on its own instead, or the slide
    // bouncing off its wall would hold it off for good.
    if (!_is_broken) GRABBABLE::_physics_process(delta);
    OneWayWall* wall = target.get();
    if (!wall) return;
    lay_chain();
    const Vector2 to_wall = wall->get_global_position() - get_global_position();
    const double length = to_wall.length();
    if (auto* chain = get_node_as<engine::Line2D>("Chain"))
        if (const auto& gradient = chain->get_gradient(); gradient && gradient->get_point_count() > 1)
            gradient->set_color(1, engine::Color(1, std::min(1.0, 2 - length / 60), 1));

    // While held, a length within 20 px below the allowance does nothing; below that the chain
    // shortens, above it the pull begins.
    if (state == GRAB) {
        auto* pulled = dynamic_cast<engine::KinematicBody2D*>(carrier());
        if (length < _max_length - SEGMENT_LENGTH) {
            shorten_to(length);
        } else if (length > _max_length && pulled) {
            // The pull back grows with the chain: at 90 px the carrier is moved toward the wall at
            // a speed of 90.
            pulled->move_and_slide(to_wall.normalized() * length);
            // Going slack does not refill this, so short pulls add up until the time runs out.
            _durability -= delta;
            if (_durability < 0) {
                // Held just past its limit, the allowance goes 40, 60, 80, 100 and the fourth
                // run-out snaps the chain. A chain already longer than 100 snaps at the first.
                if (length > BREAK_LENGTH) {
                    // Set before the hand is told to drop, because get_dropped reads it to choose
                    // between an ordinary drop and the retreat.
                    _is_broken = true;
                    if (engine::Node* hand = _grabbed_by.get()) hand->call_if_exists("drop", to_wall.normalized());
                    object_utils::shake(1, 1);
                } else {
                    _max_length += SEGMENT_LENGTH;
                    _durability = DURABILITY;
                    wall->set_size(length / 100);
                    object_utils::shake(0.5, 0.5);
                }
            }
        }
        return;
    }
    if (!_is_broken) {
        if (length > 10) {
            // The step is a share of the remaining distance, so the worm starts fast and slows
            // down: about 80 px per second at 80 px, 20 at 20.
            set_global_position(get_global_position() + to_wall * delta);
            shorten_to(length);
        } else {
            set_physics_process(false);
        }
        return;
    }
    if (length > 4) {
        set_global_position(get_global_position() + to_wall * delta);
    } else {
        // The wall breaks with full effects and saves itself, after which the worm has no more use
        // and is freed.
        wall->destroy();
        queue_free();
    }
}

void OneWayWorm::get_grabbed(engine::Node* grabber) {
    // A call without a grabber does not start the ticking.
    if (grabber) set_physics_process(true);
    GRABBABLE::get_grabbed(grabber);
}

void OneWayWorm::get_dropped(Vector2 new_direction) {
    GRABBABLE::get_dropped(new_direction);
    // Ticking has to be on after a drop, as the way back to the wall happens in the physics step.
    set_physics_process(true);
    if (!_is_broken) return;
    // Keeps a snapped worm from being picked up again on its way back.
    can_get_grabbed = false;
    object_utils::effect(*this, "ChunkEmitter", true);
    object_utils::effect(*this, "Crack", true);
    if (auto* anim = object_utils::anim(*this, "Anim"); anim && anim->has_animation("drop_retreat"))
        anim->play("drop_retreat");
}

void OneWayWorm::set_direction(Vector2 new_direction) {
    GRABBABLE::set_direction(new_direction);
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_flip_h(new_direction.x < 0);
}

}  // namespace game
