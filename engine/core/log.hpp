#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

// Engine-level messages. The game's own log format (frame number prefix, debug levels)
// sits on top of this.
enum class Level { ERROR = 0, WARNING = 1, INFO = 2, DEBUG = 3 };

void error(std::string_view msg);
void warning(std::string_view msg);
void info(std::string_view msg);
void debug(std::string_view msg);
void write(Level level, std::string_view msg);

// Messages below `level` are dropped (default: INFO).
void set_level(Level level);
Level get_level();

// A sink sees every message that passes the level; tests install one to assert on messages.
// Returns the previous sink. An empty sink restores printing to stderr.
using Sink = std::function<void(Level, std::string_view)>;
Sink set_sink(Sink sink);

// Also appends every message that passes the level to a file (the file-logging setting), one
// line each, flushed at once so that the lines before a crash are there. An empty path closes it.
// Returns false when the file cannot be opened.
bool set_file(const std::string& path);

// Counts of errors and warnings written so far (tests treat scene-file errors as failures).
int error_count();
int warning_count();

// Installs a sink that records messages for the lifetime of the object.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::string& text() const { return text_; }
    bool contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
    int lines() const { return lines_; }
    void clear() {
        text_.clear();
        lines_ = 0;
    }

private:
    std::string text_;
    int lines_ = 0;
    Sink previous_;
    Level previous_level_;
};

}  // namespace engine::log
