/*
 * Speeds up the walking carrier and the music while "interact" is held. The tick runs from the
 * moment the boot is grabbed: it slides the boot after a drop, switches itself off when no player
 * carries it, and otherwise compares the input with _is_active to decide on boost, packing and
 * hat. Music calls are made only on a change of that flag, while the boost is renewed every tick.
 */
#include "game/actors/objects/BootWithAHat.hpp"

#include <cmath>

#include "engine/core/math.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/global/Music.hpp"

namespace game {

VREGISTER(BootWithAHat)

void BootWithAHat::bind(engine::ClassBuilder<BootWithAHat>& b) {
    b.field("_is_active", &BootWithAHat::_is_active);
    b.method("smash", &BootWithAHat::smash);
}

void BootWithAHat::music_speed(int speed) {
    if (Music* m = Music::try_get()) m->music_change_speed(speed);
}

void BootWithAHat::play_hat(const char* name) {
    auto* a = get_node_as<engine::AnimationPlayer>("Hat/Anim");
    // Called every tick, so an animation that is already current is left alone instead of being
    // started over.
    if (a && a->has_animation(name) && a->get_current_animation() != name) a->play(name);
}

void BootWithAHat::self_unhandled_input(const engine::InputEvent& event, engine::Node*) {
    if (event.is_action_pressed("dash"))
        if (engine::Node* c = carrier()) c->call_if_exists("drop");
}

void BootWithAHat::set_direction(engine::Vector2 new_direction) {
    GRABBABLE::set_direction(new_direction);
    if (engine::Sprite* s = sprite()) s->set_flip_h(direction.x < 0);
    if (auto* hat = get_node_as<engine::Sprite>("Hat")) hat->set_flip_h(direction.x < 0);
}

void BootWithAHat::self_physics_process(double delta) {
    if (state == DROP) {
        drop_slide_move_first(delta, false);
        return;
    }
    // With no player as carrier the tick ends itself and resets the music; get_grabbed turns it on
    // again.
    auto* player = dynamic_cast<PLAYER*>(carrier());
    if (!player) {
        set_physics_process(false);
        music_speed(0);
        return;
    }
    if (engine::Input::get().is_action_pressed("interact") && player->state == PLAYER::WALK) {
        if (!_is_active) music_speed(2);
        player->call_if_exists("boost_speed", SPEED_BOOST);
        _is_active = true;
        can_get_packed = false;
    } else {
        if (_is_active) music_speed(0);
        _is_active = false;
        can_get_packed = true;
    }
    auto* hat = get_node_as<engine::Node2D>("Hat");
    if (!hat) return;
    if (_is_active) {
        play_hat("wave");
        // Only the height eases towards 1, closing about a thirtieth of the gap per tick at 60
        // ticks a second; the width is kept.
        hat->set_scale({hat->get_scale().x, engine::math::lerp(hat->get_scale().y, 1.0, 2 * delta)});
        // Facing down gives 0 and facing right gives -pi/2. lerp_angle then turns the hat the
        // shorter way round.
        const double toward = engine::Vector2(0, 1).angle_to(direction);
        hat->set_rotation(engine::math::lerp_angle(hat->get_rotation(), toward, 10 * delta));
    } else {
        play_hat("idle");
    }
}

void BootWithAHat::get_grabbed(engine::Node* grabber) {
    GRABBABLE::get_grabbed(grabber);
    if (grabber) set_physics_process(true);
}

void BootWithAHat::get_dropped(engine::Vector2 new_drop_direction) {
    // The boost has to end here: once the state is DROP, the tick returns before it reaches its
    // own reset.
    if (_is_active) {
        _is_active = false;
        play_hat("idle");
        can_get_packed = true;
        music_speed(0);
    }
    GRABBABLE::get_dropped(new_drop_direction);
}

void BootWithAHat::smash() {
    // Takes the boot out of play before the animation: no tick, no grabbing, no carrier and no
    // collision layer on which others could find it.
    set_physics_process(false);
    can_get_grabbed = false;
    _grabbed_by.reset();
    set_collision_layer(0);
    play_animation("smash");
}

}  // namespace game
