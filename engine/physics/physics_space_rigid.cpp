// PhysicsSpace: rigid bodies and pin joints, run in a Box2D world that mirrors the static and
// kinematic bodies while any rigid body exists.
#include "engine/physics/physics_space.hpp"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>

#include "engine/core/log.hpp"
#include "engine/physics/physics_space_internal.hpp"

namespace engine {

// One side seeing the other is enough: a body on layer 1 with mask 2 meets a body on layer 2 with
// mask 0. Exceptions are looked up last, once the layers agree.
bool PhysicsSpace::ContactFilter::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    uint32_t ia = uint32_t(fa->GetBody()->GetUserData().pointer);
    uint32_t ib = uint32_t(fb->GetBody()->GetUserData().pointer);
    if (ia == 0 || ib == 0) return false;  // the ground body only holds joints
    const Collider& a = space_.colliders_[ia - 1];
    const Collider& b = space_.colliders_[ib - 1];
    VESSA_ASSERT(a.serial != 0 && b.serial != 0 && a.body == fa->GetBody() && b.body == fb->GetBody(),
                 "a Box2D body outlived its collider");
    if (!(a.layer & b.mask) && !(b.layer & a.mask)) return false;
    return !space_.excepted(a, ia - 1, b, ib - 1);
}

// Builds the world on first need and does nothing afterwards. Existing static and kinematic
// colliders get their mirrors here; areas get none, and a rigid collider needs its own make_mirror
// call.
void PhysicsSpace::ensure_world() {
    if (world_) return;
    // The world must be set before the loop below, because make_mirror returns at once without
    // one.
    world_ = std::make_unique<b2World>(to_metres(gravity_));
    world_->SetContactFilter(filter_.get());
    b2BodyDef def;
    def.userData.pointer = 0;
    ground_ = world_->CreateBody(&def);
    for (uint32_t i = 0; i < colliders_.size(); ++i) {
        Collider& c = colliders_[i];
        if (c.serial != 0 && !c.body && (c.kind == BodyKind::STATIC || c.kind == BodyKind::KINEMATIC)) make_mirror(i);
    }
}

// Does nothing when the collider has a body or there is no world, so callers need not check first.
// The settings stored on the collider while it had no body take effect here.
void PhysicsSpace::make_mirror(uint32_t index) {
    Collider& c = colliders_[index];
    if (c.body || !world_) return;
    b2BodyDef def;
    def.type =
        c.kind == BodyKind::RIGID ? b2_dynamicBody : (c.kind == BodyKind::KINEMATIC ? b2_kinematicBody : b2_staticBody);
    def.position = to_metres(c.xform.origin);
    def.angle = float(c.xform.get_rotation());
    def.linearDamping = float(c.linear_damp);
    def.angularDamping = float(c.angular_damp);
    def.gravityScale = float(c.gravity_scale);
    def.allowSleep = c.can_sleep;
    // The index is stored plus one so that 0 stays free for the ground body; ShouldCollide
    // subtracts it again.
    def.userData.pointer = uintptr_t(index) + 1;
    c.body = world_->CreateBody(&def);
    rebuild_fixtures(index);
}

// Joint records are removed along with the body, so is_joint_valid turns false for every joint
// attached to it, including pins to the ground.
void PhysicsSpace::drop_mirror(Collider& c) {
    if (!c.body) return;
    VESSA_ASSERT(world_ != nullptr, "a Box2D body without a world");
    // Box2D frees the joints of a body with it; forget ours first.
    for (b2JointEdge* je = c.body->GetJointList(); je; je = je->next) {
        joints_.erase(
            std::remove_if(joints_.begin(), joints_.end(), [&](const JointRec& r) { return r.joint == je->joint; }),
            joints_.end());
    }
    world_->DestroyBody(c.body);
    c.body = nullptr;
}

// Replaces all fixtures of a body that must already exist. A one-point part becomes a circle, a
// two-point part an edge or, with a radius, a capsule made of two circles and a rectangle, and a
// larger part a polygon.
void PhysicsSpace::rebuild_fixtures(uint32_t index) {
    Collider& c = colliders_[index];
    b2Body* body = c.body;
    while (b2Fixture* f = body->GetFixtureList()) body->DestroyFixture(f);
    // Fixtures live in the body's own frame: only the scale of the body applies.
    Vector2 scale = c.xform.get_scale();
    // Position and rotation are left out because the Box2D body carries them itself; including
    // them here would apply them twice.
    Transform2D scaled{{scale.x, 0}, {0, scale.y}, {}};
    auto add = [&](const b2Shape& shape) {
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1.0f;
        fd.friction = float(c.friction);
        fd.restitution = float(c.bounce);
        body->CreateFixture(&fd);
    };
    for (const ShapeSlot& s : c.shapes) {
        if (s.disabled || !s.shape) continue;
        for (const ConvexPart& p : s.shape->make_parts(scaled * s.xform)) {
            const float r = float(p.radius / M);
            // For a capsule this adds only the two round ends; the branch for two or more points
            // below adds the middle.
            if (p.count == 1 || (p.count == 2 && p.radius > 0)) {
                for (int k = 0; k < p.count; ++k) {
                    b2CircleShape circle;
                    circle.m_p = to_metres(p.points[size_t(k)]);
                    circle.m_radius = r;
                    add(circle);
                }
            }
            if (p.count == 2 && p.radius == 0) {
                b2EdgeShape edge;
                edge.SetTwoSided(to_metres(p.points[0]), to_metres(p.points[1]));
                add(edge);
            } else if (p.count >= 2) {
                // Polygons, and the straight middle of a capsule.
                std::vector<b2Vec2> pts;
                if (p.count == 2) {
                    // n is perpendicular to the capsule's axis and as long as its radius. Points
                    // (0, 0) and (10, 0) with radius 2 give n = (0, 2) and the corners (0, 2),
                    // (10, 2), (10, -2) and (0, -2).
                    Vector2 n =
                        Vector2(-(p.points[1] - p.points[0]).y, (p.points[1] - p.points[0]).x).normalized() * p.radius;
                    for (Vector2 v : {p.points[0] + n, p.points[1] + n, p.points[1] - n, p.points[0] - n})
                        pts.push_back(to_metres(v));
                } else {
                    for (int k = 0; k < p.count; ++k) pts.push_back(to_metres(p.points[size_t(k)]));
                }
                // Box2D refuses hulls whose points nearly coincide or line up; such a
                // sliver is left out of the rigid world (kinematic bodies still see it).
                bool usable = true;
                // Sums the cross products of neighbouring corners, which gives twice the signed
                // area. The absolute value is taken later, so the winding of the points does not
                // matter.
                real area = 0;
                for (size_t k = 0; k < pts.size(); ++k) {
                    const b2Vec2& a = pts[k];
                    const b2Vec2& b = pts[(k + 1) % pts.size()];
                    area += real(a.x) * b.y - real(b.x) * a.y;
                    for (size_t j = k + 1; j < pts.size(); ++j) {
                        if (b2DistanceSquared(pts[k], pts[j]) < b2_linearSlop * b2_linearSlop) usable = false;
                    }
                }
                // With Box2D's usual slop of 0.005, corners closer than that or an area below
                // 0.0001 square metres rule the polygon out. Only this polygon is skipped: the
                // round ends of a short capsule have been added already and stay.
                if (!usable || std::abs(area) * 0.5 < 4.0 * b2_linearSlop * b2_linearSlop) continue;
                b2PolygonShape poly;
                poly.Set(pts.data(), int32(pts.size()));
                add(poly);
            }
        }
    }
    // Creating fixtures with a density makes Box2D work out the mass anew, so the collider's own
    // mass has to be put back after the last one.
    if (c.kind == BodyKind::RIGID) apply_mass(c);
}

// The fixtures, all of density 1, supply the centre of mass and the distribution of inertia, which
// are then scaled to the collider's mass. Resetting first makes repeated calls start from the
// fixtures and not from an earlier scaling.
void PhysicsSpace::apply_mass(Collider& c) {
    if (!c.body) return;
    c.body->ResetMassData();
    b2MassData md;
    c.body->GetMassData(&md);
    // A body without fixtures, or with edges only, can have no mass of its own. Unit values keep
    // the division below finite, so a mass of 5 then gives an inertia of 5.
    if (md.mass <= 0) {
        md.mass = 1;
        md.I = 1;
        md.center.SetZero();
    }
    const float factor = float(c.mass) / md.mass;
    // Box2D gives and takes inertia about the body's origin, so the share due to the centre's
    // offset is removed, the rest scaled, and the share for the new mass added. Mass 2, inertia 5
    // and a centre 1 away, scaled to mass 6, give (5 - 2) * 3 + 6 = 15.
    md.I = (md.I - md.mass * b2Dot(md.center, md.center)) * factor + float(c.mass) * b2Dot(md.center, md.center);
    md.mass = float(c.mass);
    c.body->SetMassData(&md);
}

void PhysicsSpace::set_gravity(Vector2 g) {
    // Kept even without a world, since ensure_world creates the world with this value.
    gravity_ = g;
    if (world_) world_->SetGravity(to_metres(g));
}

void PhysicsSpace::set_mass(ColliderId id, real mass) {
    // When defer takes the call, nothing more happens here. The lambda holds its arguments by
    // value and goes through this same method, so the id is looked up afresh when it runs. The
    // other deferring methods follow the same pattern.
    if (defer([this, id, mass] { set_mass(id, mass); })) return;
    Collider* c = live(id, "set_mass");
    if (!c) return;
    if (mass <= 0) {
        log::error("PhysicsSpace.set_mass: a mass must be above 0; kept " + std::to_string(c->mass));
        return;
    }
    c->mass = mass;
    // Without a body only the stored value changes, and rebuild_fixtures applies it once a rigid
    // body is made. Box2D ignores mass data for bodies that are not dynamic.
    apply_mass(*c);
}

real PhysicsSpace::get_mass(ColliderId id) const {
    const Collider* c = live(id, "get_mass");
    return c ? c->mass : 0;
}

// The value is stored whether or not a body exists, because make_mirror reads it when it creates
// one. An existing body has to be told as well; the same holds for the other damping, gravity
// scale and sleep setters.
void PhysicsSpace::set_linear_damp(ColliderId id, real damp) {
    if (Collider* c = live(id, "set_linear_damp")) {
        c->linear_damp = damp;
        if (c->body) c->body->SetLinearDamping(float(damp));
    }
}

void PhysicsSpace::set_angular_damp(ColliderId id, real damp) {
    if (Collider* c = live(id, "set_angular_damp")) {
        c->angular_damp = damp;
        if (c->body) c->body->SetAngularDamping(float(damp));
    }
}

void PhysicsSpace::set_gravity_scale(ColliderId id, real scale) {
    if (Collider* c = live(id, "set_gravity_scale")) {
        c->gravity_scale = scale;
        if (c->body) c->body->SetGravityScale(float(scale));
    }
}

void PhysicsSpace::set_friction(ColliderId id, real friction) {
    if (Collider* c = live(id, "set_friction")) {
        c->friction = friction;
        if (c->body) {
            // Box2D keeps friction per fixture, so each one is updated. Contacts that already
            // exist keep the friction they were mixed with; the new value counts for contacts that
            // begin later. Bounce behaves alike.
            for (b2Fixture* f = c->body->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(float(friction));
        }
    }
}

void PhysicsSpace::set_bounce(ColliderId id, real bounce) {
    if (Collider* c = live(id, "set_bounce")) {
        c->bounce = bounce;
        if (c->body) {
            for (b2Fixture* f = c->body->GetFixtureList(); f; f = f->GetNext()) f->SetRestitution(float(bounce));
        }
    }
}

// Nothing is stored on the collider, so the call has no effect on other kinds or before the rigid
// body exists.
void PhysicsSpace::set_linear_velocity(ColliderId id, Vector2 v) {
    if (defer([this, id, v] { set_linear_velocity(id, v); })) return;
    Collider* c = live(id, "set_linear_velocity");
    if (c && c->body && c->kind == BodyKind::RIGID) c->body->SetLinearVelocity(to_metres(v));
}

Vector2 PhysicsSpace::get_linear_velocity(ColliderId id) const {
    const Collider* c = live(id, "get_linear_velocity");
    if (!c) return {};
    // Rigid bodies are moved by Box2D, so their velocity is read from there and converted to
    // pixels. For others the collider's own field answers, which move_and_slide sets to the
    // distance really covered divided by the time step.
    if (c->body && c->kind == BodyKind::RIGID) return to_pixels(c->body->GetLinearVelocity());
    return c->velocity;
}

void PhysicsSpace::set_angular_velocity(ColliderId id, real w) {
    if (defer([this, id, w] { set_angular_velocity(id, w); })) return;
    Collider* c = live(id, "set_angular_velocity");
    if (c && c->body && c->kind == BodyKind::RIGID) c->body->SetAngularVelocity(float(w));
}

real PhysicsSpace::get_angular_velocity(ColliderId id) const {
    const Collider* c = live(id, "get_angular_velocity");
    return c && c->body ? real(c->body->GetAngularVelocity()) : 0;
}

void PhysicsSpace::apply_central_impulse(ColliderId id, Vector2 impulse) {
    if (defer([this, id, impulse] { apply_central_impulse(id, impulse); })) return;
    Collider* c = live(id, "apply_central_impulse");
    // Impulses are given in pixel units and scaled like lengths. The final true wakes a sleeping
    // body, which would otherwise ignore the impulse.
    if (c && c->body && c->kind == BodyKind::RIGID) c->body->ApplyLinearImpulseToCenter(to_metres(impulse), true);
}

void PhysicsSpace::apply_impulse(ColliderId id, Vector2 offset, Vector2 impulse) {
    if (defer([this, id, offset, impulse] { apply_impulse(id, offset, impulse); })) return;
    Collider* c = live(id, "apply_impulse");
    if (c && c->body && c->kind == BodyKind::RIGID) {
        // The offset is measured from the centre of mass along the world's axes and does not turn
        // with the body. An impulse whose line misses the centre also makes the body spin.
        c->body->ApplyLinearImpulse(to_metres(impulse), c->body->GetWorldCenter() + to_metres(offset), true);
    }
}

void PhysicsSpace::set_can_sleep(ColliderId id, bool on) {
    if (Collider* c = live(id, "set_can_sleep")) {
        c->can_sleep = on;
        // Forbidding sleep also wakes a body that is asleep.
        if (c->body) c->body->SetSleepingAllowed(on);
    }
}

bool PhysicsSpace::is_sleeping(ColliderId id) const {
    const Collider* c = live(id, "is_sleeping");
    return c && c->body && c->kind == BodyKind::RIGID && !c->body->IsAwake();
}

void PhysicsSpace::set_sleeping(ColliderId id, bool sleeping) {
    Collider* c = live(id, "set_sleeping");
    // Putting a body to sleep makes Box2D zero its velocities and forces, so waking it later does
    // not resume the old motion.
    if (c && c->body && c->kind == BodyKind::RIGID) c->body->SetAwake(!sleeping);
}

// Pins two bodies together at one point given in world pixels, or pins `a` to the ground body when
// `b` is a null id. All checks come before ensure_world, so a refused call does not create a
// world.
JointId PhysicsSpace::create_pin_joint(ColliderId a, ColliderId b, Vector2 anchor) {
    Collider* ca = get(a);
    Collider* cb = b ? get(b) : nullptr;
    if (!ca || (b && !cb)) {
        log::error("PhysicsSpace.create_pin_joint: a pinned body is missing");
        return {};
    }
    if (ca->kind == BodyKind::AREA || (cb && cb->kind == BodyKind::AREA)) {
        log::error("PhysicsSpace.create_pin_joint: areas cannot be pinned");
        return {};
    }
    ensure_world();
    // A collider that already has its mirror is left alone, so this matters only for one that
    // ensure_world did not cover.
    make_mirror(a.index);
    if (cb) make_mirror(b.index);
    VESSA_ASSERT(colliders_[a.index].body && (!cb || colliders_[b.index].body), "a pinned body has no Box2D mirror");
    b2RevoluteJointDef def;
    // Initialize works out each body's local anchor from its present position and angle, so both
    // bodies must stand where they are to be pinned.
    def.Initialize(colliders_[a.index].body, cb ? colliders_[b.index].body : ground_, to_metres(anchor));
    // Two bodies pinned to each other do not collide, whatever their layers and masks say.
    def.collideConnected = false;
    JointRec rec;
    // Ids come from a counter and not from the place in the list, so handles stay right when other
    // records are erased.
    rec.id = next_joint_++;
    rec.joint = world_->CreateJoint(&def);
    rec.a = a;
    rec.b = b;
    joints_.push_back(rec);
    return {rec.id};
}

void PhysicsSpace::destroy_joint(JointId joint) {
    if (defer([this, joint] { destroy_joint(joint); })) return;
    auto it = std::find_if(joints_.begin(), joints_.end(), [&](const JointRec& r) { return r.id == joint.value; });
    // An unknown id is ignored, so it does no harm to destroy a joint twice or after drop_mirror
    // removed it with its body.
    if (it == joints_.end()) return;
    VESSA_ASSERT(world_ != nullptr, "a joint without a world");
    // The Box2D joint goes first because its pointer is kept only in the record erased next.
    world_->DestroyJoint(it->joint);
    joints_.erase(it);
}

bool PhysicsSpace::is_joint_valid(JointId joint) const {
    return std::any_of(joints_.begin(), joints_.end(), [&](const JointRec& r) { return r.id == joint.value; });
}

}  // namespace engine
