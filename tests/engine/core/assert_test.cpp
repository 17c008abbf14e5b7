#include "engine/core/assert.hpp"

#include <gtest/gtest.h>

TEST(AssertTest, BrokenInvariantStopsWithItsMessage) {
    int generation = 2;
    VESSA_ASSERT(generation == 2, "holds");
    EXPECT_DEATH(VESSA_ASSERT(generation == 3, "stale object id resolved"),
                 "invariant broken: stale object id resolved \\(generation == 3\\)");
}
