#pragma once
#include <cstdint>
#include <string_view>

namespace assetgen {

// FNV-1a over the bytes of a name: the seed of everything generated for it, so the same name
// always gives the same picture or sound, on every machine and every run.
constexpr uint64_t hash_name(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A small deterministic generator (splitmix64). Not std::mt19937: its distributions differ
// between standard libraries, and generated assets must not.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Uniform in [0, n); n must be above 0.
    int below(int n) { return int(next() % uint64_t(n)); }
    bool chance(double p) { return unit() < p; }

private:
    uint64_t state_;
};

}  // namespace assetgen
