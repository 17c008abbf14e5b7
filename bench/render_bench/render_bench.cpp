// CPU time to build and submit one frame: 2000 sprites in 5 canvas layers, 20 lights and
// 500 particles, on the null device and on the GL device. Run the GL part under a display
// (xvfb-run -a). Prints one "name value" line per figure: frame_gl_ms is the calling thread
// (our code and whatever the driver does on it), frame_gl_all_threads_ms adds the driver's
// own threads, frame_gl_wall_ms is the time the frame took (the present waits for the
// rasterizer).
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/gl_device.hpp"
#include "engine/render/light2d.hpp"
#include "engine/render/null_device.hpp"
#include "engine/render/particles2d.hpp"
#include "engine/render/render_server.hpp"
#include "engine/render/render_types.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/engine.hpp"

using namespace engine;

namespace {

constexpr int FRAMES = 300;

double cpu_ms(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
double thread_cpu_ms() { return cpu_ms(CLOCK_THREAD_CPUTIME_ID); }
// Every thread of the process: a software GL driver rasterizes on threads of its own.
double process_cpu_ms() { return cpu_ms(CLOCK_PROCESS_CPUTIME_ID); }

double wall_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Measured {
    double thread_ms = 0;
    double process_ms = 0;
    double wall_ms = 0;
};

void build_scene(Node* root) {
    std::shared_ptr<Texture> sheets[4];
    for (int i = 0; i < 4; ++i) {
        Image img(64, 64, Color(0.25f * float(i + 1), 1, 1, 1));
        sheets[i] = Texture::create_from_image(std::move(img));
    }
    root->add_new<Camera2D>("Camera")->set_position({192, 108});
    root->add_new<CanvasModulate>("Darkness")->set_color(Color(0.3f, 0.3f, 0.4f, 1));
    for (int layer = 0; layer < 5; ++layer) {
        Node* parent = root;
        if (layer > 0) {
            auto* cl = root->add_new<CanvasLayer>("Layer" + std::to_string(layer));
            cl->set_layer(layer);
            parent = cl;
        }
        for (int i = 0; i < 400; ++i) {
            auto* s = parent->add_new<Sprite>("S");
            s->set_texture(sheets[(i / 50) % 4]);
            s->set_hframes(4);
            s->set_vframes(4);
            s->set_frame(i % 16);
            s->set_position({double((i * 37) % 384), double((i * 53) % 216)});
            s->set_z_index(i % 3);
        }
    }
    for (int i = 0; i < 20; ++i) {
        auto* l = root->add_new<Light2D>("Light");
        l->set_position({double(i * 19 % 384), double(i * 31 % 216)});
        l->set_texture_scale(0.5);
        l->set_color(Color(1, 0.8f, 0.6f, 1));
    }
    for (int i = 0; i < 5; ++i) {
        auto* p = root->add_new<Particles2D>("Particles");
        p->set_position({double(60 + i * 60), 40});
        p->set_amount(100);
        p->set_lifetime(2);
        p->set_explosiveness(1);
        p->initial_velocity = 30;
        p->spread = 180;
    }
}

// Mean CPU milliseconds of RenderServer::draw_frame over FRAMES frames, on the calling thread
// and on all threads (the tree's process step, which moves the particles, runs outside the
// timing).
Measured measure(Engine& eng) {
    for (int i = 0; i < 10; ++i) {
        eng.step(1.0 / 60);
        RenderServer::draw_frame(eng.tree().get_root(), 1.0 / 60);
    }
    Measured total;
    for (int i = 0; i < FRAMES; ++i) {
        eng.step(1.0 / 60);
        double t0 = thread_cpu_ms(), p0 = process_cpu_ms(), w0 = wall_ms();
        RenderServer::draw_frame(eng.tree().get_root(), 1.0 / 60);
        total.thread_ms += thread_cpu_ms() - t0;
        total.process_ms += process_cpu_ms() - p0;
        total.wall_ms += wall_ms() - w0;
    }
    return {total.thread_ms / FRAMES, total.process_ms / FRAMES, total.wall_ms / FRAMES};
}

}  // namespace

int main() {
    register_render_types();
    {
        RenderServer::reset();
        Engine eng;
        build_scene(eng.tree().get_root());
        std::printf("frame_null_ms %.4f\n", measure(eng).thread_ms);
        std::printf("frame_vertices %zu\n", RenderServer::get_last_frame().vertices.size());
    }

    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    WindowSettings ws;
    ws.hidden = true;
    ws.vsync = false;
    auto window = Window::create(ws);
    if (!window) {
        std::fprintf(stderr, "render_bench: no GL window (run under xvfb-run -a)\n");
        return 1;
    }
    auto device = GLDevice::create(*window);
    if (!device) return 1;
    GLDevice* gl = device.get();
    RenderServer::reset();
    RenderServer::set_device(std::move(device));
    RenderServer::set_window(window.get());
    Measured frame;
    {
        Engine eng;
        build_scene(eng.tree().get_root());
        frame = measure(eng);
    }
    std::printf("frame_gl_ms %.4f\n", frame.thread_ms);
    std::printf("frame_gl_all_threads_ms %.4f\n", frame.process_ms);
    std::printf("frame_gl_wall_ms %.4f\n", frame.wall_ms);
    std::printf("frame_gl_draw_calls %d\n", gl->get_draw_calls());
    RenderServer::reset();
    return 0;
}
