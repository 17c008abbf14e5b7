/*
 * Produces random numbers and keeps one generator per purpose name. Every draw goes through
 * randi(), which seeds from the clock if nobody has seeded yet, and the wider draws are built on
 * top of it. The registry creates generators on demand and remembers the test seed, so those made
 * after seed_all() follow it too.
 */
#include "engine/core/rng.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/math.hpp"

namespace engine {

namespace {

// Spreads nearby seeds (clock readings, small test seeds) over the whole state.
uint64_t splitmix64(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

uint64_t clock_seed() {
    // The counter keeps two generators seeded in the same clock tick apart.
    static std::atomic<uint64_t> counter{0};
    uint64_t t = uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return splitmix64(t ^ splitmix64(counter.fetch_add(1) + 1));
}

uint64_t name_hash(std::string_view s) {
    uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
    // The bytes are read as unsigned; a signed char above 127 would be sign-extended and change
    // the hash.
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ULL;
    return h;
}

}  // namespace

void RandomNumberGenerator::seed(uint64_t seed_value) {
    seed_ = seed_value;
    // Set before the randi() calls below, which would otherwise seed from the clock and overwrite
    // this seed.
    seeded_ = true;
    uint64_t mixed = splitmix64(seed_value);
    // The increment must be odd for the state to run through its full period of 2^64.
    inc_ = (splitmix64(mixed) << 1) | 1;
    state_ = 0;
    randi();
    state_ += mixed;
    randi();
}

void RandomNumberGenerator::randomize() {
    if (!seeded_) seed(clock_seed());
}

void RandomNumberGenerator::ensure_seeded() {
    if (!seeded_) seed(clock_seed());
}

uint32_t RandomNumberGenerator::randi() {
    if (!seeded_) ensure_seeded();
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = uint32_t(((old >> 18) ^ old) >> 27);
    uint32_t rot = uint32_t(old >> 59);
    // The mask covers rot == 0, where a shift by 32 would be undefined for a 32-bit value.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

uint64_t RandomNumberGenerator::randu64() { return (uint64_t(randi()) << 32) | randi(); }

double RandomNumberGenerator::randf() {
    // 53 random bits: every double in [0, 1) on the 2^-53 grid, never 1.
    return double(randu64() >> 11) * (1.0 / 9007199254740992.0);
}

double RandomNumberGenerator::randf_range(double from, double to) { return from + (to - from) * randf(); }

int64_t RandomNumberGenerator::randi_range(int64_t from, int64_t to) {
    if (from > to) std::swap(from, to);
    // Subtracting as unsigned avoids signed overflow on wide ranges; -5 to 5 gives 10.
    uint64_t span = uint64_t(to) - uint64_t(from);  // the count minus one
    // For the full 64-bit range n would wrap to 0 and the modulo below would divide by zero.
    if (span == UINT64_MAX) return int64_t(randu64());
    // For n = 3, UINT64_MAX % 3 is 0, so the limit is UINT64_MAX - 1 and one value is redrawn. For
    // n = 2 nothing is dropped.
    uint64_t n = span + 1;
    // Rejection sampling: drop the top partial block so every value is equally likely.
    uint64_t limit = UINT64_MAX - (UINT64_MAX % n + 1) % n;
    uint64_t r;
    do r = randu64();
    while (r > limit);
    return int64_t(uint64_t(from) + r % n);
}

double RandomNumberGenerator::randfn(double mean, double deviation) {
    // Box-Muller; 1 - randf() lies in (0, 1], so the logarithm stays finite.
    double u = 1.0 - randf(), v = randf();
    // Each call uses up two randf() draws and keeps no second value, so the generator's state is
    // all that decides the next result.
    return mean + deviation * std::sqrt(-2.0 * std::log(u)) * std::cos(math::TAU * v);
}

void RandomNumberGenerator::shuffle(Array& items) {
    for (int64_t i = items.size() - 1; i > 0; --i) {
        // i itself is included so that an item may stay in place; without that, some orders could
        // never occur.
        int64_t j = randi_range(0, i);
        std::swap(items[i], items[j]);
    }
}

namespace rng {

namespace {
// The generators sit behind unique pointers, so references given out by get() stay valid as the
// map grows.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<RandomNumberGenerator>, std::less<>> generators;
    std::optional<uint64_t> test_seed;
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

RandomNumberGenerator& get(std::string_view purpose) {
    auto& r = registry();
    // Guards the map only; draws on the returned generator happen outside the lock.
    std::lock_guard lock(r.mutex);
    auto it = r.generators.find(purpose);
    if (it != r.generators.end()) return *it->second;
    auto gen = std::make_unique<RandomNumberGenerator>();
    // The name hash gives each purpose its own sequence from one test seed.
    if (r.test_seed) gen->seed(*r.test_seed ^ name_hash(purpose));
    else gen->randomize();
    auto& ref = *gen;
    r.generators.emplace(std::string(purpose), std::move(gen));
    return ref;
}

void seed_all(uint64_t seed) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.test_seed = seed;
    // Re-seeds in place, so references already held stay good. "drops" starts the same sequence
    // whether first requested before or after this call.
    for (auto& [name, gen] : r.generators) gen->seed(seed ^ name_hash(name));
}

}  // namespace rng

}  // namespace engine
