#pragma once
#include "engine/physics/static_body_2d.hpp"

namespace engine {
class Area2D;
class CollisionPolygon2D;
}  // namespace engine

namespace game {

// Base of the platforms that move a carrier along a straight track. The static body is the
// track's blocking collision; the carrier `Platform` (an area) is the moving part that carries
// the protagonist and loose objects. An area whose parent is a PLATFORM is such a carrier: a
// failed jump that started on it returns to where the carrier is then.
//
// The track runs `length` x 10 px from the origin in `direction` (quarter turns clockwise from
// right). `Coll0` covers the track behind the carrier, `Coll1` the track ahead of it; their
// points 0 and 1 are the edge at the carrier and are rewritten every step, so the carrier
// leaves a window 2 x `platform_size` wide. Points 2 and 3 of `Coll1` are its far end.
//
// Hooks, in this order: self_ready() once the base is set up (physics off, hidden `End`, in
// "platforms", `Coll0` off, far edge placed, `movement_vector` known); get_platform_position();
// activate_platform(caller); _move_platform(d); _move_objects(offset). Each physics tick while
// processing runs, _get_direction_mod(d) gives +1 (out), -1 (back) or 0; on 0 _on_halt() runs.
class PLATFORM : public engine::StaticBody2D {
    VCLASS(PLATFORM, engine::StaticBody2D)
public:
    static constexpr const char* GROUP = "platforms";
    static constexpr const char* CARRIER = "Platform";
    static constexpr int MIN_LENGTH = 4, MAX_LENGTH = 40;
    static constexpr double SPEED = 30;

    static void bind(engine::ClassBuilder<PLATFORM>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    virtual void self_ready() {}
    virtual engine::Vector2 get_platform_position() const;
    virtual void activate_platform(engine::Node* caller = nullptr) { (void)caller; }
    // Puts the carrier at distance d from the start and rewrites the edges at the carrier.
    virtual void _move_platform(double d = 0);
    // Moves what rides on the carrier: the bodies over it and the loose carried objects.
    // Objects in a hand (state GRAB) move with their holder and are left alone.
    virtual void _move_objects(engine::Vector2 offset);

    // Values out of 4..40 are clamped, naming the node.
    void set_length(int64_t l);
    int64_t get_length() const { return length; }
    void set_direction(int64_t d);
    int64_t get_direction() const { return direction; }
    // The carrier's distance from the start of the track.
    double get_distance() const;
    // The farthest distance the carrier travels.
    virtual double far_limit() const { return length * 10.0 - platform_size; }
    // The carrier lies on the track's side of its start (not at the start itself).
    bool beyond_start() const;
    engine::Area2D* Carrier() const;

    int length = 10;
    int direction = 0;
    engine::Vector2 movement_vector{1, 0};
    int _direction_mod = 1;
    double speed = SPEED;
    double platform_size = 20;

protected:
    virtual int _get_direction_mod(double d) {
        (void)d;
        return 0;
    }
    virtual void _on_halt() {}

private:
    engine::CollisionPolygon2D* Coll(int i) const;
    void set_edge(engine::CollisionPolygon2D* c, double x);
    engine::Vector2 get_platform_position_bound() const { return get_platform_position(); }
    void activate_platform_bound(engine::Node* caller) { activate_platform(caller); }
    void move_platform_bound(double d) { _move_platform(d); }
    void move_objects_bound(engine::Vector2 o) { _move_objects(o); }
};

}  // namespace game
