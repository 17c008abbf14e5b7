// Path queries across 20 rooms joined into one mesh: a 5 x 4 block of 424 x 256 rooms, each
// with two pillars, neighbours joined by a doorway. Prints the mean cost of a query, and exits
// 1 when a query between two points on the mesh found no path (then it timed a failure).
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/geometry/geometry.hpp"
#include "engine/nav/nav_mesh.hpp"

using namespace engine;
using engine::geometry::Polygon;

namespace {

Polygon rect(real x, real y, real w, real h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

}  // namespace

int main() {
    constexpr real W = 424, H = 256;
    engine::NavMesh mesh;
    // The room outline has doorway stubs on each side so that rooms meet only there.
    std::vector<Polygon> outlines = {rect(8, 8, W - 16, H - 16),     rect(0, H / 2 - 24, 8, 48),
                                     rect(W - 8, H / 2 - 24, 8, 48), rect(W / 2 - 24, 0, 48, 8),
                                     rect(W / 2 - 24, H - 8, 48, 8), rect(100, 60, 40, 120),
                                     rect(280, 70, 60, 60)};
    auto merged = geometry::merge_polygons({outlines[0], outlines[1], outlines[2], outlines[3], outlines[4]});
    merged.push_back(outlines[5]);
    merged.push_back(outlines[6]);
    auto regions = geometry::convex_regions_from_outlines(merged);
    int id = 0;
    for (int gx = 0; gx < 5; ++gx) {
        for (int gy = 0; gy < 4; ++gy) mesh.add_region(id++, regions, Transform2D::make(0, {gx * W, gy * H}));
    }
    std::mt19937 rng(99);
    std::uniform_real_distribution<real> ux(0, 5 * W), uy(0, 4 * H);
    std::vector<std::pair<Vector2, Vector2>> queries;
    while (queries.size() < 1000) {
        Vector2 a{ux(rng), uy(rng)}, b{ux(rng), uy(rng)};
        if (mesh.is_point_on_mesh(a) && mesh.is_point_on_mesh(b)) queries.push_back({a, b});
    }
    size_t points = mesh.get_simple_path(queries[0].first, queries[0].second).size();  // builds the mesh
    int empty = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& [a, b] : queries) {
        const size_t n = mesh.get_simple_path(a, b).size();
        points += n;
        empty += n == 0 ? 1 : 0;
    }
    auto t1 = std::chrono::steady_clock::now();
    std::printf("path_20_rooms_us %.2f\n", std::chrono::duration<double, std::micro>(t1 - t0).count() / 1000.0);
    std::printf("path_20_rooms_points %zu\n", points);
    if (empty > 0) {
        std::fprintf(stderr, "nav_bench: %d of %zu queries found no path\n", empty, queries.size());
        return 1;
    }
    return 0;
}
