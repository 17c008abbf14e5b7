// PhysicsSpace: kinematic motion. A move gathers the parts it may meet once, pushes out of
// what it overlaps, then sweeps to the first contact.
#include "engine/physics/physics_space.hpp"

#include <box2d/b2_body.h>

#include <span>

#include "engine/physics/narrow_phase.hpp"
#include "engine/physics/physics_space_internal.hpp"

namespace engine {

namespace {

template <class Cand, class P>
Cand make_candidate(const Rect2& box, uint32_t pi, const P& p) {
    Cand c;
    c.box = box;
    c.box_end = box.end();
    c.part = pi;
    c.collider = p.collider;
    c.shape = p.shape;
    if (p.local.count == 1) {
        c.circle = true;
        c.radius = p.local.radius;
        c.centre = p.local.points[0] + p.origin;
    }
    return c;
}

}  // namespace

void PhysicsSpace::scratch_room(size_t more) {
    if (scratch_.size() < scratch_count_ + more) scratch_.resize(std::max(scratch_count_ + more, scratch_.size() * 2));
}

void PhysicsSpace::gather(uint32_t index, Vector2 origin, real reach, Vector2 motion) {
    scratch_count_ = 0;
    const Collider& c = colliders_[index];
    const bool self_exceptions = !c.exceptions.empty();
    const uint32_t mask = c.mask;
    auto excluded = [&](uint32_t other, bool other_exceptions) {
        return (self_exceptions || other_exceptions) && excepted(c, index, colliders_[other], other);
    };
    struct Query {
        PhysicsSpace* space;
        uint32_t self;
        uint32_t mask;
        const decltype(excluded)* skip;
        bool QueryCallback(int32 proxy) {
            const uint32_t pi = uint32_t(reinterpret_cast<uintptr_t>(space->tree_->GetUserData(proxy)));
            const Part& p = space->parts_[pi];
            VESSA_ASSERT(p.used && space->colliders_[p.collider].serial != 0, "a broad-phase entry outlived its part");
            if (p.collider == self || !(mask & p.layer)) return true;
            if (!(*skip)(p.collider, p.has_exceptions)) {
                space->scratch_room(1);
                space->scratch_[space->scratch_count_++] = make_candidate<Candidate>(p.box, pi, p);
            }
            return true;
        }
    };
    for_each_part(c, [&](uint32_t pi) {
        Rect2 b = parts_[pi].local.bounds();
        Rect2 box{b.position + origin, b.size};
        box = box.merge({box.position + motion, box.size}).grow(reach);
        Query q{this, index, mask, &excluded};
        tree_->Query(&q, to_aabb(box));
        const KeyQuery query(box);
        grid_visit_lists(box, [&](const GridBucket& list) {
            // Whether a neighbour is near is close to a coin toss in a crowd: every key's index
            // is written and kept or overwritten by the next, which costs less than a guessed
            // branch per key. The keys' boxes are rounded outwards, so the exact boxes of the
            // few kept decide after. Grid parts are never areas.
            const size_t n = list.size();
            if (picks_.size() < n) picks_.resize(n);
            uint32_t* picked = picks_.data();
            const GridKey* keys = list.keys();
            const GridEntry* entries = list.entries();
            size_t kept = 0;
            for (size_t i = 0; i < n; ++i) {
                const GridKey& k = keys[i];
                const int keep =
                    int(key_touches(k.bounds, query)) & int(k.collider != index) & int((mask & k.layer) != 0);
                picked[kept] = uint32_t(i);
                kept += size_t(keep);
            }
            scratch_room(kept);
            for (size_t j = 0; j < kept; ++j) {
                const GridKey& k = keys[picked[j]];
                const GridEntry& e = entries[picked[j]];
                if (!boxes_touch(e.box, box)) continue;
                if ((int(self_exceptions) | int(k.has_exceptions)) != 0 && excluded(k.collider, k.has_exceptions != 0))
                    continue;
                scratch_[scratch_count_++] = {e.box,    e.box.end(), k.part,     e.circle,
                                              e.radius, e.centre,    k.collider, e.shape};
            }
        });
    });
    // A part overlapping several of our parts' boxes comes once. (Whether there are several
    // is read off the collider itself: its shape list lies in lines of its own.)
    if (c.solo_part == NO_PART) {
        auto first = scratch_.begin(), last = scratch_.begin() + std::ptrdiff_t(scratch_count_);
        std::sort(first, last, [](const Candidate& x, const Candidate& y) { return x.part < y.part; });
        last = std::unique(first, last, [](const Candidate& x, const Candidate& y) { return x.part == y.part; });
        scratch_count_ = size_t(last - first);
    }
    if (c.solo_part != NO_PART && parts_[c.solo_part].local.count == 1) {
        const real r = parts_[c.solo_part].local.radius;
        for (size_t i = 0; i < scratch_count_; ++i) {
            Candidate& cand = scratch_[i];
            const real touch = r + cand.radius;
            const real near = r + cand.radius + SAFE_MARGIN + physics::narrow::CAST_TOLERANCE;
            cand.touch2 = touch * touch * (1 + CLEAR);
            cand.near2 = near * near * (1 + CLEAR);
        }
    }
}

bool PhysicsSpace::move_internal(uint32_t index, Vector2 motion, KinematicCollision* out, bool test_only, bool settle) {
    Collider& c = colliders_[index];
    const Vector2 start = c.xform.origin;
    Vector2 pos = start;

    const std::span<const Candidate> candidates(scratch_.data(), scratch_count_);
    // The candidates' touch2 and near2 hold for the mover's only part.
    const bool solo = c.solo_part != NO_PART;
    // Push out of anything we already overlap (something moved into us, or we were placed
    // inside it) before sweeping.
    for (int iter = 0; iter < 4; ++iter) {
        bool pushed = false;
        for_each_part(c, [&](uint32_t mi) {
            const ConvexPart& mine = parts_[mi].local;
            const Rect2 own = mine.bounds();
            const Rect2 here{own.position + pos, own.size};
            const Vector2 here_end = here.end();
            const bool mine_circle = mine.count == 1;
            for (const Candidate& cand : candidates) {
                physics::narrow::Separation sep;
                if ((int(cand.circle) & int(mine_circle)) != 0) {
                    // `pos` moves with each push within this pass.
                    const Vector2 centre = mine.points[0] + pos;
                    // Clearly apart (far beyond rounding): no overlap, and no square root. Both
                    // tests are worked out in full and joined, leaving one branch to guess.
                    real touch2 = cand.touch2;
                    if (!solo) {
                        const real reach = mine.radius + cand.radius;
                        touch2 = reach * reach * (1 + CLEAR);
                    }
                    const bool apart = (centre - cand.centre).length_squared() > touch2;
                    if ((int(apart) | int(!boxes_touch(here, here_end, cand.box, cand.box_end))) != 0) continue;
                    sep = physics::narrow::separation_circles(centre, mine.radius, cand.centre, cand.radius);
                } else {
                    if (!boxes_touch(here, cand.box)) continue;
                    const Part& o = parts_[cand.part];
                    sep = physics::narrow::separation(mine, pos, o.local, o.origin);
                }
                if (sep.distance < 0) {
                    pos += sep.normal * (SAFE_MARGIN - sep.distance);
                    pushed = true;
                }
            }
        });
        if (!pushed) break;
    }

    real best = 2;
    physics::narrow::CastHit hit;
    const Candidate* hit_cand = nullptr;
    uint32_t own_part = 0;
    for_each_part(c, [&](uint32_t mi) {
        const ConvexPart& mine = parts_[mi].local;
        const Rect2 own = mine.bounds();
        const Rect2 here{own.position + pos, own.size};
        const Rect2 swept = here.merge({here.position + motion, here.size}).grow(SAFE_MARGIN + 0.01);
        const Vector2 swept_end = swept.end();
        const bool mine_circle = mine.count == 1;
        const Vector2 centre = mine.points[0] + pos;
        physics::narrow::CastHit h;  // the casts write it only when they hit
        for (const Candidate& cand : candidates) {
            if ((int(cand.circle) & int(mine_circle)) != 0) {
                // Moving apart from a circle clearly beyond the margin never hits it.
                const Vector2 gap = centre - cand.centre;
                real near2 = cand.near2;
                if (!solo) {
                    const real reach = mine.radius + cand.radius + SAFE_MARGIN + physics::narrow::CAST_TOLERANCE;
                    near2 = reach * reach * (1 + CLEAR);
                }
                const int leaving = int(gap.dot(motion) >= 0) & int(gap.length_squared() > near2);
                if ((leaving | int(!boxes_touch(swept, swept_end, cand.box, cand.box_end))) != 0) continue;
                if (!physics::narrow::cast_circles(centre, mine.radius, motion, cand.centre, cand.radius, SAFE_MARGIN,
                                                   h))
                    continue;
            } else {
                if (!boxes_touch(swept, cand.box)) continue;
                const Part& o = parts_[cand.part];
                if (!physics::narrow::cast(mine, pos, motion, o.local, o.origin, SAFE_MARGIN, h)) continue;
            }
            // Of simultaneous contacts the most head-on one decides the slide.
            bool better = h.fraction < best - 1e-9 ||
                          (h.fraction <= best + 1e-9 && h.normal.dot(motion) < hit.normal.dot(motion));
            if (better) {
                best = std::min(h.fraction, best);
                hit = h;
                hit_cand = &cand;
                own_part = mi;
                __builtin_prefetch(&colliders_[cand.collider]);  // what the contact reports of it
            }
        }
    });
    const bool collided = best <= 1;
    const real t = collided ? std::clamp(best, 0.0, 1.0) : 1.0;
    const Vector2 end = pos + motion * t;
    if (!test_only) {
        c.xform.origin = end;
        update_proxies(c, settle);
        if (c.body) c.body->SetTransform(to_metres(end), c.body->GetAngle());
    }
    if (collided && out) {
        const Collider& oc = colliders_[hit_cand->collider];
        out->position = hit.point;
        out->normal = hit.normal;
        out->travel = end - start;
        out->remainder = motion * (1 - t);
        out->collider_velocity =
            oc.body && oc.kind == BodyKind::RIGID ? to_pixels(oc.body->GetLinearVelocity()) : oc.velocity;
        out->collider = id_of(hit_cand->collider);
        out->collider_owner = oc.owner;
        out->collider_shape = hit_cand->shape;
        out->local_shape = parts_[own_part].shape;
    }
    return collided;
}

bool PhysicsSpace::move_and_collide(ColliderId id, Vector2 motion, KinematicCollision* out, bool test_only) {
    Collider* c = live(id, "move_and_collide");
    if (!c || c->kind == BodyKind::AREA) return false;
    sync_versions(id.index);
    gather(id.index, c->xform.origin, SAFE_MARGIN + 1, motion);
    return move_internal(id.index, motion, out, test_only);
}

Vector2 PhysicsSpace::move_and_slide(ColliderId id, Vector2 velocity, real delta,
                                     std::vector<KinematicCollision>* slides, int max_slides) {
    Collider* c = live(id, "move_and_slide");
    if (!c || c->kind == BodyKind::AREA) return velocity;
    sync_versions(id.index);
    const Vector2 start = c->xform.origin;
    Vector2 motion = velocity * delta;
    // Slides never take the body further from the start than the first motion, so one
    // gathering serves every slide of the call.
    gather(id.index, start, SAFE_MARGIN + 1 + motion.length(), {});
    // Nothing searches the grid while the body slides, so its grid entries are settled once,
    // after the last slide.
    KinematicCollision col;  // filled in whole by each move that collides
    for (int i = 0; i < max_slides; ++i) {
        if (!move_internal(id.index, motion, &col, false, false)) break;
        if (slides) slides->push_back(col);
        const Vector2 n = col.normal;
        motion = col.remainder.slide(n);
        velocity = velocity.slide(n);
        if (motion.length_squared() < 1e-8 || velocity == Vector2()) break;
    }
    Collider& cc = colliders_[id.index];
    for_each_part(cc, [&](uint32_t pi) {
        if (parts_[pi].in_grid) settle_grid(pi);
    });
    cc.velocity = delta > 0 ? (cc.xform.origin - start) / delta : Vector2();
    return velocity;
}

bool PhysicsSpace::test_move(ColliderId id, const Transform2D& from, Vector2 motion, KinematicCollision* out) {
    Collider* c = live(id, "test_move");
    if (!c || c->kind == BodyKind::AREA) return false;
    sync_versions(id.index);
    const Vector2 saved = c->xform.origin;
    c->xform.origin = from.origin;
    gather(id.index, from.origin, SAFE_MARGIN + 1, motion);
    bool hit = move_internal(id.index, motion, out, true);
    colliders_[id.index].xform.origin = saved;
    return hit;
}

}  // namespace engine
