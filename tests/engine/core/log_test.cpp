/*
 * Runs the logger through one sequence: open a file, log at three levels under a Capture, close
 * the file, then compare its exact content.
 */
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include "engine/core/fs.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

TEST(Log, LevelsCaptureAndFile) {
    TempDir tmp;
    std::string path = tmp.file("vessa.log");
    ASSERT_TRUE(log::set_file(path));
    // The counter is shared by the whole process, so only its growth is checked; the warning must
    // not add to it.
    int errors = log::error_count();
    {
        log::Capture capture;
        log::set_level(log::Level::WARNING);
        log::error("disk full");
        log::warning("missing sound sounds/x.wav");
        log::info("dropped: below the level");
        EXPECT_EQ(capture.lines(), 2);
        EXPECT_TRUE(capture.contains("missing sound"));
        EXPECT_FALSE(capture.contains("dropped"));
    }
    EXPECT_EQ(log::error_count(), errors + 1);
    EXPECT_TRUE(log::set_file(""));
    log::error("after closing, not in the file");
    std::string text;
    ASSERT_EQ(fs::read_file(path, text), Error::OK);
    EXPECT_EQ(text, "ERROR: disk full\nWARNING: missing sound sounds/x.wav\n");
    // Unlike write_file_atomic, set_file does not create missing parent folders.
    EXPECT_FALSE(log::set_file(tmp.file("no/such/dir/x.log")));
}
