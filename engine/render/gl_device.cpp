#include "engine/render/gl_device.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/screen_environment.hpp"
#include "engine/render/shader_library.hpp"
#include "engine/render/shader_material.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_upload_queue.hpp"
#include "engine/render/window.hpp"

namespace engine::render {

namespace {

std::atomic<uint64_t> next_context_serial{1};

constexpr const char* CANVAS_VS = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec3 a_uv_layer;
layout(location = 2) in vec4 a_color;
uniform vec2 u_target_size;
uniform vec2 TEXTURE_PIXEL_SIZE;
out vec3 v_uv_layer;
out vec4 v_color;
void main() {
    v_uv_layer = vec3(a_uv_layer.xy * TEXTURE_PIXEL_SIZE, a_uv_layer.z);
    v_color = a_color;
    vec2 ndc = a_pos / u_target_size * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";

constexpr const char* CANVAS_FS_VERSION = "#version 330 core\n";
// The texture of the plain program that draws from the shared array textures.
constexpr const char* ARRAY_SAMPLER = "uniform sampler2DArray TEXTURE;\n";
constexpr const char* SINGLE_SAMPLER = "uniform sampler2D TEXTURE;\n";
// The array layer rides in the texture coordinates' third slot: a software driver sets up
// every interpolated slot per triangle, and a value equal at all three corners interpolates
// to itself exactly.
constexpr const char* CANVAS_FS_HEAD = R"(
in vec3 v_uv_layer;
in vec4 v_color;
out vec4 frag_color;
uniform vec2 TEXTURE_PIXEL_SIZE;
uniform sampler2D SCREEN_TEXTURE;
uniform vec2 SCREEN_PIXEL_SIZE;
uniform float TIME;
uniform int u_light_mode;
uniform vec4 u_canvas_modulate;
uniform sampler2D u_lightmap;
vec2 UV;
vec4 COLOR;
vec2 SCREEN_UV;
)";

// Lights add the item's own colour times the light on top of the darkened canvas.
constexpr const char* CANVAS_FS_MAIN = R"(
void main() {
    UV = v_uv_layer.xy;
    COLOR = v_color;
    SCREEN_UV = gl_FragCoord.xy * SCREEN_PIXEL_SIZE;
    vec4 c = shade();
    if (u_light_mode > 0) {
        vec3 base = c.rgb;
        c.rgb = base * u_canvas_modulate.rgb;
        c.a *= u_canvas_modulate.a;
        if (u_light_mode == 2) c.rgb += base * texture(u_lightmap, SCREEN_UV).rgb;
    }
    frag_color = c;
}
)";

constexpr const char* PLAIN_BODY = "vec4 shade() { return texture(TEXTURE, UV) * COLOR; }\n";
constexpr const char* ARRAY_BODY = "vec4 shade() { return texture(TEXTURE, vec3(UV, v_uv_layer.z)) * COLOR; }\n";

constexpr const char* FULLSCREEN_VS = R"(#version 330 core
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    v_uv = (p + 1.0) * 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Keeps what is brighter than the threshold, at half size.
constexpr const char* BRIGHT_FS = R"(#version 330 core
in vec2 v_uv;
out vec4 frag_color;
uniform sampler2D u_source;
uniform float u_threshold;
uniform float u_bloom;
void main() {
    vec3 c = texture(u_source, v_uv).rgb;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    vec3 bright = max(c - vec3(u_threshold), vec3(0.0)) + c * u_bloom;
    frag_color = vec4(bright * step(0.0001, luma), 1.0);
}
)";

constexpr const char* BLUR_FS = R"(#version 330 core
in vec2 v_uv;
out vec4 frag_color;
uniform sampler2D u_source;
uniform vec2 u_step;
void main() {
    const float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
    vec3 c = texture(u_source, v_uv).rgb * w[0];
    for (int i = 1; i < 5; ++i) {
        c += texture(u_source, v_uv + u_step * float(i)).rgb * w[i];
        c += texture(u_source, v_uv - u_step * float(i)).rgb * w[i];
    }
    frag_color = vec4(c, 1.0);
}
)";

constexpr const char* POST_FS = R"(#version 330 core
in vec2 v_uv;
out vec4 frag_color;
uniform sampler2D u_source;
uniform sampler2D u_glow;
uniform sampler2D u_lut;
uniform int u_glow_on;
uniform int u_glow_blend;
uniform float u_glow_intensity;
uniform float u_glow_strength;
uniform int u_adjust_on;
uniform vec3 u_bcs;
uniform int u_lut_on;
void main() {
    vec3 c = texture(u_source, v_uv).rgb;
    if (u_glow_on == 1) {
        vec3 g = texture(u_glow, v_uv).rgb * u_glow_intensity * u_glow_strength;
        if (u_glow_blend == 0) c += g;
        else if (u_glow_blend == 1) c = max(c + g - c * g, vec3(0.0));
        else {
            g = clamp(g, 0.0, 1.0);
            c = mix(2.0 * c * g + c * c * (1.0 - 2.0 * g), sqrt(c) * (2.0 * g - 1.0) + 2.0 * c * (1.0 - g), step(0.5, g));
        }
    }
    if (u_adjust_on == 1) {
        c *= u_bcs.x;
        c = mix(vec3(0.5), c, u_bcs.y);
        c = mix(vec3(dot(vec3(0.299, 0.587, 0.114), c)), c, u_bcs.z);
        if (u_lut_on == 1) {
            c = clamp(c, 0.0, 1.0);
            c = vec3(texture(u_lut, vec2(c.r, 0.5)).r, texture(u_lut, vec2(c.g, 0.5)).g, texture(u_lut, vec2(c.b, 0.5)).b);
        }
    }
    frag_color = vec4(c, 1.0);
}
)";

struct Target {
    GLuint fbo = 0, tex = 0;
    int w = 0, h = 0;
};

bool make_target(Target& t, int w, int h, GLenum internal_format, GLenum type, bool linear) {
    t.w = w;
    t.h = h;
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal_format), w, h, 0, GL_RGBA, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

void free_target(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.tex) glDeleteTextures(1, &t.tex);
    t = {};
}

GLuint compile_stage(GLenum stage, const std::string& src, const std::string& what) {
    GLuint s = glCreateShader(stage);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetShaderInfoLog(s, sizeof(info) - 1, nullptr, info);
        log::error("Shader '" + what + "' failed to compile: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link_program(const std::string& vs, const std::string& fs, const std::string& what) {
    GLuint v = compile_stage(GL_VERTEX_SHADER, vs, what);
    GLuint f = v ? compile_stage(GL_FRAGMENT_SHADER, fs, what) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetProgramInfoLog(p, sizeof(info) - 1, nullptr, info);
        log::error("Shader '" + what + "' failed to link: " + info);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

const char* glsl_type(CanvasShader::ParamType t) {
    switch (t) {
        case CanvasShader::ParamType::FLOAT: return "float";
        case CanvasShader::ParamType::VEC2: return "vec2";
        case CanvasShader::ParamType::COLOR: return "vec4";
        case CanvasShader::ParamType::BOOL: return "bool";
    }
    return "float";
}

}  // namespace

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

namespace {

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

}  // namespace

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

    ~Impl() {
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

    void reset_state_cache() {
        cur_prog = nullptr;
        cur_tex = cur_array = cur_lightmap = cur_screen = 0;
        cur_blend = -1;
    }

    bool build_canvas_program(CanvasProgram& p, const CanvasShader* shader, bool array = false) {
        p.shader = shader;
        std::string fs = CANVAS_FS_VERSION;
        fs += array ? ARRAY_SAMPLER : SINGLE_SAMPLER;
        fs += CANVAS_FS_HEAD;
        std::string name = shader ? shader->name : array ? "canvas (array)" : "canvas";
        if (shader) {
            for (const auto& param : shader->params) fs += std::string("uniform ") + glsl_type(param.type) + " p_" + param.name + ";\n";
            fs += shader->body;
        } else {
            fs += array ? ARRAY_BODY : PLAIN_BODY;
        }
        fs += CANVAS_FS_MAIN;
        p.id = link_program(CANVAS_VS, fs, name);
        if (!p.id) {
            p.failed = true;
            return false;
        }
        p.target_size = glGetUniformLocation(p.id, "u_target_size");
        p.tex_px = glGetUniformLocation(p.id, "TEXTURE_PIXEL_SIZE");
        p.texture = glGetUniformLocation(p.id, "TEXTURE");
        p.screen = glGetUniformLocation(p.id, "SCREEN_TEXTURE");
        p.screen_px = glGetUniformLocation(p.id, "SCREEN_PIXEL_SIZE");
        p.time = glGetUniformLocation(p.id, "TIME");
        p.light_mode = glGetUniformLocation(p.id, "u_light_mode");
        p.canvas_modulate = glGetUniformLocation(p.id, "u_canvas_modulate");
        p.lightmap = glGetUniformLocation(p.id, "u_lightmap");
        if (shader)
            for (const auto& param : shader->params) p.params.push_back(glGetUniformLocation(p.id, ("p_" + param.name).c_str()));
        glUseProgram(p.id);
        glUniform1i(p.texture, 0);
        glUniform1i(p.screen, 1);
        glUniform1i(p.lightmap, 2);
        glUniform2f(p.target_size, float(VIEW_WIDTH), float(VIEW_HEIGHT));
        glUniform2f(p.screen_px, 1.0f / VIEW_WIDTH, 1.0f / VIEW_HEIGHT);
        cur_prog = nullptr;
        return true;
    }

    // The program for a material, built at first use; the plain one for none, an unknown
    // shader or one that failed to build.
    CanvasProgram& program_for(const ShaderMaterial* m) {
        if (!m || !m->get_canvas_shader()) return plain;
        const CanvasShader* s = m->get_canvas_shader();
        auto it = materials.find(s->name);
        if (it == materials.end()) {
            it = materials.emplace(s->name, CanvasProgram{}).first;
            build_canvas_program(it->second, s);
        }
        return it->second.failed ? plain : it->second;
    }

    GLuint make_texture(int w, int h, const void* rgba, bool linear, bool repeat) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        cur_tex = 0;
        return t;
    }

    // Brings a texture's GPU copy up to date. Main thread only.
    GLuint ensure(const Texture* t) {
        if (!t) return white_tex;
        Texture::GpuState& g = t->gpu();
        uint64_t version = t->get_version();
        if (g.context == context && g.id != 0 && g.version == version) return g.id;
        auto img = t->get_image();
        if (img->is_empty()) return white_tex;
        if (g.context != context || g.id == 0) {
            g.id = make_texture(img->get_width(), img->get_height(), img->get_data().data(), t->get_filter(), t->get_repeat());
            g.context = context;
        } else {
            glBindTexture(GL_TEXTURE_2D, g.id);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->get_width(), img->get_height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         img->get_data().data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->get_filter() ? GL_LINEAR : GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->get_filter() ? GL_LINEAR : GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t->get_repeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t->get_repeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            cur_tex = 0;
        }
        g.version = version;
        return g.id;
    }

    // Makes a pool's array texture of `layers` layers; the old one's layers are copied over.
    void resize_pool(TexturePool& pool, int layers) {
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D_ARRAY, tex);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, pool.w, pool.h, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        GLint filter = pool.filter ? GL_LINEAR : GL_NEAREST, wrap = pool.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
        if (pool.tex) {
            if (!copy_fbo) glGenFramebuffers(1, &copy_fbo);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, copy_fbo);
            for (int l = 0; l < pool.next; ++l) {
                glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, pool.tex, 0, l);
                glCopyTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, l, 0, 0, pool.w, pool.h);
            }
            glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0, 0, 0);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glDeleteTextures(1, &pool.tex);
        } else {
            std::vector<uint8_t> white(size_t(pool.w) * size_t(pool.h) * 4, 255);
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, pool.w, pool.h, 1, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
        }
        pool.tex = tex;
        pool.capacity = layers;
        cur_array = 0;
    }

    // A free layer of the pool for w x h textures with this sampling, or false when full.
    bool take_layer(int w, int h, bool filter, bool repeat, int& pool_index, int& layer) {
        size_t i = 0;
        while (i < pools.size() && !(pools[i].w == w && pools[i].h == h && pools[i].filter == filter && pools[i].repeat == repeat)) ++i;
        if (i == pools.size()) {
            TexturePool p;
            p.w = w;
            p.h = h;
            p.filter = filter;
            p.repeat = repeat;
            pools.push_back(p);
            int start = int(std::clamp<size_t>(POOL_START_BYTES / (size_t(w) * size_t(h) * 4), 4, size_t(max_layers)));
            resize_pool(pools.back(), start);
        }
        TexturePool& pool = pools[i];
        pool_index = int(i);
        if (!pool.free_layers.empty()) {
            layer = pool.free_layers.back();
            pool.free_layers.pop_back();
            return true;
        }
        if (pool.next == pool.capacity) {
            if (pool.capacity >= max_layers) return false;
            resize_pool(pool, std::min(pool.capacity * 2, max_layers));
        }
        layer = pool.next++;
        return true;
    }

    // Where a texture is drawn from by the plain program: a pool layer when it fits one,
    // its own texture otherwise, white when it has no pixels.
    TextureSlot slot_for(const Texture* t) {
        TextureSlot s;
        if (!t) return s;
        Texture::GpuState& g = t->gpu();
        const uint64_t version = t->get_version();
        if (g.layer_context == context && g.layer_version == version) {
            if (g.layer >= 0) {
                s.kind = TextureSlot::POOLED;
                s.pool = g.pool;
                s.layer = g.layer;
                return s;
            }
            s.tex = ensure(t);
            s.kind = s.tex == white_tex ? TextureSlot::WHITE : TextureSlot::SINGLE;
            return s;
        }
        auto img = t->get_image();
        const int w = img->get_width(), h = img->get_height();
        const bool fits = !img->is_empty() && w <= POOL_MAX_SIDE && h <= POOL_MAX_SIDE;
        if (g.layer_context != context) g.layer = -1;  // a layer of another device's pools
        if (g.layer >= 0) {
            const TexturePool& old = pools[size_t(g.pool)];
            if (!fits || old.w != w || old.h != h || old.filter != t->get_filter() || old.repeat != t->get_repeat()) {
                pools[size_t(g.pool)].free_layers.push_back(g.layer);
                g.layer = -1;
            }
        }
        int pool = g.pool, layer = g.layer;
        if (fits && layer < 0 && !take_layer(w, h, t->get_filter(), t->get_repeat(), pool, layer)) layer = -1;
        g.layer_context = context;
        g.layer_version = version;
        g.pool = layer >= 0 ? pool : -1;
        g.layer = layer;
        if (layer < 0) {
            if (img->is_empty()) return s;
            s.kind = TextureSlot::SINGLE;
            s.tex = ensure(t);
            return s;
        }
        glBindTexture(GL_TEXTURE_2D_ARRAY, pools[size_t(pool)].tex);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, w, h, 1, GL_RGBA, GL_UNSIGNED_BYTE, img->get_data().data());
        cur_array = 0;
        s.kind = TextureSlot::POOLED;
        s.pool = pool;
        s.layer = layer;
        return s;
    }

    void drain_queues() {
        for (auto [ctx, id] : TextureUploadQueue::take_releases())
            if (ctx == context) glDeleteTextures(1, &id);
        for (const auto& r : TextureUploadQueue::take_layer_releases())
            if (r.context == context && r.pool < pools.size()) pools[r.pool].free_layers.push_back(int(r.layer));
        for (auto& weak : TextureUploadQueue::take_uploads())
            if (auto t = weak.lock()) slot_for(t.get());
    }

    // Appends vertices [first, first + n) of the list with their array layer and indexes
    // them; a quad's two triangles share their two common corners.
    Span append(const DrawList& list, uint32_t first, uint32_t n, float layer) {
        Span s;
        s.first_index = uint32_t(indices.size());
        s.min_vertex = uint32_t(vertices.size());
        const size_t total = list.vertices.size();
        if (first >= total) return s;
        n = uint32_t(std::min<size_t>(n, total - first));
        const Vertex* v = list.vertices.data() + first;
        auto put = [&](const Vertex& p) {
            vertices.push_back(GLVertex{p.x, p.y, p.u, p.v, layer, p.r, p.g, p.b, p.a});
        };
        auto same = [](const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof(Vertex)) == 0; };
        uint32_t i = 0;
        if (n % 6 == 0) {
            for (; i < n; i += 6) {
                const uint32_t base = uint32_t(vertices.size());
                if (same(v[i + 3], v[i]) && same(v[i + 4], v[i + 2])) {
                    put(v[i]);
                    put(v[i + 1]);
                    put(v[i + 2]);
                    put(v[i + 5]);
                    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
                } else {
                    for (uint32_t k = 0; k < 6; ++k) {
                        put(v[i + k]);
                        indices.push_back(base + k);
                    }
                }
            }
        }
        for (; i < n; ++i) {
            indices.push_back(uint32_t(vertices.size()));
            put(v[i]);
        }
        s.count = uint32_t(indices.size()) - s.first_index;
        s.max_vertex = vertices.empty() ? 0 : uint32_t(vertices.size()) - 1;
        return s;
    }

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
    void plan(const DrawList& list) {
        vertices.clear();
        indices.clear();
        light_spans.clear();
        batches.clear();
        layer_batches.clear();
        vertices.reserve(list.vertices.size());
        indices.reserve(list.vertices.size());
        for (const LightCommand& l : list.lights) light_spans.push_back(append(list, l.first_vertex, l.vertex_count, 0));
        for (const LayerDraw& layer : list.layers) {
            const uint32_t first_batch = uint32_t(batches.size());
            size_t cur = SIZE_MAX;
            const uint32_t end = std::min<uint32_t>(layer.first_command + layer.command_count, uint32_t(list.commands.size()));
            for (uint32_t i = layer.first_command; i < end; ++i) {
                const DrawCommand& cmd = list.commands[i];
                if (cmd.kind == DrawKind::BACK_BUFFER_COPY) {
                    Batch b;
                    b.mode = Batch::COPY;
                    b.cmd = &cmd;
                    batches.push_back(b);
                    cur = SIZE_MAX;
                    continue;
                }
                if (cmd.vertex_count == 0) continue;
                CanvasProgram& prog = program_for(cmd.material);
                TextureSlot slot;
                if (&prog == &plain) {
                    slot = slot_for(cmd.base_texture);
                } else {
                    slot.kind = TextureSlot::SINGLE;
                    slot.tex = ensure(cmd.base_texture);
                }
                bool joins = false;
                if (cur != SIZE_MAX) {
                    const Batch& b = batches[cur];
                    joins = b.prog == &prog && b.cmd->blend == cmd.blend && b.cmd->light_set == cmd.light_set &&
                            (!prog.shader || b.cmd->material == cmd.material);
                    if (joins) {
                        switch (slot.kind) {
                            case TextureSlot::WHITE:
                                joins = b.mode == Batch::ARRAY || b.mode == Batch::UNDECIDED;
                                break;
                            case TextureSlot::POOLED:
                                joins = b.mode == Batch::UNDECIDED || (b.mode == Batch::ARRAY && b.pool == slot.pool);
                                break;
                            case TextureSlot::SINGLE:
                                joins = b.mode == Batch::SINGLE && b.tex == slot.tex;
                                break;
                        }
                    }
                }
                if (!joins) {
                    Batch b;
                    b.prog = &prog;
                    b.cmd = &cmd;
                    b.span.first_index = uint32_t(indices.size());
                    if (slot.kind == TextureSlot::SINGLE) {
                        b.mode = Batch::SINGLE;
                        b.tex = slot.tex;
                        pixel_size(cmd.base_texture, b.px_x, b.px_y);
                    }
                    batches.push_back(b);
                    cur = batches.size() - 1;
                }
                Batch& b = batches[cur];
                if (slot.kind == TextureSlot::POOLED && b.mode == Batch::UNDECIDED) {
                    b.mode = Batch::ARRAY;
                    b.pool = slot.pool;
                }
                extend(b.span, append(list, cmd.first_vertex, cmd.vertex_count, float(slot.layer)));
            }
            layer_batches.emplace_back(first_batch, uint32_t(batches.size()));
        }
    }

    void upload() {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const size_t vbytes = vertices.size() * sizeof(GLVertex), ibytes = indices.size() * sizeof(uint32_t);
        // New storage every frame (orphaning), so the driver need not wait for the last one.
        if (vbytes > vbo_capacity) vbo_capacity = std::max(vbytes, vbo_capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbo_capacity), nullptr, GL_STREAM_DRAW);
        if (vbytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), vertices.data());
        if (ibytes > ibo_capacity) ibo_capacity = std::max(ibytes, ibo_capacity * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ibo_capacity), nullptr, GL_STREAM_DRAW);
        if (ibytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), indices.data());
    }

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
    void bind_game(Color clear) {
        glBindFramebuffer(GL_FRAMEBUFFER, game.fbo);
        if (game_cleared) return;
        game_cleared = true;
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }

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
    void set_params(const CanvasProgram& p, const ShaderMaterial* m) {
        if (!p.shader || !m) return;
        for (size_t i = 0; i < p.shader->params.size(); ++i) {
            const auto& param = p.shader->params[i];
            GLint loc = p.params[i];
            if (loc < 0) continue;
            Variant v = m->get_shader_param(param.name);
            switch (param.type) {
                case CanvasShader::ParamType::FLOAT: glUniform1f(loc, float(v.to_float())); break;
                case CanvasShader::ParamType::BOOL: glUniform1i(loc, v.to_bool() ? 1 : 0); break;
                case CanvasShader::ParamType::VEC2: {
                    Vector2 vec = v.is_num() ? Vector2(v.to_float(), v.to_float()) : v.to_vector2();
                    glUniform2f(loc, float(vec.x), float(vec.y));
                    break;
                }
                case CanvasShader::ParamType::COLOR: {
                    Color c = v.to_color();
                    glUniform4f(loc, c.r, c.g, c.b, c.a);
                    break;
                }
            }
        }
    }

    void copy_back_buffer(Rect2 r) {
        int x0 = 0, y0 = 0, x1 = VIEW_WIDTH, y1 = VIEW_HEIGHT;
        if (r.size.x > 0 && r.size.y > 0) {
            // View rows run top-down; GL rows bottom-up.
            x0 = std::clamp(int(std::floor(r.position.x)), 0, VIEW_WIDTH);
            x1 = std::clamp(int(std::ceil(r.end().x)), 0, VIEW_WIDTH);
            y0 = std::clamp(VIEW_HEIGHT - int(std::ceil(r.end().y)), 0, VIEW_HEIGHT);
            y1 = std::clamp(VIEW_HEIGHT - int(std::floor(r.position.y)), 0, VIEW_HEIGHT);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, game.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, back_buffer.fbo);
        glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, game.fbo);
        back_buffer_copied = true;
    }

    void update_lut(const Gradient* g) {
        if (g == lut_source && g->get_version() == lut_version) return;
        uint8_t px[256 * 4];
        for (int i = 0; i < 256; ++i) {
            Color c = g->interpolate(float(i) / 255.0f);
            px[i * 4 + 0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            px[i * 4 + 1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            px[i * 4 + 2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            px[i * 4 + 3] = 255;
        }
        if (!lut_tex) lut_tex = make_texture(256, 1, px, true, false);
        else {
            glBindTexture(GL_TEXTURE_2D, lut_tex);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            cur_tex = 0;
        }
        lut_source = g;
        lut_version = g->get_version();
    }

    void fullscreen_pass(const Target& dst, GLuint prog) {
        glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
        glViewport(0, 0, dst.w, dst.h);
        glUseProgram(prog);
        glBindVertexArray(empty_vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(vao);
        cur_prog = nullptr;
        cur_tex = 0;
    }

    void find_environment_uniforms() {
        auto& l = env_loc;
        l.bright_source = glGetUniformLocation(bright_prog, "u_source");
        l.bright_threshold = glGetUniformLocation(bright_prog, "u_threshold");
        l.bright_bloom = glGetUniformLocation(bright_prog, "u_bloom");
        l.blur_source = glGetUniformLocation(blur_prog, "u_source");
        l.blur_step = glGetUniformLocation(blur_prog, "u_step");
        l.source = glGetUniformLocation(post_prog, "u_source");
        l.glow = glGetUniformLocation(post_prog, "u_glow");
        l.lut = glGetUniformLocation(post_prog, "u_lut");
        l.glow_on = glGetUniformLocation(post_prog, "u_glow_on");
        l.glow_blend = glGetUniformLocation(post_prog, "u_glow_blend");
        l.glow_intensity = glGetUniformLocation(post_prog, "u_glow_intensity");
        l.glow_strength = glGetUniformLocation(post_prog, "u_glow_strength");
        l.adjust_on = glGetUniformLocation(post_prog, "u_adjust_on");
        l.bcs = glGetUniformLocation(post_prog, "u_bcs");
        l.lut_on = glGetUniformLocation(post_prog, "u_lut_on");
    }

    // Glow, then adjustment and colour correction, over what is drawn so far.
    int apply_environment(const ScreenEnvironment& env) {
        bool glow = env.glow_enabled && env.glow_intensity > 0;
        const Gradient* lut = env.adjustment_color_correction.get();
        bool lut_on = env.adjustment_enabled && lut && lut->get_point_count() > 0;
        if (!glow && !env.adjustment_enabled) return 0;
        const auto& l = env_loc;
        int calls = 0;
        glDisable(GL_BLEND);
        if (glow) {
            glUseProgram(bright_prog);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, game.tex);
            glUniform1i(l.bright_source, 0);
            glUniform1f(l.bright_threshold, env.glow_hdr_threshold);
            glUniform1f(l.bright_bloom, env.glow_bloom);
            fullscreen_pass(glow_a, bright_prog);
            ++calls;
            for (int pass = 0; pass < 2; ++pass) {
                glUseProgram(blur_prog);
                glUniform1i(l.blur_source, 0);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, glow_a.tex);
                glUniform2f(l.blur_step, 1.0f / glow_a.w, 0.0f);
                fullscreen_pass(glow_b, blur_prog);
                glUseProgram(blur_prog);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, glow_b.tex);
                glUniform2f(l.blur_step, 0.0f, 1.0f / glow_a.h);
                fullscreen_pass(glow_a, blur_prog);
                calls += 2;
            }
        }
        if (lut_on) update_lut(lut);
        glUseProgram(post_prog);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, game.tex);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, glow_a.tex);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, lut_on ? lut_tex : white_tex);
        glUniform1i(l.source, 0);
        glUniform1i(l.glow, 1);
        glUniform1i(l.lut, 2);
        glUniform1i(l.glow_on, glow ? 1 : 0);
        glUniform1i(l.glow_blend, int(env.glow_blend_mode));
        glUniform1f(l.glow_intensity, env.glow_intensity);
        glUniform1f(l.glow_strength, env.glow_strength);
        glUniform1i(l.adjust_on, env.adjustment_enabled ? 1 : 0);
        glUniform3f(l.bcs, env.adjustment_brightness, env.adjustment_contrast, env.adjustment_saturation);
        glUniform1i(l.lut_on, lut_on ? 1 : 0);
        fullscreen_pass(post, post_prog);
        ++calls;
        glActiveTexture(GL_TEXTURE0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, post.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, game.fbo);
        glBlitFramebuffer(0, 0, VIEW_WIDTH, VIEW_HEIGHT, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, game.fbo);
        glViewport(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
        glEnable(GL_BLEND);
        // Units 1 and 2 now hold the glow and the colour table.
        cur_tex = cur_screen = cur_lightmap = 0;
        return calls;
    }

    // Light maps of one layer: one per group of lights, in view space, additive. Lights of a
    // group that follow each other and share a texture go in one call.
    int draw_lights(const DrawList& list, const LayerDraw& layer) {
        int calls = 0;
        while (lightmaps.size() < layer.light_sets.size()) {
            Target t;
            make_target(t, VIEW_WIDTH, VIEW_HEIGHT, GL_RGBA16F, GL_FLOAT, false);
            lightmaps.push_back(t);
        }
        use(plain);
        plain.set_mode(0);
        // A light map still bound for reading while it is drawn into makes a software driver
        // finish everything drawn so far first; the light pass reads none.
        bind_unit(GL_TEXTURE2, white_tex, cur_lightmap);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_ONE, GL_ONE);
        cur_blend = -1;
        for (size_t s = 0; s < layer.light_sets.size(); ++s) {
            glBindFramebuffer(GL_FRAMEBUFFER, lightmaps[s].fbo);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            const std::vector<uint32_t>& members = layer.light_sets[s];
            size_t k = 0;
            while (k < members.size()) {
                const uint32_t li = members[k];
                if (li >= list.lights.size()) {
                    ++k;
                    continue;
                }
                const LightCommand& l = list.lights[li];
                Span run = light_spans[li];
                size_t n = k + 1;
                while (n < members.size() && members[n] == members[n - 1] + 1 && members[n] < list.lights.size() &&
                       list.lights[members[n]].texture == l.texture) {
                    extend(run, light_spans[members[n]]);
                    ++n;
                }
                k = n;
                if (run.count == 0) continue;
                bind_texture(l.texture ? ensure(l.texture) : radial_tex);
                Vector2 size = l.texture ? l.texture->get_base()->get_size() : Vector2(128, 128);
                plain.set_pixel_size(float(1.0 / std::max(1.0, size.x)), float(1.0 / std::max(1.0, size.y)));
                draw(run);
                ++calls;
            }
        }
        return calls;
    }

    int draw_batch(const Batch& b, const LayerDraw& layer, float time) {
        CanvasProgram& prog = b.mode == Batch::ARRAY ? plain_array : *b.prog;
        if (prog.shader && prog.shader->reads_screen && !back_buffer_copied) copy_back_buffer({});
        use(prog);
        prog.set_time(time);
        const DrawCommand& cmd = *b.cmd;
        int mode = layer.has_canvas_modulate ? 1 : 0;
        if (cmd.light_set >= 0 && size_t(cmd.light_set) < layer.light_sets.size()) mode = 2;
        if (mode > 0) prog.set_canvas_modulate(layer.has_canvas_modulate ? layer.canvas_modulate : Color(1, 1, 1, 1));
        prog.set_mode(mode);
        if (mode == 2) bind_unit(GL_TEXTURE2, lightmaps[size_t(cmd.light_set)].tex, cur_lightmap);
        if (prog.shader) {
            bind_unit(GL_TEXTURE1, back_buffer.tex, cur_screen);
            set_params(prog, cmd.material);
        }
        if (b.mode == Batch::ARRAY) {
            const TexturePool& pool = pools[size_t(b.pool)];
            bind_array(pool.tex);
            prog.set_pixel_size(1.0f / float(pool.w), 1.0f / float(pool.h));
        } else {
            bind_texture(b.mode == Batch::SINGLE ? b.tex : white_tex);
            prog.set_pixel_size(b.px_x, b.px_y);
        }
        set_blend(cmd.blend);
        draw(b.span);
        return 1;
    }
};

GLDevice::GLDevice(Window& window) : impl_(std::make_unique<Impl>()) { impl_->window = &window; }

GLDevice::~GLDevice() = default;

std::unique_ptr<GLDevice> GLDevice::create(Window& window, Error* err) {
    auto fail = [&](const std::string& msg, Error e) -> std::unique_ptr<GLDevice> {
        log::error(msg);
        if (err) *err = e;
        return nullptr;
    };
    int version = epoxy_gl_version();
    if (version < 33) return fail("OpenGL 3.3 is needed, the context offers " + std::to_string(version / 10) + "." + std::to_string(version % 10), Error::ERR_UNAVAILABLE);

    std::unique_ptr<GLDevice> d(new GLDevice(window));
    Impl& m = *d->impl_;
    m.context = next_context_serial.fetch_add(1);

    glGenVertexArrays(1, &m.vao);
    glGenVertexArrays(1, &m.empty_vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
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
    m.bright_prog = link_program(FULLSCREEN_VS, BRIGHT_FS, "glow bright pass");
    m.blur_prog = link_program(FULLSCREEN_VS, BLUR_FS, "glow blur");
    m.post_prog = link_program(FULLSCREEN_VS, POST_FS, "screen environment");
    if (!m.bright_prog || !m.blur_prog || !m.post_prog) return fail("The screen programs do not build", Error::ERR_CANT_CREATE);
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
        if (env && !env_done && layer.layer > env->canvas_max_layer) {
            m.bind_game(list.clear_color);
            draw_calls_ += m.apply_environment(*env);
            env_done = true;
        }
        if (!layer.light_sets.empty()) draw_calls_ += m.draw_lights(list, layer);
        m.bind_game(list.clear_color);
        for (uint32_t bi = m.layer_batches[li].first; bi < m.layer_batches[li].second; ++bi) {
            const Batch& b = m.batches[bi];
            if (b.mode == Batch::COPY) m.copy_back_buffer(b.cmd->rect);
            else draw_calls_ += m.draw_batch(b, layer, time);
        }
    }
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
    int y0 = int(ds.y - r.end().y), y1 = int(ds.y - r.position.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.game.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, VIEW_WIDTH, VIEW_HEIGHT, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m.window->swap();
}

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

}  // namespace engine::render
