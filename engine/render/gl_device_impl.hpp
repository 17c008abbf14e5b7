#pragma once
// What the files of GLDevice share and nothing else sees: the device's state and the records
// of a frame. The calls made per batch (binding, blending, drawing) stay inline here.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/gl_device.hpp"
#include "engine/render/screen_environment.hpp"
#include "engine/render/shader_library.hpp"
#include "engine/render/shader_material.hpp"
#include "engine/render/texture.hpp"

namespace engine {

struct CanvasProgram {
    GLuint id = 0;
    bool failed = false;
    const CanvasShader* shader = nullptr;
    GLint target_size = -1, tex_px = -1, texture = -1, screen = -1, screen_px = -1, time = -1, light_mode = -1,
          canvas_modulate = -1, lightmap = -1;
    std::vector<GLint> params;
    // The values last given to the uniforms that change between batches; a program keeps
    // its uniforms, so these stay right across frames.
    float cur_time = -1, cur_px_x = -1, cur_px_y = -1;
    int cur_mode = -1;
    Color cur_modulate{-1, -1, -1, -1};

    void set_time(float t) {
        if (t == cur_time) return;
        cur_time = t;
        glUniform1f(time, t);
    }
    void set_mode(int m) {
        if (m == cur_mode) return;
        cur_mode = m;
        glUniform1i(light_mode, m);
    }
    void set_canvas_modulate(Color c) {
        if (c == cur_modulate) return;
        cur_modulate = c;
        glUniform4f(canvas_modulate, c.r, c.g, c.b, c.a);
    }
    void set_pixel_size(float x, float y) {
        if (x == cur_px_x && y == cur_px_y) return;
        cur_px_x = x;
        cur_px_y = y;
        glUniform2f(tex_px, x, y);
    }
};

namespace gl_detail {

// An off-screen colour target.
struct Target {
    GLuint fbo = 0, tex = 0;
    int w = 0, h = 0;
};

// In gl_device_environment.cpp.
bool make_target(Target& t, int w, int h, GLenum internal_format, GLenum type, bool linear);
void free_target(Target& t);
// In gl_device_programs.cpp: null with a log line naming `what` when a stage fails.
GLuint link_program(const std::string& vs, const std::string& fs, const std::string& what);

// What the device sends per vertex: the draw list's vertex and the layer of the array
// texture it samples (0 for every other program).
struct GLVertex {
    float x, y, u, v, layer;
    float r, g, b, a;
};

// Textures of one size and sampling, each in a layer of one array texture. Layer 0 is white
// so that untextured drawing (rects, lines, particles) joins the sprites around it.
struct TexturePool {
    int w = 0, h = 0;
    bool filter = false, repeat = false;
    GLuint tex = 0;
    int capacity = 0;
    int next = 1;
    std::vector<int> free_layers;
};

// Textures up to this size in pixels on either side share array textures.
constexpr int POOL_MAX_SIDE = 256;
// A new pool starts with about this many bytes and doubles when full.
constexpr size_t POOL_START_BYTES = size_t(1) << 20;

// A range of the frame's index buffer.
struct Span {
    uint32_t first_index = 0, count = 0;
    uint32_t min_vertex = 0, max_vertex = 0;
};

// One draw call or one back-buffer copy of the frame, planned before anything is drawn.
struct Batch {
    enum Mode : uint8_t {
        UNDECIDED,  // untextured so far: draws from any pool's white layer, or the white texture
        ARRAY,      // plain program on a pool
        SINGLE,     // one texture of its own
        COPY,       // a back-buffer copy of `rect`
    };
    Mode mode = UNDECIDED;
    CanvasProgram* prog = nullptr;
    const DrawCommand* cmd = nullptr;  // the first command: blend, material and light set
    int pool = -1;
    GLuint tex = 0;
    float px_x = 1, px_y = 1;
    Span span;
};

// How a command's texture is drawn.
struct TextureSlot {
    enum Kind : uint8_t { WHITE, POOLED, SINGLE } kind = WHITE;
    int pool = -1, layer = 0;
    GLuint tex = 0;
};

}  // namespace gl_detail

using namespace gl_detail;

struct GLDevice::Impl {
    Window* window = nullptr;
    uint64_t context = 0;
    GLuint vao = 0, vbo = 0, ibo = 0, empty_vao = 0;
    size_t vbo_capacity = 0, ibo_capacity = 0;
    Target game, back_buffer, post, glow_a, glow_b;
    std::vector<Target> lightmaps;
    GLuint white_tex = 0, radial_tex = 0, lut_tex = 0;
    GLuint copy_fbo = 0;
    const Gradient* lut_source = nullptr;
    uint64_t lut_version = 0;
    CanvasProgram plain, plain_array;
    std::unordered_map<std::string, CanvasProgram> materials;
    GLuint bright_prog = 0, blur_prog = 0, post_prog = 0;
    struct {
        GLint bright_source = -1, bright_threshold = -1, bright_bloom = -1;
        GLint blur_source = -1, blur_step = -1;
        GLint source = -1, glow = -1, lut = -1, glow_on = -1, glow_blend = -1, glow_intensity = -1, glow_strength = -1,
              adjust_on = -1, bcs = -1, lut_on = -1;
    } env_loc;
    bool back_buffer_copied = false;
    bool game_cleared = false;
    Color last_clear{0, 0, 0, 1};
    std::vector<TexturePool> pools;
    int max_layers = 256;

    // The frame as sent: vertices (quads shared by their two triangles), indices, one span
    // per light and the planned batches of each layer. Kept to reuse their storage.
    std::vector<GLVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Span> light_spans;
    std::vector<Batch> batches;
    std::vector<std::pair<uint32_t, uint32_t>> layer_batches;  // first batch, end per layer

    // Current state, to skip redundant calls inside a frame.
    CanvasProgram* cur_prog = nullptr;
    GLuint cur_tex = 0, cur_array = 0, cur_lightmap = 0, cur_screen = 0;
    int cur_blend = -1;

    ~Impl();

    void reset_state_cache() {
        cur_prog = nullptr;
        cur_tex = cur_array = cur_lightmap = cur_screen = 0;
        cur_blend = -1;
    }

    bool build_canvas_program(CanvasProgram& p, const CanvasShader* shader, bool array = false);

    // The program for a material, built at first use; the plain one for none, an unknown
    // shader or one that failed to build.
    CanvasProgram& program_for(const ShaderMaterial* m);

    GLuint make_texture(int w, int h, const void* rgba, bool linear, bool repeat);

    // Brings a texture's GPU copy up to date. Main thread only.
    GLuint ensure(const Texture* t);

    // Makes a pool's array texture of `layers` layers; the old one's layers are copied over.
    void resize_pool(TexturePool& pool, int layers);

    // A free layer of the pool for w x h textures with this sampling, or false when full.
    bool take_layer(int w, int h, bool filter, bool repeat, int& pool_index, int& layer);

    // Where a texture is drawn from by the plain program: a pool layer when it fits one,
    // its own texture otherwise, white when it has no pixels.
    TextureSlot slot_for(const Texture* t);

    void drain_queues();

    // Appends vertices [first, first + n) of the list with their array layer and indexes
    // them; a quad's two triangles share their two common corners.
    Span append(const DrawList& list, uint32_t first, uint32_t n, float layer);

    static void extend(Span& a, const Span& b) {
        if (b.count == 0) return;
        if (a.count == 0) a.min_vertex = b.min_vertex;
        a.count += b.count;
        a.max_vertex = b.max_vertex;
    }

    static void pixel_size(const Texture* t, float& x, float& y) {
        Vector2 size = t ? t->get_size() : Vector2(1, 1);
        x = float(1.0 / std::max(1.0, size.x));
        y = float(1.0 / std::max(1.0, size.y));
    }

    // Turns the list into vertices, indices and batches. Neighbouring commands share a batch
    // when they need no state change between them: the same program, blend, lights and, for
    // shader materials, material; textures of one pool count as one.
    void plan(const DrawList& list);

    void upload();

    void draw(const Span& s) {
        glDrawRangeElements(GL_TRIANGLES, s.min_vertex, s.max_vertex, GLsizei(s.count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(uintptr_t(s.first_index) * sizeof(uint32_t)));
    }

    void use(CanvasProgram& p) {
        if (cur_prog == &p) return;
        glUseProgram(p.id);
        cur_prog = &p;
    }

    // The game target, cleared the first time a frame draws into it. Light maps of the
    // first layer are drawn before, which spares the driver one change of target.
    void bind_game(Color clear);

    void set_blend(BlendMode b) {
        if (cur_blend == int(b)) return;
        cur_blend = int(b);
        switch (b) {
            case BlendMode::MIX:
                glBlendEquation(GL_FUNC_ADD);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::ADD:
                glBlendEquation(GL_FUNC_ADD);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
            case BlendMode::SUB:
                glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
            case BlendMode::MUL:
                glBlendEquation(GL_FUNC_ADD);
                glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
                break;
        }
    }

    // Texture unit 0 stays the active one between these calls.
    void bind_texture(GLuint tex) {
        if (cur_tex == tex) return;
        cur_tex = tex;
        glBindTexture(GL_TEXTURE_2D, tex);
    }
    void bind_array(GLuint tex) {
        if (cur_array == tex) return;
        cur_array = tex;
        glBindTexture(GL_TEXTURE_2D_ARRAY, tex);
    }
    void bind_unit(GLenum unit, GLuint tex, GLuint& cur) {
        if (cur == tex) return;
        cur = tex;
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, tex);
        glActiveTexture(GL_TEXTURE0);
    }
    void set_params(const CanvasProgram& p, const ShaderMaterial* m);

    void copy_back_buffer(Rect2 r);

    void update_lut(const Gradient* g);

    void fullscreen_pass(const Target& dst, GLuint prog);

    // The glow and screen programs; false when one does not build.
    bool build_environment_programs();
    void find_environment_uniforms();

    // Glow, then adjustment and colour correction, over what is drawn so far.
    int apply_environment(const ScreenEnvironment& env);

    // Light maps of one layer: one per group of lights, in view space, additive. Lights of a
    // group that follow each other and share a texture go in one call.
    int draw_lights(const DrawList& list, const LayerDraw& layer);

    int draw_batch(const Batch& b, const LayerDraw& layer, float time);
};

}  // namespace engine
