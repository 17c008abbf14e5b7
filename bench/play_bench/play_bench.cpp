// The game as a player plays it, headless on the null devices: the scripted run goes from the
// title into the farm (the new game, the intro, the backpack, the fire and the cog) and then
// walks every opening of the farm both ways. Each frame (its ticks, its process step and its
// draw-list build, room loads included) is timed by the wall clock.
//
// play_frame_ms_mean, play_frame_ms_p99: over every frame of the run, from the boot on.
// play_peak_rss_mb: the process's peak resident memory at the end.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include "tests/support/farm_road.hpp"

int main() {
    GameRun run;
    std::vector<double> ms;
    run.on_frame = [&](double seconds) { ms.push_back(seconds * 1000.0); };
    auto ok = [](const ::testing::AssertionResult& r) {
        if (!r) std::fprintf(stderr, "play_bench: %s\n", r.message());
        return bool(r);
    };
    if (!ok(new_game(run)) || !ok(take_backpack(run)) || !ok(collect_components(run)) || !ok(farm_tour(run))) return 1;
    if (ms.size() < 600) {
        std::fprintf(stderr, "play_bench: only %zu frames timed; the run did not play\n", ms.size());
        return 1;
    }
    const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    std::sort(ms.begin(), ms.end());
    const double p99 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("play_frame_ms_mean %.3f\n", mean);
    std::printf("play_frame_ms_p99 %.3f\n", p99);
    std::printf("play_peak_rss_mb %.1f\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
