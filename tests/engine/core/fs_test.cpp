/*
 * Exercises the file layer against a real disk, with file tests working below a TempDir of their
 * own so that they share no paths. Contents go out through write_file_atomic and come back through
 * read_file, and folder listings reveal any temporary that a write left behind. The user folder
 * and the environment variables behind it are process-wide state, so the tests that change them
 * reset them before they end. A log::Capture is opened where the log lines count as part of the
 * result.
 */
#include "engine/core/fs.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/log.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

TEST(Fs, WriteReadRemoveAndList) {
    TempDir tmp;
    std::string dir = tmp.file("a/b/c");
    EXPECT_FALSE(fs::dir_exists(dir));
    ASSERT_EQ(fs::make_dir_recursive(dir), Error::OK);
    EXPECT_EQ(fs::make_dir_recursive(dir), Error::OK);
    EXPECT_TRUE(fs::dir_exists(dir));
    EXPECT_FALSE(fs::file_exists(dir));

    // The length is passed because the literal holds a NUL after "binary"; without it the string
    // would end after 6 of the 14 bytes.
    std::string bytes("binary\0\xff text\n", 14);
    std::string path = dir + "/dream_1.sav";
    ASSERT_EQ(fs::write_file_atomic(path, bytes), Error::OK);
    EXPECT_TRUE(fs::file_exists(path));
    std::string back;
    ASSERT_EQ(fs::read_file(path, back), Error::OK);
    EXPECT_EQ(back, bytes);
    // Empty content is a valid file, and read_file must replace the 14 bytes still in back rather
    // than append to them.
    ASSERT_EQ(fs::write_file_atomic(path, ""), Error::OK);
    ASSERT_EQ(fs::read_file(path, back), Error::OK);
    EXPECT_EQ(back, "");

    // B is created after dream_1.sav but expected before it, so the list is ordered by name, not
    // by age.
    ASSERT_EQ(fs::write_file_atomic(dir + "/B", "x"), Error::OK);
    std::vector<std::string> names;
    ASSERT_EQ(fs::list_dir(dir, names), Error::OK);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "dream_1.sav"}));  // no temporaries left behind

    EXPECT_EQ(fs::remove_file(path), Error::OK);
    EXPECT_FALSE(fs::file_exists(path));
    EXPECT_EQ(fs::remove_file(path), Error::ERR_FILE_NOT_FOUND);
    // The folder still holds B here; remove_file must report an error and leave it standing.
    EXPECT_NE(fs::remove_file(dir), Error::OK);
    EXPECT_TRUE(fs::dir_exists(dir));
    EXPECT_EQ(fs::read_file(path, back), Error::ERR_FILE_NOT_FOUND);
    EXPECT_NE(fs::list_dir(tmp.file("missing"), names), Error::OK);
}

TEST(Fs, FailedAtomicWriteReportsAndKeepsTheOldFile) {
    TempDir tmp;
    log::Capture capture;
    // The target is a folder holding a file: the rename must fail and the folder stay intact.
    std::string target = tmp.file("dreams");
    ASSERT_EQ(fs::make_dir_recursive(target), Error::OK);
    ASSERT_EQ(fs::write_file_atomic(target + "/dream_0.sav", "old"), Error::OK);
    EXPECT_NE(fs::write_file_atomic(target, "new"), Error::OK);
    std::string back;
    ASSERT_EQ(fs::read_file(target + "/dream_0.sav", back), Error::OK);
    EXPECT_EQ(back, "old");
    // Below a file no folder can be made.
    ASSERT_EQ(fs::write_file_atomic(tmp.file("plain"), "x"), Error::OK);
    EXPECT_NE(fs::write_file_atomic(tmp.file("plain/config.cfg"), "x"), Error::OK);
    std::vector<std::string> names;
    // A temporary left beside the target by the failed rename would show up here as an extra
    // entry.
    ASSERT_EQ(fs::list_dir(tmp.path(), names), Error::OK);
    EXPECT_EQ(names, (std::vector<std::string>{"dreams", "plain"}));
    // The error code alone is not enough: the log must also name the path that could not be
    // written.
    EXPECT_TRUE(capture.contains(target));
}

TEST(Fs, AtomicWriteMakesItsFolderFirst) {
    TempDir tmp;
    const std::string path = tmp.file("no/such/folder/config.cfg");
    ASSERT_EQ(fs::write_file_atomic(path, "x"), Error::OK);
    std::string back;
    ASSERT_EQ(fs::read_file(path, back), Error::OK);
    EXPECT_EQ(back, "x");
}

// A process killed in the middle of many replacements leaves the old or the new content,
// never a mix or a short file.
TEST(Fs, AtomicWriteSurvivesSigkill) {
    TempDir tmp;
    std::string path = tmp.file("slot.sav");
    // Both contents have the same length and repeat a single letter, so a mix of the two or a
    // shortened file equals neither.
    const std::string a(256 * 1024, 'a'), b(256 * 1024, 'b');
    ASSERT_EQ(fs::write_file_atomic(path, a), Error::OK);
    // Each round kills at a different point. Round 10, for example, waits for the child's eleventh
    // write and then 300 * (10 % 8) = 600 microseconds more.
    for (int round = 0; round < 16; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // The loop has no exit, so the child never runs the assertions below; only the kill
            // ends it.
            for (int i = 0;; ++i) {
                fs::write_file_atomic(path, i % 2 ? b : a);
                // Tell the parent how far we are; it kills us after a few writes.
                if (i == round) (void)!write(ready[1], "x", 1);
            }
        }
        // The parent must drop its copy of the write end. Otherwise read would block forever if
        // the child died before sending its byte; now it returns 0 and the assertion fails.
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        usleep(useconds_t(300 * (round % 8)));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting reaps the child and also makes sure it has stopped writing before the file is
        // read.
        waitpid(child, &status, 0);
        close(ready[0]);
        std::string back;
        ASSERT_EQ(fs::read_file(path, back), Error::OK);
        EXPECT_TRUE(back == a || back == b) << "torn file of " << back.size() << " bytes in round " << round;
    }
}

TEST(Fs, UserDataDirFollowsXdgThenHomeThenOverride) {
    // The values are copied into strings because a later setenv may invalidate the pointer that
    // getenv returned.
    std::string old_xdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string old_home = getenv("HOME") ? getenv("HOME") : "";
    fs::set_user_data_dir("");
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(fs::user_data_dir(), "/data/xdg/vessa");
    // A relative XDG path is not used; the lookup goes on to HOME as if the variable were unset.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(fs::user_data_dir(), "/home/player/.local/share/vessa");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(fs::user_data_dir(), "/home/player/.local/share/vessa");
    // The override beats both variables, and its trailing slash is dropped.
    fs::set_user_data_dir("/tmp/run-7/");
    EXPECT_EQ(fs::user_data_dir(), "/tmp/run-7");
    fs::set_user_data_dir("");
    EXPECT_EQ(fs::user_data_dir(), "/home/player/.local/share/vessa");

    if (old_xdg.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", old_xdg.c_str(), 1);
    setenv("HOME", old_home.c_str(), 1);
}

// A user folder that cannot be used says why, and writes below it then fail at once without a
// log line each; a folder that can be used is made and written as usual.
TEST(Fs, UnusableUserFolderIsReportedWithItsReasonAndRefusesWritesQuietly) {
    TempDir tmp;
    std::ofstream(tmp.file("plain")) << "x";
    struct Case {
        std::string dir;
        Error expect;
        const char* reason;
    };
    // The first folder is itself a file, the second lies below a file, and the third is missing
    // together with its parent, which opening has to create.
    const Case cases[] = {
        {tmp.file("plain"), Error::ERR_ALREADY_EXISTS, "is a file, not a folder"},
        {tmp.file("plain/vessa"), Error::ERR_ALREADY_EXISTS, "a part of its path is a file"},
        {tmp.file("new/vessa"), Error::OK, ""},
    };
    for (const Case& c : cases) {
        fs::set_user_data_dir(c.dir);
        std::string why;
        EXPECT_EQ(fs::open_user_data_dir(&why), c.expect) << c.dir;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.dir << ": " << why;
        EXPECT_EQ(fs::is_user_data_writable(), c.expect == Error::OK) << c.dir;
        // The capture starts after open_user_data_dir, so it counts only lines logged by the two
        // calls below.
        log::Capture log;
        Error write = fs::write_file_atomic(c.dir + "/config.cfg", "a=1\n");
        Error mkdir = fs::make_dir_recursive(c.dir + "/dreams");
        if (c.expect == Error::OK) {
            EXPECT_EQ(write, Error::OK);
            EXPECT_EQ(mkdir, Error::OK);
        } else {
            // Refused writes give ERR_UNAUTHORIZED even though opening the folder gave
            // ERR_ALREADY_EXISTS.
            EXPECT_EQ(write, Error::ERR_UNAUTHORIZED) << c.dir;
            EXPECT_EQ(mkdir, Error::ERR_UNAUTHORIZED) << c.dir;
            EXPECT_EQ(log.lines(), 0) << log.text();
        }
        // Elsewhere writes go on as before.
        EXPECT_EQ(fs::write_file_atomic(tmp.file("elsewhere.txt"), "y"), Error::OK);
    }
    // Another folder starts out writable again.
    fs::set_user_data_dir(tmp.file("plain"));
    // This is the same plain file that failed above, yet the answer is true: setting a folder
    // forgets the last verdict, and a new one comes only from open_user_data_dir.
    EXPECT_TRUE(fs::is_user_data_writable());
    fs::set_user_data_dir("");
}

TEST(Fs, ReadOnlyUserFolderIsReportedAsReadOnly) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    TempDir tmp;
    const std::string dir = tmp.file("vessa");
    fs::make_dir_recursive(dir);
    // Mode 0555 still lets the folder be listed and entered, but no entry can be created in it.
    chmod(dir.c_str(), 0555);
    fs::set_user_data_dir(dir);
    std::string why;
    EXPECT_EQ(fs::open_user_data_dir(&why), Error::ERR_UNAUTHORIZED);
    EXPECT_NE(why.find("is read-only"), std::string::npos) << why;
    chmod(dir.c_str(), 0755);
    fs::set_user_data_dir("");
}
