#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio_bus_layout.hpp"
#include "engine/audio/audio_effect.hpp"
#include "engine/audio/spsc_ring.hpp"
#include "engine/audio/voice.hpp"

namespace engine {

// A bus as the mixer sees it.
struct MixerBus {
    float gain = 1.0f;         // in use (ramps towards target_gain block by block)
    float target_gain = 1.0f;  // 0 while muted
    bool bypass = false;
    int send = -1;  // bus index it mixes into; -1 for the master bus
    std::vector<std::unique_ptr<AudioEffect>> effects;
    std::vector<uint8_t> enabled;
    std::vector<float> buffer;  // one block, interleaved stereo
};

struct MixerBusSet {
    std::vector<MixerBus> buses;
};

// A change from the main thread. The owning pointers travel with PLAY and SET_BUSES.
struct MixerCommand {
    enum Kind {
        PLAY,
        STOP,
        SET_VOLUME,       // a = linear gain
        SET_PITCH,        // a = pitch scale
        SET_BUS,          // bus
        SET_PAUSED,       // flag
        SET_POSITION,     // a, b = x, y
        SET_ATTENUATION,  // a = max distance, b = exponent
        SET_LISTENER,     // a, b = x, y
        SET_BUSES,
        // Commands on one bus of the current layout; they stay last (the mixer tests the range).
        SET_BUS_GAIN,  // bus, a = linear gain
        SET_BUS_BYPASS,
        SET_EFFECT_ENABLED,  // bus, index, flag
        SET_EFFECT_PARAM,    // bus, index, param, a
    };
    Kind kind = STOP;
    uint64_t id = 0;
    int bus = 0;
    int index = 0;
    int param = 0;
    double a = 0.0;
    double b = 0.0;
    bool flag = false;
    std::unique_ptr<Voice> voice;
    std::unique_ptr<MixerBusSet> buses;
};

// A report from the mixer thread. `voice` and `buses` hand ownership back to the main
// thread, which destroys them.
struct MixerEvent {
    enum Kind { FINISHED, STOPPED, LOOPED, BUSES_RETIRED };
    Kind kind = FINISHED;
    uint64_t id = 0;
    Voice* voice = nullptr;
    MixerBusSet* buses = nullptr;
    bool error = false;
};

// Peak and RMS of a bus after its effects and volume, per channel, over the last mix call.
struct AudioBusLevels {
    float peak[2] = {0, 0};
    float rms[2] = {0, 0};
};

// The mixing pipeline: voices into their buses, each bus through its effect chain and
// volume into the bus it sends to, the master bus to the output. mix() runs on one thread at
// a time (the device callback or the caller of a null driver); submit() and poll_event()
// belong to the main thread. The mixer never waits for the main thread: commands are taken
// with a try-lock and events go through a lock-free ring.
class Mixer {
public:
    static constexpr int MAX_VOICES = 256;
    static constexpr int MAX_BUSES = 32;
    // A positional voice this far to the side of the listener, in pixels, is panned fully
    // (half the base view's width).
    static constexpr double PAN_WIDTH = 192.0;
    // The level of the far side at full pan: never fully one-sided.
    static constexpr float PAN_FLOOR = 0.25f;

    Mixer(int mix_rate, int block_frames);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int get_mix_rate() const { return rate_; }
    int get_block_frames() const { return block_; }

    // Builds the mixer's buses for a layout (main thread: allocates the effects).
    static std::unique_ptr<MixerBusSet> build_buses(const AudioBusLayout& layout, int mix_rate, int block_frames);

    void submit(MixerCommand&& cmd);
    bool poll_event(MixerEvent& ev);

    // Mixes `frames` frames of interleaved stereo into `out` (may be null: levels only; with
    // levels not measured, a null `out` only moves the voices on). Set before mixing starts.
    void mix(float* out, int frames);
    void set_measure_levels(bool on) { measure_levels_ = on; }

    AudioBusLevels get_levels(int bus) const;

private:
    void apply_commands();
    void apply(MixerCommand& c);
    Voice* find_voice(uint64_t id);
    void mix_block(float* out, int frames);
    // No output and no levels: the voices move on as if heard, nothing is summed.
    void advance_block(int frames);
    void retire_done_voices();

    int rate_;
    int block_;
    bool measure_levels_ = true;

    std::mutex command_mutex_;
    std::vector<MixerCommand> pending_;     // filled by the main thread under the mutex
    std::vector<MixerCommand> processing_;  // swapped in by the mixer

    std::vector<std::unique_ptr<Voice>> voices_;
    std::unique_ptr<MixerBusSet> buses_;
    std::vector<std::unique_ptr<MixerBusSet>> retired_buses_;  // waiting for room in the ring
    Vector2 listener_;

    SpscRing<MixerEvent, 4096> events_;

    // Level sums over one mix() call.
    float peak_acc_[MAX_BUSES][2] = {};
    double sq_acc_[MAX_BUSES][2] = {};
    int64_t frames_acc_ = 0;
    std::atomic<float> peak_[MAX_BUSES][2] = {};
    std::atomic<float> rms_[MAX_BUSES][2] = {};
};

}  // namespace engine
