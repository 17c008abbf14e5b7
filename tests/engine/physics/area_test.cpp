#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/physics_space.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"

using namespace engine;

namespace {

constexpr real TICK = 1.0 / 60.0;

// An area at the origin that logs what it sees as "+name" and "-name".
struct Watched {
    PhysicsSpace space;
    std::vector<std::string> log;
    std::vector<std::pair<ColliderId, std::string>> names;
    ColliderId area;
    std::shared_ptr<CircleShape2D> area_shape = std::make_shared<CircleShape2D>(24);

    Watched() {
        area = space.create(BodyKind::AREA, ObjectID{1});
        space.add_shape(area, area_shape);
        space.set_collision_mask(area, 1u << 5);
        watch(area);
    }
    void watch(ColliderId a) {
        space.set_area_callback(a,
                                [this](const AreaEvent& e) { log.push_back((e.entered ? "+" : "-") + name(e.other)); });
    }
    std::string name(ColliderId id) const {
        for (const auto& [cid, n] : names) {
            if (cid == id) return n;
        }
        return "?";
    }
    ColliderId body(const std::string& n, Vector2 at, BodyKind kind = BodyKind::KINEMATIC) {
        ColliderId id = space.create(kind, ObjectID{uint64_t(names.size() + 10)});
        space.set_transform(id, Transform2D::make(0, at));
        space.add_shape(id, std::make_shared<CircleShape2D>(6));
        space.set_collision_layer(id, 1u << 5);
        names.push_back({id, n});
        return id;
    }
    // An area named `n` on `layer`, a rectangle of half size `half` at the origin.
    ColliderId zone(const std::string& n, Vector2 half, uint32_t layer) {
        ColliderId id = space.create(BodyKind::AREA);
        names.push_back({id, n});
        space.add_shape(id, std::make_shared<RectangleShape2D>(half));
        space.set_collision_layer(id, layer);
        return id;
    }
    void move(ColliderId id, Vector2 to) { space.set_transform(id, Transform2D::make(0, to)); }
    // One physics tick; returns what the tick reported.
    std::string tick() {
        log.clear();
        space.step(TICK);
        EXPECT_TRUE(log.empty()) << "signals must wait for the flush";
        space.flush_signals();
        std::string out;
        for (const auto& l : log) out += (out.empty() ? "" : " ") + l;
        return out;
    }
    std::string overlapping() const {
        std::string out;
        for (const Overlap& o : space.get_overlaps(area)) out += (out.empty() ? "" : " ") + name(o.collider);
        return out;
    }
};

}  // namespace

TEST(Areas, EnterAndExitInEntryOrder) {
    Watched w;
    ColliderId a = w.body("a", {100, 0});
    ColliderId b = w.body("b", {0, 100});
    ColliderId c = w.body("c", {-100, 0}, BodyKind::STATIC);
    EXPECT_EQ(w.tick(), "");
    w.move(b, {0, 10});
    EXPECT_EQ(w.tick(), "+b");
    w.move(a, {10, 0});
    w.move(c, {-10, 0});
    std::string both = w.tick();
    EXPECT_TRUE(both == "+a +c" || both == "+c +a") << both;
    EXPECT_EQ(w.overlapping().substr(0, 1), "b");  // the oldest entry first
    EXPECT_TRUE(w.space.overlaps(w.area, a));
    w.move(b, {0, 100});
    EXPECT_EQ(w.tick(), "-b");
    EXPECT_EQ(w.tick(), "");  // nothing is reported twice
    // Touching edges do not overlap: 24 + 6 apart.
    w.move(a, {30, 0});
    EXPECT_EQ(w.tick(), "-a");
}

TEST(Areas, SwitchesReportWhatIsAlreadyInside) {
    struct Case {
        const char* name;
        void (*off)(Watched&);
        void (*on)(Watched&);
    } cases[] = {
        {"monitoring", [](Watched& w) { w.space.set_monitoring(w.area, false); },
         [](Watched& w) { w.space.set_monitoring(w.area, true); }},
        {"mask bit", [](Watched& w) { w.space.set_collision_mask(w.area, 0); },
         [](Watched& w) { w.space.set_collision_mask(w.area, 1u << 5); }},
        {"body layer", [](Watched& w) { w.space.set_collision_layer(w.names[0].first, 1); },
         [](Watched& w) { w.space.set_collision_layer(w.names[0].first, 1u << 5); }},
        {"body shape", [](Watched& w) { w.space.set_shape_disabled(w.names[0].first, 0, true); },
         [](Watched& w) { w.space.set_shape_disabled(w.names[0].first, 0, false); }},
    };
    for (const Case& c : cases) {
        Watched w;
        w.body("v", {5, 5});
        EXPECT_EQ(w.tick(), "+v") << c.name;
        c.off(w);
        EXPECT_EQ(w.tick(), "-v") << c.name;
        EXPECT_EQ(w.tick(), "") << c.name;
        c.on(w);
        EXPECT_EQ(w.tick(), "+v") << c.name;
    }
}

TEST(Areas, ResizedShapesAndRemovedBodies) {
    Watched w;
    ColliderId v = w.body("v", {40, 0});
    EXPECT_EQ(w.tick(), "");
    w.area_shape->set_radius(40);  // edited in place at run time
    EXPECT_EQ(w.tick(), "+v");
    // A body that leaves reports its exit after the next step, with its owner.
    ObjectID owner = w.space.get_owner(v);
    std::vector<ObjectID> exited;
    w.space.set_area_callback(w.area, [&](const AreaEvent& e) {
        if (!e.entered) exited.push_back(e.other_owner);
    });
    w.space.destroy(v);
    EXPECT_TRUE(exited.empty());
    w.space.step(TICK);
    w.space.flush_signals();
    ASSERT_EQ(exited.size(), 1u);
    EXPECT_EQ(exited[0], owner);
}

// An area that stays put while what it sees changes around it, or changes itself, hears of
// every change at the next step, and of nothing while nothing changes.
TEST(Areas, ARestingAreaHearsOfEveryChangeAroundIt) {
    Watched w;
    ColliderId rock = w.body("rock", {10, 0}, BodyKind::STATIC);
    EXPECT_EQ(w.tick(), "+rock");
    EXPECT_EQ(w.tick(), "");
    ColliderId zone = w.zone("zone", {4, 4}, 1u << 5);
    w.space.set_transform(zone, Transform2D::make(0, {-10, 0}));
    EXPECT_EQ(w.tick(), "+zone");
    w.space.set_monitorable(zone, false);
    EXPECT_EQ(w.tick(), "-zone");
    w.space.set_monitorable(zone, true);
    EXPECT_EQ(w.tick(), "+zone");
    w.space.destroy(rock);  // the only body on a layer it sees
    EXPECT_EQ(w.tick(), "-rock");
    w.space.set_collision_mask(w.area, 0);
    EXPECT_EQ(w.tick(), "-zone");
    w.space.set_collision_mask(w.area, 1u << 5);
    EXPECT_EQ(w.tick(), "+zone");
    w.space.set_monitoring(w.area, false);
    EXPECT_EQ(w.tick(), "-zone");
    w.space.set_monitoring(w.area, true);
    EXPECT_EQ(w.tick(), "+zone");
    w.body("far", {40, 0}, BodyKind::STATIC);
    EXPECT_EQ(w.tick(), "");
    w.area_shape->set_radius(40);
    EXPECT_EQ(w.tick(), "+far");
    w.space.set_collision_layer(zone, 1u << 6);
    EXPECT_EQ(w.tick(), "-zone");
    w.space.set_collision_layer(zone, 1u << 5);
    EXPECT_EQ(w.tick(), "+zone");
    w.space.destroy(zone);
    EXPECT_EQ(w.tick(), "-zone");
    EXPECT_EQ(w.tick(), "");
    EXPECT_EQ(w.overlapping(), "far");
}

TEST(Areas, AreasSeeMonitorableAreas) {
    Watched w;
    ColliderId other = w.zone("zone", {10, 10}, 1u << 5);
    w.space.set_monitoring(other, false);
    EXPECT_EQ(w.tick(), "+zone");
    EXPECT_TRUE(w.space.get_overlaps(w.area)[0].is_area);
    w.space.set_monitorable(other, false);
    EXPECT_EQ(w.tick(), "-zone");
}

// Areas are searched by their layer: one that changes layer is found on its new layer only,
// by areas and queries alike, and keeps being followed as it moves.
TEST(Areas, AnAreaThatChangesLayerIsFoundOnItsNewLayerOnly) {
    Watched w;
    ColliderId other = w.zone("zone", {10, 10}, 1u << 2);
    w.space.set_monitoring(other, false);
    QueryFilter on_2;
    on_2.mask = 1u << 2;
    on_2.bodies = false;
    on_2.areas = true;
    QueryFilter on_5 = on_2;
    on_5.mask = 1u << 5;
    EXPECT_EQ(w.tick(), "");
    EXPECT_EQ(w.space.intersect_point({0, 0}, on_2).size(), 1u);
    EXPECT_TRUE(w.space.intersect_point({0, 0}, on_5).empty());

    w.space.set_collision_layer(other, 1u << 5);
    EXPECT_EQ(w.tick(), "+zone");
    EXPECT_TRUE(w.space.intersect_point({0, 0}, on_2).empty());
    ASSERT_EQ(w.space.intersect_point({0, 0}, on_5).size(), 1u);
    EXPECT_EQ(w.space.intersect_point({0, 0}, on_5)[0].collider, other);
    RayResult hit;
    EXPECT_TRUE(w.space.intersect_ray({-50, 0}, {50, 0}, on_5, hit));
    EXPECT_EQ(hit.collider, other);
    EXPECT_FALSE(w.space.intersect_ray({-50, 0}, {50, 0}, on_2, hit));

    w.move(other, {200, 0});
    EXPECT_EQ(w.tick(), "-zone");
    w.move(other, {0, 0});
    EXPECT_EQ(w.tick(), "+zone");

    // On no layer it is seen by nothing, moved or not, and found again once back on one.
    w.space.set_collision_layer(other, 0);
    EXPECT_EQ(w.tick(), "-zone");
    w.move(other, {5, 0});
    EXPECT_EQ(w.tick(), "");
    w.space.set_collision_layer(other, 1u << 5);
    EXPECT_EQ(w.tick(), "+zone");
    ASSERT_EQ(w.space.intersect_point({5, 0}, on_5).size(), 1u);
    // Made on no layer, and given one later.
    ColliderId late = w.space.create(BodyKind::AREA);
    w.names.push_back({late, "late"});
    w.space.set_collision_layer(late, 0);
    w.space.add_shape(late, std::make_shared<RectangleShape2D>(Vector2(4, 4)));
    w.space.set_transform(late, Transform2D::make(0, {-8, 0}));
    EXPECT_EQ(w.tick(), "");
    w.space.set_collision_layer(late, 1u << 5);
    EXPECT_EQ(w.tick(), "+late");
}

TEST(Areas, ChangesInsideCallbacksWaitForTheFlushToEnd) {
    // Two areas see one body. The first one's handler disables the body and frees the
    // second area; the second still reports its enter (the tick saw it), and the body
    // still answers queries until the flush is over.
    Watched w;
    ColliderId v = w.body("v", {0, 0});
    ColliderId second = w.space.create(BodyKind::AREA);
    w.space.add_shape(second, std::make_shared<CircleShape2D>(10));
    w.space.set_collision_mask(second, 1u << 5);
    int second_events = 0;
    bool seen_in_callback = false;
    w.space.set_area_callback(w.area, [&](const AreaEvent& e) {
        if (!e.entered) return;
        w.space.set_shape_disabled(v, 0, true);
        w.space.set_monitoring(w.area, false);
        QueryFilter f;
        seen_in_callback = !w.space.intersect_point({0, 0}, f).empty();
        EXPECT_TRUE(w.space.is_locked());
    });
    w.space.set_area_callback(second, [&](const AreaEvent&) { ++second_events; });
    w.space.step(TICK);
    w.space.flush_signals();
    EXPECT_TRUE(seen_in_callback);
    EXPECT_EQ(second_events, 1);
    EXPECT_FALSE(w.space.is_locked());
    EXPECT_TRUE(w.space.is_shape_disabled(v, 0));
    EXPECT_FALSE(w.space.is_monitoring(w.area));
    QueryFilter f;
    EXPECT_TRUE(w.space.intersect_point({0, 0}, f).empty());
    w.space.step(TICK);
    w.space.flush_signals();
    EXPECT_EQ(second_events, 2);  // the exit
}
