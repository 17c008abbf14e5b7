#pragma once
#include <string>

#include "engine/physics/kinematic_body_2d.hpp"

namespace engine {
class AnimationPlayer;
}

namespace game {

class PLAYER_CAMERA;

// Base of player entities: registration with the world, the input vector, the orientation and
// the soft pause. The protagonist controller extends it.
class PLAYER : public engine::KinematicBody2D {
    VCLASS(PLAYER, engine::KinematicBody2D)
public:
    enum State {
        RESET,
        PUPPET,
        IDLE,
        WALK,
        GETHURT,
        GRAB,
        DROP,
        AIM,
        THROW,
        ROLL,
        JUMP,
        JUMPRETURN,
        FALL,
        CURL,
        SHOOT,
        DEAD,
    };
    enum Orientations { E, SE, S, SW, W, NW, N, NE };

    PLAYER();
    ~PLAYER() override;
    static void bind(engine::ClassBuilder<PLAYER>& b);

    // On entering the tree: joins "players" and "softpause", follows config_changed (and runs
    // the handler once), registers with WorldManager and becomes the camera's follow target.
    // Once ready (children ready too): self_ready().
    void _enter_tree() override;
    void _ready() override;
    // Clears the registration and the camera's target, resets the music's bus effects.
    void _exit_tree() override;

    // --- hooks, in this order
    virtual void self_ready() {}
    virtual void _on_config_changed() {}
    virtual void set_softpause(bool on) { softpause = on; }

    // The sum of the pressed direction actions, normalised; zero while soft-paused or
    // input-locked.
    virtual engine::Vector2 get_velocity() const;
    // Plays the audio file on the sound player AudioPlayer/Main, when there is one.
    void play_sample(const std::string& path);
    // The facing sector of a direction: 45-degree sectors from east, clockwise (y grows
    // downward). A tiny negative angle would land on 8, one past the last sector: the result
    // is taken modulo 8.
    static Orientations get_orientation_from_vector(engine::Vector2 v);

    State state = IDLE;
    bool softpause = false;
    bool invincible = false;
    bool collision_disabled = false;
    double playtime = 0.0;
    int player_index = -1;
    bool inputlock = true;
    Orientations orientation = E;
    engine::Handle<PLAYER_CAMERA> Cam;
    engine::Handle<engine::AnimationPlayer> Anim;

    static constexpr const char* ANIM_PATH = "Sleeve/Body/AnimationPlayer";
    static constexpr const char* MAIN_SOUND = "AudioPlayer/Main";

private:
    int64_t get_state() const { return state; }
    void set_state(int64_t s) { state = State(s); }
    int64_t get_orientation() const { return orientation; }
    void set_orientation(int64_t o) { orientation = Orientations(o); }
    void set_softpause_bound(bool on) { set_softpause(on); }
    void on_config_changed_bound() { _on_config_changed(); }
    void play_sample_bound(std::string path) { play_sample(path); }
    engine::Vector2 get_velocity_bound() const { return get_velocity(); }
    int64_t get_orientation_from_vector_bound(engine::Vector2 v) const { return get_orientation_from_vector(v); }
    uint64_t config_listener_ = 0;
};

}  // namespace game
