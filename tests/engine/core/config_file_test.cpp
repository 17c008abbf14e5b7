/*
 * Checks how ConfigFile turns typed settings into sectioned text and back. Values go in through
 * set_value, travel through to_text, save, load or parse, and come out through get_value, which
 * keeps the stored kind, or get_typed, which follows the kind of the fallback. Parsing merges into
 * what the object already holds, so defaults are set first and a file is laid over them.
 */
#include "engine/core/config_file.hpp"

#include <gtest/gtest.h>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

TEST(ConfigFile, ValuesKeepTheirKindsThroughSaveAndLoad) {
    TempDir tmp;
    ConfigFile cfg;
    ASSERT_EQ(cfg.set_value("system", "debuglevel", 2), Error::OK);
    cfg.set_value("system", "joyvibration", 1.0);
    cfg.set_value("system", "joydeadzone", 0.2);
    cfg.set_value("display", "fullscreen", true);
    // Quotes, a backslash, a line break and non-ASCII text in one value: the writer has to escape
    // what would otherwise end the string or the line early.
    cfg.set_value("translation", "language", "de \"DE\" \\ \n zh: 中文");
    cfg.set_value("audio", "musicvolume", -20);
    std::string text = cfg.to_text();
    // The decimal point must be written even for a whole number, or the value would come back as
    // an INT.
    EXPECT_NE(text.find("joyvibration=1.0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[display]\nfullscreen=true\n"), std::string::npos) << text;

    ASSERT_EQ(cfg.save(tmp.file("config.cfg")), Error::OK);
    ConfigFile back;
    ASSERT_EQ(back.load(tmp.file("config.cfg")), Error::OK);
    EXPECT_EQ(back.get_sections(), (std::vector<std::string>{"system", "display", "translation", "audio"}));
    EXPECT_EQ(back.get_section_keys("system"), (std::vector<std::string>{"debuglevel", "joyvibration", "joydeadzone"}));
    for (const auto& section : cfg.get_sections())
        for (const auto& key : cfg.get_section_keys(section)) {
            Variant a = cfg.get_value(section, key), b = back.get_value(section, key);
            // The kind is compared on its own because Variant equality lets INT 1 equal FLOAT 1.0,
            // so the next check alone would miss a changed kind.
            EXPECT_EQ(a.type(), b.type()) << section << "/" << key;
            EXPECT_EQ(a, b) << section << "/" << key;
        }
    EXPECT_EQ(back.to_text(), text);
}

TEST(ConfigFile, LoadGoesOverDefaultsAndKeepsUnknownEntriesInOrder) {
    ConfigFile cfg;
    cfg.set_value("system", "debuglevel", 1);
    cfg.set_value("system", "screenshake", 0.5);
    cfg.set_value("display", "vsync", false);
    // Mixes what a hand-edited file may contain: a byte order mark, a comment, spaces around the
    // equals sign, a blank line and CRLF endings.
    const char* file =
        "\xEF\xBB\xBF; written by hand\n"
        "[system]\n"
        "screenshake = 1.0\n"
        "modded_key=\"kept\"\n"
        "\n"
        "[mods]\n"
        "shader=3\n"
        "[display]\r\n"
        "vsync=true\r\n";
    ASSERT_EQ(cfg.parse(file, "config.cfg"), Error::OK);
    EXPECT_EQ(cfg.get_value("system", "debuglevel"), Variant(1));
    EXPECT_EQ(cfg.get_value("system", "screenshake").type(), Variant::Type::FLOAT);
    EXPECT_EQ(cfg.get_value("display", "vsync"), Variant(true));
    // Known sections keep their place and new ones go to the end, so mods comes last although the
    // file has it before display.
    EXPECT_EQ(cfg.get_sections(), (std::vector<std::string>{"system", "display", "mods"}));
    EXPECT_EQ(cfg.get_section_keys("system"), (std::vector<std::string>{"debuglevel", "screenshake", "modded_key"}));
    EXPECT_EQ(cfg.to_text(),
              "[system]\ndebuglevel=1\nscreenshake=1.0\nmodded_key=\"kept\"\n\n"
              "[display]\nvsync=true\n\n"
              "[mods]\nshader=3\n");
    ConfigFile missing;
    missing.set_value("a", "b", 1);
    // A failed load leaves the values already set, so defaults survive a missing file.
    EXPECT_EQ(missing.load("/nonexistent/config.cfg"), Error::ERR_FILE_NOT_FOUND);
    EXPECT_EQ(missing.get_value("a", "b"), Variant(1));
}

TEST(ConfigFile, BadLinesAreSkippedWithFileLineAndText) {
    log::Capture capture;
    ConfigFile cfg;
    const char* file =
        "[accessibility]\n"
        "fontsize=big\n"
        "invincible=true\n"
        "pos=Vector2(1.0, 2.0)\n"
        "obj=Object(Node)\n"
        "name=\"unterminated\n"
        "noequals\n"
        "=5\n"
        "[broken\n"
        "lost=1\n"
        "[ok]\n"
        "x=1\n";
    // One bad line makes the result ERR_PARSE_ERROR, yet the good entries are still stored. A
    // caller can report the error and go on with what was read.
    EXPECT_EQ(cfg.parse(file, "config.cfg"), Error::ERR_PARSE_ERROR);
    EXPECT_TRUE(capture.contains("config.cfg:2:")) << capture.text();
    EXPECT_TRUE(capture.contains("fontsize=big"));
    EXPECT_TRUE(capture.contains("config.cfg:10:"));
    EXPECT_EQ(cfg.get_section_keys("accessibility"), (std::vector<std::string>{"invincible"}));
    EXPECT_EQ(cfg.get_sections(), (std::vector<std::string>{"accessibility", "ok"}));
    EXPECT_EQ(cfg.get_value("ok", "x"), Variant(1));
}

TEST(ConfigFile, TypedGetterFallsBackOnAnotherKind) {
    ConfigFile cfg;
    cfg.parse("[s]\nfontsize=\"big\"\nint_as_float=1\nwhole=2.0\nfraction=0.7\nflag=1\ntext=\"de\"\n");
    struct Case {
        const char* key;
        Variant fallback;
        Variant expected;
        Variant::Type type;
    };
    // The fallback decides the kind of the result. Whole numbers cross between INT and FLOAT, so 1
    // becomes 1.0 and 2.0 becomes 2, but INT 1 does not become true for a BOOL. A nil fallback
    // asks for no kind, so 0.7 comes back as stored.
    const Case cases[] = {
        {"fontsize", 0, 0, Variant::Type::INT},
        {"int_as_float", 0.5, 1.0, Variant::Type::FLOAT},
        {"whole", 0, 2, Variant::Type::INT},
        {"fraction", 0, 0, Variant::Type::INT},
        {"flag", false, false, Variant::Type::BOOL},
        {"text", "en", "de", Variant::Type::STRING},
        {"text", 3, 3, Variant::Type::INT},
        {"missing", 1.5, 1.5, Variant::Type::FLOAT},
        {"fraction", Variant(), 0.7, Variant::Type::FLOAT},
    };
    for (const auto& c : cases) {
        Variant got = cfg.get_typed("s", c.key, c.fallback);
        EXPECT_EQ(got, c.expected) << c.key;
        EXPECT_EQ(got.type(), c.type) << c.key;
    }
}

TEST(ConfigFile, RefusesWhatTheFormatCannotHold) {
    log::Capture capture;
    ConfigFile cfg;
    EXPECT_NE(cfg.set_value("s", "pos", Vector2(1, 2)), Error::OK);
    EXPECT_NE(cfg.set_value("s", "list", Array{1}), Error::OK);
    EXPECT_NE(cfg.set_value("s", "a=b", 1), Error::OK);
    EXPECT_NE(cfg.set_value("s", "line\nbreak", 1), Error::OK);
    EXPECT_NE(cfg.set_value("s]", "k", 1), Error::OK);
    // A refused value or key must not leave an empty section behind.
    EXPECT_FALSE(cfg.has_section("s"));

    cfg.set_value("s", "a", 1);
    cfg.set_value("s", "b", 2);
    // Setting nil removes the key and counts as success.
    EXPECT_EQ(cfg.set_value("s", "a", Variant()), Error::OK);
    EXPECT_FALSE(cfg.has_section_key("s", "a"));
    cfg.erase_section_key("s", "b");
    // Erasing the last key takes the section with it.
    EXPECT_FALSE(cfg.has_section("s"));
}
