// GLDevice: the canvas programs (the plain ones and one per shader material) and their uniforms.
#include "engine/render/gl_device_impl.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace engine {

namespace {

// Assembles GLSL source for 2D drawing, compiles and links it, and feeds the programs their
// uniforms. program_for picks the program for a material and has build_canvas_program make it on
// first use; that joins the fixed parts around a shade() function and calls link_program.
// set_params later sends a material's own values, matched by position to the locations stored at
// build time. A shader that fails is remembered as failed and its materials are drawn with the
// plain program.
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

// Kept apart from the rest of the head because GLSL wants #version first, while the sampler
// declaration varies and follows it.
constexpr const char* CANVAS_FS_VERSION = "#version 330 core\n";
// The texture of the plain program that draws from the shared array textures.
constexpr const char* ARRAY_SAMPLER = "uniform sampler2DArray TEXTURE;\n";
// Both sampler lines use the name TEXTURE, so one uniform lookup serves either kind of program.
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

// Each body must define shade(), which main calls once UV, COLOR and SCREEN_UV are set. The light
// and modulate steps then work on its result.
constexpr const char* PLAIN_BODY = "vec4 shade() { return texture(TEXTURE, UV) * COLOR; }\n";
constexpr const char* ARRAY_BODY = "vec4 shade() { return texture(TEXTURE, vec3(UV, v_uv_layer.z)) * COLOR; }\n";

// Returns 0 after logging the compiler's message; otherwise the caller owns the shader and must
// delete it.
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

// A new parameter type needs a case here and one in set_params, so that the declared type and the
// glUniform call agree.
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

GLuint gl_detail::link_program(const std::string& vs, const std::string& fs, const std::string& what) {
    GLuint v = compile_stage(GL_VERTEX_SHADER, vs, what);
    // Skipped when the vertex stage has failed, so only that error is logged.
    GLuint f = v ? compile_stage(GL_FRAGMENT_SHADER, fs, what) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL keeps an attached shader until its program is deleted, so both can be given up here
    // whether or not the link succeeded.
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

// Keeps the shader pointer, which set_params reads later, so the shader must outlive p. On failure
// p.failed is set and the locations stay at -1.
bool GLDevice::Impl::build_canvas_program(CanvasProgram& p, const CanvasShader* shader, bool array) {
    p.shader = shader;
    std::string fs = CANVAS_FS_VERSION;
    fs += array ? ARRAY_SAMPLER : SINGLE_SAMPLER;
    fs += CANVAS_FS_HEAD;
    std::string name = shader ? shader->name : array ? "canvas (array)" : "canvas";
    if (shader) {
        // The p_ prefix keeps parameters apart from built-in names such as TIME. A FLOAT parameter
        // named speed becomes "uniform float p_speed;", and the shader's body must use that name.
        for (const auto& param : shader->params)
            fs += std::string("uniform ") + glsl_type(param.type) + " p_" + param.name + ";\n";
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
    // Both stages declare this uniform; in the linked program it is a single one with a single
    // location.
    p.tex_px = glGetUniformLocation(p.id, "TEXTURE_PIXEL_SIZE");
    p.texture = glGetUniformLocation(p.id, "TEXTURE");
    p.screen = glGetUniformLocation(p.id, "SCREEN_TEXTURE");
    p.screen_px = glGetUniformLocation(p.id, "SCREEN_PIXEL_SIZE");
    p.time = glGetUniformLocation(p.id, "TIME");
    p.light_mode = glGetUniformLocation(p.id, "u_light_mode");
    p.canvas_modulate = glGetUniformLocation(p.id, "u_canvas_modulate");
    p.lightmap = glGetUniformLocation(p.id, "u_lightmap");
    // Locations of -1 are stored too, so that params[i] always belongs to shader->params[i].
    if (shader)
        for (const auto& param : shader->params)
            p.params.push_back(glGetUniformLocation(p.id, ("p_" + param.name).c_str()));
    // glUniform acts on the program in use. Sampler units and view sizes are set just once, as a
    // program keeps its uniforms: unit 0 is the texture, 1 the screen copy and 2 the light map.
    glUseProgram(p.id);
    glUniform1i(p.texture, 0);
    glUniform1i(p.screen, 1);
    glUniform1i(p.lightmap, 2);
    glUniform2f(p.target_size, float(VIEW_WIDTH), float(VIEW_HEIGHT));
    // Scales gl_FragCoord to 0 to 1 for SCREEN_UV, which suits targets of the view's size.
    glUniform2f(p.screen_px, 1.0f / VIEW_WIDTH, 1.0f / VIEW_HEIGHT);
    // glUseProgram was called without use(), so the next use() must not skip its bind.
    cur_prog = nullptr;
    return true;
}

// Programs are cached by shader name, so two shaders with the same name would share the first
// one's program. The returned reference can be kept in batches, because unordered_map does not
// move its elements when it grows.
CanvasProgram& GLDevice::Impl::program_for(const ShaderMaterial* m) {
    if (!m || !m->get_canvas_shader()) return plain;
    const CanvasShader* s = m->get_canvas_shader();
    auto it = materials.find(s->name);
    if (it == materials.end()) {
        it = materials.emplace(s->name, CanvasProgram{}).first;
        build_canvas_program(it->second, s);
    }
    // The failed entry stays in the map, so a broken shader is compiled and logged once and not
    // every frame.
    return it->second.failed ? plain : it->second;
}

// p must be the program in use, since glUniform writes to the current one. Values are sent on each
// call without comparing them to the last ones.
void GLDevice::Impl::set_params(const CanvasProgram& p, const ShaderMaterial* m) {
    if (!p.shader || !m) return;
    for (size_t i = 0; i < p.shader->params.size(); ++i) {
        const auto& param = p.shader->params[i];
        GLint loc = p.params[i];
        // The linker drops parameters that the shader does not use; their values need not be
        // fetched.
        if (loc < 0) continue;
        Variant v = m->get_shader_param(param.name);
        switch (param.type) {
            case CanvasShader::ParamType::FLOAT: glUniform1f(loc, float(v.to_float())); break;
            case CanvasShader::ParamType::BOOL: glUniform1i(loc, v.to_bool() ? 1 : 0); break;
            case CanvasShader::ParamType::VEC2: {
                // A plain number fills both components: 0.5 becomes (0.5, 0.5).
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

}  // namespace engine
