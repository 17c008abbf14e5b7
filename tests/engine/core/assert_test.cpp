/*
 * Checks that a false VESSA_ASSERT kills the process with its message and condition text, while a
 * true one lets execution continue.
 */
#include "engine/core/assert.hpp"

#include <gtest/gtest.h>

TEST(AssertTest, BrokenInvariantStopsWithItsMessage) {
#ifdef NDEBUG
    GTEST_SKIP() << "invariant checks are compiled out of release builds";
#endif
    int generation = 2;
    VESSA_ASSERT(generation == 2, "holds");
    EXPECT_DEATH(VESSA_ASSERT(generation == 3, "stale object id resolved"),
                 "invariant broken: stale object id resolved \\(generation == 3\\)");
}
