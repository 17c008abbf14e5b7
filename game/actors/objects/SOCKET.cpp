/*
 * Finds sockets for plugs, and plants a plug into the socket that accepts it. A plug's physics
 * tick goes through plug_step(), which probes ahead and plants, bounces, slides or highlights
 * according to the plug's state; an area overlap can start a planting as well. Both ways meet in
 * add_plant(), which schedules the shape to be disabled and starts a coroutine that slides the
 * plug into place and announces it. Derived sockets decide what fits by overriding
 * plant_matches().
 */
#include "game/actors/objects/SOCKET.hpp"

#include "engine/scene/object_db.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_space.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/tween.hpp"
#include "game/actors/utils/SocketDetector.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(SOCKET)

void SOCKET::bind(engine::ClassBuilder<SOCKET>& b) {
    b.field("accept_type", &SOCKET::accept_type);
    b.method("plant_matches", &SOCKET::plant_matches_bound);
    b.method("add_plant", &SOCKET::add_plant_bound);
    b.method("remove_plant", &SOCKET::remove_plant);
    b.method("has_object", &SOCKET::has_object);
    b.method("highlight", &SOCKET::highlight_bound);
    b.method("_on_SOCKET_area_entered", &SOCKET::_on_SOCKET_area_entered);
    b.signal(SOCKET_PLANTED, {"socket", "object"});
}

SOCKET::SOCKET() {
    set_name("SOCKET");
    // Layer and mask are cleared first so that each ends with a single bit: the socket is found on
    // its own layer and watches the grabbables.
    set_collision_layer(0);
    set_collision_layer_bit(BIT_SOCKETS, true);
    set_collision_mask(0);
    set_collision_mask_bit(world_names::BIT_GRABBABLES, true);
}

void SOCKET::_ready() {
    Super::_ready();
    self_ready();
}

bool SOCKET::plant_matches(GRABBABLE*) const { return false; }

// Takes the first direct child that is a collision shape. Occupancy is read from this one, so a
// further shape would not count.
engine::CollisionShape2D* SOCKET::shape() const {
    for (const auto& c : get_children())
        if (auto* s = dynamic_cast<engine::CollisionShape2D*>(c.get())) return s;
    return nullptr;
}

// A socket without a shape always reports empty, since there is nothing to record a plug in.
bool SOCKET::has_object() const {
    engine::CollisionShape2D* s = shape();
    return s && s->is_disabled();
}

void SOCKET::remove_plant() {
    if (engine::CollisionShape2D* s = shape()) s->set_disabled(false);
}

// A missing first animation drops the queued one too, while a missing queued one leaves the first
// playing.
void SOCKET::play(const char* animation, const char* queued) {
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (!anim || !anim->has_animation(animation)) return;
    anim->play(animation);
    if (queued && anim->has_animation(queued)) anim->queue(queued);
}

void SOCKET::highlight(bool) { play("highlight"); }

void SOCKET::add_plant(GRABBABLE* object) {
    if (!object) return;
    // The shape goes off once the physics step is over: a shape may not change while the
    // step reports its overlaps.
    engine::Handle<engine::CollisionShape2D> s(shape());
    // The handle lets the deferred call find out that the shape was freed in the meantime and do
    // nothing.
    defer([s] {
        if (engine::CollisionShape2D* cs = s.get()) cs->set_disabled(true);
    });
    // Grabbing is barred at once, before the slide begins, so the plug cannot be taken in
    // mid-slide by anything that honours this flag.
    object->can_get_grabbed = false;
    // One planting runs per socket: a newer call replaces the sequence still in progress.
    plant_task_.cancel();
    plant_task_ = start(plant_sequence(engine::Handle<GRABBABLE>(object)));
}

// Runs as a coroutine because the slide takes PLANT_TIME. The plug is held by handle, as it may be
// freed during the wait.
engine::Task<void> SOCKET::plant_sequence(engine::Handle<GRABBABLE> object) {
    auto* tween = get_node_as<engine::Tween>("Tween");
    // The plug comes to rest one pixel above the socket's origin: a socket at (100, 50) puts it at
    // (100, 49).
    const engine::Vector2 target = get_global_position() + engine::Vector2(0, -1);
    if (GRABBABLE* o = object.get()) {
        if (tween) {
            tween->stop_all();
            const uint64_t id = tween->interpolate_property(o, "global_position", o->get_global_position(), target,
                                                            PLANT_TIME, engine::Trans::LINEAR, engine::Ease::IN_OUT);
            tween->start();
            // Waits for this one interpolation, so the announcement below comes after the slide.
            // Without a tween the plug is placed directly and the announcement follows without a
            // wait.
            co_await tween->wait_for(id);
        } else {
            o->set_global_position(target);
        }
    }
    // The pointer from before the wait may be stale, so the handle is asked again; a plug that is
    // gone ends the sequence with no signal and no sound.
    GRABBABLE* o = object.get();
    if (!o) co_return;
    // The plug is told first, so listeners of the signal meet a plug that has already handled
    // set_planted.
    o->call_if_exists("set_planted", static_cast<engine::Object*>(this));
    emit_signal(SOCKET_PLANTED, static_cast<engine::Object*>(this), static_cast<engine::Object*>(o));
    if (engine::Node* sound = get_node_or_null("AudioStreamPlayer")) sound->call_if_exists("play");
}

void SOCKET::_on_SOCKET_area_entered(engine::Node*) {
    if (has_object()) return;
    // All current overlaps are searched, not just the area that entered, so an entry can also
    // plant a matching plug that was already lying there.
    for (engine::Node* area : get_overlapping_areas()) {
        auto* plug = dynamic_cast<GRABBABLE*>(area);
        // A plug in a hand only lights the socket up; it is planted once dropped.
        if (!plug || plug->state == GRABBABLE::GRAB || !plant_matches(plug)) continue;
        add_plant(plug);
        return;
    }
}

// With a direction and a SocketDetector child, the detector's answer is final, even when it is
// null, and `length` is not used. Otherwise the physics space is queried: a point test for a zero
// direction, a ray for any other.
SOCKET* SOCKET::probe(const GRABBABLE& plug, engine::Vector2 direction, double length) {
    if (direction.length_squared() > 0)
        if (auto* detector = plug.get_node_as<SocketDetector>("SocketDetector"))
            return dynamic_cast<SOCKET*>(detector->check_socket(direction));
    engine::PhysicsSpace* space = plug.get_space();
    if (!space) return nullptr;
    engine::QueryFilter filter;
    // The filter takes a bit mask, not a bit number: bit 15 becomes 32768. Sockets are areas, so
    // areas are switched on and bodies off.
    filter.mask = 1u << BIT_SOCKETS;
    filter.bodies = false;
    filter.areas = true;
    const engine::Vector2 from = plug.get_global_position();
    engine::ObjectID owner;
    if (direction.length_squared() == 0) {
        const std::vector<engine::PointResult> hits = space->intersect_point(from, filter, 1);
        if (hits.empty()) return nullptr;
        owner = hits.front().collider_owner;
    } else {
        engine::RayResult hit;
        // Normalising makes the reach independent of the direction's size: direction (0, 2) with
        // length 12 looks 12 px down, not 24.
        if (!space->intersect_ray(from, from + direction.normalized() * length, filter, hit)) return nullptr;
        owner = hit.collider_owner;
    }
    // The cast turns an owner that is no socket into null, so callers need a single check.
    return dynamic_cast<SOCKET*>(engine::ObjectDB::get(owner));
}

}  // namespace game

namespace game {

void SOCKET::drop_step(GRABBABLE& plug, double ray_size, double delta) {
    // The socket test comes before the wall test, so a matching socket wins over a wall within
    // reach.
    if (SOCKET* socket = probe(plug, plug.direction); socket && socket->plant_matches(&plug)) {
        socket->add_plant(&plug);
        plug.can_get_grabbed = false;
        return;
    }
    if (engine::PhysicsSpace* space = plug.get_space(); space && plug.direction.length_squared() > 0) {
        engine::QueryFilter filter;
        filter.mask = 1u << world_names::BIT_WALLS;
        engine::RayResult hit;
        const engine::Vector2 from = plug.get_global_position();
        if (space->intersect_ray(from, from + plug.direction.normalized() * ray_size, filter, hit)) {
            // A plug moving (1, 0) into a wall with normal (-1, 0) leaves with (-1, 0).
            plug.direction =
                hit.normal.length_squared() > 0 ? plug.direction.bounce(hit.normal).normalized() : -plug.direction;
            // The bounce is all of this tick: the plug moves again from the next one.
            return;
        }
    }
    // The direction is used at its own length here, so a zero direction leaves the plug in place
    // and a longer one moves it faster.
    plug.set_position(plug.get_position() + plug.direction * GRABBABLE::DROP_SPEED * delta);
}

void SOCKET::carried_step(GRABBABLE& plug, const int64_t* version) {
    SOCKET* socket = probe(plug, plug.direction);
    // Compares the accepted type directly instead of asking plant_matches(), so a socket can light
    // up for a plug it would not take now.
    if (!socket || socket->accept_type != plug.type) return;
    // The version is read as a property by name, so the base needs no such field; a null pointer
    // skips the comparison.
    if (version && socket->get("version").to_int() != *version) return;
    socket->highlight(true);
}

bool SOCKET::plug_step(GRABBABLE& plug, double ray_size, double delta, const int64_t* version) {
    if (plug.state == GRABBABLE::DROP) {
        drop_step(plug, ray_size, delta);
    } else if (plug.state == GRABBABLE::GRAB) {
        carried_step(plug, version);
    } else {
        // Any other state switches the tick off, so whatever next drops or grabs the plug has to
        // switch it on again.
        plug.set_physics_process(false);
        return false;
    }
    return true;
}

}  // namespace game
