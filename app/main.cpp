// The game's executable: reads the command line, starts the engine with the game's
// singletons and runs the main loop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/project_settings.hpp"
#include "engine/core/strings.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/render_server.hpp"
#include "engine/scene/engine.hpp"
#if VESSA_HAS_GAME
#include "game/GameTypes.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/PlatformSettings.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/cinematics/InitScreen.hpp"
#endif

namespace {

const char* kUsage =
    "Usage: vessa [options]\n"
    "  --help             show this text and quit\n"
    "  --version          print the version and quit\n"
    "  --headless         run without a window or sound (null devices)\n"
    "  --ticks N          run N physics ticks, then quit\n"
    "  --user-dir DIR     keep settings, saves and screenshots in DIR\n"
    "  --os-name NAME     report another operating-system name (e.g. NX)\n"
    "  --feature TAG      turn on a feature tag (e.g. cheats)\n"
    "  --data DIR         look for game data in DIR first\n"
    "  --scene PATH       (debug builds) start in this scene, e.g. scenes/ISL_Start\n";

// The defaults stand for "not given". Zero ticks means no limit, and main skips the empty strings,
// so passing --user-dir "" has the same effect as leaving the option out.
struct Options {
    bool headless = false;
    long long ticks = 0;
    std::string user_dir;
    std::string os_name;
    std::vector<std::string> features;
    std::vector<std::string> data;
    std::string scene;
};

// Returns false (after printing why) when the command line cannot be used.
bool parse(int argc, char** argv, Options& o, bool& quit_ok) {
    // A false return alone does not tell a refused command line from a request already served.
    // Only --help and --version set this to true, which main turns into exit code 0 instead of 2.
    quit_ok = false;
    // Arguments are handled left to right and the first one that returns ends the parse: "--help
    // --bogus" prints the usage and exits 0, while "--bogus --help" exits 2.
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it. With "--ticks
        // 60", i goes from 1 to 2 here and the loop continues at 3. The next argument is taken
        // whatever it looks like: "--scene --headless" names a scene "--headless" and leaves
        // headless off.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vessa: %s needs a value\n%s", what, kUsage);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            quit_ok = true;
            return false;
        } else if (a == "--version") {
            std::printf("%s %s\n", engine::ProjectSettings::get_name().c_str(),
                        engine::ProjectSettings::get_version().c_str());
            quit_ok = true;
            return false;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--ticks") {
            const char* v = value("--ticks");
            if (!v) return false;
            auto n = engine::str::parse_int(v);
            // The result has to be tested before it is dereferenced, since text that is no number
            // leaves it empty. Zero is accepted and means the same as no limit.
            if (!n || *n < 0) {
                std::fprintf(stderr, "vessa: --ticks needs a whole number of ticks, got \"%s\"\n", v);
                return false;
            }
            o.ticks = *n;
        } else if (a == "--user-dir") {
            const char* v = value("--user-dir");
            if (!v) return false;
            o.user_dir = v;
        } else if (a == "--os-name") {
            const char* v = value("--os-name");
            if (!v) return false;
            o.os_name = v;
        } else if (a == "--feature") {
            const char* v = value("--feature");
            if (!v) return false;
            // Repeats of --feature and --data pile up in the order given, whereas a repeated
            // single-value option keeps only its last value.
            o.features.emplace_back(v);
        } else if (a == "--data") {
            const char* v = value("--data");
            if (!v) return false;
            o.data.emplace_back(v);
        } else if (a == "--scene") {
            const char* v = value("--scene");
            if (!v) return false;
            o.scene = v;
        } else {
            std::fprintf(stderr, "vessa: unknown option \"%s\"\n%s", argv[i], kUsage);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    bool quit_ok = false;
    if (!parse(argc, argv, o, quit_ok)) return quit_ok ? 0 : 2;

    // These overrides go in before platform_start and before the game's singletons are made, so
    // whatever those read while starting already sees them.
    if (!o.user_dir.empty()) engine::fs::set_user_data_dir(o.user_dir);
    if (!o.os_name.empty()) engine::os::set_os_name(o.os_name);
    for (const auto& f : o.features) engine::ProjectSettings::add_feature(f);

    engine::PlatformOptions po;
    po.headless = o.headless;
    // The order of the roots matters: directories from --data come first, in command-line order,
    // and the built-in asset directories are appended behind them as fallbacks.
    po.data_roots = o.data;
#ifdef VESSA_BUILD_ASSET_DIR
    po.data_roots.push_back(VESSA_BUILD_ASSET_DIR);
#endif
    po.data_roots.push_back(VESSA_SOURCE_ASSET_DIR);

    engine::Engine eng;
    // Both failures exit with 1, which keeps them apart from the 2 of a bad command line. The
    // missing display gets its own message because the user can get round it with --headless.
    if (engine::Error err = engine::platform_start(eng, po); err != engine::Error::OK) {
        if (err == engine::Error::ERR_CANT_CONNECT)
            std::fprintf(stderr, "vessa: no display could be opened; start with --headless to run without a window\n");
        else std::fprintf(stderr, "vessa: the game window could not be made (%s)\n", engine::error_name(err));
        return 1;
    }
#if VESSA_HAS_GAME
    // Settings apply vsync and the frame cap while Config is made: the window comes first.
    game::PlatformSettings::set_window(engine::RenderServer::get_window());
    game::register_game_types();
    game::add_singletons(eng.tree());
    // The debug start: a room run by itself makes the world start in it.
    if (!o.scene.empty() && engine::os::is_debug_build()) {
        // A scene that cannot be started ends the program instead of falling back to the first
        // one. Outside debug builds --scene is still parsed but has no effect, and the normal
        // start is taken.
        if (game::start_scene(eng.tree(), o.scene) != engine::Error::OK) return 1;
    } else {
        game::start_first_scene(eng.tree());
    }
#endif
    if (o.headless) {
        // No wall clock: run as fast as the machine goes, one tick per frame.
        long long ran = 0;
        // Both conditions are tested before a step, so a quit requested during startup runs no
        // tick at all. With --ticks 3 the steps happen at ran = 0, 1 and 2, and the loop stops at
        // 3.
        while (!eng.tree().is_quit_requested() && (o.ticks == 0 || ran < o.ticks)) {
            eng.step(engine::Engine::TICK);
            ++ran;
        }
        return eng.tree().get_exit_code();
    }
    // The cast cannot wrap, because parse has refused negative counts.
    return eng.run(uint64_t(o.ticks));
}
