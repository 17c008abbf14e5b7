#pragma once
#include "engine/physics/area_2d.hpp"

namespace game {

// Base of flying shots: launched by its "launch" animation (whose track calls fly()), it flies
// along `direction` at `speed`, hurts what its hit box reaches other than its caster, and
// bursts on walls, after a hit or when its flight timer ends. The child Hitbox (a `Hitbox`)
// is armed from the launch until the burst and calls hit() for each hurt box it reaches.
class Projectile : public engine::Area2D {
    VCLASS(Projectile, engine::Area2D)
public:
    enum State { LAUNCH, FLY, BURST };
    static constexpr int DAMAGE = 1;
    static constexpr const char* HITBOX = "Hitbox";

    Projectile();
    static void bind(engine::ClassBuilder<Projectile>& b);
    // Joins "projectiles", switches its hit box on and launches.
    void _ready() override;
    void _physics_process(double delta) override;

    virtual void launch();
    void fly();
    void burst();
    // Bodies touched at the launch while flying level or downward are passed (the shooter's
    // own edge); any other body makes it burst at the end of the frame.
    virtual void _on_Projectile_body_entered(engine::Node* body);
    // The target, unless it is the caster or in the group of the caster's faction (its
    // `fraction`), is hurt; then it bursts.
    virtual void hit(engine::Node* getting_hit, engine::Node* hitbox);
    engine::Node* get_caster() const { return caster.get() ? caster.get() : const_cast<Projectile*>(this); }

    State state = LAUNCH;
    engine::Vector2 direction{1, 0};
    engine::Handle<engine::Node> caster;
    double speed = 220;
    engine::Handle<engine::Node> start_collider;

protected:
    void play(const char* anim);
    void burst_at_frame_end();

private:
    void set_hitbox(bool on);
    int64_t get_state() const { return state; }
    void set_state(int64_t s) { state = State(s); }
    void set_caster(engine::Node* c) { caster = c; }
    void hit_bound(engine::Node* t, engine::Node* h) { hit(t, h); }
    void body_entered_bound(engine::Node* b) { _on_Projectile_body_entered(b); }
    bool burst_queued_ = false;
};

}  // namespace game
