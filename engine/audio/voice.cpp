/*
 * Resamples decoded frames to the mixer's rate and adds them to an output block. Both mix() and
 * advance() run walk(), which moves a fractional cursor over the buffer and calls refill() when
 * the next frame is missing. refill() drops the frames already passed, decodes more and makes the
 * loop jumps. The cursor counts from the buffer's start, so a drop moves it back, while
 * frame_index_ keeps the place in the stream.
 */
#include "engine/audio/voice.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// The stream must not be null: its rate is read here, through stream_, since the parameter is
// already moved from. Rates are raised to at least 1 to keep the divisions finite. A 22050 Hz
// stream in a 44100 Hz mixer gets the ratio 0.5. Nothing seeks here, so the playback must already
// stand at start_frame.
Voice::Voice(uint64_t id, AudioStreamPtr stream, std::unique_ptr<AudioStreamPlayback> playback, int64_t start_frame,
             int mix_rate)
    : id_(id),
      stream_(std::move(stream)),
      playback_(std::move(playback)),
      stream_rate_(std::max(stream_->get_sample_rate(), 1)),
      rate_ratio_(double(stream_rate_) / double(std::max(mix_rate, 1))),
      buf_(size_t(CAPACITY) * 2, 0.0f),
      frame_index_(size_t(CAPACITY), 0),
      cursor_(start_frame) {
    position_.store(double(start_frame) / stream_rate_, std::memory_order_relaxed);
}

void Voice::refill(int64_t first_needed) {
    // Frame first_needed itself is kept, being the left neighbour of the next interpolation. With
    // 1024 frames buffered and the cursor at 1023.5, 1023 are dropped and the cursor becomes 0.5.
    // A cursor beyond the buffer empties it and stays ahead by the rest.
    int64_t drop = std::min(first_needed, buf_len_);
    if (drop > 0) {
        int64_t keep = buf_len_ - drop;
        std::memmove(buf_.data(), buf_.data() + drop * 2, sizeof(float) * size_t(keep) * 2);
        std::memmove(frame_index_.data(), frame_index_.data() + drop, sizeof(int64_t) * size_t(keep));
        buf_len_ = keep;
        pos_ -= double(drop);
    }
    while (buf_len_ < CAPACITY && !ended_) {
        int want = int(CAPACITY - buf_len_);
        int got = playback_ ? playback_->read(buf_.data() + buf_len_ * 2, want) : 0;
        if (got > 0) {
            for (int k = 0; k < got; ++k) frame_index_[size_t(buf_len_ + k)] = cursor_ + k;
            cursor_ += got;
            buf_len_ += got;
            // A jump counts as a loop once data follows it (an empty stream never loops).
            if (just_looped_) ++loops_;
            just_looped_ = false;
            continue;
        }
        if (!stream_->get_loop()) {
            ended_ = true;
            break;
        }
        // End of data on a looping stream: the next frame is the one at the loop offset.
        int64_t total = stream_->get_length_frames();
        auto start = int64_t(std::llround(stream_->get_loop_offset() * stream_rate_));
        if (start >= total) start = 0;
        if (just_looped_ || !playback_->seek(start)) {
            // Nothing came after the last jump (an empty or broken stream): stop rather than spin.
            ended_ = true;
            error_ = total > 0;
            break;
        }
        cursor_ = start;
        just_looped_ = true;
    }
}

bool Voice::mix(float* out, int frames, float target_left, float target_right) {
    if (!gains_set_) {
        // A new voice starts at its level; ramping in from zero would soften every attack.
        gain_l_ = target_left;
        gain_r_ = target_right;
        gains_set_ = true;
    }
    const bool playing = walk<true>(out, frames, target_left, target_right);
    gain_l_ = target_left;
    gain_r_ = target_right;
    return playing;
}

// Leaves gains_set_ alone, so a voice advanced before its first mix() still starts at its level.
bool Voice::advance(int frames) { return walk<false>(nullptr, frames, gain_l_, gain_r_); }

template <bool Write>
bool Voice::walk(float* out, int frames, float target_left, float target_right) {
    const double step = rate_ratio_ * pitch_scale;
    const float dl = (target_left - gain_l_) / float(frames);
    const float dr = (target_right - gain_r_) / float(frames);
    float gl = gain_l_, gr = gain_r_;
    double pos = pos_;
    bool playing = true;
    int i = 0;
    while (i < frames) {
        auto i0 = int64_t(pos);
        // Interpolation needs frame i0 and the one after it. refill() shifts pos_, hence the copy
        // out and back, and it runs again while a fast cursor is still past the new data.
        if (i0 + 1 >= buf_len_ && !ended_) {
            pos_ = pos;
            do {
                refill(i0);
                i0 = int64_t(pos_);
            } while (i0 + 1 >= buf_len_ && !ended_);
            pos = pos_;
        }
        if (i0 >= buf_len_) {
            playing = false;
            break;
        }
        if (i0 + 1 >= buf_len_) {
            // The last frame of a stream that has ended fades towards silence.
            if constexpr (Write) {
                // With a step of 0.5 the last frame sounds once in full and once at half before
                // the cursor leaves the buffer.
                const float frac = float(pos - double(i0));
                const float* a = buf_.data() + i0 * 2;
                gl += dl;
                gr += dr;
                out[2 * i] += a[0] * (1.0f - frac) * gl;
                out[2 * i + 1] += a[1] * (1.0f - frac) * gr;
            }
            pos += step;
            ++i;
            continue;
        }
        // Every frame up to the last buffered one interpolates between two buffered frames.
        const float* buf = buf_.data();
        const int64_t last = buf_len_ - 1;
        for (; i < frames; ++i) {
            i0 = int64_t(pos);
            if (i0 >= last) break;
            if constexpr (Write) {
                const float frac = float(pos - double(i0));
                const float* a = buf + i0 * 2;
                const float l = a[0] + (a[2] - a[0]) * frac;
                const float r = a[1] + (a[3] - a[1]) * frac;
                // Stepped before use, so the block's last frame reaches the target: 0 to 1 over 4
                // frames gives 0.25, 0.5, 0.75, 1.
                gl += dl;
                gr += dr;
                out[2 * i] += l * gl;
                out[2 * i + 1] += r * gr;
            }
            pos += step;
        }
    }
    pos_ = pos;
    auto i0 = int64_t(pos_);
    if (buf_len_ > 0 && i0 < buf_len_) {
        position_.store(double(frame_index_[size_t(i0)]) / stream_rate_, std::memory_order_relaxed);
    } else if (!playing) {
        // Past the last buffered frame there is no index to look up; the decoder's own place is
        // the end.
        position_.store(double(cursor_) / stream_rate_, std::memory_order_relaxed);
    }
    return playing;
}

}  // namespace engine
