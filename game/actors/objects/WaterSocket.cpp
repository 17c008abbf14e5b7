#include "game/actors/objects/WaterSocket.hpp"

#include "engine/physics/collision_shape_2d.hpp"

namespace game {

VREGISTER(WaterSocket)

void WaterSocket::bind(engine::ClassBuilder<WaterSocket>& b) {
    b.field("is_active", &WaterSocket::is_active);
    b.method("enable", &WaterSocket::enable);
}

bool WaterSocket::plant_matches(GRABBABLE* new_plant) const {
    return new_plant && new_plant->type == GRABBABLE::WATER && !is_active;
}

void WaterSocket::add_plant(GRABBABLE* object) {
    SOCKET::add_plant(object);
    start(rearm());
}

engine::Task<void> WaterSocket::rearm() {
    co_await engine::wait_seconds(*this, REARM_TIME);
    // Deferred as the disabling was, so the two never meet in one physics step.
    engine::Handle<engine::CollisionShape2D> s(shape());
    defer([s] {
        if (engine::CollisionShape2D* cs = s.get()) cs->set_disabled(false);
    });
}

}  // namespace game
