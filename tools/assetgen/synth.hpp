#pragma once
#include <cmath>
#include <cstdint>

namespace assetgen::synth {

constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2 * PI;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One period of a waveform at phase p (in turns, any value). Square and saw are band-limited
// to a few harmonics so that high notes do not alias into hiss.
inline double wave(Wave w, double p) {
    p -= std::floor(p);
    switch (w) {
        case Wave::Sine: return std::sin(TAU * p);
        case Wave::Triangle: return p < 0.25 ? 4 * p : p < 0.75 ? 2 - 4 * p : 4 * p - 4;
        case Wave::Square: {
            double s = 0;
            for (int k = 1; k <= 7; k += 2) s += std::sin(TAU * k * p) / k;
            return s * 4 / PI * 0.85;
        }
        case Wave::Saw: {
            double s = 0;
            for (int k = 1; k <= 6; ++k) s += std::sin(TAU * k * p) / k * (k % 2 ? 1 : -1);
            return s * 2 / PI * 0.9;
        }
        case Wave::Noise: return 0;
    }
    return 0;
}

inline double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A white-noise source whose sequence depends only on its seed.
class Noise {
public:
    explicit Noise(uint64_t seed) : s_(seed | 1) {}
    double next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return double(int64_t(s_ >> 11) - (int64_t(1) << 52)) / double(int64_t(1) << 52);
    }

private:
    uint64_t s_;
};

// One-pole low-pass; `hz` is the corner frequency.
class LowPass {
public:
    LowPass(double hz, double rate) { set(hz, rate); }
    void set(double hz, double rate) { a_ = 1.0 - std::exp(-TAU * hz / rate); }
    double operator()(double x) { return y_ += a_ * (x - y_); }

private:
    double a_ = 1, y_ = 0;
};

}  // namespace assetgen::synth
