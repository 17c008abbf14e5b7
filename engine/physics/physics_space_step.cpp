// PhysicsSpace: the tick. The step moves the rigid bodies and finds the areas' enters and
// exits; the flush reports them. Both hold the lock.
#include "engine/physics/physics_space.hpp"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "engine/physics/physics_space_internal.hpp"

namespace engine {

void PhysicsSpace::step(real delta) {
    ++lock_depth_;
    // Shapes edited in place since the last look rebuild the parts of the bodies using them.
    const uint64_t edits = Shape2D::edit_count();
    if (edits != shape_edits_seen_ || shapes_dirty_) {
        for (uint32_t i = 0; i < colliders_.size(); ++i) {
            if (colliders_[i].serial != 0) sync_versions(i);
        }
        shape_edits_seen_ = edits;
        shapes_dirty_ = false;
    }
    if (world_ && rigid_count_ > 0 && delta > 0) {
        world_->Step(float(delta), 8, 3);
        for (uint32_t i = 0; i < colliders_.size(); ++i) {
            Collider& c = colliders_[i];
            if (c.serial == 0 || c.kind != BodyKind::RIGID || !c.body || !c.body->IsAwake()) continue;
            VESSA_ASSERT(c.body->GetUserData().pointer == uintptr_t(i) + 1, "a Box2D body mirrors another collider");
            Vector2 scale = c.xform.get_scale();
            Transform2D next = Transform2D::make(c.body->GetAngle(), to_pixels(c.body->GetPosition()), scale);
            bool turned = next.x != c.xform.x || next.y != c.xform.y;
            c.xform = next;
            if (turned) {
                // Only our parts turn: the Box2D fixtures already follow their body.
                remove_parts(c);
                b2Body* body = c.body;
                c.body = nullptr;
                rebuild_parts(i);
                colliders_[i].body = body;
            } else {
                update_proxies(c);
            }
        }
    }
    update_areas();
    unlock();
}

void PhysicsSpace::flush_signals() {
    ++lock_depth_;
    // The list being flushed keeps its memory for the next tick (a flush run from a callback
    // takes a fresh one).
    std::vector<AreaEvent> events = std::move(flushing_);
    events.clear();
    events.swap(events_);
    for (const AreaEvent& e : events) {
        Collider* a = get(e.area);
        if (a && a->callback) {
            auto cb = a->callback;  // the callback may replace itself
            cb(e);
        }
    }
    flushing_ = std::move(events);
    unlock();
}

}  // namespace engine
