/*
 * Reports the failed check with its place on stderr, then aborts, so control never returns to the
 * caller.
 */
#include "engine/core/assert.hpp"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void assert_failed(const char* expr, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, message, expr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
