/*
 * Decodes a sound file to mono samples and measures two things on them: the tempo, and how
 * smoothly a loop joins. read_mono fills the sample vector and rate that the measurements take,
 * and no state is kept between calls. The tempo is found in two stages over one onset signal: a
 * coarse search picks a beat length in milliseconds, then a search near many beat lengths sharpens
 * it.
 */
#include "audio_analysis.hpp"

#include <algorithm>
#include <cmath>

#include <sndfile.h>

namespace audio_analysis {

bool read_mono(const std::string& os_path, std::vector<float>& out, int& rate) {
    SF_INFO info{};
    SNDFILE* f = sf_open(os_path.c_str(), SFM_READ, &info);
    if (!f) return false;
    std::vector<float> inter(size_t(info.frames) * size_t(info.channels));
    sf_count_t got = sf_readf_float(f, inter.data(), info.frames);
    sf_close(f);
    out.assign(size_t(got), 0.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c) sum += inter[i * size_t(info.channels) + size_t(c)];
        out[i] = sum / float(info.channels);
    }
    rate = info.samplerate;
    return got == info.frames;
}

namespace {

// Autocorrelation of `o` at `lag`, as a mean over the overlap.
double autocorr(const std::vector<double>& o, size_t lag) {
    // The guard keeps the divisor at 1 or more. Dividing by the overlap and not the full length
    // lets long lags compete with short ones.
    if (lag >= o.size()) return 0;
    double s = 0;
    for (size_t i = lag; i < o.size(); ++i) s += o[i] * o[i - lag];
    return s / double(o.size() - lag);
}

}  // namespace

double estimate_bpm(const std::vector<float>& s, int rate) {
    // Envelope of the low band at 1 kHz (one frame per millisecond).
    const double a = 1.0 - std::exp(-2 * 3.14159265358979 * 150.0 / rate);
    double y1 = 0, y2 = 0;
    std::vector<double> env;
    double acc = 0;
    size_t count = 0, frame = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        y1 += a * (s[i] - y1);
        y2 += a * (y1 - y2);
        acc += std::abs(y2);
        ++count;
        // The index comes from the sample position, so rounding does not build up. At 44100 Hz the
        // first frame closes after 45 samples and the second after 44 more, hence the division by
        // count.
        size_t f = size_t(double(i + 1) * 1000.0 / rate);
        if (f != frame) {
            env.push_back(acc / double(count));
            acc = 0;
            count = 0;
            frame = f;
        }
    }
    if (env.size() < 4000) return 0;
    // Onset strength: the rises of the envelope, without their mean.
    std::vector<double> o(env.size(), 0.0);
    for (size_t i = 1; i < env.size(); ++i) o[i] = std::max(0.0, env[i] - env[i - 1]);
    double mean = 0;
    for (double v : o) mean += v;
    mean /= double(o.size());
    for (double& v : o) v -= mean;

    const size_t lo = 240, hi = 1200;  // 250 to 50 bpm
    std::vector<double> r(hi + 1, 0.0);
    for (size_t lag = lo; lag <= hi; ++lag) r[lag] = autocorr(o, lag);
    size_t best = lo;
    for (size_t lag = lo; lag <= hi; ++lag)
        if (r[lag] > r[best]) best = lag;
    if (r[best] <= 0) return 0;
    // A pattern that repeats every two beats correlates best at two beats: take the shortest
    // sub-multiple that still correlates strongly.
    for (int k : {4, 3, 2}) {
        double want = double(best) / k;
        if (want < double(lo)) continue;
        size_t c = size_t(std::lround(want));
        // Slots below 240 were never filled and hold 0, so the window may dip under lo: a want of
        // 240 looks at 237 to 243.
        size_t from = c > 3 ? c - 3 : c, to = std::min(hi, c + 3);
        size_t peak = from;
        for (size_t lag = from; lag <= to; ++lag)
            if (r[lag] > r[peak]) peak = lag;
        if (r[peak] >= 0.5 * r[best]) {
            best = peak;
            break;
        }
    }
    // Refine over many beats: the peak near k periods, interpolated, divided by k.
    size_t k = std::max<size_t>(1, (o.size() / 2) / best);
    // Dividing a long lag by k divides its rounding error too. For 30000 frames and best 500, k is
    // 30 and the search covers about 14775 to 15225; a peak at 15000 gives 500 ms, or 120 bpm.
    double centre = double(best) * double(k);
    size_t from = size_t(centre * 0.985), to = std::min(o.size() - 2, size_t(centre * 1.015));
    size_t peak = from;
    double pv = -1e300;
    std::vector<double> rv(to - from + 1);
    for (size_t lag = from; lag <= to; ++lag) {
        rv[lag - from] = autocorr(o, lag);
        if (rv[lag - from] > pv) pv = rv[lag - from], peak = lag;
    }
    double offset = 0;
    if (peak > from && peak < to) {
        double l = rv[peak - 1 - from], c = rv[peak - from], rr = rv[peak + 1 - from];
        double d = l - 2 * c + rr;
        // Vertex of the parabola through the three points: 0.8, 1.0, 0.9 give d = -0.3 and an
        // offset of about +0.17, towards the higher neighbour.
        if (d < 0) offset = 0.5 * (l - rr) / d;
    }
    double period_ms = (double(peak) + offset) / double(k);
    return 60000.0 / period_ms;
}

double largest_step_at_joint(const std::vector<float>& s, size_t loop_start, size_t window) {
    // A joint that cannot be measured returns a huge step, so a test against an upper limit fails.
    if (s.size() < 2 || loop_start >= s.size()) return 1e9;
    double worst = std::abs(double(s[loop_start]) - double(s.back()));
    for (size_t i = s.size() > window ? s.size() - window : 0; i + 1 < s.size(); ++i)
        worst = std::max(worst, std::abs(double(s[i + 1]) - double(s[i])));
    for (size_t i = loop_start; i + 1 < s.size() && i < loop_start + window; ++i)
        worst = std::max(worst, std::abs(double(s[i + 1]) - double(s[i])));
    return worst;
}

}  // namespace audio_analysis
