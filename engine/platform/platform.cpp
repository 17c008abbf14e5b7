#include "engine/platform/platform.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/audio_module.hpp"
#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/control.hpp"
#include "engine/gui/mouse_cursor.hpp"
#include "engine/gui/register_gui_types.hpp"
#include "engine/input/input.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/nav/nav_types.hpp"
#include "engine/net/net_types.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/physics/view_rect.hpp"
#include "engine/render/gl_device.hpp"
#include "engine/render/null_device.hpp"
#include "engine/render/render_formats.hpp"
#include "engine/render/render_server.hpp"
#include "engine/render/render_types.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/engine.hpp"
#include "engine/text/font.hpp"
#include "engine/text/font_data.hpp"

namespace engine {

namespace {
std::unique_ptr<Window> g_window;
bool g_sdl_input = false;
}  // namespace

void register_all_types() {
    register_scene_types();
    register_physics_types();
    register_nav_types();
    register_render_types();
    register_render_formats();
    register_audio_types();
    register_text_formats();
    register_gui_types();
    register_net_types();
}

bool platform_has_window() { return g_window != nullptr; }

Error platform_start(Engine& engine, const PlatformOptions& options) {
    register_all_types();
    if (!options.data_roots.empty()) ResourceLoader::set_data_roots(options.data_roots);

    // Said once here: the writes that follow fail quietly (see fs::open_user_data_dir).
    std::string why;
    if (fs::open_user_data_dir(&why) != Error::OK)
        log::warning("The user folder " + fs::user_data_dir() + " " + why +
                     ": settings, saves and screenshots are not kept this run");

    // Render device.
    RenderServer::reset();
    if (!options.headless) {
        WindowSettings ws;
        ws.title = options.window_title;
        ws.width = VIEW_WIDTH * std::max(0, options.window_scale);
        ws.height = VIEW_HEIGHT * std::max(0, options.window_scale);
        ws.fullscreen = options.fullscreen;
        ws.vsync = options.vsync;
        ws.hidden = options.hidden_window;
        Error err = Error::OK;
        g_window = Window::create(ws, &err);
        if (g_window) {
            auto device = GLDevice::create(*g_window, &err);
            if (device) {
                RenderServer::set_window(g_window.get());
                RenderServer::set_device(std::move(device));
            } else {
                g_window.reset();
            }
        }
        // A game asked to show a window and unable to would run on unseen: the caller decides
        // (the executable says so and quits; `headless` is the way to run without one).
        if (!g_window) return err == Error::OK ? Error::ERR_CANT_CREATE : err;
    }
    if (!g_window) RenderServer::set_device(std::make_unique<NullDevice>());
    set_view_rect_provider([] { return current_view_rect(); });

    // Input devices: the window's event pump hands SDL events to the input layer.
    if (g_window) {
        if (sdl_input_init() == Error::OK) {
            g_sdl_input = true;
            Window::set_input_event_callback([](const SDL_Event& e) { sdl_handle_event(e); });
        }
        // Cursor requests made through Input reach the window from now on.
        MouseCursor::get().install();
    }

    // The interface's default font until the game sets its own: the crisp font shipped in the
    // data folder, with the CJK font behind it for characters it lacks.
    if (auto mono = ResourceLoader::load_as<FontData>("fonts/DejaVuSansMono.ttf")) {
        auto font = Font::create(mono, 12);
        if (auto cjk = ResourceLoader::load_as<FontData>("fonts/wqy-microhei.ttc")) font->add_fallback(cjk);
        Control::set_fallback_font(font);
    }

    // Audio.
    AudioServer::Config ac;
    ac.driver = options.headless ? AudioServer::DriverKind::NONE : AudioServer::DriverKind::SDL;
    // The game reads no bus levels: without a sound card nothing needs mixing.
    ac.measure_levels = false;
    start_audio(engine, ac);

    SceneTree* tree = &engine.tree();
    engine.add_frame_begin_hook([tree] {
        Input& in = Input::get();
        // Mouse and touch positions come in window units: map them onto the view as drawn.
        if (g_window) {
            const Vector2 o = g_window->window_to_view({0, 0}), d = g_window->window_to_view({1, 1}) - o;
            in.set_window_transform(g_window->get_size(), Transform2D({d.x, 0}, {0, d.y}, o));
        }
        if (g_window && !g_window->poll_events()) tree->quit();
        in.begin_frame();
        for (const auto& e : in.flush_events()) {
            in.update_from_event(*e);
            tree->input_event(*e, e->is_key_event());
        }
    });
    engine.add_physics_tick_begin_hook([] { Input::get().begin_physics_tick(); });
    engine.add_process_begin_hook([] { Input::get().begin_process(); });
    engine.add_frame_end_hook([tree](double delta) {
        if (AudioServer* audio = AudioServer::try_get())
            audio->set_listener_position(RenderServer::get_camera_screen_center());
        RenderServer::draw_frame(tree->get_root(), delta);
        if (g_window) g_window->limit_frame_rate();
    });
    engine.add_shutdown_hook([] {
        // Shared resources go before the libraries behind them (FreeType, GL) do at exit.
        Control::set_fallback_font(nullptr);
        ResourceLoader::clear_cache();
        RenderServer::reset();
        if (g_sdl_input) {
            sdl_input_shutdown();
            g_sdl_input = false;
        }
        Window::set_input_event_callback(nullptr);
        g_window.reset();
    });
    return Error::OK;
}

}  // namespace engine
