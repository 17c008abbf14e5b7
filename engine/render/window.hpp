#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/error.hpp"
#include "engine/core/rect2.hpp"
#include "engine/render/image.hpp"

union SDL_Event;
struct SDL_Window;
struct SDL_Cursor;

namespace engine {

struct WindowSettings {
    std::string title = "Vessa";
    // A size of 0 x 0 asks for the largest whole multiple of the game view that fits the
    // screen's usable area (see first_window_scale).
    int width = 384 * 3;
    int height = 216 * 3;
    bool fullscreen = false;
    bool vsync = true;
    // A window never shown: render tests and benchmarks under a virtual display.
    bool hidden = false;
};

// The one game window with its OpenGL 3.3 core context. Owns SDL's video subsystem.
class Window {
public:
    // Null with a log line (and `err`) when SDL or the GL context cannot be made:
    // ERR_CANT_CONNECT when there is no display to show a window on (a hidden window may
    // still be made by SDL's off-screen driver), ERR_UNAVAILABLE without OpenGL 3.3 core.
    static std::unique_ptr<Window> create(const WindowSettings& settings, Error* err = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* get_sdl_window() const { return window_; }

    void set_title(const std::string& title);
    const std::string& get_title() const { return title_; }
    // Full screen at the desktop's resolution, or back to the last windowed size.
    void set_fullscreen(bool on);
    bool is_fullscreen() const;
    void set_size(int width, int height);
    Vector2 get_size() const;
    // The size of the screen the window is on (its display's current mode), not the window's.
    Vector2 get_screen_size() const;
    // The size in pixels of what GL draws into (differs from get_size on high-density screens).
    Vector2 get_drawable_size() const;

    // Asks the driver for vertical sync and returns what it really gave (some refuse).
    bool set_vsync(bool on);
    bool is_vsync_enabled() const;
    // Frames per second to aim for; 0 runs as fast as vsync allows.
    void set_target_fps(int fps) { target_fps_ = fps < 0 ? 0 : fps; }
    int get_target_fps() const { return target_fps_; }
    // Sleeps out the rest of the frame when a target rate is set. The main loop calls it
    // once per frame after presenting.
    void limit_frame_rate();
    // Frames presented per second, measured over the last second.
    double get_fps() const { return fps_; }

    // The screen saver and display sleep stay off while on.
    void set_keep_screen_on(bool on);
    bool is_keep_screen_on() const { return keep_screen_on_; }
    void set_cursor_visible(bool visible);
    bool is_cursor_visible() const;
    // A cursor picture with its hot spot (the pixel that points); null restores the arrow.
    Error set_custom_cursor(const Image* image, Vector2 hotspot);

    // Swaps the back buffer to the screen and counts the frame.
    void swap();

    // Reads every pending event. Window events are handled here (close asks to quit,
    // resizes are noted); every event, window events included, then goes to the input
    // callback. Returns false once quitting was asked for.
    bool poll_events();
    bool is_quit_requested() const { return quit_requested_; }
    void request_quit() { quit_requested_ = true; }
    void clear_quit_request() { quit_requested_ = false; }
    // The input module installs this to turn SDL events into its own.
    static void set_input_event_callback(std::function<void(const SDL_Event&)> callback);
    void set_resize_callback(std::function<void(int, int)> callback) { on_resize_ = std::move(callback); }

    // Where the game view lands in a window of `window_size`: the largest whole-number scale
    // that fits, centred; a window smaller than the view scales down to fit instead.
    static Rect2 compute_view_rect(Vector2 window_size, Vector2 view_size);
    // The whole-number scale of the game view for a first window on a screen whose usable area
    // (without task bars and docks) is `usable`: the largest that fits both ways, at least 1.
    static int first_window_scale(Vector2 usable, Vector2 view_size);
    Rect2 get_view_rect() const;
    // Window (mouse) coordinates to game view pixels.
    Vector2 window_to_view(Vector2 p) const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    SDL_Cursor* cursor_ = nullptr;
    std::string title_;
    int target_fps_ = 0;
    double fps_ = 0;
    int frames_in_second_ = 0;
    std::chrono::steady_clock::time_point fps_window_start_{};
    std::chrono::steady_clock::time_point next_frame_{};
    bool keep_screen_on_ = false;
    bool quit_requested_ = false;
    std::function<void(int, int)> on_resize_;
};

}  // namespace engine
