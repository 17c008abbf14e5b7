// Kinematic crowd in a walled 1280 x 720 room, run through the scene tree: N circle bodies
// walking to random targets with move_and_slide, each emitting one signal per tick to one
// receiver; 40 trigger areas counting body_entered; one group call over all bodies per
// tick. Prints the mean cost of a physics tick over 600 ticks and a checksum of where the
// bodies ended, which changes whenever the physics results change. Exits 1 when the crowd did
// not do the work the figure claims to time (a tick, a signal or a group call missing, no
// trigger entered).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/area_2d.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/kinematic_body_2d.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"

using namespace engine;

namespace {

constexpr real W = 1280, H = 720;
constexpr int TICKS = 600;

std::mt19937& rng() {
    static std::mt19937 r(1234);
    return r;
}
Vector2 random_point() {
    std::uniform_real_distribution<real> ux(20, W - 20), uy(20, H - 20);
    return {ux(rng()), uy(rng())};
}

class Receiver : public Node {
    VCLASS(Receiver, Node)
public:
    static void bind(ClassBuilder<Receiver>& b) { b.method("on_moved", &Receiver::on_moved); }
    void on_moved() { ++count; }
    long count = 0;
};
VREGISTER(Receiver)

class Mover : public KinematicBody2D {
    VCLASS(Mover, KinematicBody2D)
public:
    static void bind(ClassBuilder<Mover>& b) {
        b.method("ping", &Mover::ping);
        b.signal("moved");
    }
    void ping() { ++pings; }
    void _physics_process(double) override {
        if (get_position().distance_to(target) < 4) target = random_point();
        move_and_slide((target - get_position()).normalized() * 80);
        emit_signal("moved");
    }
    Vector2 target;
    long pings = 0;
};
VREGISTER(Mover)

template <class T>
T* with_shape(T* body, Shape2DPtr shape) {
    auto cs = std::make_unique<CollisionShape2D>();
    cs->set_shape(std::move(shape));
    body->add_child(std::move(cs));
    return body;
}

struct Result {
    double ms_per_tick = 0;
    double checksum = 0;
    bool sane = false;
};

Result run(int n) {
    register_physics_types();
    Engine eng;
    SceneTree& tree = eng.tree();
    Node* root = tree.get_root();
    auto wall = [&](Rect2 r) {
        auto w = std::make_unique<StaticBody2D>();
        w->set_position(r.get_center());
        with_shape(w.get(), std::make_shared<RectangleShape2D>(r.size * 0.5));
        root->add_child(std::move(w));
    };
    wall({-20, -20, W + 40, 20});
    wall({-20, H, W + 40, 20});
    wall({-20, 0, 20, H});
    wall({W, 0, 20, H});
    auto* receiver = root->add_new<Receiver>("Receiver");
    auto circle = std::make_shared<CircleShape2D>(6);
    std::vector<Mover*> movers;
    for (int i = 0; i < n; ++i) {
        auto m = std::make_unique<Mover>();
        m->set_position(random_point());
        m->target = random_point();
        with_shape(m.get(), circle);
        m->add_to_group("movers");
        Mover* raw = root->add_child(std::move(m));
        raw->connect("moved", receiver, "on_moved");
        movers.push_back(raw);
    }
    long entered = 0;
    auto trigger = std::make_shared<CircleShape2D>(24);
    for (int i = 0; i < 40; ++i) {
        auto a = std::make_unique<Area2D>();
        a->set_position(random_point());
        with_shape(a.get(), trigger);
        Area2D* raw = root->add_child(std::move(a));
        raw->connect_fn("body_entered", nullptr, [&entered](const Variant*, int) { ++entered; });
    }
    tree.physics_tick(1.0 / 60.0);
    auto t0 = std::chrono::steady_clock::now();
    for (int tick = 0; tick < TICKS; ++tick) {
        tree.physics_tick(1.0 / 60.0);
        tree.call_group("movers", "ping");
    }
    auto t1 = std::chrono::steady_clock::now();
    Result r;
    r.ms_per_tick = std::chrono::duration<double, std::milli>(t1 - t0).count() / TICKS;
    // Every body moves and signals once per tick, the first tick included.
    bool sane = entered > 0 && receiver->count == long(n) * (TICKS + 1);
    for (size_t i = 0; i < movers.size(); ++i) {
        const Vector2 p = movers[i]->get_position();
        sane = sane && movers[i]->pings == TICKS && p.x > 0 && p.x < W && p.y > 0 && p.y < H;
        r.checksum += double(p.x) * double(i % 7 + 1) + double(p.y) * double(i % 5 + 1);
    }
    if (!sane)
        std::fprintf(stderr, "movers_bench: %d movers: %ld signals, %ld areas entered, or a body left the room\n", n,
                     receiver->count, entered);
    r.sane = sane;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    if (argc > 1) {
        counts.push_back(std::max(1, std::atoi(argv[1])));
    } else {
        counts = {50, 200, 1000, 2000, 5000};
    }
    bool sane = true;
    for (int n : counts) {
        const Result r = run(n);
        std::printf("movers_%d_ms_per_tick %.4f\n", n, r.ms_per_tick);
        std::printf("movers_%d_checksum %.6f\n", n, r.checksum);
        sane = sane && r.sane;
    }
    return sane ? 0 : 1;
}
