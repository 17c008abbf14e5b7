/*
 * Answers questions about the platform, the locale, the build kind and the clocks. A name set at
 * run time wins over the compiled-in one, and a debug override wins over NDEBUG; the first is
 * guarded by a mutex, the second is atomic. Dates come from the system clock, ticks from a steady
 * clock measured against a fixed start.
 */
#include "engine/core/os.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace engine::os {

namespace {

std::mutex g_mutex;
std::string g_os_name;
std::atomic<int> g_debug_override{-1};

// Taken when the program starts, so the tick clocks count from there.
const auto g_start = std::chrono::steady_clock::now();

}  // namespace

std::string get_name() {
    {
        // The name is copied out under the lock, because set_os_name may replace the string from
        // another thread.
        std::lock_guard lock(g_mutex);
        if (!g_os_name.empty()) return g_os_name;
    }
#if defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "OSX";
#elif defined(__ANDROID__)
    return "Android";
#else
    return "X11";
#endif
}

void set_os_name(std::string_view name) {
    std::lock_guard lock(g_mutex);
    g_os_name = std::string(name);
}

std::string locale_from_env_value(std::string_view value) {
    // Without a match cut is npos and substr keeps the whole text. "C.UTF-8" is cut to "C" and so
    // gives "en".
    size_t cut = value.find_first_of(".@");
    std::string_view code = value.substr(0, cut);
    if (code.empty() || code == "C" || code == "POSIX") return "en";
    return std::string(code);
}

std::string get_locale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is set but empty is skipped like an unset one, so the next name decides.
        const char* v = std::getenv(name);
        if (v && v[0]) return locale_from_env_value(v);
    }
    return "en";
}

bool is_debug_build() {
    int o = g_debug_override.load();
    if (o >= 0) return o == 1;
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

// Folds the input to -1, 0 or 1, since is_debug_build compares with exactly 1: an override of 5 is
// stored as 1.
void set_debug_build_override(int value) { g_debug_override = value < 0 ? -1 : (value ? 1 : 0); }

Dictionary DateTime::to_dictionary() const {
    return Dictionary{{"year", year}, {"month", month}, {"day", day},       {"weekday", weekday},
                      {"dst", dst},   {"hour", hour},   {"minute", minute}, {"second", second}};
}

DateTime datetime_from_unix(int64_t seconds, bool utc) {
    std::time_t t = std::time_t(seconds);
    std::tm tm{};
    if (utc) gmtime_r(&t, &tm);
    else localtime_r(&t, &tm);
    DateTime d;
    // tm counts years from 1900 and months from 0: 124 and 0 mean January 2024.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.weekday = tm.tm_wday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.dst = tm.tm_isdst > 0;
    return d;
}

DateTime get_datetime() { return datetime_from_unix(int64_t(std::time(nullptr)), false); }

int64_t get_system_time_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t get_ticks_msec() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - g_start).count();
}

int64_t get_ticks_usec() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now() - g_start).count();
}

}  // namespace engine::os
