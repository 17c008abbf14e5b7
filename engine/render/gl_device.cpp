#include "engine/render/gl_device.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_target_size;
uniform vec2 TEXTURE_PIXEL_SIZE;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv * TEXTURE_PIXEL_SIZE;
    v_color = a_color;
    vec2 ndc = a_pos / u_target_size * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";

constexpr const char* CANVAS_FS_HEAD = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
out vec4 frag_color;
uniform sampler2D TEXTURE;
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
    UV = v_uv;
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
};

struct GLDevice::Impl {
    Window* window = nullptr;
    uint64_t context = 0;
    GLuint vao = 0, vbo = 0, empty_vao = 0;
    size_t vbo_capacity = 0;
    Target game, back_buffer, post, glow_a, glow_b;
    std::vector<Target> lightmaps;
    GLuint white_tex = 0, radial_tex = 0, lut_tex = 0;
    const Gradient* lut_source = nullptr;
    uint64_t lut_version = 0;
    CanvasProgram plain;
    std::unordered_map<std::string, CanvasProgram> materials;
    GLuint bright_prog = 0, blur_prog = 0, post_prog = 0;
    bool back_buffer_copied = false;
    Color last_clear{0, 0, 0, 1};

    // Current state, to skip redundant calls inside a frame.
    const CanvasProgram* cur_prog = nullptr;
    GLuint cur_tex = 0;
    int cur_blend = -1;

    ~Impl() {
        if (context == 0) return;
        for (auto* t : {&game, &back_buffer, &post, &glow_a, &glow_b}) free_target(*t);
        for (auto& t : lightmaps) free_target(t);
        for (GLuint tex : {white_tex, radial_tex, lut_tex})
            if (tex) glDeleteTextures(1, &tex);
        if (plain.id) glDeleteProgram(plain.id);
        for (auto& [name, p] : materials)
            if (p.id) glDeleteProgram(p.id);
        for (GLuint p : {bright_prog, blur_prog, post_prog})
            if (p) glDeleteProgram(p);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (empty_vao) glDeleteVertexArrays(1, &empty_vao);
    }

    bool build_canvas_program(CanvasProgram& p, const CanvasShader* shader) {
        p.shader = shader;
        std::string fs = CANVAS_FS_HEAD;
        std::string name = shader ? shader->name : "canvas";
        if (shader) {
            for (const auto& param : shader->params) fs += std::string("uniform ") + glsl_type(param.type) + " p_" + param.name + ";\n";
            fs += shader->body;
        } else {
            fs += PLAIN_BODY;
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
        return true;
    }

    // The program for a material, built at first use; the plain one for none, an unknown
    // shader or one that failed to build.
    const CanvasProgram& program_for(const ShaderMaterial* m) {
        if (!m || !m->get_canvas_shader()) return plain;
        const CanvasShader* s = m->get_canvas_shader();
        auto it = materials.find(s->name);
        if (it == materials.end()) {
            it = materials.emplace(s->name, CanvasProgram{}).first;
            build_canvas_program(it->second, s);
            cur_prog = nullptr;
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

    void drain_queues() {
        for (auto& weak : TextureUploadQueue::take_uploads())
            if (auto t = weak.lock()) ensure(t.get());
        for (auto [ctx, id] : TextureUploadQueue::take_releases())
            if (ctx == context) glDeleteTextures(1, &id);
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

    void bind_texture(GLuint tex, const Texture* t) {
        if (cur_tex == tex) return;
        cur_tex = tex;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        (void)t;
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

    // Glow, then adjustment and colour correction, over what is drawn so far.
    int apply_environment(const ScreenEnvironment& env) {
        bool glow = env.glow_enabled && env.glow_intensity > 0;
        const Gradient* lut = env.adjustment_color_correction.get();
        bool lut_on = env.adjustment_enabled && lut && lut->get_point_count() > 0;
        if (!glow && !env.adjustment_enabled) return 0;
        int calls = 0;
        glDisable(GL_BLEND);
        if (glow) {
            glUseProgram(bright_prog);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, game.tex);
            glUniform1i(glGetUniformLocation(bright_prog, "u_source"), 0);
            glUniform1f(glGetUniformLocation(bright_prog, "u_threshold"), env.glow_hdr_threshold);
            glUniform1f(glGetUniformLocation(bright_prog, "u_bloom"), env.glow_bloom);
            fullscreen_pass(glow_a, bright_prog);
            ++calls;
            for (int pass = 0; pass < 2; ++pass) {
                glUseProgram(blur_prog);
                glUniform1i(glGetUniformLocation(blur_prog, "u_source"), 0);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, glow_a.tex);
                glUniform2f(glGetUniformLocation(blur_prog, "u_step"), 1.0f / glow_a.w, 0.0f);
                fullscreen_pass(glow_b, blur_prog);
                glUseProgram(blur_prog);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, glow_b.tex);
                glUniform2f(glGetUniformLocation(blur_prog, "u_step"), 0.0f, 1.0f / glow_a.h);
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
        glUniform1i(glGetUniformLocation(post_prog, "u_source"), 0);
        glUniform1i(glGetUniformLocation(post_prog, "u_glow"), 1);
        glUniform1i(glGetUniformLocation(post_prog, "u_lut"), 2);
        glUniform1i(glGetUniformLocation(post_prog, "u_glow_on"), glow ? 1 : 0);
        glUniform1i(glGetUniformLocation(post_prog, "u_glow_blend"), int(env.glow_blend_mode));
        glUniform1f(glGetUniformLocation(post_prog, "u_glow_intensity"), env.glow_intensity);
        glUniform1f(glGetUniformLocation(post_prog, "u_glow_strength"), env.glow_strength);
        glUniform1i(glGetUniformLocation(post_prog, "u_adjust_on"), env.adjustment_enabled ? 1 : 0);
        glUniform3f(glGetUniformLocation(post_prog, "u_bcs"), env.adjustment_brightness, env.adjustment_contrast,
                    env.adjustment_saturation);
        glUniform1i(glGetUniformLocation(post_prog, "u_lut_on"), lut_on ? 1 : 0);
        fullscreen_pass(post, post_prog);
        ++calls;
        glActiveTexture(GL_TEXTURE0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, post.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, game.fbo);
        glBlitFramebuffer(0, 0, VIEW_WIDTH, VIEW_HEIGHT, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, game.fbo);
        glViewport(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
        glEnable(GL_BLEND);
        return calls;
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
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));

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

    if (!m.build_canvas_program(m.plain, nullptr)) return fail("The base canvas program does not build", Error::ERR_CANT_CREATE);
    m.bright_prog = link_program(FULLSCREEN_VS, BRIGHT_FS, "glow bright pass");
    m.blur_prog = link_program(FULLSCREEN_VS, BLUR_FS, "glow blur");
    m.post_prog = link_program(FULLSCREEN_VS, POST_FS, "screen environment");
    if (!m.bright_prog || !m.blur_prog || !m.post_prog) return fail("The screen programs do not build", Error::ERR_CANT_CREATE);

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
    m.cur_prog = nullptr;
    m.cur_tex = 0;
    m.cur_blend = -1;
    m.back_buffer_copied = false;
    m.drain_queues();

    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    size_t bytes = list.vertices.size() * sizeof(Vertex);
    if (bytes > m.vbo_capacity) {
        m.vbo_capacity = std::max(bytes, m.vbo_capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vbo_capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for the last frame.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vbo_capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), list.vertices.data());

    glBindFramebuffer(GL_FRAMEBUFFER, m.game.fbo);
    glViewport(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
    const Color cc = list.clear_color;
    m.last_clear = cc;
    glClearColor(cc.r, cc.g, cc.b, cc.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);

    const ScreenEnvironment* env = list.environment;
    bool env_done = false;
    const float time = float(list.time);

    for (const LayerDraw& layer : list.layers) {
        if (env && !env_done && layer.layer > env->canvas_max_layer) {
            draw_calls_ += m.apply_environment(*env);
            env_done = true;
        }
        // Light maps first: one per group of lights, in view space, additive.
        while (m.lightmaps.size() < layer.light_sets.size()) {
            Target t;
            make_target(t, VIEW_WIDTH, VIEW_HEIGHT, GL_RGBA16F, GL_FLOAT, false);
            m.lightmaps.push_back(t);
        }
        if (!layer.light_sets.empty()) {
            glUseProgram(m.plain.id);
            glUniform1i(m.plain.light_mode, 0);
            m.cur_prog = &m.plain;
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GL_ONE, GL_ONE);
            m.cur_blend = -1;
            for (size_t s = 0; s < layer.light_sets.size(); ++s) {
                glBindFramebuffer(GL_FRAMEBUFFER, m.lightmaps[s].fbo);
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
                for (uint32_t li : layer.light_sets[s]) {
                    const LightCommand& l = list.lights[li];
                    GLuint tex = l.texture ? m.ensure(l.texture) : m.radial_tex;
                    m.bind_texture(tex, l.texture);
                    Vector2 size = l.texture ? l.texture->get_base()->get_size() : Vector2(128, 128);
                    glUniform2f(m.plain.tex_px, float(1.0 / std::max(1.0, size.x)), float(1.0 / std::max(1.0, size.y)));
                    glDrawArrays(GL_TRIANGLES, GLint(l.first_vertex), GLsizei(l.vertex_count));
                    ++draw_calls_;
                }
            }
            glBindFramebuffer(GL_FRAMEBUFFER, m.game.fbo);
        }

        const uint32_t end = layer.first_command + layer.command_count;
        uint32_t i = layer.first_command;
        while (i < end) {
            const DrawCommand& cmd = list.commands[i];
            if (cmd.kind == DrawKind::BACK_BUFFER_COPY) {
                m.copy_back_buffer(cmd.rect);
                ++i;
                continue;
            }
            // Extend the batch over neighbours that need no state change.
            uint32_t j = i + 1;
            uint32_t count = cmd.vertex_count;
            while (j < end) {
                const DrawCommand& n = list.commands[j];
                if (n.kind == DrawKind::BACK_BUFFER_COPY || n.base_texture != cmd.base_texture || n.material != cmd.material ||
                    n.blend != cmd.blend || n.light_set != cmd.light_set || n.first_vertex != cmd.first_vertex + count)
                    break;
                count += n.vertex_count;
                ++j;
            }
            if (count > 0) {
                const CanvasProgram& prog = m.program_for(cmd.material);
                if (prog.shader && prog.shader->reads_screen && !m.back_buffer_copied) m.copy_back_buffer({});
                if (m.cur_prog != &prog) {
                    glUseProgram(prog.id);
                    m.cur_prog = &prog;
                }
                glUniform1f(prog.time, time);
                int mode = layer.has_canvas_modulate ? 1 : 0;
                if (cmd.light_set >= 0 && size_t(cmd.light_set) < layer.light_sets.size()) mode = 2;
                glUniform1i(prog.light_mode, mode);
                if (mode > 0) {
                    Color c = layer.has_canvas_modulate ? layer.canvas_modulate : Color(1, 1, 1, 1);
                    glUniform4f(prog.canvas_modulate, c.r, c.g, c.b, c.a);
                }
                if (mode == 2) {
                    glActiveTexture(GL_TEXTURE2);
                    glBindTexture(GL_TEXTURE_2D, m.lightmaps[size_t(cmd.light_set)].tex);
                    glActiveTexture(GL_TEXTURE0);
                }
                if (prog.shader) {
                    glActiveTexture(GL_TEXTURE1);
                    glBindTexture(GL_TEXTURE_2D, m.back_buffer.tex);
                    glActiveTexture(GL_TEXTURE0);
                    m.set_params(prog, cmd.material);
                }
                GLuint tex = m.ensure(cmd.base_texture);
                m.bind_texture(tex, cmd.base_texture);
                Vector2 size = cmd.base_texture ? cmd.base_texture->get_size() : Vector2(1, 1);
                glUniform2f(prog.tex_px, float(1.0 / std::max(1.0, size.x)), float(1.0 / std::max(1.0, size.y)));
                m.set_blend(cmd.blend);
                glDrawArrays(GL_TRIANGLES, GLint(cmd.first_vertex), GLsizei(count));
                ++draw_calls_;
            }
            i = j;
        }
    }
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
