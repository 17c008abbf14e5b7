/*
 * Runs the protagonist as a state machine. Each physics tick calls the method of the current
 * state, and input, damage or outside calls use the same methods to enter one. The usual pattern
 * is that a method called in another state sets `state`, starts its animation and returns, while
 * later calls advance it until the animation ends and idle() takes over. route_input() turns
 * events into these calls and stores some in buffer_event for the end of a grab, throw or shot.
 * Child controls do the grabbing, jumping and light, and coroutines handle spawn, recolouring,
 * quick grab and death.
 */
#include "game/actors/player/Vessa.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/object_db.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/JumpControl.hpp"
#include "game/actors/player/LightControl.hpp"
#include "game/actors/player/PlayerNames.hpp"
#include "game/actors/player/Pointer.hpp"
#include "game/actors/player/SoundPlayer.hpp"
#include "game/actors/utils/Hurtbox.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/actors/utils/TRIGGER.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/global/UIInterface.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

namespace pn = player_names;
namespace wn = world_names;

VREGISTER(Vessa)

void Vessa::bind(engine::ClassBuilder<Vessa>& b) {
    b.property("direction", &Vessa::get_direction, &Vessa::set_direction_bound);
    b.field("walk_speed", &Vessa::walk_speed);
    b.field("speed_modifier", &Vessa::speed_modifier);
    b.field("roll_cooldown_time", &Vessa::roll_cooldown_time);
    b.field("max_health", &Vessa::max_health);
    b.property("health", &Vessa::get_health, &Vessa::set_health);
    b.field("can_buffer", &Vessa::can_buffer);
    b.field("has_backpack", &Vessa::has_backpack);
    b.field("has_strength", &Vessa::has_strength);
    b.field("has_jump", &Vessa::has_jump);
    b.field("has_banshee", &Vessa::has_banshee);
    b.field("is_climbing", &Vessa::is_climbing);
    b.property_ro("Grabber", &Vessa::Grabber);
    b.property_ro("Jump", &Vessa::Jump);
    b.property_ro("Banshee", &Vessa::Banshee);
    b.method("idle", &Vessa::idle);
    // The braced values stand in for arguments left out in a call by name, because a pointer to a
    // member function carries no default arguments.
    b.method("fall", &Vessa::fall, {true});
    b.method("curl", &Vessa::curl, {true});
    b.method("row", &Vessa::row, {engine::Vector2(1, 0)});
    b.method("aim", &Vessa::aim);
    b.method("throw", &Vessa::throw_);
    b.method("drop", &Vessa::drop_bound, {engine::Vector2()});
    b.method("grab", &Vessa::grab_bound, {engine::Variant()});
    b.method("shoot", &Vessa::shoot);
    b.method("_activate_buffer", &Vessa::_activate_buffer);
    b.method("boost_speed", &Vessa::boost_speed);
    b.method("set_climbing", &Vessa::set_climbing, {true});
    b.method("set_ground", &Vessa::set_ground, {std::string("grass"), false});
    b.method("set_jump_fallback", &Vessa::set_jump_fallback);
    b.method("get_hurt", &Vessa::get_hurt_bound, {0.0, engine::Variant(), engine::Vector2()});
    b.method("die", &Vessa::die);
    b.method("heal", &Vessa::heal_bound);
    b.method("refresh_light", &Vessa::refresh_light);
    b.method("set_abilities", &Vessa::set_abilities);
    b.method("change_color", &Vessa::change_color);
    b.method("activate_light", &Vessa::activate_light);
    b.method("set_playtime", &Vessa::set_playtime);
    b.method("set_savedata", &Vessa::set_savedata_bound);
    b.method("_on_InvincibleTimer_timeout", &Vessa::on_invincible_timeout);
}

Vessa::Vessa() {
    set_name("Vessa");
    // Walls stop her in every state; the states switch the gap and character bits.
    set_collision_mask_bit(wn::BIT_WALLS, true);
    set_collision_mask_bit(pn::BIT_GAPS, true);
}

Vessa::~Vessa() = default;

// --- parts

GrabControl* Vessa::Grabber() const { return get_node_as<GrabControl>(pn::GRAB_CONTROL); }
JumpControl* Vessa::Jump() const { return get_node_as<JumpControl>(pn::JUMP_CONTROL); }
LightControl* Vessa::Banshee() const { return get_node_as<LightControl>(pn::LIGHT_CONTROL); }
Pointer* Vessa::get_pointer() const { return get_node_as<Pointer>(pn::POINTER); }

// Gives null when there is no UI or its Hud is of another type, so callers test the result before
// use.
HUD* Vessa::Backpack() {
    UIInterface* ui = UIInterface::try_get();
    return ui ? dynamic_cast<HUD*>(ui->Hud()) : nullptr;
}

// A missing animation is only logged and the current one keeps running, so a state waiting on
// anim_ended() then waits for that one instead.
void Vessa::play(const std::string& anim) {
    engine::AnimationPlayer* a = Anim.get();
    if (!a) return;
    if (!a->has_animation(anim)) {
        engine::log::warning("Vessa: the body's animation player has no \"" + anim +
                             "\"; add it to actors/player/Vessa");
        return;
    }
    a->play(anim);
}

// No animation player counts as ended; otherwise the states that wait for their animation would
// never return to idle().
bool Vessa::anim_ended() const {
    engine::AnimationPlayer* a = Anim.get();
    return !a || !a->is_playing();
}

bool Vessa::holding() const {
    GrabControl* g = Grabber();
    return g && g->held();
}

bool Vessa::holds_copperbird() const {
    GrabControl* g = Grabber();
    return g && g->held() && g->held()->type == GRABBABLE::COPPERBIRD;
}

void Vessa::drop_copperbird() {
    if (holds_copperbird()) Grabber()->drop(-direction);
}

// A nil argument is left out of the call altogether, so "activate" receives just the flag. An
// absent node is skipped.
void Vessa::effect(const char* node, bool on, const engine::Variant& arg) {
    if (engine::Node* e = get_node_or_null(node)) {
        if (arg.is_nil()) e->call_if_exists("activate", on);
        else e->call_if_exists("activate", on, arg);
    }
}

void Vessa::shake(double duration, double strength) {
    if (PLAYER_CAMERA* cam = Cam.get()) cam->shake(duration, strength);
}

// Multiplies all factors together: a heavy object on a climb gives 0.6 * 0.6 = 0.36 of the
// modifier. The call also uses up _speed_boost by setting it back to 1, so call it once per
// movement step; a second call would miss the boost.
double Vessa::_get_speed_modifier() {
    double factor = speed_modifier * _speed_boost;
    if (GrabControl* g = Grabber(); g && g->held()) factor *= g->held()->is_heavy ? 0.6 : 0.8;
    if (is_climbing) factor *= 0.6;
    _speed_boost = 1;
    return factor;
}

// Mirrors the sleeve and passes the facing on to the grab, pointer and jump controls, so change
// the facing here when they must follow. With v.x == 0 the sleeve keeps its side: scale -1 stays
// -1 when she turns straight up or down. `orientation` is left as it was, which lets walk() and
// aim() notice a turn.
void Vessa::_set_direction(engine::Vector2 v) {
    direction = v;
    if (auto* sleeve = get_node_as<engine::Node2D>(pn::SLEEVE)) {
        engine::Vector2 s = sleeve->get_scale();
        if (v.x < 0) s.x = -std::abs(s.x);
        if (v.x > 0) s.x = std::abs(s.x);
        sleeve->set_scale(s);
    }
    // The banshee hair hangs behind her while she faces the viewer or sideways.
    if (auto* hair = get_node_as<engine::Node2D>(pn::BANSHEE_HAIR)) hair->set_draw_behind_parent(orientation <= W);
    if (GrabControl* g = Grabber()) g->set_direction(v);
    if (Pointer* p = get_pointer()) p->set_direction(v);
    if (JumpControl* j = Jump()) j->set_direction(v, Grabber() ? Grabber()->held() : nullptr);
}

// Reads `state`, so callers set the new state first. States without a case keep the bits of the
// one before: a roll out of WALK is still stopped by gaps.
void Vessa::set_collision() {
    if (collision_disabled) return;
    switch (state) {
        case IDLE:
        case WALK:
            set_collision_mask_bit(pn::BIT_GAPS, true);
            // GETHURT clears these bits, and they stay cleared for as long as she is invincible,
            // even back in IDLE. on_invincible_timeout() drops the flag and calls this again to
            // restore them.
            if (!invincible) {
                set_collision_mask_bit(wn::BIT_NPCS, true);
                set_collision_layer_bit(wn::BIT_PLAYER, true);
            }
            break;
        case JUMP: set_collision_mask_bit(pn::BIT_GAPS, false); break;
        case JUMPRETURN:
            set_collision_mask_bit(pn::BIT_GAPS, false);
            set_collision_layer_bit(wn::BIT_PLAYER, true);
            break;
        case GETHURT:
            set_collision_mask_bit(wn::BIT_NPCS, false);
            if (!is_climbing) set_collision_layer_bit(wn::BIT_PLAYER, false);
            break;
        default: break;
    }
}

// --- spawn and pause

void Vessa::self_ready() {
    set_physics_process(true);
    set_process_unhandled_input(true);
    add_to_group(pn::GROUP_SAVE);
    add_to_group(pn::GROUP_COLORS);
    engine::Input& input = engine::Input::get();
    input.set_custom_mouse_cursor(pn::CURSOR_GENERAL, engine::CursorShape::ARROW, {0, 0});
    input.set_custom_mouse_cursor(pn::CURSOR_AIM, engine::CursorShape::CROSS, {20, 20});
    if (auto* timer = get_node_as<engine::Timer>(pn::INVINCIBLE_TIMER))
        timer->connect("timeout", this, &Vessa::on_invincible_timeout);
    // Must run before health is filled, because it reads max_health from the save; the other way
    // round she would start with the old maximum.
    set_abilities();
    health = max_health;
    if (HUD* hud = Backpack()) hud->set_health(health);
    change_color();
    start(spawn_sequence());
}

// The first spawn finds no SPAWN entry and skips the get-up scene, then writes true at the end.
// Later spawns play it for as long as TEMPDATA keeps the entry. Input stays locked until both
// waits are over.
engine::Task<void> Vessa::spawn_sequence() {
    co_await engine::wait_frames(1);
    Save* save = Save::try_get();
    if (save && save->TEMPDATA.get(pn::SPAWN, false).to_bool()) {
        Effects* fx = Effects::try_get();
        if (fx) fx->set_softpause(true);
        _set_direction({-1, 0});
        // PUPPET has no step in the tick, so nothing there replaces the get-up animation, and
        // set_softpause() leaves this state alone too.
        state = PUPPET;
        engine::AnimationPlayer* a = Anim.get();
        // The wait below also ends when another animation is assigned, so an interrupted get-up
        // can't hold the spawn forever.
        if (a && a->has_animation("getup")) {
            a->play("getup");
            while (a->is_playing() && a->get_assigned_animation() == "getup") co_await engine::wait_frames(1);
        }
        if (Pointer* p = get_pointer()) p->show_pointer();
        if (fx) fx->set_softpause(false);
    }
    co_await engine::wait_frames(1);
    if (save) save->TEMPDATA[pn::SPAWN] = true;
    inputlock = false;
    // She starts in IDLE; entering it afresh shows the idle pose.
    state = RESET;
    idle();
}

void Vessa::set_softpause(bool on) {
    softpause = on;
    if (JumpControl* j = Jump()) j->cancel();
    // These states run their own animations, which idle() would cut off. Other states, such as
    // ROLL or AIM, are ended by the pause.
    if (state == PUPPET || state == DEAD || state == FALL || state == CURL) return;
    // A fatal hit waits for its end check, which runs die() once the pause lifts.
    if (state == GETHURT && health <= 0) return;
    idle();
}

void Vessa::_notification(int what) {
    Super::_notification(what);
    if (what != NOTIFICATION_UNPAUSED) return;
    JumpControl* j = Jump();
    // A dash key let go during the pause may bring no release event to route_input(), so its
    // charge is dropped here. A key still held keeps the charge, and a jump under way continues.
    if (j && !engine::Input::get().is_action_pressed(pn::DASH) && !j->is_jumping()) j->cancel();
}

// --- the tick

void Vessa::_physics_process(double delta) {
    // A climb area freed while she stood in it (a room unloading) lets her go.
    if (is_climbing && std::any_of(climb_areas.begin(), climb_areas.end(), [](const auto& h) { return !h.get(); }))
        set_climbing(nullptr, false);
    const engine::Vector2 v = get_velocity();
    switch (state) {
        case IDLE:
        case RESET: idle(); break;
        case WALK: walk(); break;
        case ROLL: roll(); break;
        case JUMP: jump(); break;
        case JUMPRETURN: jump_return(); break;
        case FALL: fall(); break;
        case CURL: curl(); break;
        case DROP: drop(); break;
        case GRAB: grab(); break;
        case AIM: aim(); break;
        case THROW: throw_(); break;
        case SHOOT: shoot(); break;
        // The parameter is a damage value, but in GETHURT the hit branch is skipped, so this delta
        // takes no health. The call just reaches hurt_step().
        case GETHURT: get_hurt(delta); break;
        case PUPPET:
        case DEAD: break;
    }
    if (!softpause && !inputlock) {
        JumpControl* j = Jump();
        // In these states holding dash builds up the jump charge. In others, on a climb, or with
        // the key up, the charge is reset every tick. Under a soft pause or input lock neither
        // happens.
        const bool charging_state =
            state == IDLE || state == WALK || state == ROLL || state == GETHURT || state == THROW;
        if (j) {
            if (has_jump && !is_climbing && engine::Input::get().is_action_pressed(pn::DASH) && charging_state)
                j->prepare(delta);
            else j->reset();
        }
    }
    // Updated after the state step, since walk() and aim() compare the new facing with last tick's
    // value to decide whether to switch animation. Standing still keeps the old orientation.
    if (v.length_squared() > 0) orientation = get_orientation_from_vector(v);
    playtime += delta;
}

// --- movement states

void Vessa::idle() {
    if (state != IDLE) {
        engine::AnimationPlayer* a = Anim.get();
        JumpControl* j = Jump();
        if (is_climbing && !(j && j->is_jumping())) {
            // On a climb her animation is halted instead of replaced by a standing pose, and the
            // pointer isn't shown again.
            if (a) a->stop(false);
        } else {
            play(std::string(holding() ? "idle_grab" : "idle") + facing_variant());
            if (Pointer* p = get_pointer()) p->show_pointer();
        }
        state = IDLE;
        // Needs `state` to be IDLE already: this brings back the gap bit that a jump cleared.
        set_collision();
        effect(pn::SPEED_LINES, false);
        effect(pn::TRAIL, false);
        return;
    }
    // idle() and walk() call each other without looping, since this one hands over on a non-zero
    // velocity and walk() on zero.
    if (get_velocity().length_squared() > 0) walk();
}

void Vessa::walk() {
    const engine::Vector2 v = get_velocity();
    if (v.length_squared() == 0) {
        idle();
        return;
    }
    _set_direction(v.normalized());
    // Uses v with its own length, not the normalized direction: at walk_speed 80 and modifier 1, a
    // v of (0.5, 0) moves her at 40.
    const engine::Vector2 velocity = v * walk_speed * _get_speed_modifier();
    move_and_slide(velocity);
    push_ahead(velocity);
    // The animation is started on entering WALK or on a turn, not every tick, which would hold it
    // at its first frame. Y grows downwards, so v.y = -0.5 picks ".1" and v.y = 0 picks ".0".
    if (state != WALK || get_orientation_from_vector(v) != orientation) {
        state = WALK;
        if (is_climbing) play("climb");
        else play(std::string(holding() ? "walk_grab" : "walk") + (-v.y >= 0.1 ? ".1" : ".0"));
    }
}

// What she walks into straight ahead (the contact normal within 3 rad of her motion's
// reverse) and that can be pushed moves along: crates slide when she leans on them.
void Vessa::push_ahead(engine::Vector2 velocity) {
    for (int i = 0; i < get_slide_count(); ++i) {
        const engine::KinematicCollision c = get_slide_collision(i);
        auto* collider = dynamic_cast<engine::Node*>(engine::ObjectDB::get(c.collider_owner));
        if (!collider || !collider->has_method("get_pushed")) continue;
        // Opposite vectors give pi, about 3.14, so 3.0 allows roughly 8 degrees to either side.
        // Walking right into a face with normal (-1, 0) pushes; a normal of (-0.7, -0.7) gives
        // about 2.36 and doesn't.
        if (std::abs(velocity.angle_to(c.normal)) > 3.0) collider->call("get_pushed", velocity);
    }
}

void Vessa::roll() {
    if (state != ROLL) {
        auto* timer = get_node_as<engine::Timer>(pn::ROLL_TIMER);
        // A refusal leaves `state` untouched, so callers that need to know compare it with ROLL
        // afterwards, as throw_() and shoot() do.
        if (timer && !timer->is_stopped()) return;  // refused: the cooldown still runs
        state = ROLL;
        // Taken from the pointer, not the velocity, because she may roll from standing and the
        // pointer's rotation still yields a direction.
        if (Pointer* p = get_pointer()) _set_direction(p->get_direction());
        if (GrabControl* g = Grabber()) g->drop(-direction);
        play(direction.y >= 0 ? "roll.0" : "roll.1");
        if (auto* dash = get_node_as<engine::AudioStreamPlayer>(pn::DASH_SOUND)) dash->play();
        effect(pn::DUST, true);
        if (timer) timer->start(roll_cooldown_time);
        if (JumpControl* j = Jump()) j->cancel();
        engine::Input::get().set_default_cursor_shape(engine::CursorShape::ARROW);
        return;
    }
    engine::AnimationPlayer* a = Anim.get();
    const engine::Vector2 v = get_velocity();
    // Steering works just for the first ROLL_STEER_TIME of the animation; after that the roll
    // keeps its course.
    if (a && a->get_current_animation_position() < ROLL_STEER_TIME && v.length_squared() > 0)
        _set_direction(v.normalized());
    const engine::Vector2 before = get_global_position();
    move_and_slide(direction * ROLL_SPEED * _get_speed_modifier());
    const engine::Vector2 moved = get_global_position() - before;
    auto* wallhit = get_node_as<engine::AudioStreamPlayer>(pn::WALLHIT_SOUND);
    // Measures how much of the actual motion went where she aimed. Rolling (1, 0) head-on into a
    // wall moves nothing and gives 0, so it thuds. Heading (0.7, 0.7) and sliding along (0, 1)
    // gives 0.7 and stays quiet. The is_playing() test keeps the sound from restarting every tick.
    const double along = moved.length_squared() > 0 ? moved.normalized().dot(direction) : 0.0;
    if (get_slide_count() > 0 && wallhit && !wallhit->is_playing() && along < 0.3) {
        wallhit->play();
        shake(0.2, 0.2);
    }
    if (anim_ended()) {
        // Asks whether the key is held now, because route_input() ignores it during ROLL. idle()
        // follows in either case, so the state is left properly even without a backpack.
        if (engine::Input::get().is_action_pressed(pn::BACKPACK)) _use_backpack();
        idle();
    }
}

void Vessa::jump() {
    JumpControl* j = Jump();
    if (state != JUMP) {
        // Without the ability or the control nothing has changed yet, so she simply stays in her
        // present state.
        if (!has_jump || !j) return;
        state = JUMP;
        play(direction.y >= 0 ? "jump.0" : "jump.1");
        if (Pointer* p = get_pointer()) _set_direction(p->get_direction());
        // Other held objects are dropped at take-off. The copperbird is carried through the jump
        // and let go on landing, by drop_copperbird().
        if (holding() && !holds_copperbird()) Grabber()->drop(-direction);
        j->jump(direction);
        effect(pn::TRAIL, true);
        set_collision();
        // jump_return() adds up this timer without clearing it on entry, so each jump has to start
        // it from zero.
        jump_fail_timer = 0;
        return;
    }
    if (!j) return idle();
    if (auto* shadow = get_node_as<engine::Node2D>(pn::JUMP_SHADOW)) shadow->set_visible(!j->is_in_air());
    if (j->is_jumping()) {
        const engine::Vector2 before = get_global_position();
        move_and_slide(direction * JUMP_SPEED * _get_speed_modifier());
        const engine::Vector2 moved = get_global_position() - before;
        // Follows the motion that really happened, so a slide along a wall sets the course for the
        // next tick. When she is blocked completely it becomes zero, and the following steps add
        // no movement.
        direction = moved.length_squared() > 0 ? moved.normalized() : engine::Vector2();
        if (get_slide_count() > 0) shake(0.2, 0.2);
    }
    if (anim_ended() || !j->is_jumping()) {
        // A failed jump goes on into the return flight, which then does the landing work below
        // itself: bird, boost, trail and idle.
        if (j->jump_failed()) return jump_return();
        drop_copperbird();
        _speed_boost = 1;
        effect(pn::TRAIL, false);
        idle();
    }
}

void Vessa::jump_return() {
    JumpControl* j = Jump();
    if (state != JUMPRETURN) {
        state = JUMPRETURN;
        play("jump_return");
        if (j) j->jump_return();
        set_collision();
        return;
    }
    if (!j) return idle();
    if (auto* shadow = get_node_as<engine::Node2D>(pn::JUMP_SHADOW)) shadow->set_visible(!j->is_in_air());
    const engine::Vector2 target = j->get_return_position();
    const engine::Vector2 here = get_global_position();
    // Close to the target she is placed exactly on it. A full step could overshoot and turn her
    // back and forth around the point, and at distance zero there would be no direction to
    // normalize.
    if (here.distance_to(target) < RETURN_SNAP) {
        set_global_position(target);
    } else {
        move_and_slide((target - here).normalized() * JUMP_SPEED * _get_speed_modifier() * RETURN_SPEED_FACTOR);
        const engine::Vector2 moved = get_global_position() - here;
        if (moved.length_squared() > 0) direction = moved.normalized();
    }
    // Counts the seconds since the return began, since jump() zeroed it and does not advance it.
    jump_fail_timer += get_physics_process_delta_time();
    if (!j->jump_failed() || !j->is_jumping()) {
        drop_copperbird();
        _speed_boost = 1;
        effect(pn::TRAIL, false);
        idle();
    } else if (jump_fail_timer > JUMP_FAIL_LIMIT) {
        // Something has kept her from getting back for longer than JUMP_FAIL_LIMIT, so she is
        // moved to the position last stored by set_jump_fallback() instead of flying on.
        if (Effects* fx = Effects::try_get()) fx->flash_color();
        jump_fail_timer = 0;
        set_global_position(_room_enter_position);
        _speed_boost = 1;
        effect(pn::TRAIL, false);
        idle();
    }
}

void Vessa::fall(bool start) {
    // Ending the fall changes the animation but not `state`: after fall(false) she stays in FALL
    // until another call, such as idle(), takes her out.
    if (!start) {
        orientation = S;
        play("fall_out");
        effect(pn::DUST, true);
        return;
    }
    // The tick calls fall() over and over; this return keeps "fall_in" from restarting and the
    // queued loop from being lost.
    if (state == FALL) return;
    state = FALL;
    orientation = S;
    direction = {0, 1};
    play("fall_in");
    if (engine::AnimationPlayer* a = Anim.get(); a && a->has_animation("fall_loop")) a->queue("fall_loop");
}

void Vessa::curl(bool start) {
    if (!start) {
        play("curl_out");
        effect(pn::DUST, true);
        return;
    }
    if (state != CURL) {
        state = CURL;
        play("curl_in");
        if (engine::AnimationPlayer* a = Anim.get(); a && a->has_animation("curl_loop")) a->queue("curl_loop");
        return;
    }
    // curl(false) starts "curl_out" and leaves `state` at CURL, so the tick arrives here once that
    // animation has ended and stands her up facing S.
    if (anim_ended()) {
        orientation = S;
        idle();
    }
}

// Turns her and plays one stroke without touching `state`, so the current state's step goes on
// running alongside.
void Vessa::row(engine::Vector2 d) {
    _set_direction(d);
    play("grab.0");
    if (engine::AnimationPlayer* a = Anim.get(); a && a->has_animation("idle.0")) a->queue("idle.0");
}

// Keeps a list of entered areas, so overlapping ones work: enter A, enter B, leave A still leaves
// B and she climbs on; leaving B ends it. Entering the same area twice adds it once, and a null
// area adds nothing.
void Vessa::set_climbing(engine::Node* area, bool entered) {
    // Freed areas go first. They would otherwise keep the list non-empty, and their null handles
    // would match a null `area` in the search. The tick relies on this when it calls with null to
    // let her go.
    prune_climb_areas();
    auto it = std::find_if(climb_areas.begin(), climb_areas.end(),
                           [area](const engine::Handle<engine::Node>& h) { return h.get() == area; });
    if (entered && it == climb_areas.end() && area) climb_areas.emplace_back(area);
    if (!entered && it != climb_areas.end()) climb_areas.erase(it);
    const bool was_climbing = is_climbing;
    is_climbing = !climb_areas.empty();
    if (is_climbing) {
        if (state == JUMP || state == JUMPRETURN) {
            idle();
        } else {
            if (GrabControl* g = Grabber()) g->drop(-direction);
            if (JumpControl* j = Jump()) j->cancel();
        }
        if (Pointer* p = get_pointer()) p->hide_pointer();
    } else if (was_climbing) {
        if (Pointer* p = get_pointer()) p->show_pointer();
    }
    // RESET differs from IDLE, so the next idle() picks a fresh pose for the new situation. A hurt
    // or dead state must run to its own end and is kept.
    if (state != GETHURT && state != DEAD) state = RESET;
}

void Vessa::prune_climb_areas() {
    std::erase_if(climb_areas, [](const engine::Handle<engine::Node>& h) { return !h.get(); });
}

void Vessa::set_ground(const std::string& ground, bool secondary) {
    if (auto* sounds = get_node_as<SoundPlayer>(pn::AUDIO)) sounds->set_sample(ground, secondary);
}

void Vessa::set_jump_fallback() {
    // A position taken in mid-jump could lie over a gap, and putting her back there would not
    // help, so it isn't stored.
    if (state != JUMP) _room_enter_position = get_global_position();
}

// --- object states

engine::Vector2 Vessa::aim_vector() const {
    // Starts from the movement vector and replaces it with the direction to the mouse if the
    // cursor is visible, the device is "keys" and the setting allows it. The result can be zero
    // and, without the mouse, isn't normalized, so callers check its length first. The cross
    // cursor set here goes back to the arrow in throw_() and roll().
    engine::Vector2 v = get_velocity();
    InputManager* im = InputManager::try_get();
    Config* config = Config::try_get();
    const bool mouse_aiming = !(config && config->get_setting("system", "disable_mouse_aiming", false).to_bool());
    if (engine::Input::get().get_mouse_mode() == engine::MouseMode::VISIBLE && im && im->input_device == "keys" &&
        mouse_aiming && is_inside_tree()) {
        v = (get_global_mouse_position() - get_global_position()).normalized();
        engine::Input::get().set_default_cursor_shape(engine::CursorShape::CROSS);
    }
    return v;
}

void Vessa::grab(engine::Node* object) {
    if (object && state != GRAB) {
        state = GRAB;
        auto* g = dynamic_cast<GRABBABLE*>(object);
        // Too heavy for her: GRAB is entered with just the struggling animation and nothing in
        // hand. The later ticks return to idle() when it ends.
        if (g && g->is_heavy && !has_strength) {
            play(std::string("grab_sweat") + facing_variant());
            return;
        }
        play(std::string("grab") + facing_variant());
        shake(0.1, 0.1);
        effect(pn::DUST, true);
        if (GrabControl* grabber = Grabber()) grabber->grab(object);
        if (JumpControl* j = Jump()) j->cancel();
        return;
    }
    // Reached from the tick with no object, or by a new grab during a running one, which is
    // ignored until the animation is over.
    if (state != GRAB || !anim_ended()) return;
    // A tap made during the animation is handed to the held object now. If that leaves her in
    // GRAB, the next tick finds the buffer empty and goes to idle().
    if (buffer_event && buffer_event->is_action_released(pn::INTERACT)) {
        buffer_event.reset();
        if (holding()) replay_interact();
        return;
    }
    idle();
}

void Vessa::replay_interact() {
    // The held object reacts as if the key had been pressed and released just now.
    GrabControl* g = Grabber();
    if (!g) return;
    g->self_unhandled_input(*engine::InputEventAction::make(pn::INTERACT, true));
    // The press alone may already have made her let go of the object, so held() is asked again
    // before the release is sent.
    if (g->held()) g->self_unhandled_input(*engine::InputEventAction::make(pn::INTERACT, false));
}

void Vessa::drop(engine::Vector2 d) {
    if (state != DROP) {
        state = DROP;
        play(std::string("grab") + facing_variant());
        shake(0.2, 0.2);
        // The object leaves her hands on entry; the rest of DROP merely waits for the animation.
        if (GrabControl* g = Grabber()) g->drop(d);
        if (JumpControl* j = Jump()) j->cancel();
        return;
    }
    if (anim_ended()) idle();
}

void Vessa::aim() {
    const engine::Vector2 v = aim_vector();
    // A released stick keeps the last facing of her, the grab area and the held object.
    if (v.length_squared() > 0) _set_direction(v.normalized());
    // Restarts the animation on entry or when the facing crosses into another orientation. AIM
    // doesn't end by itself here: input, a throw or another call has to leave it.
    if (state != AIM || get_orientation_from_vector(direction) != orientation) {
        state = AIM;
        play(std::string("aim") + facing_variant());
        if (Pointer* p = get_pointer()) p->hide_pointer();
        if (JumpControl* j = Jump()) j->cancel();
    }
}

void Vessa::throw_() {
    if (state != THROW) {
        state = THROW;
        play(std::string("throw") + facing_variant());
        engine::Input::get().set_default_cursor_shape(engine::CursorShape::ARROW);
        return;
    }
    if (!anim_ended()) return;
    // A dash released during the throw was stored by route_input() and becomes a roll now. The
    // buffer is emptied first so it fires once. If the cooldown refuses the roll, `state` is still
    // THROW and idle() takes over.
    if (buffer_event && buffer_event->is_action_released(pn::DASH)) {
        buffer_event.reset();
        roll();
        if (state == ROLL) return;
    }
    idle();
}

void Vessa::shoot() {
    if (state != SHOOT) {
        state = SHOOT;
        const engine::Vector2 v = aim_vector();
        if (v.length_squared() > 0) _set_direction(v.normalized());
        play(std::string("shoot") + facing_variant());
        LightControl* light = Banshee();
        // Without active light, or when can_shoot_light(1) refuses, the animation still plays but
        // no projectile is made.
        if (light && light->is_active && light->can_shoot_light(1)) {
            auto scene = engine::PackedScene::load(PROJECTILE);
            std::unique_ptr<engine::Node> node = scene ? scene->instance() : nullptr;
            auto* shot = dynamic_cast<engine::Node2D*>(node.get());
            engine::Node* parent = get_parent();
            if (shot && parent) {
                const engine::Vector2 d = get_pointer() ? get_pointer()->get_direction() : direction;
                shot->set("caster", engine::Variant(static_cast<engine::Object*>(this)));
                shot->set("direction", d);
                // Starts ten units ahead of her: from (100, 50) facing (1, 0) the shot begins at
                // (110, 50). Its properties are set before add_child(), so they are in place when
                // it enters the tree.
                shot->set_position(get_position() + direction * 10);
                // Ownership passes to the parent here. `shot` is a plain pointer into the same
                // node, so anything that goes wrong earlier lets `node` free it.
                parent->add_child(std::move(node));
            }
        }
        return;
    }
    if (!anim_ended()) return;
    if (buffer_event && buffer_event->is_action_released(pn::DASH)) {
        buffer_event.reset();
        roll();
        if (state == ROLL) return;
    }
    idle();
}

// --- input

void Vessa::_unhandled_input(const engine::InputEvent& event) { route_input(event); }

void Vessa::route_input(const engine::InputEvent& event) {
    if (softpause || inputlock) return;
    // A negative player_index accepts events from every device.
    if (player_index >= 0 && event.device() != player_index) return;
    GrabControl* g = Grabber();
    JumpControl* j = Jump();
    const bool idle_or_walk = state == IDLE || state == WALK;
    bool routed_to_trigger = false;

    if (event.is_action_pressed(pn::INTERACT) && (idle_or_walk || state == GRAB) && !is_climbing) {
        if (state == GRAB) {
            // Keeps the first press made during the grab; further presses are ignored while the
            // buffer is filled.
            if (!buffer_event && can_buffer) buffer_event = event.duplicate();
        } else if (g) {
            engine::Node* closest = g->get_closest_interaction_object();
            if (dynamic_cast<GRABBABLE*>(closest) && !g->held()) grab(closest);
        }
    } else if (event.is_action_released(pn::INTERACT)) {
        if (idle_or_walk && !is_climbing) {
            engine::Node* closest = g ? g->get_closest_interaction_object() : nullptr;
            LightControl* light = Banshee();
            // Pressing picks things up, while releasing works triggers or, with empty hands and
            // active light, shoots. The trigger comes first, so she doesn't fire while standing at
            // one.
            if (auto* trigger = dynamic_cast<TRIGGER*>(closest)) {
                trigger->self_unhandled_input(event, this);
                routed_to_trigger = true;
            } else if (!holding() && has_banshee && light && light->is_active) {
                shoot();
                routed_to_trigger = true;
            }
        } else if (state == GRAB && can_buffer) {
            // The release replaces a stored press and is ignored otherwise. The release of the
            // press that began the grab therefore does nothing, while a second press and release
            // in the animation leave a release for grab() to replay.
            if (buffer_event && buffer_event->is_action_pressed(pn::INTERACT)) buffer_event = event.duplicate();
        }
    } else if (event.is_action(pn::UI_CANCEL) && state == AIM && holding()) {
        idle();
    } else if (event.is_action_released(pn::DASH) && !is_climbing &&
               (idle_or_walk || state == GRAB || state == AIM || state == THROW || state == SHOOT)) {
        // A throw or shot isn't cut short: the release waits in the buffer until the animation
        // ends. From the other states listed, it acts at once.
        if (state == THROW || state == SHOOT) {
            if (can_buffer) buffer_event = event.duplicate();
        } else if (j && j->can_jump() && has_jump) {
            jump();
        } else {
            roll();
        }
    } else if (event.is_action_pressed(pn::QUICK_GRAB) && has_backpack && idle_or_walk && !holding() && !is_climbing) {
        if (HUD* hud = Backpack()) hud->get_object_from_containers(true);
        start(quick_grab_sequence());
    } else if (event.is_action(pn::BACKPACK) && state == GRAB) {
        _use_backpack(&event);
    } else if (event.is_action_pressed(pn::BACKPACK) && !event.is_echo() && !is_climbing &&
               (idle_or_walk || state == AIM || state == THROW)) {
        _use_backpack(&event);
    }
    // The event has been used up by a trigger or a shot; passing it on would let a held object
    // react to the same release.
    if (routed_to_trigger) return;
    // The state after the rules decides: a press that just started a grab is not passed on.
    if ((state == AIM || state == IDLE || state == WALK) && g && g->held()) g->self_unhandled_input(event);
}

engine::Task<void> Vessa::quick_grab_sequence() {
    // The ring hands its item over one frame later; she starts afresh after that.
    co_await engine::wait_frames(1);
    // RESET makes the next tick's idle() choose the pose again, so holding() can take the new item
    // into account.
    defer([this] { state = RESET; });
}

// With an object in hand this packs it, shows a hint if it can't be packed, or swallows the input
// when there is no room. With empty hands it opens the backpack, except during a grab.
void Vessa::_use_backpack(const engine::InputEvent*) {
    if (!has_backpack) return;
    HUD* hud = Backpack();
    GrabControl* g = Grabber();
    if (g && g->held()) {
        GRABBABLE* object = g->held();
        if (!object->can_get_packed) {
            if (hud) hud->backpack_hint("heavy");
        } else if (hud && hud->can_add_object()) {
            engine::AnimationPlayer* a = Anim.get();
            // Too early in the grab animation the request is dropped, not stored; she has to ask
            // again later.
            if (state == GRAB && a && a->get_current_animation_position() < GRAB_PACK_DELAY) return;
            state = RESET;
            // Taken out of the grab control before the HUD receives it, so it is not held and
            // stored at once. `object` was fetched earlier because held() no longer gives it
            // afterwards.
            g->remove_object();
            hud->add_object(object);
        } else if (is_inside_tree()) {
            get_tree()->set_input_as_handled();
        }
    } else if (state != GRAB) {
        state = RESET;
        if (hud) hud->open_backpack(this);
    }
}

// --- health, death, abilities, looks

void Vessa::get_hurt(double damage, engine::Node* attacker, engine::Vector2 attack_direction) {
    // The tick advances a running hurt through this method too, so a soft pause freezes the
    // knockback as well as blocking new hits.
    if (softpause) return;
    JumpControl* j = Jump();
    // A hit counts once: during invincibility, during a running hurt, or when she is named as her
    // own attacker, it is ignored.
    if (!invincible && state != GETHURT && attacker != this) {
        shake(0.5, 2);
        play("gethurt");
        effect(pn::BLOOD, true, attack_direction);
        if (Effects* fx = Effects::try_get()) {
            fx->drop_splash(attack_direction, get_global_position(), get_parent());
            fx->flash_adjustment(engine::Array{0.01, 4, 0.01});
        }
        // On a climb or in mid-jump she keeps what she holds; otherwise the hit knocks it from her
        // hands.
        if (!is_climbing && !(j && j->is_jumping()))
            if (GrabControl* g = Grabber()) g->drop();
        state = GETHURT;
        Config* config = Config::try_get();
        const bool keep_health = config && config->get_setting("accessibility", "invincible", false).to_bool();
        // The fraction is cut off, so damage 1.5 takes 1 and 0.9 takes 0. With the accessibility
        // setting on, the rest of the hit still plays out.
        if (!keep_health) health -= int(damage);
        invincible = true;
        _set_direction(attack_direction);
        if (HUD* hud = Backpack()) hud->set_health(health);
        set_collision();
        if (auto* timer = get_node_as<engine::Timer>(pn::INVINCIBLE_TIMER)) timer->start();
        if (health > 0) {
            if (Effects* fx = Effects::try_get()) fx->micro_slowdown(0.2, 0.4);
            // A hit in the air skips the knockback and sends her back to the return position at
            // once, since a push could end over a gap.
            if (j && j->is_jumping()) {
                state = GETHURT;
                jump_return();
                return;
            }
            if (j) j->cancel();
        } else {
            // Interface input stays off until death_sequence() switches it on again just before
            // the scene changes.
            if (is_inside_tree()) engine::Gui::of(get_tree())->set_disable_input(true);
            if (attacker) Helper::debug_output("Killed by " + attacker->get_name(), 1);
            if (engine::Node* blood = get_node_or_null(pn::BLOOD)) blood->call_if_exists("show_death");
            if (auto* hurtbox = get_node_as<Hurtbox>(pn::HURTBOX)) hurtbox->enable(false);
            if (Music* music = Music::try_get()) {
                music->music_stop();
                music->play_sample(pn::SOUND_DIE);
            }
            if (Effects* fx = Effects::try_get()) {
                fx->micro_slowdown(0.14, 0.1);
                fx->change_adjustment(engine::Array{1.0, 8.0, 0.2});
            }
        }
    }
    // The hit itself already makes the first knockback step, and each tick in GETHURT makes
    // another through the same line.
    if (state == GETHURT) hurt_step(get_physics_process_delta_time());
}

void Vessa::hurt_step(double delta) {
    // A hit may come with a zero direction; she then stays in place while the animation runs.
    const engine::Vector2 d = direction.length_squared() > 0 ? direction.normalized() : engine::Vector2();
    move_and_collide(d * JUMP_SPEED * delta);
    if (!anim_ended()) return;
    if (health > 0) {
        JumpControl* j = Jump();
        // After a hurt that ends in the air she flies back instead of standing up where she is.
        if (j && j->is_in_air()) jump_return();
        else idle();
    } else {
        die();
    }
}

void Vessa::on_invincible_timeout() {
    // After a fatal hit the invincibility remains, so nothing can strike her again while she dies.
    if (health <= 0) return;
    invincible = false;
    set_collision();
}

void Vessa::die() {
    // Further calls must not start a second sequence, which would count the death twice and change
    // the scene twice.
    if (dying_) return;
    dying_ = true;
    start(death_sequence());
}

engine::Task<void> Vessa::death_sequence() {
    Effects* fx = Effects::try_get();
    if (fx) fx->set_softpause(true);
    // Set after the soft pause, which may put her into IDLE if it reaches set_softpause(); in this
    // order DEAD has the last word.
    state = DEAD;
    play("die");
    if (Save* save = Save::try_get())
        save->SAVEDATA[pn::DEATHCOUNT] = save->SAVEDATA.get(pn::DEATHCOUNT, 0).to_int() + 1;
    // Written before the waits, so the time of this run is in SAVEDATA before the world is loaded
    // again.
    set_playtime();
    co_await engine::wait_seconds(*this, 4.0);
    if (fx) fx->transition_in();
    if (Music* music = Music::try_get()) music->fade_bus_in();
    if (fx) co_await engine::wait_signal(fx, "transition_in_finished");
    if (Effects* still = Effects::try_get()) still->set_softpause(false);
    // The waits let frames pass in which she may have left the tree, and the steps below need it.
    if (!is_inside_tree()) co_return;
    // The reloaded world takes input again: the menus of the next run must not stay deaf.
    engine::Gui::of(get_tree())->set_disable_input(false);
    get_tree()->change_scene(WorldManager::WORLD_SCENE);
}

// Returns false at full health and changes nothing, so a caller can tell whether the healing took
// effect. The sum is capped: health 4 of 5 plus 3 gives 5.
bool Vessa::heal(int amount) {
    if (health >= max_health) return false;
    health = std::min(health + amount, max_health);
    if (HUD* hud = Backpack()) hud->set_health(health);
    play_sample(pn::SOUND_HEAL);
    return true;
}

bool Vessa::refresh_light() {
    LightControl* light = Banshee();
    return light && light->refresh_light();
}

void Vessa::set_abilities() {
    Save* save = Save::try_get();
    if (!save) return;
    const engine::Dictionary abilities = save->SAVEDATA.get(pn::ABILITIES, engine::Dictionary()).to_dictionary();
    // The presence of a key grants the ability, whatever its value. Flags are switched on here and
    // not off, so a key missing from the save leaves an ability as it is.
    for (const auto& [key, value] : abilities) {
        (void)value;
        const std::string k = key.to_string();
        if (k == "BACKPACK") has_backpack = true;
        if (k == "BONEROOT") has_strength = true;
        if (k == "COPPERFEATHER") has_jump = true;
        if (k == "BANSHEESTREAK") has_banshee = true;
    }
    // Without an entry the present maximum stays. Current health isn't touched; self_ready() fills
    // it afterwards.
    max_health = int(save->SAVEDATA.get(pn::MAX_HEALTH, max_health).to_int());
}

void Vessa::change_color() {
    Save* save = Save::try_get();
    engine::Array s;
    if (save) {
        const engine::Dictionary quests = save->SAVEDATA.get("quests", engine::Dictionary()).to_dictionary();
        s = quests.get("rainbowcolor", engine::Array{0, 0, 0}).to_array();
    }
    Helper::debug_output("Haircolor set to " + engine::Variant(s).to_string(), 2);
    // Two colours carry a bonus: {0, 1, 0} walks at 95 instead of 80, and {1, 1, 0} shortens the
    // roll cooldown from 1.0 to 0.7. Without a save the array is empty and both keep the ordinary
    // values.
    walk_speed = Helper::are_arrays_equal(s, engine::Array{0, 1, 0}) ? 95 : 80;
    roll_cooldown_time = Helper::are_arrays_equal(s, engine::Array{1, 1, 0}) ? 0.7 : 1.0;
    start(color_sequence(s));
}

// Takes the array by value, because the coroutine goes on after change_color() has returned and a
// reference to its local would dangle.
engine::Task<void> Vessa::color_sequence(engine::Array switches) {
    auto* hair_anim = get_node_as<engine::AnimationPlayer>(pn::HAIR_ANIM);
    if (hair_anim && hair_anim->has_animation("change_color")) {
        hair_anim->play("change_color");
        // The texture is swapped between the forward and the backward run of the animation.
        // Without that animation it is swapped at once.
        co_await engine::wait_signal(hair_anim, "animation_finished");
    }
    if (auto* hair = get_node_as<engine::Sprite>(pn::HAIR))
        hair->set_texture_path(std::string(pn::HAIR_TEXTURE_PREFIX) + Helper::get_color_string(switches) + ".png");
    if (hair_anim && hair_anim->has_animation("change_color")) hair_anim->play_backwards("change_color");
    if (engine::Node* trail = get_node_or_null(pn::TRAIL))
        if (std::optional<engine::Color> c = Helper::get_rainbow_color(switches))
            trail->call_if_exists("set_trail_color", *c);
}

// Swaps the body texture even when the banshee hair has no animation player. "idle" is queued, so
// it begins after "show" has finished.
void Vessa::activate_light(bool on) {
    if (auto* body = get_node_as<engine::Sprite>(pn::BODY))
        body->set_texture_path(on ? pn::BANSHEE_TEXTURE : pn::BODY_TEXTURE);
    auto* hair_anim = get_node_as<engine::AnimationPlayer>(pn::BANSHEE_HAIR_ANIM);
    if (!hair_anim) return;
    if (on) {
        if (hair_anim->has_animation("show")) hair_anim->play("show");
        if (hair_anim->has_animation("idle")) hair_anim->queue("idle");
    } else if (hair_anim->has_animation("hide")) {
        hair_anim->play("hide");
    }
}

// Moves the time counted since the last call into the save: 100 stored plus 12.5 gives 112.5.
// Clearing the counter keeps a later call from adding the same seconds again.
void Vessa::set_playtime() {
    if (Save* save = Save::try_get())
        save->SAVEDATA[pn::PLAYTIME] = save->SAVEDATA.get(pn::PLAYTIME, 0.0).to_float() + playtime;
    playtime = 0;
}

// Stores the maximum and the play time; current health isn't written.
int Vessa::set_savedata() {
    if (Save* save = Save::try_get()) save->SAVEDATA[pn::MAX_HEALTH] = max_health;
    set_playtime();
    return 0;
}

}  // namespace game
