/*
 * Makes the OpenGL objects once and then runs every frame through them. Rendering plans the draw
 * list, uploads it and walks the layers in order, drawing a layer's light maps before the batches
 * that read them. The finished picture stays in the off-screen game target, which presenting
 * scales onto the window and capturing reads back, so both show the last render. The device's GL
 * context has to be current for all of this, and the window must outlive the device.
 */
#include "engine/render/gl_device.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/gl_device_impl.hpp"
#include "engine/render/window.hpp"

// The device's parts live in files of their own, all sharing gl_device_impl.hpp: programs,
// textures, planning a frame, drawing it, and the screen environment. This file makes the
// device and runs a frame through them.
namespace engine {

namespace {

// Starts at 1 because a context of 0 marks an Impl that has made no GL objects.
std::atomic<uint64_t> next_context_serial{1};

}  // namespace

// Deletes GL names, so the context must still be current here. It also runs when create gives up
// half way, which is why names that may still be 0 are tested first.
GLDevice::Impl::~Impl() {
    if (context == 0) return;
    for (auto* t : {&game, &back_buffer, &post, &glow_a, &glow_b}) free_target(*t);
    for (auto& t : lightmaps) free_target(t);
    for (GLuint tex : {white_tex, radial_tex, lut_tex})
        if (tex) glDeleteTextures(1, &tex);
    for (auto& pool : pools)
        if (pool.tex) glDeleteTextures(1, &pool.tex);
    if (copy_fbo) glDeleteFramebuffers(1, &copy_fbo);
    for (GLuint p : {plain.id, plain_array.id})
        if (p) glDeleteProgram(p);
    for (auto& [name, p] : materials)
        if (p.id) glDeleteProgram(p.id);
    for (GLuint p : {bright_prog, blur_prog, post_prog})
        if (p) glDeleteProgram(p);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (empty_vao) glDeleteVertexArrays(1, &empty_vao);
}

GLDevice::GLDevice(Window& window) : impl_(std::make_unique<Impl>()) { impl_->window = &window; }

GLDevice::~GLDevice() = default;

std::unique_ptr<GLDevice> GLDevice::create(Window& window, Error* err) {
    // Shared way out for failures; err is optional. Once the device exists, returning null also
    // destroys it, and ~Impl releases what was made so far.
    auto fail = [&](const std::string& msg, Error e) -> std::unique_ptr<GLDevice> {
        log::error(msg);
        if (err) *err = e;
        return nullptr;
    };
    // The version comes as major times ten plus minor: 3.3 is 33, and a 2.1 context gives 21,
    // which the message splits back into 2 and 1.
    int version = epoxy_gl_version();
    if (version < 33)
        return fail("OpenGL 3.3 is needed, the context offers " + std::to_string(version / 10) + "." +
                        std::to_string(version % 10),
                    Error::ERR_UNAVAILABLE);

    std::unique_ptr<GLDevice> d(new GLDevice(window));
    Impl& m = *d->impl_;
    m.context = next_context_serial.fetch_add(1);

    glGenVertexArrays(1, &m.vao);
    glGenVertexArrays(1, &m.empty_vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    // The vertex array records the index buffer and the attribute layout, and
    // glVertexAttribPointer reads from whichever GL_ARRAY_BUFFER is bound at that moment, so the
    // binds must come first.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GLVertex), reinterpret_cast<void*>(offsetof(GLVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GLVertex), reinterpret_cast<void*>(offsetof(GLVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(GLVertex), reinterpret_cast<void*>(offsetof(GLVertex, r)));
    GLint layers = 0;
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &layers);
    m.max_layers = std::clamp(int(layers), 1, 256);

    // The chain stops at the first target that fails. The glow targets are half the view's size
    // and hold floats, so values above 1 survive in them.
    bool ok = make_target(m.game, VIEW_WIDTH, VIEW_HEIGHT, GL_RGBA8, GL_UNSIGNED_BYTE, false) &&
              make_target(m.back_buffer, VIEW_WIDTH, VIEW_HEIGHT, GL_RGBA8, GL_UNSIGNED_BYTE, false) &&
              make_target(m.post, VIEW_WIDTH, VIEW_HEIGHT, GL_RGBA8, GL_UNSIGNED_BYTE, false) &&
              make_target(m.glow_a, VIEW_WIDTH / 2, VIEW_HEIGHT / 2, GL_RGBA16F, GL_FLOAT, true) &&
              make_target(m.glow_b, VIEW_WIDTH / 2, VIEW_HEIGHT / 2, GL_RGBA16F, GL_FLOAT, true);
    if (!ok) return fail("Cannot make the off-screen render targets", Error::ERR_CANT_CREATE);

    const uint8_t white[4] = {255, 255, 255, 255};
    m.white_tex = m.make_texture(1, 1, white, false, true);
    // The light used when a Light2D has no texture: a soft disc, bright in the middle.
    {
        constexpr int N = 128;
        std::vector<uint8_t> px(N * N * 4);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                // Pixel centres are mapped to -1..1, and brightness is the square of one minus the
                // distance from the middle. At x 95, y 63 the distance is about 0.492, so v is
                // 0.508 and the byte is 66; in the corners the distance exceeds 1 and the clamp
                // gives 0.
                double dx = (x + 0.5) / N * 2 - 1, dy = (y + 0.5) / N * 2 - 1;
                double v = std::clamp(1.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
                uint8_t b = uint8_t(std::lround(v * v * 255));
                uint8_t* p = &px[size_t(y * N + x) * 4];
                p[0] = p[1] = p[2] = b;
                p[3] = 255;
            }
        m.radial_tex = m.make_texture(N, N, px.data(), true, false);
    }

    if (!m.build_canvas_program(m.plain, nullptr) || !m.build_canvas_program(m.plain_array, nullptr, true))
        return fail("The base canvas program does not build", Error::ERR_CANT_CREATE);
    if (!m.build_environment_programs()) return fail("The screen programs do not build", Error::ERR_CANT_CREATE);
    m.find_environment_uniforms();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    if (err) *err = Error::OK;
    return d;
}

std::string GLDevice::get_renderer_name() const {
    const GLubyte* r = glGetString(GL_RENDERER);
    return r ? reinterpret_cast<const char*>(r) : "";
}

// Getting the plain program back for a named shader counts as a failure. The loop carries on after
// one, so a single call tries the whole library.
bool GLDevice::compile_all_shaders() {
    bool ok = true;
    for (const auto& s : ShaderLibrary::all()) {
        ShaderMaterial probe(s.name);
        const CanvasProgram& p = impl_->program_for(&probe);
        if (&p == &impl_->plain) ok = false;
    }
    return ok;
}

void GLDevice::render(const DrawList& list) {
    Impl& m = *impl_;
    draw_calls_ = 0;
    // Both flags last one frame: the first bind_game clears the target, and the first batch whose
    // shader reads the screen triggers a copy if none was made.
    m.back_buffer_copied = false;
    m.game_cleared = false;
    m.last_clear = list.clear_color;
    m.drain_queues();
    // Programs and textures are made while planning, so the state cache starts after it.
    m.plan(list);
    m.reset_state_cache();
    glActiveTexture(GL_TEXTURE0);
    m.upload();
    glViewport(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
    glEnable(GL_BLEND);

    const ScreenEnvironment* env = list.environment;
    bool env_done = false;
    const float time = float(list.time);

    for (size_t li = 0; li < list.layers.size(); ++li) {
        const LayerDraw& layer = list.layers[li];
        // Layers ascend, so the environment runs once, just before the first layer above the
        // limit. With a limit of 0 and layers 0, 1 and 2, it runs before layer 1, and layers 1 and
        // 2 are drawn over its result.
        if (env && !env_done && layer.layer > env->canvas_max_layer) {
            m.bind_game(list.clear_color);
            draw_calls_ += m.apply_environment(*env);
            env_done = true;
        }
        if (!layer.light_sets.empty()) draw_calls_ += m.draw_lights(list, layer);
        // draw_lights leaves a light map bound as the framebuffer, so the game target is bound
        // again here.
        m.bind_game(list.clear_color);
        for (uint32_t bi = m.layer_batches[li].first; bi < m.layer_batches[li].second; ++bi) {
            const Batch& b = m.batches[bi];
            if (b.mode == Batch::COPY) m.copy_back_buffer(b.cmd->rect);
            else draw_calls_ += m.draw_batch(b, layer, time);
        }
    }
    // With no layers at all, this is the bind that clears the target. If no layer lay above the
    // limit, the environment still has to run, over the whole picture.
    m.bind_game(list.clear_color);
    if (env && !env_done) draw_calls_ += m.apply_environment(*env);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLDevice::present() {
    Impl& m = *impl_;
    Vector2 ds = m.window->get_drawable_size();
    Rect2 r = Window::compute_view_rect(ds, {double(VIEW_WIDTH), double(VIEW_HEIGHT)});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, int(ds.x), int(ds.y));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The window's rows run bottom-up like the target's, so the blit keeps the picture upright.
    int x0 = int(r.position.x), x1 = int(r.end().x);
    // The view rect is measured from the top and GL from the bottom: in a window 720 high, a rect
    // from 10 to 700 becomes 20 to 710.
    int y0 = int(ds.y - r.end().y), y1 = int(ds.y - r.position.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.game.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, VIEW_WIDTH, VIEW_HEIGHT, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m.window->swap();
}

// Reads the game target, not the window, so the image has the view's size without scaling or bars.
Image GLDevice::capture() {
    Impl& m = *impl_;
    std::vector<uint8_t> px(size_t(VIEW_WIDTH) * VIEW_HEIGHT * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.game.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, VIEW_WIDTH, VIEW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    Image img;
    img.create_from_data(VIEW_WIDTH, VIEW_HEIGHT, std::move(px));
    // GL hands rows over bottom first.
    img.flip_y();
    return img;
}

}  // namespace engine
