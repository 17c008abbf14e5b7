#pragma once
// Invariant checks. A broken invariant (a stale id resolved, a tree link that cannot be, a class
// registered twice) is a bug in the engine or the game, never bad data: debug builds and tests
// stop at once with the place and the message; release builds skip the check.
//
//     VESSA_ASSERT(slot.generation == id.generation, "stale object id resolved");
//
// Misuse of an API that a caller can recover from is not an invariant: log and return instead.

namespace engine::detail {
[[noreturn]] void assert_failed(const char* expr, const char* message, const char* file, int line);
}  // namespace engine::detail

#ifdef NDEBUG
// Unevaluated, so that what only the check reads still counts as used.
#define VESSA_ASSERT(cond, message) ((void)sizeof((cond) ? 1 : 0))
#else
#define VESSA_ASSERT(cond, message) \
    ((cond) ? (void)0 : ::engine::detail::assert_failed(#cond, message, __FILE__, __LINE__))
#endif
