#pragma once
#include <string>
#include <vector>

#include "engine/core/error.hpp"

namespace engine {

class Engine;

struct PlatformOptions {
    // No window, no sound card: the null render device and the null audio driver.
    bool headless = false;
    // Data folders searched for resources, in order.
    std::vector<std::string> data_roots;
    std::string window_title = "Vessa";
    // The window's size in whole multiples of the game view; 0: the largest that fits the
    // screen's usable area.
    int window_scale = 0;
    bool fullscreen = false;
    bool vsync = true;
    // A window that is never shown (render tests and benchmarks under a virtual display).
    bool hidden_window = false;
};

// Registers every module's classes, resource kinds and formats, makes the user data folder
// (a folder that cannot be written is reported once, and nothing is written there this run;
// see fs::open_user_data_dir), creates the render device
// (a window with GL, or the null device), the audio server and the input devices, and hooks
// them into the engine's main loop:
//   frame begin: device events, then every queued input event through the tree;
//   before each physics tick and before the process frame: the input step markers;
//   frame end: the listener follows the camera, the frame is drawn, the window paced.
// A window that cannot be made (no headless asked for) is an error, logged, and nothing more
// is started: ERR_CANT_CONNECT when there is no display, else the window's or the GL
// context's error (see Window::create).
Error platform_start(Engine& engine, const PlatformOptions& options);

// Registers every module's classes, resource kinds and formats (no devices). Idempotent.
void register_all_types();

// True when the last platform_start made a real window.
bool platform_has_window();

}  // namespace engine
