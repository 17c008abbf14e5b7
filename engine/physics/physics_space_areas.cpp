// PhysicsSpace: areas, what they overlap, and the enters and exits each step finds.
#include "engine/physics/physics_space.hpp"

#include "engine/physics/narrow_phase.hpp"
#include "engine/physics/physics_space_internal.hpp"

namespace engine {

void PhysicsSpace::set_monitoring(ColliderId area, bool on) {
    if (defer([this, area, on] { set_monitoring(area, on); })) return;
    if (Collider* c = live(area, "set_monitoring")) {
        c->monitoring = on;
        c->settled = false;
    }
}

bool PhysicsSpace::is_monitoring(ColliderId area) const {
    const Collider* c = live(area, "is_monitoring");
    return c && c->monitoring;
}

void PhysicsSpace::set_monitorable(ColliderId area, bool on) {
    if (defer([this, area, on] { set_monitorable(area, on); })) return;
    if (Collider* c = live(area, "set_monitorable")) {
        c->monitorable = on;
        for_each_part(*c, [&](uint32_t pi) { note_part_change(parts_[pi], parts_[pi].layer); });
    }
}

bool PhysicsSpace::is_monitorable(ColliderId area) const {
    const Collider* c = live(area, "is_monitorable");
    return c && c->monitorable;
}

void PhysicsSpace::set_area_callback(ColliderId area, std::function<void(const AreaEvent&)> callback) {
    if (Collider* c = live(area, "set_area_callback")) c->callback = std::move(callback);
}

std::vector<Overlap> PhysicsSpace::get_overlaps(ColliderId area) const {
    std::vector<Overlap> out;
    const Collider* c = live(area, "get_overlaps");
    if (!c) return out;
    for (const OverlapEntry& e : c->overlaps) out.push_back({e.id, e.owner, e.is_area});
    return out;
}

bool PhysicsSpace::overlaps(ColliderId area, ColliderId other) const {
    const Collider* c = live(area, "overlaps");
    if (!c) return false;
    return std::any_of(c->overlaps.begin(), c->overlaps.end(), [&](const OverlapEntry& e) { return e.id == other; });
}

void PhysicsSpace::update_areas() {
    // Considers one part near the area's part `part`; `found_` collects what overlaps.
    auto consider = [this](uint32_t area, uint32_t mask, const Part& part, uint32_t pi) {
        const Part& other = parts_[pi];
        if (other.collider == area || !(mask & other.layer)) return;
        Collider& o = colliders_[other.collider];
        VESSA_ASSERT(other.used && o.serial != 0, "a broad-phase entry outlived its part");
        if (o.found == stamp_) return;
        if (o.kind == BodyKind::AREA && !o.monitorable) return;
        physics::narrow::Separation s = physics::narrow::separation(part.local, part.origin, other.local, other.origin);
        if (s.distance >= 0) return;
        o.found = stamp_;
        found_.push_back(other.collider);
    };
    struct Query {
        const b2DynamicTree* tree;
        const decltype(consider)* take;
        uint32_t area;
        uint32_t mask;
        const Part* part;
        bool QueryCallback(int32 proxy) {
            (*take)(area, mask, *part, uint32_t(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy))));
            return true;
        }
    };
    // The layers the bodies are on: an area whose mask meets none of them skips their broad
    // phase, as it skips the trees of areas on layers it does not see (each would only find
    // parts that the mask then rejects).
    if (!body_layers_known_) {
        body_layers_ = 0;
        for (const Collider& c : colliders_)
            if (c.serial != 0 && c.kind != BodyKind::AREA) body_layers_ |= c.layer;
        body_layers_known_ = true;
    }
    const uint32_t body_layers = body_layers_;
    uint32_t area_layers = 0;
    for (const AreaTree& t : area_trees_) area_layers |= t.layer;
    // Grid parts are bodies; an empty grid has nothing to visit.
    const bool grid = grid_parts_ > 0;
    std::vector<uint32_t>& found = found_;
    for (uint32_t ai = 0; ai < colliders_.size(); ++ai) {
        Collider& a = colliders_[ai];
        if (a.serial == 0 || a.kind != BodyKind::AREA) continue;
        const bool stands = a.settled && !changed_near(a);
#ifdef NDEBUG
        if (stands) continue;
#endif
        a.settled = true;
        ++stamp_;
        found.clear();
        // An area that masks nothing finds nothing: skip its queries (carried objects are
        // areas of this kind, many of them close together).
        const bool bodies = (a.mask & body_layers) != 0;
        // An area whose mask meets neither a body layer nor the layer of any area tree has
        // nothing to search (hit boxes switched off, or seeing only what is not there).
        if (a.monitoring && a.mask != 0 && (bodies || (a.mask & area_layers) != 0)) {
            for_each_part(a, [&](uint32_t pi) {
                const Part& p = parts_[pi];
                Rect2 b = p.local.bounds();
                const Rect2 box{b.position + a.xform.origin, b.size};
                Query q{tree_.get(), &consider, ai, a.mask, &p};
                if (bodies) tree_->Query(&q, to_aabb(box));
                for (const AreaTree& t : area_trees_) {
                    if (!(a.mask & t.layer)) continue;
                    q.tree = t.tree.get();
                    t.tree->Query(&q, to_aabb(box));
                }
                if (bodies && grid) grid_visit(box, [&](uint32_t part) { consider(ai, a.mask, p, part); });
            });
        }
        // Debug builds search all the same and hold the area that stood to what it finds.
        VESSA_ASSERT(!stands || (found.size() == a.overlaps.size() &&
                                 std::all_of(a.overlaps.begin(), a.overlaps.end(),
                                             [&](const OverlapEntry& e) {
                                                 const Collider* o = get(e.id);
                                                 return o && o->found == stamp_;
                                             })),
                     "an area whose surroundings did not change found something else");
        // Exits first, then enters, each in the order the entries were made.
        const ColliderId self = id_of(ai);
        size_t keep = 0;
        for (size_t i = 0; i < a.overlaps.size(); ++i) {
            OverlapEntry e = a.overlaps[i];
            Collider* o = get(e.id);
            if (o && o->found == stamp_) {
                o->kept = stamp_;
                a.overlaps[keep++] = e;
            } else {
                events_.push_back({self, e.id, e.owner, e.is_area, false});
            }
        }
        a.overlaps.resize(keep);
        for (uint32_t oi : found) {
            Collider& o = colliders_[oi];
            if (o.kept == stamp_) continue;
            OverlapEntry e{id_of(oi), o.owner, o.kind == BodyKind::AREA};
            colliders_[ai].overlaps.push_back(e);
            events_.push_back({self, e.id, e.owner, e.is_area, true});
        }
    }
    // Changes from here on count for the next pass.
    std::fill(changed_layers_.begin(), changed_layers_.end(), 0u);
    changed_everywhere_ = 0;
}

bool PhysicsSpace::changed_near(const Collider& area) const {
    if (changed_everywhere_ & area.mask) return true;
    bool changed = false;
    bool marked = true;
    for_each_part(area, [&](uint32_t pi) {
        const Part& p = parts_[pi];
        const Rect2 b = p.local.bounds();
        marked = marked && for_each_change_slot({b.position + area.xform.origin, b.size}, [&](size_t slot) {
            changed = changed || (changed_layers_[slot] & area.mask) != 0;
        });
    });
    return changed || !marked;  // an area too wide to look up cell by cell searches
}

}  // namespace engine
