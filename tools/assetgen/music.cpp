#include "tools/assetgen/music.hpp"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/hash.hpp"
#include "tools/assetgen/synth.hpp"

namespace assetgen {

namespace {

using namespace synth;

// The body is rendered as a ring: a note that rings past the end continues at the start, so
// the body is exactly periodic.
class Ring {
public:
    explicit Ring(size_t n) : buf_(n, 0.0) {}
    size_t size() const { return buf_.size(); }
    void add(size_t at, double v) { buf_[at % buf_.size()] += v; }
    std::vector<double>& data() { return buf_; }

private:
    std::vector<double> buf_;
};

struct Style {
    int root = 45;  // MIDI note of the key's root, bass octave
    bool minor = true;
    int progression[4] = {0, 5, 3, 4};
    Wave pad_wave = Wave::Triangle;
    Wave lead_wave = Wave::Square;
    int arp_pattern = 0;
    uint32_t stab_mask = 0;  // sixteenth steps of a bar where the intense layer stabs
};

Style style_for(const std::string& key) {
    Rng r(hash_name(key));
    Style s;
    s.root = 40 + r.below(10);
    s.minor = r.chance(0.6);
    static const int progs[][4] = {{0, 5, 3, 4}, {0, 3, 4, 0}, {0, 4, 5, 3}, {5, 3, 0, 4}, {0, 6, 5, 4}, {0, 2, 5, 4}};
    const int* p = progs[r.below(6)];
    std::copy(p, p + 4, s.progression);
    static const Wave pads[] = {Wave::Triangle, Wave::Sine, Wave::Saw};
    s.pad_wave = pads[r.below(3)];
    static const Wave leads[] = {Wave::Square, Wave::Saw, Wave::Triangle};
    s.lead_wave = leads[r.below(3)];
    s.arp_pattern = r.below(3);
    // Stabs off the beat only: steps 0, 4, 8, 12 stay free for the kick.
    for (int i = 0; i < 16; ++i)
        if (i % 4 && r.chance(0.3)) s.stab_mask |= 1u << i;
    if (!s.stab_mask) s.stab_mask = 1u << 6;
    return s;
}

// Scale degree (0-based, may exceed 6) to semitones above the root.
int degree(const Style& s, int d) {
    static const int major[] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[] = {0, 2, 3, 5, 7, 8, 10};
    const int* sc = s.minor ? minor : major;
    int oct = d >= 0 ? d / 7 : -((6 - d) / 7);
    return sc[((d % 7) + 7) % 7] + 12 * oct;
}

struct Grid {
    double beat_samples;
    size_t at(double beats) const { return size_t(std::llround(beats * beat_samples)); }
};

// A tone: attack, then exponential decay with time constant `decay`, cut at `length` with a
// short release so it never ends on a step. `f1` sweeps the pitch exponentially over `sweep` s.
void tone(Ring& ring, size_t start, double seconds, double f0, double f1, double sweep, Wave w, double gain,
          double attack, double decay, double release = 0.02) {
    size_t n = size_t(seconds * MUSIC_RATE);
    double phase = 0;
    size_t rel = std::min(n, size_t(release * MUSIC_RATE));
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / MUSIC_RATE;
        double f = sweep > 0 ? f1 + (f0 - f1) * std::exp(-t / sweep) : f0;
        phase += f / MUSIC_RATE;
        double env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
        if (i + rel >= n) env *= double(n - i) / std::max<size_t>(1, rel);
        ring.add(start + i, gain * env * wave(w, phase));
    }
}

void noise_hit(Ring& ring, size_t start, double seconds, double gain, double decay, double lowpass_hz,
               double highpass_hz, uint64_t seed) {
    size_t n = size_t(seconds * MUSIC_RATE);
    Noise noise(seed);
    LowPass lp(lowpass_hz, MUSIC_RATE), hp(highpass_hz, MUSIC_RATE);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / MUSIC_RATE;
        double x = lp(noise.next());
        x -= hp(x);
        double env = std::min(1.0, t / 0.001) * std::exp(-t / decay);
        if (i + 64 >= n) env *= double(n - i) / 64.0;
        ring.add(start + i, gain * env * x);
    }
}

void kick(Ring& ring, size_t at, double gain) { tone(ring, at, 0.22, 150, 48, 0.03, Wave::Sine, gain, 0.002, 0.09); }

void render_ambient(Ring& ring, const Style& st, const Grid& g, int bars) {
    for (int bar = 0; bar < bars; ++bar) {
        int chord = st.progression[bar % 4];
        double b0 = bar * 4.0;
        // Pad: the chord held for the bar, each voice two slightly detuned oscillators.
        double bar_s = 4 * g.beat_samples / MUSIC_RATE;
        for (int v = 0; v < 3; ++v) {
            double f = midi_hz(st.root + 24 + degree(st, chord + 2 * v));
            for (double det : {0.998, 1.002})
                tone(ring, g.at(b0), bar_s + 0.15, f * det, f * det, 0, st.pad_wave, 0.035, 0.12, 4.0, 0.2);
        }
        // Bass on every beat, root and fifth in turn: with the pulse it sets the beat in the
        // low register, where a long bass note every other beat would halve the heard tempo.
        for (int beat = 0; beat < 4; ++beat) {
            double f = midi_hz(st.root + degree(st, chord + (beat % 2 ? 4 : 0)));
            tone(ring, g.at(b0 + beat), 0.9 * g.beat_samples / MUSIC_RATE, f, f, 0, Wave::Triangle, 0.16, 0.006, 0.25);
        }
        // A soft pulse on every beat keeps the tempo audible without drums.
        for (int beat = 0; beat < 4; ++beat) kick(ring, g.at(b0 + beat), 0.45);
        // Plucked arpeggio in eighths, an octave above the pad.
        static const int arps[3][8] = {{0, 2, 4, 2, 0, 2, 4, 7}, {0, 4, 2, 4, 0, 4, 2, 4}, {4, 2, 0, 2, 4, 7, 4, 2}};
        for (int e = 0; e < 8; ++e) {
            if (bar % 2 == 1 && e % 2 == 1 && (bars > 8 || bar >= 4)) continue;
            double f = midi_hz(st.root + 36 + degree(st, chord + arps[st.arp_pattern][e]));
            tone(ring, g.at(b0 + e * 0.5), 0.3, f, f, 0, Wave::Sine, 0.05, 0.003, 0.09);
        }
    }
}

void render_intense(Ring& ring, const Style& st, const Grid& g, int bars, uint64_t seed) {
    for (int bar = 0; bar < bars; ++bar) {
        int chord = st.progression[bar % 4];
        double b0 = bar * 4.0;
        for (int beat = 0; beat < 4; ++beat) {
            kick(ring, g.at(b0 + beat), 0.7);
            // Bass on the beat, jumping an octave on the off beats of the bar.
            double f = midi_hz(st.root + degree(st, chord) + (beat % 2 ? 12 : 0));
            tone(ring, g.at(b0 + beat), 0.8 * g.beat_samples / MUSIC_RATE, f, f, 0, Wave::Saw, 0.16, 0.004, 0.18);
            if (beat % 2 == 1) {
                tone(ring, g.at(b0 + beat), 0.12, 200, 180, 0.02, Wave::Triangle, 0.18, 0.001, 0.04);
                noise_hit(ring, g.at(b0 + beat), 0.15, 0.35, 0.035, 6000, 800, seed + uint64_t(bar * 4 + beat));
            }
            // Closed hats on the off-beat eighths: short, so nothing rings into the downbeat.
            noise_hit(ring, g.at(b0 + beat + 0.5), 0.05, 0.12, 0.012, 12000, 5000, seed ^ uint64_t(bar * 8 + beat));
        }
        for (int step = 0; step < 16; ++step) {
            if (!(st.stab_mask & (1u << step))) continue;
            double f = midi_hz(st.root + 24 + degree(st, chord + (step % 3) * 2));
            tone(ring, g.at(b0 + step * 0.25), 0.14, f, f, 0, st.lead_wave, 0.06, 0.003, 0.05);
        }
    }
}

}  // namespace

MusicLayout music_layout(const MusicLayerSpec& spec) {
    MusicLayout l;
    double bar_s = 4 * 60.0 / spec.music_bpm;
    // At least about ten seconds of body, in groups of eight bars.
    l.bars = 8;
    while (l.bars * bar_s < 10.0) l.bars += 8;
    l.body = size_t(std::llround(l.bars * bar_s * MUSIC_RATE));
    l.offset = size_t(std::llround(spec.loop_offset * MUSIC_RATE));
    return l;
}

std::vector<float> render_music_layer(const MusicLayerSpec& spec) {
    MusicLayout l = music_layout(spec);
    Style st = style_for(spec.key);
    Grid g{60.0 / spec.music_bpm * MUSIC_RATE};
    Ring ring(l.body);
    uint64_t seed = hash_name(spec.key + "/" + spec.layer);
    if (spec.layer == "intense") render_intense(ring, st, g, l.bars, seed);
    else render_ambient(ring, st, g, l.bars);

    // One gain for the whole layer; a peak above 0.85 is brought down to it.
    double peak = 0;
    for (double v : ring.data()) peak = std::max(peak, std::abs(v));
    double gain = peak > 0.85 ? 0.85 / peak : 1.0;

    std::vector<float> out(l.total());
    const std::vector<double>& body = ring.data();
    // The lead-in is the body's tail end-aligned to the offset, so the music flows into the
    // loop; the very start fades in over half a second (the loop never returns there).
    size_t fade = std::min(l.offset, size_t(MUSIC_RATE / 2));
    for (size_t i = 0; i < out.size(); ++i) {
        size_t k = i >= l.offset ? (i - l.offset) % l.body : l.body - 1 - (l.offset - 1 - i) % l.body;
        double v = body[k] * gain;
        if (i < fade) v *= double(i) / fade;
        out[i] = float(v);
    }
    return out;
}

}  // namespace assetgen
