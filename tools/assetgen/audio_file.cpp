#include "tools/assetgen/audio_file.hpp"

#include <filesystem>

#include <sndfile.h>

namespace assetgen {

namespace {

bool write(const std::string& os_path, const std::vector<float>& samples, int rate, int format, double quality) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(os_path).parent_path(), ec);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* f = sf_open(os_path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    if (quality >= 0) sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    // Samples are already in range; libsndfile must not rescale them on the way to 16 bits.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Vorbis encodes in blocks: feeding it in pieces keeps its buffers small.
    const sf_count_t chunk = 1 << 15;
    bool ok = true;
    for (sf_count_t pos = 0; ok && pos < sf_count_t(samples.size()); pos += chunk) {
        sf_count_t n = std::min<sf_count_t>(chunk, sf_count_t(samples.size()) - pos);
        ok = sf_writef_float(f, samples.data() + pos, n) == n;
    }
    return sf_close(f) == 0 && ok;
}

}  // namespace

bool write_wav(const std::string& os_path, const std::vector<float>& samples, int rate) {
    return write(os_path, samples, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16, -1);
}

bool write_ogg(const std::string& os_path, const std::vector<float>& samples, int rate, double quality) {
    return write(os_path, samples, rate, SF_FORMAT_OGG | SF_FORMAT_VORBIS, quality);
}

}  // namespace assetgen
