/*
 * Opens an SDL window with its OpenGL context, passes events on, presents and paces frames, and
 * maps window positions into the game view. Window::create does all the setup, and the other
 * instance methods rely on the handles it leaves behind. In the main loop swap presents and
 * measures the frame rate, then limit_frame_rate sleeps until the next deadline. The input
 * callback is shared by the whole process, while the resize callback belongs to the window.
 */
#include "engine/render/window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/render/draw_list.hpp"

namespace engine {

namespace {
// Built on first use and kept outside Window, so the callback can be installed before a window
// exists and stays installed after one is destroyed.
std::function<void(const SDL_Event&)>& input_callback() {
    static std::function<void(const SDL_Event&)> cb;
    return cb;
}

bool is_invisible_video_driver(const char* name) {
    return name && (SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0 ||
                    SDL_strcasecmp(name, "evdev") == 0);
}
}  // namespace

std::unique_ptr<Window> Window::create(const WindowSettings& settings, Error* err) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        log::error(what + ": " + SDL_GetError());
        if (err) *err = Error::ERR_CANT_CREATE;
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error(std::string("No display could be opened: ") + SDL_GetError());
        if (err) *err = Error::ERR_CANT_CONNECT;
        return nullptr;
    }
    // With no display server SDL falls back to its drivers that show nothing. A hidden window
    // (tests, benchmarks) may draw there; a window meant to be seen would run unseen, so it
    // takes them only when the user asked for one by name.
    if (!settings.hidden && is_invisible_video_driver(SDL_GetCurrentVideoDriver())) {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (!asked || SDL_strcasecmp(asked, SDL_GetCurrentVideoDriver()) != 0) {
            log::error(std::string("No display could be opened: DISPLAY or WAYLAND_DISPLAY must name a running one "
                                   "(SDL found only its \"") +
                       SDL_GetCurrentVideoDriver() + "\" video driver)");
            // No Window object exists yet whose destructor could give the subsystem back.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            if (err) *err = Error::ERR_CANT_CONNECT;
            return nullptr;
        }
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    int width = settings.width, height = settings.height;
    // Both sizes must be zero or less to get the automatic size. If just one is, it is raised to 1
    // below: 800 x 0 opens as 800 x 1.
    if (width <= 0 && height <= 0) {
        SDL_Rect usable{};
        int scale = 3;  // a size that suits most screens, when the screen cannot be asked
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            scale = first_window_scale({double(usable.w), double(usable.h)}, {double(VIEW_WIDTH), double(VIEW_HEIGHT)});
        else log::warning(std::string("The screen size is unknown (") + SDL_GetError() + "); the window opens at 3x");
        width = VIEW_WIDTH * scale;
        height = VIEW_HEIGHT * scale;
    }

    std::unique_ptr<Window> w(new Window());
    // High-density support lets the drawable have more pixels than the window has units, which is
    // why window_to_view rescales mouse positions.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, width), std::max(1, height), flags);
    if (!w->window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("Cannot open the window");
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        // The SDL error is copied first because the cleanup calls below may replace it.
        std::string msg = std::string("Cannot make an OpenGL 3.3 core context (") + SDL_GetError() + ")";
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        log::error(msg);
        if (err) *err = Error::ERR_UNAVAILABLE;
        return nullptr;
    }
    // The swap interval applies to the current context, so this comes before set_vsync.
    SDL_GL_MakeCurrent(w->window_, w->context_);
    w->title_ = settings.title;
    w->set_vsync(settings.vsync);
    // Without a real start time, the first swap would measure from the clock's epoch and report a
    // rate near zero.
    w->fps_window_start_ = std::chrono::steady_clock::now();
    w->next_frame_ = w->fps_window_start_;
    if (err) *err = Error::OK;
    return w;
}

// The context goes before the window it was made for, and the video subsystem goes last because
// the calls above it need it.
Window::~Window() {
    if (cursor_) SDL_FreeCursor(cursor_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (keep_screen_on_) SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::set_title(const std::string& title) {
    title_ = title;
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::set_fullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::warning(std::string("Cannot switch full screen: ") + SDL_GetError());
}

bool Window::is_fullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::set_size(int width, int height) { SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height)); }

Vector2 Window::get_size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {double(w), double(h)};
}

// Gives a default Vector2 when the display or its mode cannot be read.
Vector2 Window::get_screen_size() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return {};
    return {double(mode.w), double(mode.h)};
}

Vector2 Window::get_drawable_size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {double(w), double(h)};
}

// A refusal is only logged; the result is read back from the driver, so callers should use it
// rather than assume the request held.
bool Window::set_vsync(bool on) {
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0)
        log::warning(std::string("Vertical sync cannot be switched ") + (on ? "on" : "off") + ": " + SDL_GetError());
    return is_vsync_enabled();
}

// Adaptive sync, reported as -1, also counts as on.
bool Window::is_vsync_enabled() const { return SDL_GL_GetSwapInterval() != 0; }

// Deadlines advance from the previous deadline, not from now, so a slightly late frame is made up
// by the next. At 50 fps the period is 20 ms: with the last deadline at 100, a call at 125 sets
// 120 and returns at once, and the next deadline is 140. A call at 145 finds 120 more than one
// period old and restarts from 145. The same rule discards a stale deadline when a limit is set
// after running without one.
void Window::limit_frame_rate() {
    if (target_fps_ <= 0) return;
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / target_fps_));
    auto now = clock::now();
    next_frame_ += period;
    // After a long stall start afresh rather than racing to catch up.
    if (next_frame_ < now - period) next_frame_ = now;
    if (next_frame_ > now) std::this_thread::sleep_until(next_frame_);
}

void Window::set_keep_screen_on(bool on) {
    keep_screen_on_ = on;
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

void Window::set_cursor_visible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

bool Window::is_cursor_visible() const { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

Error Window::set_custom_cursor(const Image* image, Vector2 hotspot) {
    SDL_Cursor* next = nullptr;
    if (image && !image->is_empty()) {
        // The surface borrows the image's pixels without copying them, four bytes each, so the
        // image must outlive it. It is freed once the cursor has been made from it.
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image->get_data().data()), image->get_width(),
                                               image->get_height(), 32, image->get_width() * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            log::error(std::string("Cannot make the cursor picture: ") + SDL_GetError());
            return Error::ERR_CANT_CREATE;
        }
        // Keeps the hot spot within the picture: for a 32 x 32 image, (40, -3) becomes (31, 0).
        int hx = std::clamp(int(hotspot.x), 0, image->get_width() - 1);
        int hy = std::clamp(int(hotspot.y), 0, image->get_height() - 1);
        next = SDL_CreateColorCursor(surface, hx, hy);
        SDL_FreeSurface(surface);
        if (!next) {
            log::error(std::string("Cannot make the cursor: ") + SDL_GetError());
            return Error::ERR_CANT_CREATE;
        }
        SDL_SetCursor(next);
    } else {
        // next stays null here, so SDL's own default cursor is not stored as ours to free.
        SDL_SetCursor(SDL_GetDefaultCursor());
    }
    // The old cursor is freed only after its replacement is active. The error returns above leave
    // it in use.
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = next;
    return Error::OK;
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
    auto now = std::chrono::steady_clock::now();
    ++frames_in_second_;
    double elapsed = std::chrono::duration<double>(now - fps_window_start_).count();
    // The rate is refreshed at the first swap at least a second after the last refresh, and
    // divides by the real time: 90 frames in 1.5 s give 60. Until the first refresh it reads 0.
    if (elapsed >= 1.0) {
        fps_ = frames_in_second_ / elapsed;
        frames_in_second_ = 0;
        fps_window_start_ = now;
    }
}

// The quit flag persists across calls until clear_quit_request, and the queue is still drained
// after a quit event. For a size change the resize callback runs before the input callback sees
// the same event.
bool Window::poll_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            quit_requested_ = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_requested_ = true;
            // SDL sends this event for sizes set through its API as well as for resizing by the
            // user.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && on_resize_)
                on_resize_(e.window.data1, e.window.data2);
        }
        if (auto& cb = input_callback()) cb(e);
    }
    return !quit_requested_;
}

void Window::set_input_event_callback(std::function<void(const SDL_Event&)> callback) {
    input_callback() = std::move(callback);
}

// A 384 x 216 view in a 1000 x 500 window fits 2.31 times, so it is drawn at 2x as 768 x 432 at
// (116, 34). In a 192 x 108 window the scale is 0.5 with no rounding. Flooring the position keeps
// the view on whole pixels. A size of zero or less on either side gives an empty rect.
Rect2 Window::compute_view_rect(Vector2 window_size, Vector2 view_size) {
    if (view_size.x <= 0 || view_size.y <= 0 || window_size.x <= 0 || window_size.y <= 0) return {};
    double fit = std::min(window_size.x / view_size.x, window_size.y / view_size.y);
    double scale = fit >= 1 ? std::floor(fit) : fit;
    Vector2 size = view_size * scale;
    Vector2 pos = ((window_size - size) * 0.5).floor();
    return {pos, size};
}

// A usable area of 1920 x 1040 fits a 384 x 216 view 5 times across but 4.8 times down, giving 4.
int Window::first_window_scale(Vector2 usable, Vector2 view_size) {
    if (view_size.x <= 0 || view_size.y <= 0) return 1;
    double fit = std::min(usable.x / view_size.x, usable.y / view_size.y);
    return fit >= 1 ? int(std::floor(fit)) : 1;
}

Rect2 Window::get_view_rect() const {
    return compute_view_rect(get_drawable_size(), {double(VIEW_WIDTH), double(VIEW_HEIGHT)});
}

// The result is not clamped, so a point over the border around the view falls outside it. With a
// 384 x 216 view at 2x placed at (116, 34), drawable pixel (0, 0) maps to (-58, -17).
Vector2 Window::window_to_view(Vector2 p) const {
    // Mouse positions come in window units; the view rect is in drawable pixels.
    Vector2 ws = get_size(), ds = get_drawable_size();
    if (ws.x > 0 && ws.y > 0) p = p * (ds / ws);
    Rect2 r = get_view_rect();
    // An empty view rect would otherwise make the scaling below divide by zero.
    if (r.size.x <= 0 || r.size.y <= 0) return {};
    return (p - r.position) * Vector2(VIEW_WIDTH / r.size.x, VIEW_HEIGHT / r.size.y);
}

}  // namespace engine
