#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

class Hitbox;

// The thrown stone and the base of its variants: aimed with a guide line, thrown straight on at
// SPEED, it hurts the first hurt box its Hitbox reaches and breaks on walls.
//
// Scene children besides the base ones: AimPointer, Hitbox (off at first), SpeedLines,
// ChunkEmitter; animations "fly" (1.0 s: arms the hit box at 0, calls smash() at its end) and
// "smash" (frees the stone). The stone's own area sees walls and character bodies, its hit box
// character bodies and hurt boxes.
//
// Characters throw it too: they instance it under themselves, call get_grabbed(self), write
// `direction` (a unit vector) and, if they like, DAMAGE, then call fly(), which moves it into
// the world foreground at once.
class StonesSoul : public GRABBABLE {
    VCLASS(StonesSoul, GRABBABLE)
public:
    static void bind(engine::ClassBuilder<StonesSoul>& b);

    // Mirrors the sprite when x < 0; while aimed the direction is the guide's answer, which the
    // aim assist may bend toward a target.
    void set_direction(engine::Vector2 new_direction) override;
    // "interact" pressed: aim; released while aimed with a carrier: the carrier's throw(), then
    // fly(); "ui_cancel" while aimed: back to GRAB.
    void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object = nullptr) override;
    // The flight while thrown, the drop slide (move, then bounce) while dropped.
    void self_physics_process(double delta) override;
    // Guide out; with a grabber the flight ends and the stone has one use again (a caught stone
    // can be thrown again).
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void get_dropped(engine::Vector2 new_drop_direction = {}) override;

    // Leaves the carrier (into the world foreground at its position plus `direction`, the
    // carrier becoming the caster and the hit box's attacker) and flies along `direction`.
    virtual void fly();
    // Breaks: "smash" (which frees it), physics tick off, hit box off, chunks along the
    // direction, a camera shake.
    virtual void smash();
    // The hit box reached `target`: it takes DAMAGE from the caster, then the stone breaks.
    virtual void hit(engine::Node* target, engine::Node* hitbox);

    double SPEED = 260;
    double DAMAGE = 1;
    bool _is_flying = false;
    // Who threw it last; the attacker its hits name (none once the thrower is freed).
    engine::Handle<engine::Node> caster;

protected:
    Hitbox* hitbox() const;
    // The shared part of every variant's smash.
    void break_apart(bool chunks, bool hitbox_off, double shake_strength, bool shockwave);
    // The flight step; true when the stone broke on a wall.
    bool flight_step(double delta);
    // Reflect the unnormalised direction in the slide (the flock and the branch).
    bool bounce_unnormalised = false;

private:
    mutable engine::ObjectID hitbox_seen_;
    void fly_bound() { fly(); }
    void smash_bound() { smash(); }
    void hit_bound(engine::Node* target, engine::Node* box) { hit(target, box); }
    engine::Node* get_caster() const { return caster.get(); }
    void set_caster(engine::Node* n) { caster = n; }
};

}  // namespace game
