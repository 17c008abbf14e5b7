#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

// Facts about the machine and the clocks. Game time comes from the main loop, never from here:
// these clocks serve date stamps, the log and the few places that want real time.
namespace engine::os {

// "X11" on Linux. Tests and the `--os-name` option pretend to be another system ("NX").
std::string get_name();
// An empty text goes back to the real name.
void set_os_name(std::string_view name);

// The user's locale from LC_ALL, LC_MESSAGES or LANG, in that order, without encoding or
// modifier: "de_DE.UTF-8" -> "de_DE". "C", "POSIX" and nothing at all give "en".
std::string get_locale();
// The same rule on one value, for callers that have their own.
std::string locale_from_env_value(std::string_view value);

// True in builds without NDEBUG, unless overridden (tests of release-only behaviour).
bool is_debug_build();
void set_debug_build_override(int value);  // 1 debug, 0 release, -1 back to the build's own

struct DateTime {
    int year = 0;
    int month = 0;    // 1..12
    int day = 0;      // 1..31
    int weekday = 0;  // 0 Sunday .. 6 Saturday
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool dst = false;
    // {"year", "month", "day", "weekday", "dst", "hour", "minute", "second"}, ints and a bool.
    Dictionary to_dictionary() const;
};
// The local date and time now.
DateTime get_datetime();
// The date and time of a Unix time in seconds, local or UTC.
DateTime datetime_from_unix(int64_t seconds, bool utc = false);

// Milliseconds since 1970 (wall clock; jumps when the clock is set).
int64_t get_system_time_ms();
// Since the start of the program, on a clock that never goes back.
int64_t get_ticks_msec();
int64_t get_ticks_usec();

}  // namespace engine::os
