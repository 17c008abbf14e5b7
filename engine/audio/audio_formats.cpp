/*
 * Teaches ResourceLoader to turn "wav" and "ogg" files into audio streams. Both loaders work
 * alike: the stream class reads the file and fills in `err`, and a failure is logged with its
 * reason and returned as a null resource.
 */
#include "engine/audio/audio_formats.hpp"

#include <string>

#include "engine/audio/audio_stream_ogg.hpp"
#include "engine/audio/audio_stream_sample.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"

namespace engine {

void register_audio_formats() {
    // Both loaders are safe on any thread: the music cache fills from a worker.
    ResourceLoader::add_format_loader({"wav"},
                                      [](const std::string& path, const std::string& file, Error& err) -> ResourcePtr {
                                          // Filled by load_file() with the reason for a failure.
                                          // Only `file` is opened; `path` is the name shown in the
                                          // log.
                                          std::string why;
                                          auto s = AudioStreamSample::load_file(file, err, why);
                                          if (!s) log::error("audio: cannot read " + path + ": " + why);
                                          return s;
                                      });
    ResourceLoader::add_format_loader({"ogg"},
                                      [](const std::string& path, const std::string& file, Error& err) -> ResourcePtr {
                                          std::string why;
                                          auto s = AudioStreamOgg::load_file(file, err, why);
                                          if (!s) log::error("audio: cannot read " + path + ": " + why);
                                          return s;
                                      });
}

}  // namespace engine
