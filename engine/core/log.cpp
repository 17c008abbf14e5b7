/*
 * Sends every message through write(), which counts it, applies the level, and then, under one
 * mutex, appends it to the open file and passes it to the sink, or to stderr when there is none.
 * Capture borrows the global sink and level and puts both back when destroyed, so overlapping
 * captures must end in reverse order.
 */
#include "engine/core/log.hpp"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine::log {

namespace {
std::mutex g_mutex;
Sink g_sink;
std::atomic<Level> g_level{Level::INFO};
std::atomic<int> g_errors{0};
std::atomic<int> g_warnings{0};
std::FILE* g_file = nullptr;
// Indexed by the value of Level, so the order must match the enum.
const char* const PREFIX[] = {"ERROR: ", "WARNING: ", "", ""};
}  // namespace

void write(Level level, std::string_view msg) {
    // Counted before the level test, so errors and warnings that are dropped still count.
    if (level == Level::ERROR) ++g_errors;
    if (level == Level::WARNING) ++g_warnings;
    if (int(level) > int(g_level.load())) return;
    std::lock_guard lock(g_mutex);
    if (g_file) {
        std::fprintf(g_file, "%s%.*s\n", PREFIX[int(level)], int(msg.size()), msg.data());
        std::fflush(g_file);
    }
    if (g_sink) {
        // The sink runs with g_mutex held: it must not call set_sink(), set_file() or log a
        // message that passes the level, as the second lock would deadlock.
        g_sink(level, msg);
        return;
    }
    std::fprintf(stderr, "%s%.*s\n", PREFIX[int(level)], int(msg.size()), msg.data());
}

bool set_file(const std::string& path) {
    std::lock_guard lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    if (path.empty()) return true;
    g_file = std::fopen(path.c_str(), "a");
    return g_file != nullptr;
}

void error(std::string_view msg) { write(Level::ERROR, msg); }
void warning(std::string_view msg) { write(Level::WARNING, msg); }
void info(std::string_view msg) { write(Level::INFO, msg); }
void debug(std::string_view msg) { write(Level::DEBUG, msg); }
void set_level(Level level) { g_level = level; }
Level get_level() { return g_level; }

Sink set_sink(Sink sink) {
    std::lock_guard lock(g_mutex);
    std::swap(g_sink, sink);
    return sink;
}

int error_count() { return g_errors; }
int warning_count() { return g_warnings; }

Capture::Capture() : previous_level_(get_level()) {
    set_level(Level::DEBUG);
    previous_ = set_sink([this](Level, std::string_view msg) {
        text_.append(msg);
        text_ += '\n';
        ++lines_;
    });
}

Capture::~Capture() {
    set_sink(previous_);
    set_level(previous_level_);
}

}  // namespace engine::log
