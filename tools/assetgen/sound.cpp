/*
 * Turns a resource path into samples that come out the same on each run. synth_sound hashes the
 * path, takes the kind from the manifest or from words in the file name, and passes one seeded
 * random generator to the function for that kind. Apart from the machine hum, these functions fill
 * in Voice settings and let render_voice add them to a zeroed buffer. The result is brought to a
 * common peak and then faded at both ends; the hum skips the fades. Random values are drawn in
 * code order, so adding, removing or moving a draw changes the sounds of existing paths.
 */
#include "tools/assetgen/sound.hpp"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/hash.hpp"
#include "tools/assetgen/synth.hpp"

namespace assetgen {

namespace {

using namespace synth;

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// Fades the first 2 ms in and the last `tail` seconds out, so every sound starts and ends at 0.
void fade_ends(std::vector<float>& s, double tail) {
    // At 44100 Hz the 2 ms fade is 88 samples. Both counts are capped at the buffer size, and a
    // count of 0 skips its loop, so an empty buffer causes no division by zero.
    size_t in = std::min(s.size(), size_t(0.002 * SOUND_RATE));
    size_t out = std::min(s.size(), size_t(tail * SOUND_RATE));
    for (size_t i = 0; i < in; ++i) s[i] *= float(double(i) / in);
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= float(double(i) / out);
}

// Scales the loudest sample to `peak`, lifting quiet sounds as well as lowering loud ones: a
// maximum of 1.4 with a peak of 0.7 halves every sample. A practically silent buffer is left
// alone, since dividing by its maximum would blow up or fail.
void normalise(std::vector<float>& s, double peak) {
    double m = 0;
    for (float v : s) m = std::max(m, double(std::abs(v)));
    if (m > 1e-9)
        for (float& v : s) v = float(v * peak / m);
}

// A tone with a pitch sweep (f0 to f1, exponential), an attack and an exponential decay,
// optional vibrato, noise mixed in through a low-pass.
struct Voice {
    Wave wave = Wave::Sine;
    // In Hz. Both must be above 0, because the sweep raises f1 / f0 to a power.
    double f0 = 440, f1 = 440;
    // In seconds. `decay` is the time to fall to 1/e of the level and must not be 0.
    double attack = 0.005, decay = 0.2;
    // The depth is a fraction of the pitch: 0.02 swings it 2 % either way.
    double vibrato_hz = 0, vibrato_depth = 0;
    // `noise` is the share of noise in the mix, from 0 (tone only) to 1 (noise only); noise_hz is
    // the low-pass cutoff.
    double noise = 0, noise_hz = 4000;
    double gain = 1;
};

// Adds the voice to what `out` already holds, so several calls can be layered. Samples past the
// end of `out` are dropped, so a caller may ask for more length than is left. The seed has an
// effect only when v.noise is above 0.
void render_voice(std::vector<float>& out, size_t start, size_t length, const Voice& v, uint64_t seed) {
    Noise noise(seed);
    LowPass lp(v.noise_hz, SOUND_RATE);
    double phase = 0;
    for (size_t i = 0; i < length && start + i < out.size(); ++i) {
        double t = double(i) / SOUND_RATE, u = double(i) / std::max<size_t>(1, length);
        // `u` is the progress through `length`, so the sweep fills the whole voice whatever its
        // duration. Going from 400 Hz to 100 Hz, the middle is 400 * 0.25^0.5 = 200 Hz: equal
        // times cover equal musical intervals.
        double f = v.f0 * std::pow(v.f1 / v.f0, u);
        if (v.vibrato_depth > 0) f *= 1 + v.vibrato_depth * std::sin(TAU * v.vibrato_hz * t);
        // The phase is summed step by step instead of computed as f * t, which would jump whenever
        // f changes.
        phase += f / SOUND_RATE;
        // An attack of 0 goes straight to the decay branch, so it is never used as a divisor.
        double env = (t < v.attack ? t / v.attack : std::exp(-(t - v.attack) / v.decay));
        // A Noise voice has no tone part, so it is heard only if its `noise` share is also set.
        double tone = v.wave == Wave::Noise ? 0 : wave(v.wave, phase);
        double n = v.noise > 0 ? lp(noise.next()) : 0;
        out[start + i] += float(v.gain * env * ((1 - v.noise) * tone + v.noise * n * 2.5));
    }
}

// Picks among the pitched waves only; Wave::Noise would leave render_voice without a tone.
Wave pick_wave(Rng& r) {
    static const Wave waves[] = {Wave::Sine, Wave::Triangle, Wave::Square, Wave::Saw};
    return waves[r.below(4)];
}

std::vector<float> make(double seconds) { return std::vector<float>(size_t(seconds * SOUND_RATE), 0.0f); }

// Expects `name` in lower case. A given duration skips the draw for the length, so it also shifts
// the draws after it and can change the note.
std::vector<float> ui_sound(Rng& r, uint64_t seed, const std::string& name, double dur) {
    // interface_pluck_n, interface_rise_n, interface_fade_n: the family sets the contour, the
    // hash the note and colour.
    double d = dur > 0             ? dur
               : has(name, "rise") ? r.range(0.25, 0.4)
               : has(name, "fade") ? r.range(0.3, 0.5)
                                   : r.range(0.08, 0.16);
    auto s = make(d);
    Voice v;
    v.wave = pick_wave(r);
    v.f0 = midi_hz(72 + r.below(14));
    // A rise ends an octave up, a fade an octave down; other names stay within 3 % of the starting
    // pitch.
    v.f1 = has(name, "rise") ? v.f0 * 2 : has(name, "fade") ? v.f0 * 0.5 : v.f0 * r.range(0.97, 1.03);
    v.decay = d * (has(name, "pluck") ? 0.25 : 0.5);
    v.gain = 0.6;
    render_voice(s, 0, s.size(), v, seed);
    return s;
}

std::vector<float> pickup_sound(Rng& r, uint64_t seed, double dur) {
    double d = dur > 0 ? dur : r.range(0.3, 0.5);
    auto s = make(d);
    int notes = 2 + r.below(3);
    double root = 67 + r.below(8);
    // Semitones of a major chord running upwards. At most four notes are played, so the index
    // stays inside the table.
    static const int steps[] = {0, 4, 7, 12, 16};
    for (int k = 0; k < notes; ++k) {
        Voice v;
        v.wave = k % 2 ? Wave::Triangle : Wave::Square;
        v.f0 = v.f1 = midi_hz(root + steps[k]);
        v.decay = 0.09;
        v.gain = 0.5;
        // The time is split into one slot more than there are notes, which leaves the last note
        // room to ring: 0.4 s with three notes starts them at 0, 0.1 and 0.2 s. Each note sounds
        // to the end of the buffer and overlaps the next.
        size_t start = size_t(k * d / (notes + 1) * SOUND_RATE);
        render_voice(s, start, s.size() - start, v, seed + k);
    }
    return s;
}

// Layers a falling low tone under a burst of filtered noise. `big` lowers and lengthens both for
// explosions.
std::vector<float> impact_sound(Rng& r, uint64_t seed, double dur, bool big) {
    double d = dur > 0 ? dur : big ? r.range(0.8, 1.4) : r.range(0.15, 0.35);
    auto s = make(d);
    Voice thump;
    thump.f0 = r.range(90, 160) * (big ? 0.6 : 1);
    thump.f1 = thump.f0 * 0.4;
    thump.decay = d * 0.25;
    thump.gain = 0.8;
    render_voice(s, 0, s.size(), thump, seed);
    Voice crack;
    crack.wave = Wave::Noise;
    crack.noise = 1;
    crack.noise_hz = big ? r.range(600, 1500) : r.range(2000, 7000);
    crack.decay = d * (big ? 0.35 : 0.15);
    crack.gain = big ? 0.9 : 0.6;
    render_voice(s, 0, s.size(), crack, seed ^ 0xabcdefull);
    return s;
}

std::vector<float> voice_sound(Rng& r, uint64_t seed, double dur) {
    // Gibberish: a run of syllables from one speaker; the hash fixes the pitch, timbre, pace.
    double d = dur > 0 ? dur : r.range(0.7, 1.1);
    auto s = make(d);
    double base = midi_hz(52 + r.below(24));
    Wave w = pick_wave(r);
    double syl = r.range(0.07, 0.13);
    // The step is at least one syllable, so syllables never overlap, and the gap is at most 0.4 of
    // one. A syllable starts only if it fits, so the duration must exceed `syl` (0.07 to 0.13 s)
    // for anything to be heard.
    for (double t = 0; t + syl < d; t += syl * r.range(1.0, 1.4)) {
        Voice v;
        v.wave = w;
        v.f0 = base * std::pow(2.0, r.range(-0.25, 0.4));
        v.f1 = v.f0 * r.range(0.85, 1.2);
        v.attack = 0.01;
        v.decay = syl * 0.5;
        v.vibrato_hz = 30;
        v.vibrato_depth = 0.02;
        v.noise = 0.1;
        v.gain = 0.5;
        // Starts lie at least 70 ms apart, so the millisecond count gives each syllable its own
        // noise seed.
        render_voice(s, size_t(t * SOUND_RATE), size_t(syl * SOUND_RATE), v, seed + uint64_t(t * 1000));
    }
    return s;
}

std::vector<float> step_sound(Rng& r, uint64_t seed, const std::string& name, double dur) {
    // Two footfalls in one sample: ground sets the colour (water splashes, metal rings).
    double d = dur > 0 ? dur : 0.6;
    auto s = make(d);
    for (int k = 0; k < 2; ++k) {
        Voice v;
        v.wave = Wave::Noise;
        v.noise = 1;
        // The first matching word wins, and other grounds get the dull 1200 Hz cutoff.
        v.noise_hz = has(name, "water") ? 2500 : has(name, "metal") ? 5000 : has(name, "grass") ? 3500 : 1200;
        v.decay = has(name, "water") ? 0.08 : 0.03;
        v.gain = 0.7;
        // With the default 0.6 s the steps fall at 0.02 s and 0.32 s. In a short sound
        // render_voice cuts the second one off at the end of the buffer.
        size_t at = size_t((0.02 + k * d / 2) * SOUND_RATE);
        render_voice(s, at, size_t(0.2 * SOUND_RATE), v, seed + k);
        if (has(name, "metal") || has(name, "wood")) {
            Voice ring;
            ring.f0 = ring.f1 = has(name, "metal") ? r.range(900, 1300) : r.range(180, 260);
            ring.decay = 0.05;
            ring.gain = 0.3;
            render_voice(s, at, size_t(0.2 * SOUND_RATE), ring, seed);
        }
    }
    return s;
}

std::vector<float> whoosh_sound(Rng& r, uint64_t seed, double dur) {
    double d = dur > 0 ? dur : r.range(0.4, 0.9);
    auto s = make(d);
    Noise n(seed);
    LowPass lp(500, SOUND_RATE);
    double lo = r.range(300, 800), hi = r.range(2500, 6000);
    bool rising = r.chance(0.5);
    Voice tone;
    tone.wave = Wave::Sine;
    tone.f0 = rising ? r.range(200, 400) : r.range(800, 1400);
    tone.f1 = rising ? tone.f0 * 3 : tone.f0 / 3;
    tone.attack = d * 0.3;
    tone.decay = d * 0.3;
    tone.gain = 0.25;
    for (size_t i = 0; i < s.size(); ++i) {
        double u = double(i) / s.size();
        double shape = std::sin(PI * u);
        // The cutoff moves with `u` in the same direction as the tone. With lo 500 and hi 4500, a
        // rising whoosh passes 2500 Hz halfway.
        lp.set(rising ? lo + (hi - lo) * u : hi - (hi - lo) * u, SOUND_RATE);
        s[i] = float(lp(n.next()) * shape * 1.2);
    }
    // Has to follow the loop, which assigns the samples and would overwrite the tone.
    render_voice(s, 0, s.size(), tone, seed);
    return s;
}

// A hum made of whole cycles: the fundamental and the tremolo both complete a whole number of
// periods over the length, so a looping player runs from the last sample into the first.
std::vector<float> machine_sound(Rng& r, double dur) {
    double d = dur > 0 ? dur : 1.0;
    size_t n = size_t(d * SOUND_RATE);
    std::vector<float> s(n, 0.0f);
    // Rounding gives the whole cycles: a draw of 120.6 over 0.5 s is 60.3, so 60 cycles are used,
    // or 120 Hz. The hum has no noise, as random samples would not meet at the seam.
    double cycles = std::round(r.range(60, 160) * d);
    double trem = std::max(1.0, std::round(r.range(3, 9) * d));
    Wave w = pick_wave(r);
    for (size_t i = 0; i < n; ++i) {
        // Dividing by the real sample count, not by the seconds, keeps the cycles whole even when
        // `d * SOUND_RATE` was truncated.
        double u = double(i) / n;
        double v = wave(w, cycles * u) * 0.6 + wave(Wave::Sine, 2 * cycles * u) * 0.3;
        v *= 0.7 + 0.3 * std::sin(TAU * trem * u);
        s[i] = float(v * 0.6);
    }
    return s;
}

std::vector<float> animal_sound(Rng& r, uint64_t seed, double dur) {
    double d = dur > 0 ? dur : r.range(0.5, 0.8);
    auto s = make(d);
    Voice v;
    v.wave = Wave::Saw;
    v.f0 = r.range(250, 500);
    v.f1 = v.f0 * r.range(0.7, 0.9);
    v.attack = 0.04;
    v.decay = d * 0.4;
    v.vibrato_hz = r.range(6, 12);
    v.vibrato_depth = 0.05;
    v.noise = 0.15;
    v.gain = 0.6;
    render_voice(s, 0, s.size(), v, seed);
    return s;
}

// Piano keys are named by note: "key_c4" plays C4. German note names: "h" is B, and a
// "broken" key plays a sour, detuned thud.
std::vector<float> note_sound(const std::string& name, uint64_t seed) {
    auto s = make(1.0);
    static const std::pair<char, int> NOTES[] = {{'c', 0}, {'d', 2}, {'e', 4},  {'f', 5},
                                                 {'g', 7}, {'a', 9}, {'h', 11}, {'b', 11}};
    size_t pos = name.rfind("key_");
    int semis = -1;
    // Only the letter after "key_" is read, and it selects a note in the octave from MIDI 60:
    // "key_e4" gives 60 + 4 = 64. "broken" has to be excluded because its "b" would match a note.
    // Letters outside the table leave `semis` at -1 and get the thud too.
    if (pos != std::string::npos && pos + 4 < name.size())
        for (auto [c, n] : NOTES)
            if (name[pos + 4] == c && name.compare(pos + 4, 6, "broken") != 0) semis = n;
    Voice v;
    v.wave = Wave::Triangle;
    v.f0 = v.f1 = semis >= 0 ? midi_hz(60 + semis) : midi_hz(58) * 1.03;
    v.decay = semis >= 0 ? 0.35 : 0.08;
    v.gain = 0.7;
    if (semis < 0) v.noise = 0.4;
    render_voice(s, 0, s.size(), v, seed);
    Voice over = v;
    over.f0 = over.f1 = v.f0 * 2;
    over.gain = 0.2;
    over.decay = 0.15;
    render_voice(s, 0, s.size(), over, seed);
    return s;
}

std::vector<float> blip_sound(Rng& r, uint64_t seed, double dur) {
    double d = dur > 0 ? dur : r.range(0.15, 0.45);
    auto s = make(d);
    Voice v;
    v.wave = pick_wave(r);
    v.f0 = r.range(150, 1200);
    // Anywhere from two octaves down to two octaves up.
    v.f1 = v.f0 * std::pow(2.0, r.range(-2, 2));
    v.attack = r.range(0.002, 0.02);
    v.decay = d * r.range(0.2, 0.5);
    v.vibrato_hz = r.chance(0.4) ? r.range(4, 20) : 0;
    v.vibrato_depth = v.vibrato_hz > 0 ? r.range(0.01, 0.06) : 0;
    v.noise = r.chance(0.4) ? r.range(0.1, 0.6) : 0;
    v.noise_hz = r.range(800, 8000);
    v.gain = 0.6;
    render_voice(s, 0, s.size(), v, seed);
    return s;
}

}  // namespace

// The tests run from top to bottom and the first hit decides, so their order matters:
// "interface_fade_1" is "ui", although "fade" further down would make it a "whoosh". Words match
// anywhere in the file name, except "key_", which must begin it. Without a slash, npos + 1 is 0
// and the whole path is used.
std::string sound_kind_for(const std::string& path) {
    std::string n = lower(path.substr(path.rfind('/') + 1));
    if (has(n, "gibberish")) return "voice";
    if (has(n, "interface")) return "ui";
    if (has(n, "footstep")) return "step";
    if (n.rfind("key_", 0) == 0) return "note";
    if (has(n, "explo")) return "explosion";
    if (has(n, "break") || has(n, "slam") || has(n, "drop") || has(n, "bounce") || has(n, "hit") || has(n, "crash"))
        return "impact";
    if (has(n, "pickup") || has(n, "collect") || has(n, "gethealth") || has(n, "buy") || has(n, "insert") ||
        has(n, "full"))
        return "pickup";
    if (has(n, "teleport") || has(n, "fly") || has(n, "dash") || has(n, "appear") || has(n, "fade") || has(n, "hole") ||
        has(n, "activate") || has(n, "wake") || has(n, "init"))
        return "whoosh";
    if (has(n, "work") || has(n, "move") || has(n, "loop") || has(n, "hum")) return "machine";
    if (has(n, "bah") || has(n, "bark") || has(n, "growl")) return "animal";
    return "blip";
}

std::vector<float> synth_sound(const std::string& path, const SoundSpec& spec) {
    std::string kind = spec.kind.empty() ? sound_kind_for(path) : spec.kind;
    uint64_t seed = hash_name(path);
    Rng r(seed);
    std::string name = lower(path.substr(path.rfind('/') + 1));
    std::vector<float> s;
    // `loop` overrides the kind, because only the machine hum is built to join its own start.
    if (spec.loop || kind == "machine") {
        s = machine_sound(r, spec.duration);
        normalise(s, 0.7);
        return s;  // whole cycles: no fades, the ends already meet
    }
    if (kind == "ui") s = ui_sound(r, seed, name, spec.duration);
    else if (kind == "pickup") s = pickup_sound(r, seed, spec.duration);
    else if (kind == "impact") s = impact_sound(r, seed, spec.duration, false);
    else if (kind == "explosion") s = impact_sound(r, seed, spec.duration, true);
    else if (kind == "voice") s = voice_sound(r, seed, spec.duration);
    else if (kind == "step") s = step_sound(r, seed, name, spec.duration);
    else if (kind == "whoosh") s = whoosh_sound(r, seed, spec.duration);
    else if (kind == "animal") s = animal_sound(r, seed, spec.duration);
    else if (kind == "note") s = note_sound(name, seed);
    else s = blip_sound(r, seed, spec.duration);
    // Levelling comes before the fades, so the peak is measured on the unfaded sound.
    normalise(s, 0.7);
    // The tail is at most a quarter of the sound: a 0.04 s blip fades over 0.01 s, not half its
    // length.
    fade_ends(s, std::min(0.02, s.size() / double(SOUND_RATE) / 4));
    return s;
}

}  // namespace assetgen
