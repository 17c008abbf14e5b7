/*
 * Checks the platform queries for name, locale, date and clocks, and the process-wide store of
 * project settings. Tests that change environment variables save the old values and put them back
 * at the end. ProjectSettings::reset rebuilds the defaults, drops what was added at run time and
 * picks up the pass phrase from the environment.
 */
#include "engine/core/os.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/core/project_settings.hpp"

using namespace engine;

TEST(Os, NameAndLocale) {
    EXPECT_EQ(os::get_name(), "X11");
    // The name override lasts until it is cleared, so it is taken back below and the real platform
    // name returns.
    os::set_os_name("NX");
    EXPECT_EQ(os::get_name(), "NX");
    os::set_os_name("");
    EXPECT_EQ(os::get_name(), "X11");

    struct Case {
        const char* value;
        const char* locale;
    };
    // The encoding after the dot and the modifier after the at sign are cut off, so pt_BR.utf8@x
    // becomes pt_BR. C and POSIX name no language and give en, also when an encoding follows.
    const Case cases[] = {{"de_DE.UTF-8", "de_DE"},
                          {"fr", "fr"},
                          {"ca_ES@valencia", "ca_ES"},
                          {"pt_BR.utf8@x", "pt_BR"},
                          {"C", "en"},
                          {"POSIX", "en"},
                          {"", "en"},
                          {"C.UTF-8", "en"}};
    for (const auto& c : cases) EXPECT_EQ(os::locale_from_env_value(c.value), c.locale) << c.value;

    // All three variables are cleared first, since an LC_ALL set on the machine would hide the
    // LANG value set below.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = getenv(names[i]) ? getenv(names[i]) : "";
        unsetenv(names[i]);
    }
    EXPECT_EQ(os::get_locale(), "en");
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(os::get_locale(), "de_DE");
    // LANG still says de_DE here, so the result shows that LC_ALL outranks it.
    setenv("LC_ALL", "it_IT.UTF-8", 1);
    EXPECT_EQ(os::get_locale(), "it_IT");
    for (int i = 0; i < 3; ++i) {
        if (saved[i].empty()) unsetenv(names[i]);
        else setenv(names[i], saved[i].c_str(), 1);
    }
}

TEST(Os, DateTimeRecordAndClocks) {
    // 2024-02-29 13:05:09 UTC was a Thursday.
    os::DateTime d = os::datetime_from_unix(1709211909, true);
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 29);
    EXPECT_EQ(d.weekday, 4);
    EXPECT_EQ(d.hour, 13);
    EXPECT_EQ(d.minute, 5);
    EXPECT_EQ(d.second, 9);
    Dictionary rec = d.to_dictionary();
    EXPECT_EQ(rec.keys(), (Array{"year", "month", "day", "weekday", "dst", "hour", "minute", "second"}));
    EXPECT_EQ(rec.get("year").type(), Variant::Type::INT);

    os::DateTime now = os::get_datetime();
    EXPECT_GE(now.year, 2024);
    // The cast comes before the multiplication because the product, about 1.7e12, does not fit
    // into 32 bits.
    EXPECT_GT(os::get_system_time_ms(), int64_t(1709211909) * 1000);
    int64_t t0 = os::get_ticks_usec();
    EXPECT_GE(t0, 0);
    // Equal readings are allowed, as two calls can fall into the same microsecond.
    EXPECT_GE(os::get_ticks_usec(), t0);
    EXPECT_GE(os::get_ticks_msec(), 0);
}

TEST(ProjectSettings, DefaultsFeaturesAndRuntimeSettings) {
    ProjectSettings::reset();
    EXPECT_EQ(ProjectSettings::get_name(), "Vessa");
    EXPECT_FALSE(ProjectSettings::get_version().empty());
    EXPECT_EQ(ProjectSettings::get_setting(settings::VERSION), Variant(ProjectSettings::get_version()));
    EXPECT_EQ(ProjectSettings::get_setting(settings::FILE_LOGGING), Variant(false));

    EXPECT_TRUE(ProjectSettings::has_feature("pc"));
    EXPECT_EQ(ProjectSettings::has_feature("debug"), os::is_debug_build());
    EXPECT_FALSE(ProjectSettings::has_feature("cheats"));
    ProjectSettings::add_feature("cheats");
    EXPECT_TRUE(ProjectSettings::has_feature("cheats"));

    EXPECT_FALSE(ProjectSettings::has_setting("autotest_active"));
    ProjectSettings::set_setting("autotest_active", true);
    ProjectSettings::set_setting("just_started", false);
    EXPECT_TRUE(ProjectSettings::has_setting("autotest_active"));
    // The stored false must win over the default of true, so the lookup goes by presence and not
    // by truth.
    EXPECT_EQ(ProjectSettings::get_setting("just_started", true), Variant(false));
    EXPECT_EQ(ProjectSettings::get_setting("missing", 5), Variant(5));

    ProjectSettings::reset();
    EXPECT_FALSE(ProjectSettings::has_feature("cheats"));
    EXPECT_FALSE(ProjectSettings::has_setting("autotest_active"));
}

TEST(ProjectSettings, SavePassPhraseComesFromTheEnvironmentAndIsNeverLogged) {
    // The capture opens before the first reset, so anything logged while either phrase is loaded
    // would be seen.
    log::Capture capture;
    std::string saved = getenv(settings::SAVE_PASSPHRASE_ENV) ? getenv(settings::SAVE_PASSPHRASE_ENV) : "";
    unsetenv(settings::SAVE_PASSPHRASE_ENV);
    ProjectSettings::reset();
    EXPECT_EQ(ProjectSettings::get_setting(settings::SAVE_PASSPHRASE), Variant("quorlens"));
    setenv(settings::SAVE_PASSPHRASE_ENV, "abcdefgh", 1);
    ProjectSettings::reset();
    EXPECT_EQ(ProjectSettings::get_setting(settings::SAVE_PASSPHRASE), Variant("abcdefgh"));
    EXPECT_FALSE(capture.contains("abcdefgh"));
    EXPECT_FALSE(capture.contains("quorlens"));

    if (saved.empty()) unsetenv(settings::SAVE_PASSPHRASE_ENV);
    else setenv(settings::SAVE_PASSPHRASE_ENV, saved.c_str(), 1);
    // Loads the restored environment value; otherwise the store would keep the test phrase for
    // later tests.
    ProjectSettings::reset();
}
