#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_event.hpp"
#include "engine/scene/task.hpp"
#include "game/actors/player/PLAYER.hpp"

namespace game {

class GrabControl;
class JumpControl;
class LightControl;
class Pointer;
class HUD;

// The protagonist: a state machine run every physics tick, her input routing to movement, the
// grab, jump and light controls, the backpack and the interaction triggers, and her health,
// abilities and looks. Rooms, triggers, held objects and cut-scenes drive her from outside
// through the members below.
class Vessa : public PLAYER {
    VCLASS(Vessa, PLAYER)
public:
    static constexpr double ROLL_SPEED = 200;
    static constexpr double JUMP_SPEED = 94;
    static constexpr double JUMP_FAIL_LIMIT = 4.0;
    static constexpr const char* PROJECTILE = "actors/player/BansheeProjectile";
    // The jump return slides back this much faster than a jump, and snaps on from this close.
    static constexpr double RETURN_SPEED_FACTOR = 2.0;
    static constexpr double RETURN_SNAP = 2.0;
    // Packing is refused this early in the grab animation (s), steering allowed this early in a
    // roll (s).
    static constexpr double GRAB_PACK_DELAY = 0.1;
    static constexpr double ROLL_STEER_TIME = 0.05;

    Vessa();
    ~Vessa() override;
    static void bind(engine::ClassBuilder<Vessa>& b);

    // Spawn: physics on, groups "save" and "colors", abilities and health, the colours, then
    // the get-up sequence (while TEMPDATA["spawn"] is set) and the input unlocked.
    void self_ready() override;
    void set_softpause(bool on) override;
    void _physics_process(double delta) override;
    void _unhandled_input(const engine::InputEvent& event) override;
    void _notification(int what) override;

    // --- states (each: entry when called in another state, else its step)
    void idle();
    void walk();
    void roll();
    void jump();
    void jump_return();
    void fall(bool start = true);
    void curl(bool start = true);
    void row(engine::Vector2 d = {1, 0});
    void grab(engine::Node* object = nullptr);
    void drop(engine::Vector2 d);
    void drop() { drop(direction); }
    void aim();
    void throw_();
    void shoot();
    void _activate_buffer(bool on) { can_buffer = on; }

    // --- driven from outside
    void boost_speed(double b) { _speed_boost += b; }
    // A climb area adds itself when she enters it and removes itself when she leaves; both
    // are idempotent, and an area freed meanwhile drops out of the list.
    void set_climbing(engine::Node* area, bool entered = true);
    void set_ground(const std::string& ground = "grass", bool secondary = false);
    void set_jump_fallback();
    void _set_direction(engine::Vector2 v);

    // --- health, death, abilities, looks, saving
    void get_hurt(double damage = 0, engine::Node* attacker = nullptr, engine::Vector2 attack_direction = {});
    void die();
    bool heal(int amount);
    bool refresh_light();
    void set_abilities();
    void change_color();
    void activate_light(bool on);
    void set_playtime();
    int set_savedata();

    // The speed factor of a movement step; the one-step boost is used up.
    double _get_speed_modifier();
    // The variant suffix of the idle, grab, aim, throw and shoot animations.
    const char* facing_variant() const { return orientation > W ? ".1" : ".0"; }
    void _use_backpack(const engine::InputEvent* event = nullptr);

    GrabControl* Grabber() const;
    JumpControl* Jump() const;
    LightControl* Banshee() const;
    Pointer* get_pointer() const;
    // UI.Hud, null while the interface has none.
    static HUD* Backpack();

    engine::Vector2 direction{-1, 0};
    double walk_speed = 80;
    double speed_modifier = 1;
    double _speed_boost = 1;
    double roll_cooldown_time = 1;
    int max_health = 4;
    int health = 4;
    engine::Vector2 _room_enter_position;
    double jump_fail_timer = 0;
    engine::InputEventPtr buffer_event;
    bool can_buffer = false;
    bool has_backpack = false;
    bool has_strength = false;
    bool has_jump = false;
    bool has_banshee = false;
    bool is_climbing = false;
    std::vector<engine::Handle<engine::Node>> climb_areas;

private:
    void set_collision();
    void play(const std::string& anim);
    bool anim_ended() const;
    bool holding() const;
    bool holds_copperbird() const;
    void drop_copperbird();
    void effect(const char* node, bool on, const engine::Variant& arg = {});
    void shake(double duration, double strength);
    void push_ahead(engine::Vector2 velocity);
    engine::Vector2 aim_vector() const;
    engine::Task<void> spawn_sequence();
    engine::Task<void> death_sequence();
    engine::Task<void> color_sequence(engine::Array switches);
    engine::Task<void> quick_grab_sequence();
    void hurt_step(double delta);
    void on_invincible_timeout();
    void prune_climb_areas();
    void route_input(const engine::InputEvent& event);
    void replay_interact();

    // bound forms
    void grab_bound(engine::Node* o) { grab(o); }
    void drop_bound(engine::Vector2 d) { drop(d.length_squared() > 0 ? d : direction); }
    void get_hurt_bound(double d, engine::Node* a, engine::Vector2 dir) { get_hurt(d, a, dir); }
    engine::Vector2 get_direction() const { return direction; }
    void set_direction_bound(engine::Vector2 v) { _set_direction(v); }
    int64_t get_health() const { return health; }
    void set_health(int64_t h) { health = int(h); }
    int64_t set_savedata_bound() { return set_savedata(); }
    bool heal_bound(int64_t a) { return heal(int(a)); }
    bool dying_ = false;
};

}  // namespace game
