/*
 * Turns queued commands and playing voices into stereo blocks, bus levels and events. submit()
 * fills a queue that the mixer swaps out at the start of a block; the voices are then summed into
 * their buses, the buses are run from last to first into the master, and finished voices are
 * handed back through the event ring. mix() cuts a request into blocks and publishes the levels
 * gathered over the whole call. When there is neither output nor metering, advance_block()
 * replaces mix_block() and keeps the same order of commands, voices and retirement.
 */
#include "engine/audio/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define VESSA_AUDIO_FTZ 1
#endif

namespace engine {

namespace {

// Reverb tails decay into denormal floats, which are many times slower to compute with;
// flush them to zero while mixing and restore the caller's mode afterwards.
class DenormalGuard {
public:
    // Without SSE both the constructor and the destructor do nothing, and the floating-point mode
    // stays as the caller set it.
    DenormalGuard() {
#ifdef VESSA_AUDIO_FTZ
        saved_ = _mm_getcsr();
        _mm_setcsr(saved_ | 0x8040u);  // flush-to-zero and denormals-are-zero
#endif
    }
    ~DenormalGuard() {
#ifdef VESSA_AUDIO_FTZ
        _mm_setcsr(saved_);
#endif
    }
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    unsigned saved_ = 0;
};

}  // namespace

// The reserves keep the mixing thread from allocating: apply() refuses a voice beyond MAX_VOICES,
// and retired buses are parked only while there is capacity. Both command vectors are reserved
// because they trade places on each swap.
Mixer::Mixer(int mix_rate, int block_frames) : rate_(mix_rate), block_(block_frames) {
    voices_.reserve(MAX_VOICES);
    retired_buses_.reserve(16);
    pending_.reserve(256);
    processing_.reserve(256);
    buses_ = build_buses(AudioBusLayout::make_default(), rate_, block_);
}

Mixer::~Mixer() = default;

// Buses beyond MAX_BUSES are left out, since the level arrays and mix_block()'s `fed` flags have
// that fixed size. Each effect gets its parameters before prepare() is called with the mix rate.
std::unique_ptr<MixerBusSet> Mixer::build_buses(const AudioBusLayout& layout, int mix_rate, int block_frames) {
    auto set = std::make_unique<MixerBusSet>();
    size_t n = std::min<size_t>(layout.buses.size(), MAX_BUSES);
    set->buses.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const AudioBusDesc& d = layout.buses[i];
        MixerBus& b = set->buses[i];
        // Decibels to linear gain: 0 dB gives 1.0, -20 dB gives 0.1, and -80 dB or less counts as
        // full silence. Setting gain and target alike means a new bus set starts without a ramp.
        float g = d.mute || d.volume_db <= -80.0 ? 0.0f : float(std::pow(10.0, d.volume_db / 20.0));
        b.gain = b.target_gain = g;
        b.bypass = d.bypass_effects;
        b.send = layout.send_index(int(i));
        b.buffer.assign(size_t(block_frames) * 2, 0.0f);
        for (const auto& e : d.effects) {
            auto fx = AudioEffect::create(e.kind);
            for (size_t p = 0; p < e.params.size(); ++p) fx->set_param(int(p), e.params[p]);
            fx->prepare(mix_rate);
            b.effects.push_back(std::move(fx));
            b.enabled.push_back(e.enabled ? 1 : 0);
        }
    }
    return set;
}

void Mixer::submit(MixerCommand&& cmd) {
    std::lock_guard lock(command_mutex_);
    pending_.push_back(std::move(cmd));
}

bool Mixer::poll_event(MixerEvent& ev) { return events_.pop(ev); }

// An index out of range gives all zeros. Each value is atomic by itself but the group is not, so a
// reader may see the peak of one mix() call beside the RMS of another.
AudioBusLevels Mixer::get_levels(int bus) const {
    AudioBusLevels l;
    if (bus < 0 || bus >= MAX_BUSES) return l;
    for (int c = 0; c < 2; ++c) {
        l.peak[c] = peak_[bus][c].load(std::memory_order_relaxed);
        l.rms[c] = rms_[bus][c].load(std::memory_order_relaxed);
    }
    return l;
}

Voice* Mixer::find_voice(uint64_t id) {
    for (auto& v : voices_)
        if (v->id() == id) return v.get();
    return nullptr;
}

void Mixer::apply_commands() {
    // Never wait: if the main thread is appending right now, its commands wait one block.
    if (command_mutex_.try_lock()) {
        // processing_ was cleared at the end of the previous call, so the swap gives the main
        // thread an empty vector that still has its capacity. If the lock is not obtained, the
        // loop below finds nothing to do.
        std::swap(pending_, processing_);
        command_mutex_.unlock();
    }
    for (auto& c : processing_) apply(c);
    processing_.clear();
}

void Mixer::apply(MixerCommand& c) {
    if (c.kind == MixerCommand::PLAY) {
        if (!c.voice) return;
        if (voices_.size() >= MAX_VOICES) {
            // The server keeps the count below the limit; give the voice back if it does not.
            c.voice->done = true;
            MixerEvent ev{MixerEvent::STOPPED, c.voice->id(), c.voice.get(), nullptr, false};
            // The event carries a raw pointer, so the unique_ptr may let go only once the push has
            // succeeded; otherwise the voice would have either two owners or none.
            if (events_.push(ev)) c.voice.release();
            return;
        }
        voices_.push_back(std::move(c.voice));
        return;
    }
    if (c.kind == MixerCommand::SET_BUSES) {
        if (!c.buses) return;
        // Effects keep their state only within one layout; carry the bus gains over so a
        // layout change does not jump in level.
        std::unique_ptr<MixerBusSet> old = std::move(buses_);
        buses_ = std::move(c.buses);
        MixerEvent ev{MixerEvent::BUSES_RETIRED, 0, nullptr, old.get(), false};
        // Ownership moves to the event only if the ring took it. Otherwise the old set is parked
        // for retire_done_voices() to send later, and the capacity test keeps push_back() from
        // allocating here.
        if (events_.push(ev)) old.release();
        else if (retired_buses_.size() < retired_buses_.capacity()) retired_buses_.push_back(std::move(old));
        return;
    }
    if (c.kind == MixerCommand::SET_LISTENER) {
        listener_ = Vector2(c.a, c.b);
        return;
    }
    if (c.kind >= MixerCommand::SET_BUS_GAIN) {
        if (!buses_ || c.bus < 0 || c.bus >= int(buses_->buses.size())) return;
        MixerBus& b = buses_->buses[size_t(c.bus)];
        switch (c.kind) {
            case MixerCommand::SET_BUS_GAIN: b.target_gain = float(c.a); break;
            case MixerCommand::SET_BUS_BYPASS: b.bypass = c.flag; break;
            case MixerCommand::SET_EFFECT_ENABLED:
                if (c.index >= 0 && c.index < int(b.effects.size())) {
                    // Only a change from off to on resets the effect, so it does not resume with
                    // state from before it was switched off. Enabling it again while it runs
                    // leaves its state alone.
                    if (c.flag && !b.enabled[size_t(c.index)]) b.effects[size_t(c.index)]->reset();
                    b.enabled[size_t(c.index)] = c.flag ? 1 : 0;
                }
                break;
            case MixerCommand::SET_EFFECT_PARAM:
                if (c.index >= 0 && c.index < int(b.effects.size()))
                    b.effects[size_t(c.index)]->set_param(c.param, c.a);
                break;
            default: break;
        }
        return;
    }
    Voice* v = find_voice(c.id);
    if (!v) return;  // already finished; the main thread learns it from the event
    switch (c.kind) {
        case MixerCommand::STOP:
            // A voice can be done and still listed if the event ring was full. Leaving `stopped`
            // alone then lets a natural end be reported as FINISHED even when a stop arrives late.
            if (!v->done) {
                v->done = true;
                v->stopped = true;
            }
            break;
        case MixerCommand::SET_VOLUME: v->volume = float(c.a); break;
        case MixerCommand::SET_PITCH: v->pitch_scale = c.a; break;
        case MixerCommand::SET_BUS: v->bus = c.bus; break;
        case MixerCommand::SET_PAUSED: v->paused = c.flag; break;
        case MixerCommand::SET_POSITION:
            // The first position makes the voice positional; until then mix_block() applies
            // neither distance nor pan.
            v->positional = true;
            v->position = Vector2(c.a, c.b);
            break;
        case MixerCommand::SET_ATTENUATION:
            v->max_distance = c.a;
            v->attenuation = c.b;
            break;
        default: break;
    }
}

// Hands each done voice to the main thread, then sends parked bus sets. The last voice fills the
// freed slot, so the order of voices_ changes and `i` must stay put to examine the one moved in. A
// voice is released only after its event is in the ring; if the ring is full it remains listed,
// marked done, and is skipped by mixing.
void Mixer::retire_done_voices() {
    for (size_t i = 0; i < voices_.size();) {
        Voice* v = voices_[i].get();
        if (!v->done) {
            ++i;
            continue;
        }
        MixerEvent ev{v->stopped ? MixerEvent::STOPPED : MixerEvent::FINISHED, v->id(), v, nullptr, v->had_error()};
        if (!events_.push(ev)) return;  // the ring is full: try again next block
        voices_[i].release();
        voices_[i] = std::move(voices_.back());
        voices_.pop_back();
    }
    while (!retired_buses_.empty()) {
        MixerEvent ev{MixerEvent::BUSES_RETIRED, 0, nullptr, retired_buses_.back().get(), false};
        if (!events_.push(ev)) break;
        retired_buses_.back().release();
        retired_buses_.pop_back();
    }
}

// Bus buffers hold one block, so longer requests are split: 1000 frames with a block of 512 are
// mixed as 512 and 488.
void Mixer::mix(float* out, int frames) {
    if (!out && !measure_levels_) {
        // Nothing to hear and no levels to keep: the levels stay at zero.
        for (; frames > 0; frames -= block_) advance_block(std::min(frames, block_));
        return;
    }
    DenormalGuard guard;
    for (int b = 0; b < MAX_BUSES; ++b) {
        peak_acc_[b][0] = peak_acc_[b][1] = 0.0f;
        sq_acc_[b][0] = sq_acc_[b][1] = 0.0;
    }
    frames_acc_ = 0;
    while (frames > 0) {
        int n = std::min(frames, block_);
        mix_block(out, n);
        if (out) out += 2 * n;
        frames -= n;
        frames_acc_ += n;
    }
    // A call for zero frames keeps the levels of the previous one instead of dividing by zero.
    if (frames_acc_ == 0) return;
    for (int b = 0; b < MAX_BUSES; ++b)
        for (int c = 0; c < 2; ++c) {
            peak_[b][c].store(peak_acc_[b][c], std::memory_order_relaxed);
            rms_[b][c].store(float(std::sqrt(sq_acc_[b][c] / double(frames_acc_))), std::memory_order_relaxed);
        }
}

// Voices still have to progress so that their loops and ends are reported on time, although no
// samples are produced.
void Mixer::advance_block(int n) {
    apply_commands();
    for (auto& vp : voices_) {
        Voice& v = *vp;
        if (v.done || v.paused) continue;
        if (!v.advance(n)) v.done = true;
        int loops = v.take_loops();
        if (loops > 0) events_.push(MixerEvent{MixerEvent::LOOPED, v.id(), nullptr, nullptr, false});
    }
    // Volume changes land at once, as a mixed block would leave them.
    for (auto& b : buses_->buses) b.gain = b.target_gain;
    retire_done_voices();
}

// Mixes at most one block, and `n` must not exceed block_. A null `out` still runs the effects and
// gathers levels.
void Mixer::mix_block(float* out, int n) {
    apply_commands();
    auto& buses = buses_->buses;
    const int bus_count = int(buses.size());
    for (auto& b : buses) std::fill(b.buffer.begin(), b.buffer.begin() + 2 * n, 0.0f);
    // Which buses received anything this block: one that did not, with no effect running,
    // holds silence and needs no pass of its own.
    bool fed[MAX_BUSES] = {};

    for (auto& vp : voices_) {
        Voice& v = *vp;
        if (v.done || v.paused) continue;
        float gl = v.volume, gr = v.volume;
        if (v.positional) {
            Vector2 d = v.position - listener_;
            double dist = d.length();
            double att = 1.0;
            // At or beyond max_distance the voice is silent, even with exponent 0, where pow()
            // would give 1. A max_distance of 0 or less turns the falloff off but not the pan.
            if (v.max_distance > 0.0)
                att =
                    dist >= v.max_distance ? 0.0 : std::pow(1.0 - dist / v.max_distance, std::max(v.attenuation, 0.0));
            // Pan lowers only the far side. For a voice 96 pixels to the right with max_distance
            // 192 and exponent 1, att is 0.5 and pan is 0.5, so at volume 1 the left gets 0.5 * (1
            // - 0.75 * 0.5) = 0.3125 and the right 0.5.
            float pan = float(std::clamp(d.x / PAN_WIDTH, -1.0, 1.0));
            gl *= float(att) * (pan > 0 ? 1.0f - (1.0f - PAN_FLOOR) * pan : 1.0f);
            gr *= float(att) * (pan < 0 ? 1.0f + (1.0f - PAN_FLOOR) * pan : 1.0f);
        }
        // An index outside the current layout plays on bus 0. v.bus itself is unchanged, so a
        // later layout that has the index takes the voice back.
        int bus = v.bus >= 0 && v.bus < bus_count ? v.bus : 0;
        fed[bus] = true;
        if (!v.mix(buses[size_t(bus)].buffer.data(), n, gl, gr)) v.done = true;
        int loops = v.take_loops();
        // A loop report is only informative: with the ring full it is dropped, not retried.
        if (loops > 0) events_.push(MixerEvent{MixerEvent::LOOPED, v.id(), nullptr, nullptr, false});
    }

    // Buses only send to earlier buses, so one pass from the last bus down mixes them all.
    for (int bi = bus_count - 1; bi >= 0; --bi) {
        MixerBus& b = buses[size_t(bi)];
        float* s = b.buffer.data();
        // A send that does not point to an earlier bus goes to the master instead; a later bus has
        // already been mixed in this pass and would miss the input.
        const int t = b.send >= 0 && b.send < bi ? b.send : 0;
        // A running effect can still sound without input, such as a reverb tail, so it keeps its
        // bus from being skipped.
        const bool effects_on =
            !b.bypass && std::any_of(b.enabled.begin(), b.enabled.end(), [](uint8_t on) { return on != 0; });
        if (!fed[bi] && !effects_on && std::isfinite(b.gain) && std::isfinite(b.target_gain)) {
            // Silence in, silence out: the peaks and sums stay, and the send would add zeros.
            b.gain = b.target_gain;
            if (bi == 0 && out) std::fill(out, out + 2 * n, 0.0f);
            continue;
        }
        if (bi > 0) fed[t] = true;
        if (!b.bypass)
            for (size_t e = 0; e < b.effects.size(); ++e)
                if (b.enabled[e]) b.effects[e]->process(s, n);
        // The ramp reaches its target on the last frame: from 0 to 1 over 4 frames the gains are
        // 0.25, 0.5, 0.75 and 1. This avoids a click when the volume changes.
        const float g0 = b.gain, dg = (b.target_gain - b.gain) / float(n);
        float pk0 = peak_acc_[bi][0], pk1 = peak_acc_[bi][1];
        double sq0 = 0, sq1 = 0;
        bool broken = false;
        for (int i = 0; i < n; ++i) {
            float g = g0 + dg * float(i + 1);
            float l = s[2 * i] * g, r = s[2 * i + 1] * g;
            // A broken stream or effect must not poison the buses after it.
            if (!std::isfinite(l) || !std::isfinite(r)) {
                l = r = 0.0f;
                broken = true;
            }
            s[2 * i] = l;
            s[2 * i + 1] = r;
            pk0 = std::max(pk0, std::fabs(l));
            pk1 = std::max(pk1, std::fabs(r));
            sq0 += double(l) * l;
            sq1 += double(r) * r;
        }
        // The whole chain is reset, because a non-finite value held in an effect's state could
        // return in every later block.
        if (broken)
            for (auto& fx : b.effects) fx->reset();
        b.gain = b.target_gain;
        peak_acc_[bi][0] = pk0;
        peak_acc_[bi][1] = pk1;
        sq_acc_[bi][0] += sq0;
        sq_acc_[bi][1] += sq1;
        if (bi > 0) {
            float* d = buses[size_t(t)].buffer.data();
            for (int i = 0; i < 2 * n; ++i) d[i] += s[i];
        } else if (out) {
            // Only the final output is clamped. Levels were taken before this, so a master peak
            // above 1 shows that the output clipped.
            for (int i = 0; i < 2 * n; ++i) out[i] = std::clamp(s[i], -1.0f, 1.0f);
        }
    }
    if (bus_count == 0 && out) std::fill(out, out + 2 * n, 0.0f);
    retire_done_voices();
}

}  // namespace engine
