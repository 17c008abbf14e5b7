#pragma once
#include "engine/physics/area_2d.hpp"
#include "engine/scene/task.hpp"
#include "game/actors/objects/GRABBABLE.hpp"

namespace engine {
class CollisionShape2D;
}

namespace game {

// Base of every socket: a fixed area into which one kind of carried object, its plug, is
// planted. A socket holds a plug exactly while its collision shape is disabled; nothing else
// records it. Planting moves the plug onto the socket, tells the plug (set_planted) and emits
// socket_planted(socket, object), which rooms and mechanisms wire in their scenes.
class SOCKET : public engine::Area2D {
    VCLASS(SOCKET, engine::Area2D)
public:
    static constexpr const char* SOCKET_PLANTED = "socket_planted";
    // Sockets sit on this collision bit, where the plugs' probes look for them; their mask
    // sees the carried objects.
    static constexpr int BIT_SOCKETS = 15;
    // How far ahead of a plug its probe looks (px).
    static constexpr double PROBE_LENGTH = 12.0;
    static constexpr double PLANT_TIME = 0.2;

    SOCKET();
    static void bind(engine::ClassBuilder<SOCKET>& b);
    void _ready() override;

    // --- in declaration order
    // The socket kind's set-up, called when ready; empty in the base.
    virtual void self_ready() {}
    // Whether this socket takes that plug now; false in the base.
    virtual bool plant_matches(GRABBABLE* new_plant) const;
    // Plants the object: shape off (deferred, to the end of the physics step), the object
    // slides onto the socket in 0.2 s, then set_planted, socket_planted and the sound.
    virtual void add_plant(GRABBABLE* object);
    // The shape on again at once: the socket is empty.
    void remove_plant();
    // Whether a plug is in, read from the shape.
    bool has_object() const;
    // Plays "highlight" (whatever `on` is).
    virtual void highlight(bool on);
    // Its own area_entered (wired in its scene): plants the first overlapping carried object
    // that matches. A plug still in a hand (state GRAB) is never planted from here.
    void _on_SOCKET_area_entered(engine::Node* area);

    // The socket straight ahead of `plug`: along `direction` for PROBE_LENGTH px, or, for a
    // zero direction, at the plug's own spot. Null when none.
    static SOCKET* probe(const GRABBABLE& plug, engine::Vector2 direction, double length = PROBE_LENGTH);

    // One physics tick of a dropped plug: planted into a matching socket ahead (and
    // ungrabbable); else, when its ray of `ray_size` px meets a wall, bounced (reversed off a
    // zero normal) without moving in that tick; else slid on at the drop speed.
    static void drop_step(GRABBABLE& plug, double ray_size, double delta);
    // One physics tick of a carried plug: a socket ahead that accepts its type (and, for the
    // components, has its version) lights up.
    static void carried_step(GRABBABLE& plug, const int64_t* version = nullptr);
    // The per-tick step every plug shares: dropped, carried, else the tick goes off. False
    // when the tick went off.
    static bool plug_step(GRABBABLE& plug, double ray_size, double delta, const int64_t* version = nullptr);

    int64_t accept_type = GRABBABLE::REGULAR;

protected:
    engine::CollisionShape2D* shape() const;
    void play(const char* animation, const char* queued = nullptr);
    engine::Task<void> plant_sequence(engine::Handle<GRABBABLE> object);

private:
    bool plant_matches_bound(engine::Node* n) const { return plant_matches(dynamic_cast<GRABBABLE*>(n)); }
    void add_plant_bound(engine::Node* n) {
        if (auto* g = dynamic_cast<GRABBABLE*>(n)) add_plant(g);
    }
    void highlight_bound(bool on) { highlight(on); }
    engine::TaskHandle plant_task_;
};

}  // namespace game
