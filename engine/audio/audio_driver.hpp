#pragma once
#include "engine/core/error.hpp"

namespace engine {

class Mixer;

// Where mixed audio goes and which thread asks for it.
class AudioDriver {
public:
    virtual ~AudioDriver() = default;
    virtual const char* name() const = 0;
    // Opens the output asking for `mix_rate` and `block_frames`; afterwards get_mix_rate()
    // is the rate actually granted. Nothing is mixed yet.
    virtual Error open(int mix_rate, int block_frames) = 0;
    // From here on the driver's thread calls mixer->mix() (a manual driver never does).
    virtual void start(Mixer* mixer) = 0;
    // After this returns the driver never calls the mixer again.
    virtual void close() = 0;
    virtual int get_mix_rate() const = 0;
    // True when nobody mixes unless the program calls AudioServer::mix().
    virtual bool is_manual() const { return false; }
};

}  // namespace engine
