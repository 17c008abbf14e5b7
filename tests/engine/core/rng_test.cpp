/*
 * Checks the random generator for repeatable sequences, bounds, shuffling and the registry of
 * named generators. Fixed seeds keep the range and distribution checks repeatable. Generators
 * fetched by name are shared across the process, and seed_all restarts them together.
 */
#include "engine/core/rng.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace engine;

TEST(Rng, SameSeedSameDrawsAndRandomizeKeepsAnExistingSeed) {
    RandomNumberGenerator a(42), b(42), c(43);
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.randi();
        EXPECT_EQ(x, b.randi());
        (void)c.randi();
    }
    RandomNumberGenerator d(42), e(43);
    EXPECT_NE(d.randi(), e.randi());

    // Re-seeding from the clock twice in one tick must not replay the same numbers.
    RandomNumberGenerator drops;
    drops.randomize();
    uint64_t seed = drops.get_seed();
    uint32_t first = drops.randi();
    drops.randomize();
    EXPECT_EQ(drops.get_seed(), seed);
    // Keeping the seed is not enough: the second randomize must not rewind the sequence either.
    EXPECT_NE(drops.randi(), first);

    // Two unseeded generators made at the same moment still differ.
    RandomNumberGenerator p, q;
    EXPECT_NE(p.randi(), q.randi());
    // p counts as seeded once it has drawn, although neither seed nor randomize was called on it.
    EXPECT_TRUE(p.is_seeded());

    RandomNumberGenerator r(7);
    uint32_t r1 = r.randi();
    // An explicit seed call does rewind, even when the value is the same.
    r.seed(7);
    EXPECT_EQ(r.randi(), r1);
}

TEST(Rng, RangesStayInsideTheirBoundsAndReachThem) {
    RandomNumberGenerator g(1);
    struct Case {
        int64_t from, to;
    };
    // {5, 5} allows a single value, {6, 1} has its ends reversed, and the last case covers every
    // int64_t.
    const Case cases[] = {{0, 1}, {1, 6}, {-3, 3}, {5, 5}, {6, 1}, {INT64_MIN, INT64_MAX}};
    for (const auto& c : cases) {
        int64_t lo = std::min(c.from, c.to), hi = std::max(c.from, c.to);
        std::set<int64_t> seen;
        for (int i = 0; i < 2000; ++i) {
            int64_t v = g.randi_range(c.from, c.to);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seen.insert(v);
        }
        // Unsigned subtraction avoids signed overflow in the full range. For {1, 6} the span is 5,
        // so six different values must appear.
        uint64_t span = uint64_t(hi) - uint64_t(lo);
        if (span < 20) {
            EXPECT_EQ(uint64_t(seen.size()), span + 1) << c.from << ".." << c.to;
        }
    }
    // lo and hi start at the opposite ends, so the draws pull them apart.
    double lo = 1, hi = 0, sum = 0, sq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        double f = g.randf();
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        double r = g.randf_range(-2.0, 2.0);
        ASSERT_GE(r, -2.0);
        ASSERT_LT(r, 2.0);
        double z = g.randfn(10.0, 2.0);
        ASSERT_TRUE(std::isfinite(z));
        sum += z;
        sq += z * z;
    }
    EXPECT_GE(lo, 0.0);
    EXPECT_LT(hi, 1.0);
    EXPECT_LT(lo, 0.01);
    EXPECT_GT(hi, 0.99);
    double mean = sum / n, sd = std::sqrt(sq / n - mean * mean);
    // With 20000 draws and a deviation of 2, the mean has a standard error of about 0.014, far
    // below the tolerance.
    EXPECT_NEAR(mean, 10.0, 0.1);
    EXPECT_NEAR(sd, 2.0, 0.1);
}

TEST(Rng, ShuffleIsAPermutationAndFollowsTheSeed) {
    // duplicate gives b its own elements, so shuffling a leaves b alone.
    Array a{1, 2, 3, 4, 5, 6, 7, 8}, b = a.duplicate();
    RandomNumberGenerator g1(9), g2(9);
    g1.shuffle(a);
    g2.shuffle(b);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, (Array{1, 2, 3, 4, 5, 6, 7, 8}));
    // Sorting back to the start shows that no element was lost or doubled.
    Array sorted = a.duplicate();
    sorted.sort();
    EXPECT_EQ(sorted, (Array{1, 2, 3, 4, 5, 6, 7, 8}));
    Array empty;
    g1.shuffle(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(Rng, NamedGeneratorsAreStableAndSeededTogether) {
    RandomNumberGenerator& drops = rng::get("drops");
    EXPECT_EQ(&drops, &rng::get("drops"));
    rng::seed_all(1234);
    uint32_t d1 = drops.randi();
    uint32_t w1 = rng::get("weather").randi();
    EXPECT_NE(d1, w1);  // each purpose has its own sequence
    rng::seed_all(1234);
    EXPECT_EQ(drops.randi(), d1);
    EXPECT_EQ(rng::get("weather").randi(), w1);
    // A purpose first used after seed_all is seeded from the test seed too.
    uint32_t late = rng::get("late_purpose").randi();
    rng::seed_all(1234);
    // The generator now exists already, yet reseeding gives the same draw as its first use after
    // seed_all did.
    EXPECT_EQ(rng::get("late_purpose").randi(), late);
}
