// Time from process start to the first frame of the title scene, headless and with a window.
//
// The benchmark starts itself again as a child process per run (so every run pays for exec,
// loading, type registration and the first scene loads from cold), and measures from just
// before the spawn until the child reports, through a pipe, the end of the first frame drawn
// with the title scene current. Medians of 5 runs each.
//
// The headless child steps one physics tick per frame with no sleeping, as `vessa --headless`
// does, so the boot's covering and one-second warm-up cost only their work. The window child
// runs on the wall clock, so its figure includes those animations' real lengths.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/engine.hpp"
#include "game/GameTypes.hpp"
#include "game/global/Autoload.hpp"
#include "game/scenes/cinematics/InitScreen.hpp"

extern char** environ;

namespace {

constexpr int RUNS = 5;
constexpr const char* CHILD_FLAG = "--child";

// The child: boots the game and writes "title" to `fd` after the title's first frame.
int run_child(bool headless, const char* user_dir, int fd) {
    engine::log::set_level(engine::log::Level::ERROR);
    engine::fs::set_user_data_dir(user_dir);
    engine::Engine eng;
    engine::PlatformOptions po;
    po.headless = headless;
    po.vsync = false;
#ifdef VESSA_BUILD_ASSET_DIR
    po.data_roots.push_back(VESSA_BUILD_ASSET_DIR);
#endif
    po.data_roots.push_back(VESSA_SOURCE_ASSET_DIR);
    if (engine::platform_start(eng, po) != engine::Error::OK) return 3;
    // Without a window the figure would time a headless start under the window's name.
    if (!headless && !engine::platform_has_window()) {
        std::fprintf(stderr, "startup_bench: no window could be made\n");
        return 6;
    }
    game::register_game_types();
    game::add_singletons(eng.tree());
    if (game::start_first_scene(eng.tree()) != engine::Error::OK) return 4;
    engine::SceneTree& tree = eng.tree();
    bool reported = false;
    // Registered after the platform's drawing hook, so it runs once the frame is drawn.
    eng.add_frame_end_hook([&](double) {
        engine::Node* scene = tree.get_current_scene();
        if (reported || !scene || scene->get_filename() != game::InitScreen::TITLE_SCENE) return;
        reported = true;
        const char line[] = "title\n";
        if (write(fd, line, sizeof line - 1) < 0) std::perror("startup_bench: write");
        tree.quit();
    });
    if (headless) {
        // A watchdog of 60 s of game time.
        for (int i = 0; i < 3600 && !tree.is_quit_requested(); ++i) eng.step(engine::Engine::TICK);
    } else {
        eng.run(3600);
    }
    return reported ? 0 : 5;
}

// One child run; milliseconds from the spawn to its report, or a negative value on failure.
double time_one(const char* self, bool headless) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vessa-startup-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return -1;
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::string fd_text = std::to_string(fds[1]);
    const char* mode = headless ? "headless" : "window";
    char* argv[] = {const_cast<char*>(self), const_cast<char*>(CHILD_FLAG),
                    const_cast<char*>(mode), tmpl.data(),
                    fd_text.data(),          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int err = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    double ms = -1;
    if (err == 0) {
        char buf[16] = {};
        if (read(fds[0], buf, sizeof buf - 1) > 0 && std::strncmp(buf, "title", 5) == 0)
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        int status = 0;
        waitpid(pid, &status, 0);
        // The time stands once the title was reported; a sanitizer build may still fail the
        // exit on leaks in system graphics libraries.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::fprintf(stderr, "startup_bench: the %s child ended with status %d\n", mode, status);
    }
    close(fds[0]);
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    return ms;
}

double median_of_runs(const char* self, bool headless) {
    std::vector<double> times;
    for (int i = 0; i < RUNS; ++i) {
        double ms = time_one(self, headless);
        if (ms < 0) {
            std::fprintf(stderr, "startup_bench: a %s start did not reach the title\n",
                         headless ? "headless" : "window");
            return -1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], CHILD_FLAG) == 0)
        return run_child(std::strcmp(argv[2], "headless") == 0, argv[3], std::atoi(argv[4]));
    // /proc/self/exe: the child is this very executable, wherever it was started from.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // A figure is printed only when every run of it reached the title.
    const double headless = median_of_runs(self.c_str(), true);
    if (headless >= 0) std::printf("startup_to_title_headless_ms %.1f\n", headless);
    std::fflush(stdout);
    const double window = median_of_runs(self.c_str(), false);
    if (window >= 0) std::printf("startup_to_title_window_ms %.1f\n", window);
    return headless < 0 || window < 0 ? 1 : 0;
}
