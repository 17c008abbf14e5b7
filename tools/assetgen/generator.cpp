/*
 * Turns a list of outputs into files, with the type of each spec picking its renderer and writer.
 * A pool of threads claims entries through a shared atomic index, costliest first. A failed write
 * is recorded and the rest carry on.
 */
#include "tools/assetgen/generator.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "tools/assetgen/audio_file.hpp"
#include "tools/assetgen/icon_art.hpp"
#include "tools/assetgen/music.hpp"
#include "tools/assetgen/sound.hpp"
#include "tools/assetgen/sprite_art.hpp"

namespace assetgen {

namespace {

// Merges several lambdas into one callable for std::visit. The using line puts their call
// operators into one overload set; without it the call would be ambiguous.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// Rough cost, for ordering only: music layers by length, everything else is small.
double cost(const Output& o) {
    if (auto* m = std::get_if<MusicLayerSpec>(&o.spec)) return double(music_layout(*m).total());
    return 1;
}

}  // namespace

// Sets error only on failure; on success the caller's string stays untouched.
bool generate(const Output& o, const std::string& out_dir, std::string& error) {
    std::string file = out_dir + "/" + o.path;
    bool ok =
        std::visit(Overload{
                       [&](const SpriteSpec& s) { return render_sprite(o.path, s).write(file); },
                       [&](const IconSpec& s) { return render_icon(s).write_png(file); },
                       [&](const SoundSpec& s) { return write_wav(file, synth_sound(o.path, s), SOUND_RATE); },
                       [&](const MusicLayerSpec& s) { return write_ogg(file, render_music_layer(s), MUSIC_RATE); },
                   },
                   o.spec);
    if (!ok) error = o.path + ": cannot write " + file;
    return ok;
}

RunReport generate_all(const std::vector<Output>& outputs, const std::string& out_dir, unsigned threads) {
    auto t0 = std::chrono::steady_clock::now();
    std::vector<const Output*> order;
    for (const Output& o : outputs) order.push_back(&o);
    // Starting long jobs first keeps one from running alone at the end: costs 1, 1, 8 on two
    // threads take 9 in list order but 8 when sorted. Equal costs keep their list order.
    std::stable_sort(order.begin(), order.end(), [](const Output* a, const Output* b) { return cost(*a) > cost(*b); });

    RunReport report;
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one
    // thread.
    report.threads = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    std::atomic<size_t> next{0}, written{0};
    std::mutex failures_mutex;
    auto worker = [&] {
        // fetch_add hands out each index once. A thread stops when its index passes the end, so an
        // empty list ends at once.
        for (size_t i; (i = next.fetch_add(1)) < order.size();) {
            std::string error;
            if (generate(*order[i], out_dir, error)) {
                ++written;
            } else {
                // Threads share the failures vector, so appends need the lock. Entries come in
                // order of completion, not list order.
                std::lock_guard lock(failures_mutex);
                report.failures.push_back(error);
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < report.threads; ++t) pool.emplace_back(worker);
    // The workers use locals of this function by reference, so all must finish before the report
    // is completed and returned.
    for (auto& t : pool) t.join();
    report.written = written;
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return report;
}

}  // namespace assetgen
