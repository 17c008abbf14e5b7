// Kinematic crowd in a walled room: N circles walking to random targets with
// move_and_slide, 40 trigger areas counting entries. Prints the mean cost of a tick.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/physics_space.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"

using namespace engine;
using namespace engine::physics;

namespace {

constexpr real W = 1280, H = 720;
constexpr real TICK = 1.0 / 60.0;
constexpr int TICKS = 600;

double run(int n) {
    PhysicsSpace space;
    std::mt19937 rng(1234);
    std::uniform_real_distribution<real> ux(20, W - 20), uy(20, H - 20);

    auto wall = [&](Rect2 r) {
        ColliderId id = space.create(BodyKind::STATIC);
        space.set_transform(id, Transform2D::make(0, r.get_center()));
        space.add_shape(id, std::make_shared<RectangleShape2D>(r.size * 0.5));
    };
    wall({-20, -20, W + 40, 20});
    wall({-20, H, W + 40, 20});
    wall({-20, 0, 20, H});
    wall({W, 0, 20, H});

    auto circle = std::make_shared<CircleShape2D>(6);
    struct Mover {
        ColliderId id;
        Vector2 target;
    };
    std::vector<Mover> movers;
    movers.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        ColliderId id = space.create(BodyKind::KINEMATIC, ObjectID{uint64_t(i + 1)});
        space.set_transform(id, Transform2D::make(0, {ux(rng), uy(rng)}));
        space.add_shape(id, circle);
        movers.push_back({id, {ux(rng), uy(rng)}});
    }
    long entered = 0;
    auto trigger = std::make_shared<CircleShape2D>(24);
    for (int i = 0; i < 40; ++i) {
        ColliderId id = space.create(BodyKind::AREA);
        space.set_transform(id, Transform2D::make(0, {ux(rng), uy(rng)}));
        space.add_shape(id, trigger);
        space.set_area_callback(id, [&entered](const AreaEvent& e) { entered += e.entered ? 1 : 0; });
    }
    space.step(TICK);
    space.flush_signals();

    auto t0 = std::chrono::steady_clock::now();
    for (int tick = 0; tick < TICKS; ++tick) {
        for (Mover& m : movers) {
            Vector2 pos = space.get_transform(m.id).origin;
            if (pos.distance_to(m.target) < 4) m.target = {ux(rng), uy(rng)};
            space.move_and_slide(m.id, (m.target - pos).normalized() * 80, TICK);
        }
        space.step(TICK);
        space.flush_signals();
    }
    auto t1 = std::chrono::steady_clock::now();
    if (entered < 0) std::printf("unreachable\n");
    return std::chrono::duration<double, std::milli>(t1 - t0).count() / TICKS;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    if (argc > 1) {
        counts.push_back(std::max(1, std::atoi(argv[1])));
    } else {
        counts = {50, 200, 1000, 2000, 5000};
    }
    for (int n : counts) std::printf("movers_%d_ms_per_tick %.4f\n", n, run(n));
    return 0;
}
