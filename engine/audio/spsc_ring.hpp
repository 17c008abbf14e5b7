#pragma once
#include <array>
#include <atomic>
#include <cstddef>

namespace engine {

// A fixed-size single-producer, single-consumer queue without locks or allocation: the
// mixer thread pushes, the main thread pops. N must be a power of two.
template <class T, size_t N>
class SpscRing {
    static_assert(N >= 2 && (N & (N - 1)) == 0, "SpscRing size must be a power of two");

public:
    bool push(const T& v) {
        size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == N) return false;
        items_[head & (N - 1)] = v;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    bool pop(T& out) {
        size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        out = items_[tail & (N - 1)];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    size_t free_space() const {
        return N - (head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire));
    }

private:
    std::array<T, N> items_{};
    alignas(64) std::atomic<size_t> head_{0};
    alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace engine
