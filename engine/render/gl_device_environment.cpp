// GLDevice: the screen environment (glow, adjustments, colour correction) drawn over the
// game target, and copies of the target for shaders that read the screen.
#include "engine/render/gl_device_impl.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Renders fullscreen passes that finish the picture in the game target, and copies that target so
// shaders can sample it. apply_environment is the main path: bright parts of game go to glow_a,
// are blurred back and forth between glow_a and glow_b, and are combined with the game colours in
// post, which is then copied back to game. The programs must be linked and their uniforms looked
// up before the first pass. Passes bind programs and textures directly, so they reset the cached
// bindings that other drawing relies on.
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

// One direction of a blur with nine samples. The weights add up to about 1 (0.227 + 2 * 0.386), so
// an even area keeps its brightness. u_step is the distance of one texel along one axis.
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

// Glow is applied before the adjustments, so brightness, contrast and saturation act on it too.
// Contrast pivots on 0.5: at 2.0 a channel of 0.75 becomes 1.0 and one of 0.25 becomes 0. In the
// last glow mode both formulas give back c at g = 0.5, so the switch there leaves no seam. The
// table is read per channel, after clamping to its range of 0 to 1.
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

}  // namespace

// Needs a t that owns nothing, since its names are overwritten. A false result still leaves names
// in t for free_target to release. The new texture stays bound to the active unit, framebuffer 0
// is bound on return, and the pixels are undefined until something draws or copies into them.
bool gl_detail::make_target(Target& t, int w, int h, GLenum internal_format, GLenum type, bool linear) {
    t.w = w;
    t.h = h;
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal_format), w, h, 0, GL_RGBA, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    // Blur samples near a border fall outside the texture; clamping repeats the edge texel instead
    // of bringing in the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

// Zero names are skipped and t is reset, so a partly built target or a second call does no harm.
void gl_detail::free_target(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.tex) glDeleteTextures(1, &t.tex);
    t = {};
}

// All three are linked before the result is tested, so one failure does not hide the log lines of
// the others.
bool GLDevice::Impl::build_environment_programs() {
    bright_prog = link_program(FULLSCREEN_VS, BRIGHT_FS, "glow bright pass");
    blur_prog = link_program(FULLSCREEN_VS, BLUR_FS, "glow blur");
    post_prog = link_program(FULLSCREEN_VS, POST_FS, "screen environment");
    return bright_prog && blur_prog && post_prog;
}

void GLDevice::Impl::copy_back_buffer(Rect2 r) {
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
    // GL_FRAMEBUFFER sets both the read and the draw binding, so drawing after the copy lands in
    // the game target again.
    glBindFramebuffer(GL_FRAMEBUFFER, game.fbo);
    back_buffer_copied = true;
}

// g must not be null. The table is rebuilt only when another gradient is passed or the version has
// changed; otherwise the texture is kept as it is.
void GLDevice::Impl::update_lut(const Gradient* g) {
    if (g == lut_source && g->get_version() == lut_version) return;
    uint8_t px[256 * 4];
    for (int i = 0; i < 256; ++i) {
        Color c = g->interpolate(float(i) / 255.0f);
        // Clamping comes first because values outside 0 to 1 would not fit a byte. Rounding maps
        // 0.5 to 128 (127.5 rounded up) where a plain cast would give 127.
        px[i * 4 + 0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
        px[i * 4 + 1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
        px[i * 4 + 2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
        px[i * 4 + 3] = 255;
    }
    // Linear filtering without repeat: at coordinate 1.0 a repeating texture would mix the last
    // entry with the first.
    if (!lut_tex) lut_tex = make_texture(256, 1, px, true, false);
    else {
        glBindTexture(GL_TEXTURE_2D, lut_tex);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // The bind above did not go through bind_texture, so the remembered texture no longer
        // holds.
        cur_tex = 0;
    }
    lut_source = g;
    lut_version = g->get_version();
}

// The caller sets the program's uniforms and binds its source textures beforehand. On return dst
// is still the bound framebuffer and the viewport has its size, so the caller must restore both
// before drawing to the game target.
void GLDevice::Impl::fullscreen_pass(const Target& dst, GLuint prog) {
    glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
    glViewport(0, 0, dst.w, dst.h);
    glUseProgram(prog);
    // The core profile needs a vertex array bound even though the shader reads no attributes. The
    // usual one is put back after the draw, as batches depend on it.
    glBindVertexArray(empty_vao);
    // Vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3): one triangle that
    // covers the whole target. Its texture coordinates run to 2 but stay within 0 to 1 on the
    // visible part.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(vao);
    cur_prog = nullptr;
    cur_tex = 0;
}

// Call this after the three programs have linked, as locations belong to a linked program. A
// uniform that is not active gives -1, which glUniform calls ignore.
void GLDevice::Impl::find_environment_uniforms() {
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

// Returns the number of draw calls, without the final blit: 6 with glow (1 bright, 4 blur, 1
// combine), 1 with adjustments alone and 0 when there is nothing to do.
int GLDevice::Impl::apply_environment(const ScreenEnvironment& env) {
    bool glow = env.glow_enabled && env.glow_intensity > 0;
    const Gradient* lut = env.adjustment_color_correction.get();
    // A gradient without points counts as no colour correction, and the table has no effect unless
    // adjustments are on.
    bool lut_on = env.adjustment_enabled && lut && lut->get_point_count() > 0;
    if (!glow && !env.adjustment_enabled) return 0;
    const auto& l = env_loc;
    int calls = 0;
    // Each pass must replace what its target held before; with the last batch's blend mode still
    // active it could mix with old pixels.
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
        // Each round blurs sideways from glow_a into glow_b, then vertically back into glow_a. No
        // pass reads the texture it writes, and the result ends in glow_a, where the combining
        // pass looks for it.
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
    // This comes before the units are filled, because updating the table may bind it to whichever
    // unit is active.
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
    // The enum's number picks the branch in POST_FS: 0 adds, 1 screens, and other values take the
    // last formula. The two must change together.
    glUniform1i(l.glow_blend, int(env.glow_blend_mode));
    glUniform1f(l.glow_intensity, env.glow_intensity);
    glUniform1f(l.glow_strength, env.glow_strength);
    glUniform1i(l.adjust_on, env.adjustment_enabled ? 1 : 0);
    glUniform3f(l.bcs, env.adjustment_brightness, env.adjustment_contrast, env.adjustment_saturation);
    glUniform1i(l.lut_on, lut_on ? 1 : 0);
    // The result goes to post first because sampling game while drawing into it would be
    // undefined.
    fullscreen_pass(post, post_prog);
    ++calls;
    // bind_texture and bind_array assume that unit 0 is active.
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, post.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, game.fbo);
    glBlitFramebuffer(0, 0, VIEW_WIDTH, VIEW_HEIGHT, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, game.fbo);
    glViewport(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
    // Only the enable flag was switched, not the equation or factors, so cur_blend is still right.
    glEnable(GL_BLEND);
    // Units 1 and 2 now hold the glow and the colour table.
    cur_tex = cur_screen = cur_lightmap = 0;
    return calls;
}

}  // namespace engine
