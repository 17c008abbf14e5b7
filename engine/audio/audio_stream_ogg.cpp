/*
 * Turns Ogg bytes held in memory into a stream that several playbacks can decode at once. Loading
 * reads the whole file, walks its page structure, then opens libsndfile briefly to learn the rate,
 * channel count and length. Each playback later opens its own decoder over the same bytes through
 * the memory callbacks, with its own cursor, so playbacks do not disturb one another. The shared
 * bytes must stay unchanged and alive while a decoder is open, which each playback ensures by
 * holding a reference to the stream.
 */
#include "engine/audio/audio_stream_ogg.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

// libsndfile reads the stream through these callbacks from the bytes in memory.
struct MemoryFile {
    const uint8_t* data = nullptr;
    sf_count_t size = 0;
    sf_count_t pos = 0;
};

sf_count_t mem_length(void* user) { return static_cast<MemoryFile*>(user)->size; }

sf_count_t mem_seek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    // Any whence other than SEEK_CUR and SEEK_END counts from the start.
    sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
    // Keeping the cursor within 0 and size is what lets mem_read copy without a further check of
    // its start.
    m->pos = std::clamp<sf_count_t>(base + offset, 0, m->size);
    return m->pos;
}

sf_count_t mem_read(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    // Near the end the read comes back short, and at the end it returns 0. With size 100 and pos
    // 90, a request for 64 bytes copies 10.
    sf_count_t n = std::clamp<sf_count_t>(m->size - m->pos, 0, count);
    if (n > 0) std::memcpy(ptr, m->data + m->pos, size_t(n));
    m->pos += n;
    return n;
}

// The decoders are opened with SFM_READ, so nothing is ever accepted for writing.
sf_count_t mem_write(const void*, sf_count_t, void*) { return 0; }

sf_count_t mem_tell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

SF_VIRTUAL_IO memory_io() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = mem_length;
    io.seek = mem_seek;
    io.read = mem_read;
    io.write = mem_write;
    io.tell = mem_tell;
    return io;
}

// Walks the pages from the start: every page must be whole, and the last one must close its
// logical stream. A download or copy cut short fails here instead of ending mid-note.
bool check_pages(const std::vector<uint8_t>& b, std::string& message) {
    size_t pos = 0;
    bool last_closes = false;
    int pages = 0;
    while (pos < b.size()) {
        // An Ogg page starts with a 27-byte fixed header, so the size test must come first: it
        // keeps the reads of the marker, the flags at byte 5 and the segment count at byte 26
        // inside the buffer.
        if (b.size() - pos < 27 || std::memcmp(b.data() + pos, "OggS", 4) != 0) {
            message = pages == 0 ? "not an Ogg file" : "damaged or truncated Ogg pages";
            return false;
        }
        uint8_t flags = b[pos + 5];
        size_t segments = b[pos + 26];
        if (b.size() - pos < 27 + segments) {
            message = "truncated Ogg stream";
            return false;
        }
        size_t body = 0;
        // The table after the header holds one length byte per segment, and their sum is the body
        // size. Two segments of 255 and 10 give a body of 265 and a page of 27 + 2 + 265 = 294
        // bytes.
        for (size_t i = 0; i < segments; ++i) body += b[pos + 27 + i];
        size_t page = 27 + segments + body;
        if (b.size() - pos < page) {
            message = "truncated Ogg stream";
            return false;
        }
        // Bit 0x04 marks the end of a logical stream. It is overwritten on every page, so an end
        // mark in the middle of the file does not count, only the one on the final page.
        last_closes = (flags & 0x04) != 0;
        pos += page;
        ++pages;
    }
    if (pages == 0) {
        message = "empty file";
        return false;
    }
    if (!last_closes) {
        message = "truncated Ogg stream (no end-of-stream page)";
        return false;
    }
    return true;
}

// One decoder with its own cursor. When the open fails, sf_ stays null, and read() returns 0 and
// seek() false instead of reporting an error.
class OggPlayback : public AudioStreamPlayback {
public:
    explicit OggPlayback(std::shared_ptr<const AudioStreamOgg> s) : stream_(std::move(s)) {
        const auto& bytes = stream_->get_bytes();
        // file_ points into the vector owned by the stream; stream_ keeps that vector alive until
        // after the destructor has closed the decoder.
        file_.data = bytes.data();
        file_.size = sf_count_t(bytes.size());
        io_ = memory_io();
        SF_INFO info{};
        sf_ = sf_open_virtual(&io_, SFM_READ, &info, &file_);
        channels_ = sf_ ? info.channels : 0;
        // Stereo decodes straight into the caller's buffer. Other layouts go through this scratch
        // space, allocated here because read() runs on the mixer thread and must not allocate.
        if (channels_ != 2) scratch_.resize(size_t(SCRATCH_FRAMES) * size_t(std::max(channels_, 1)));
    }
    ~OggPlayback() override {
        if (sf_) sf_close(sf_);
    }
    // libsndfile holds the address of file_, and sf_ is closed once by its owner, so a copy would
    // share both.
    OggPlayback(const OggPlayback&) = delete;
    OggPlayback& operator=(const OggPlayback&) = delete;

    int read(float* out, int frames) override {
        if (!sf_ || frames <= 0) return 0;
        if (channels_ == 2) {
            sf_count_t got = sf_readf_float(sf_, out, frames);
            return got > 0 ? int(got) : 0;
        }
        int done = 0;
        while (done < frames) {
            // The scratch buffer limits each pass: 600 mono frames are decoded as 256, 256 and 88.
            int want = std::min(frames - done, SCRATCH_FRAMES);
            sf_count_t got = sf_readf_float(sf_, scratch_.data(), want);
            if (got <= 0) break;
            float* o = out + 2 * done;
            for (sf_count_t i = 0; i < got; ++i) {
                const float* fr = scratch_.data() + i * channels_;
                if (channels_ == 1) {
                    o[2 * i] = o[2 * i + 1] = fr[0];
                } else {
                    // The first two channels pass at full level and each further one is added to
                    // both sides at half. The sum is not clamped, so it can exceed 1.
                    float l = fr[0], r = fr[1];
                    for (int c = 2; c < channels_; ++c) {
                        l += 0.5f * fr[c];
                        r += 0.5f * fr[c];
                    }
                    o[2 * i] = l;
                    o[2 * i + 1] = r;
                }
            }
            done += int(got);
            // A short read means the data has ended, so another pass is not tried.
            if (got < want) break;
        }
        return done;
    }

    bool seek(int64_t frame) override {
        if (!sf_) return false;
        int64_t total = stream_->get_length_frames();
        // A stream whose length is stored as 0 can only be moved to its start.
        frame = std::clamp<int64_t>(frame, 0, std::max<int64_t>(total, 0));
        // A seek from a position in the middle of the stream can land hundreds of frames
        // off; going back to the start first keeps it exact, and costs little.
        if (sf_seek(sf_, 0, SEEK_SET) < 0) return false;
        return frame == 0 || sf_seek(sf_, frame, SEEK_SET) >= 0;
    }

private:
    static constexpr int SCRATCH_FRAMES = 256;
    std::shared_ptr<const AudioStreamOgg> stream_;
    MemoryFile file_;
    SF_VIRTUAL_IO io_{};
    SNDFILE* sf_ = nullptr;
    int channels_ = 0;
    std::vector<float> scratch_;
};

}  // namespace

std::shared_ptr<AudioStreamOgg> AudioStreamOgg::from_bytes(std::vector<uint8_t> bytes, Error& err,
                                                           std::string& message) {
    if (!check_pages(bytes, message)) {
        err = Error::ERR_FILE_CORRUPT;
        return nullptr;
    }
    // This view borrows the buffer of `bytes`, so the decoder is closed before the vector is moved
    // into the stream.
    MemoryFile file{bytes.data(), sf_count_t(bytes.size()), 0};
    SF_VIRTUAL_IO io = memory_io();
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) {
        err = Error::ERR_FILE_UNRECOGNIZED;
        // With a null handle, sf_strerror describes the last failed open.
        message = sf_strerror(nullptr);
        return nullptr;
    }
    sf_close(sf);
    if (info.channels <= 0 || info.samplerate <= 0) {
        err = Error::ERR_FILE_CORRUPT;
        message = "bad channel count or rate";
        return nullptr;
    }
    auto s = std::make_shared<AudioStreamOgg>();
    s->bytes_ = std::move(bytes);
    s->rate_ = info.samplerate;
    s->channels_ = info.channels;
    s->frames_ = info.frames >= 0 ? info.frames : 0;
    err = Error::OK;
    return s;
}

std::shared_ptr<AudioStreamOgg> AudioStreamOgg::load_file(const std::string& file_path, Error& err,
                                                          std::string& message) {
    std::ifstream in(file_path, std::ios::binary);
    if (!in) {
        err = Error::ERR_FILE_CANT_OPEN;
        message = "cannot open file";
        return nullptr;
    }
    // Read straight into storage sized once: music files run to megabytes, and the music
    // cache loads them all at start-up.
    std::vector<uint8_t> bytes;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.clear();
    in.seekg(0, std::ios::beg);
    in.clear();  // a stream that cannot seek is read from where it stands: its start
    size_t have = 0;
    // An empty or unmeasurable file starts with a 65536-byte buffer. If 100000 bytes then arrive,
    // the buffer doubles once to 131072 and the second read fetches the remaining 34464.
    bytes.resize(size > 0 ? size_t(size) : size_t(1) << 16);
    while (!in.bad()) {
        in.read(reinterpret_cast<char*>(bytes.data() + have), std::streamsize(bytes.size() - have));
        have += size_t(in.gcount());
        // When a read fills the buffer exactly, peek() tells a finished file from a longer one and
        // avoids a needless doubling.
        if (!in || in.peek() == std::ifstream::traits_type::eof()) break;
        bytes.resize(bytes.size() * 2);  // longer than measured (it grew, or could not be measured)
    }
    // Cuts the unused tail, which check_pages would otherwise take for a damaged page. An empty
    // file becomes an empty vector and is refused there.
    bytes.resize(have);
    if (in.bad()) {
        err = Error::ERR_FILE_CANT_READ;
        message = "read error";
        return nullptr;
    }
    return from_bytes(std::move(bytes), err, message);
}

std::unique_ptr<AudioStreamPlayback> AudioStreamOgg::instance_playback() const {
    // Shares ownership with the playback, so the stream must itself be held by a shared_ptr.
    return std::make_unique<OggPlayback>(std::static_pointer_cast<const AudioStreamOgg>(shared_from_this()));
}

}  // namespace engine
