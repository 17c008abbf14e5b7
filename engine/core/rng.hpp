#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/variant.hpp"

namespace engine {

// A small, fast generator (PCG32) with the operations the game uses. One per purpose
// (rng::get("drops")), so that tests can seed each and one system's draws do not shift
// another's.
//
// Seeding: a generator is seeded once, by seed() or on its first randomize() or draw (from the
// clock). After that randomize() does nothing: the game asks for a re-seed from the clock in
// many places, and two re-seeds in one clock tick would otherwise repeat the same draws.
// seed() always re-seeds.
class RandomNumberGenerator {
public:
    RandomNumberGenerator() = default;
    explicit RandomNumberGenerator(uint64_t seed_value) { seed(seed_value); }

    void seed(uint64_t seed_value);
    void randomize();
    bool is_seeded() const { return seeded_; }
    uint64_t get_seed() const { return seed_; }

    // 0 .. 2^32 - 1.
    uint32_t randi();
    // [0, 1).
    double randf();
    // [from, to); from when both are equal.
    double randf_range(double from, double to);
    // from .. to, both included; the bounds may come in either order. Unbiased.
    int64_t randi_range(int64_t from, int64_t to);
    // Normally distributed.
    double randfn(double mean = 0.0, double deviation = 1.0);
    // Fisher-Yates, in place.
    void shuffle(Array& items);

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
    uint64_t seed_ = 0;
    bool seeded_ = false;

    void ensure_seeded();
    uint64_t randu64();
};

namespace rng {

// The generator for one purpose, made on first use and living for the whole run. Its seed comes
// from the test seed when seed_all() was called, else from the clock. Main thread only.
RandomNumberGenerator& get(std::string_view purpose);
// Re-seeds every generator, present and future, from `seed` and its purpose name, so that a
// test run draws the same numbers every time.
void seed_all(uint64_t seed);

}  // namespace rng

}  // namespace engine
