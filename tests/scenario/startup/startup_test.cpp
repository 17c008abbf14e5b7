// Runs the game's executable in a child process and reads what it says and how it ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.hpp"

namespace {

struct GameRun {
    int exit_code = -1;
    std::string output;  // standard output and standard error together

    size_t count(const std::string& text) const {
        size_t n = 0;
        for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
        return n;
    }
};

// `unset` names environment variables the child goes without.
GameRun run_game(const std::vector<std::string>& args, const std::vector<const char*>& unset, const TempDir& tmp) {
    const std::string log = tmp.file("output.txt");
    pid_t child = fork();
    if (child == 0) {
        for (const char* name : unset) unsetenv(name);
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) _exit(126);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> argv{const_cast<char*>(VESSA_EXECUTABLE)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VESSA_EXECUTABLE, argv.data());
        _exit(127);
    }
    GameRun r;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    r.output = text.str();
    return r;
}

}  // namespace

// Without a display a windowed start would run on unseen, at full speed, until killed.
TEST(Startup, WithoutADisplayTheGameSaysSoAndExits) {
    TempDir tmp;
    // --ticks is only the watchdog: a game that ran on anyway would stop after two seconds.
    GameRun r = run_game({"--ticks", "120", "--user-dir", tmp.file("user")},
                         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, tmp);
    EXPECT_NE(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.count("no display could be opened"), 1u) << r.output;
    EXPECT_EQ(r.count("--headless"), 1u) << "the message names the way to run without a window\n" << r.output;
}

// A user folder that is a file: the game starts, says once that nothing is kept and why, and
// leaves the file as it was.
TEST(Startup, AUserFolderThatIsAFileIsReportedOnceAndLeftAlone) {
    TempDir tmp;
    const std::string user = tmp.file("user");
    std::ofstream(user) << "not a folder";
    GameRun r = run_game({"--headless", "--ticks", "30", "--user-dir", user}, {}, tmp);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.count("is a file, not a folder"), 1u) << r.output;
    EXPECT_EQ(r.count("not kept this run"), 1u) << r.output;
    EXPECT_EQ(r.count("file not found"), 0u) << r.output;
    EXPECT_EQ(r.count("cannot write"), 0u) << r.output;
    EXPECT_EQ(r.count("cannot create folder"), 0u) << r.output;
    std::ifstream in(user);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "not a folder");
}

TEST(Startup, AReadOnlyUserFolderIsReportedOnceAndNothingIsWritten) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    TempDir tmp;
    const std::string user = tmp.file("user");
    std::filesystem::create_directories(user);
    chmod(user.c_str(), 0555);
    GameRun r = run_game({"--headless", "--ticks", "30", "--user-dir", user}, {}, tmp);
    chmod(user.c_str(), 0755);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.count("is read-only"), 1u) << r.output;
    EXPECT_EQ(r.count("not kept this run"), 1u) << r.output;
    EXPECT_EQ(r.count("file not found"), 0u) << r.output;
    EXPECT_TRUE(std::filesystem::is_empty(user));
}
