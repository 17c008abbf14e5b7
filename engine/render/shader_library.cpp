#include "engine/render/shader_library.hpp"

namespace engine {

using P = CanvasShader::ParamType;

namespace {

// The outline is drawn on transparent texels next to opaque ones, inside the drawn rectangle:
// sprite sheets keep a margin of at least the outline width around each cell.
constexpr const char* OUTLINE_FN = R"(
float outline_edge(float width) {
    if (width <= 0.0) return 0.0;
    vec2 s = TEXTURE_PIXEL_SIZE * width;
    float n = max(max(texture(TEXTURE, UV + vec2(s.x, 0.0)).a, texture(TEXTURE, UV - vec2(s.x, 0.0)).a),
                  max(texture(TEXTURE, UV + vec2(0.0, s.y)).a, texture(TEXTURE, UV - vec2(0.0, s.y)).a));
    return clamp(n * (1.0 - texture(TEXTURE, UV).a), 0.0, 1.0);
}
float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
)";

std::vector<CanvasShader> make_library() {
    std::vector<CanvasShader> lib;
    lib.push_back({"outline",
                   {{"width", P::FLOAT, 1.0}, {"outline_color", P::COLOR, Color(1, 1, 1, 1)}},
                   std::string(OUTLINE_FN) + R"(
vec4 shade() {
    vec4 c = texture(TEXTURE, UV) * COLOR;
    vec4 o = vec4(p_outline_color.rgb, p_outline_color.a * COLOR.a);
    return mix(c, o, outline_edge(p_width));
})",
                   false});
    lib.push_back({"flat_color",
                   {{"modulate_color", P::COLOR, Color(1, 1, 1, 1)},
                    {"width", P::FLOAT, 0.0},
                    {"outline_color", P::COLOR, Color(1, 1, 1, 1)},
                    {"active", P::BOOL, false}},
                   std::string(OUTLINE_FN) + R"(
vec4 shade() {
    vec4 t = texture(TEXTURE, UV);
    if (!p_active) return t * COLOR;
    vec4 c = vec4(p_modulate_color.rgb, t.a * COLOR.a * p_modulate_color.a);
    vec4 o = vec4(p_outline_color.rgb, p_outline_color.a * COLOR.a);
    return mix(c, o, outline_edge(p_width));
})",
                   false});
    // 0 shows nothing, 1 shows all; texels appear in a fixed noisy order in between.
    lib.push_back({"dissolve",
                   {{"dissolve_value", P::FLOAT, 1.0}},
                   std::string(OUTLINE_FN) + R"(
vec4 shade() {
    vec4 c = texture(TEXTURE, UV) * COLOR;
    float n = hash12(floor(UV / TEXTURE_PIXEL_SIZE));
    if (n >= p_dissolve_value) c.a = 0.0;
    return c;
})",
                   false});
    lib.push_back({"distortion",
                   {{"strength", P::FLOAT, 0.0}},
                   R"(
vec4 shade() {
    vec2 wave = vec2(sin(SCREEN_UV.y * 60.0 + TIME * 3.0), cos(SCREEN_UV.x * 60.0 + TIME * 2.0));
    vec4 s = texture(SCREEN_TEXTURE, SCREEN_UV + wave * p_strength * SCREEN_PIXEL_SIZE * 4.0);
    return vec4(s.rgb, texture(TEXTURE, UV).a * COLOR.a);
})",
                   true});
    // Falling streaks over a tint; "zoom" keeps the streaks a whole number of screen pixels.
    lib.push_back({"waterfall",
                   {{"water_tint", P::COLOR, Color(0.6f, 0.5f, 0.2f, 1)},
                    {"scale", P::VEC2, Vector2(1, 1)},
                    {"zoom", P::FLOAT, 1.0}},
                   std::string(OUTLINE_FN) + R"(
vec4 shade() {
    vec4 t = texture(TEXTURE, UV);
    float z = max(p_zoom, 0.001);
    vec2 cell = floor(vec2(UV.x * 24.0 * p_scale.x, (UV.y * 12.0 * p_scale.y - TIME * 3.0)) * z) / z;
    float streak = step(0.82, hash12(vec2(cell.x, floor(cell.y))));
    vec3 rgb = mix(p_water_tint.rgb, vec3(1.0), streak * 0.6);
    return vec4(rgb * t.rgb, t.a * p_water_tint.a) * COLOR;
})",
                   false});
    // Sways the top of the texture more than its foot.
    lib.push_back({"wind",
                   {{"speed", P::FLOAT, 1.0}},
                   R"(
vec4 shade() {
    vec2 uv = UV;
    uv.x += sin(TIME * (1.0 + p_speed * 2.0) + UV.y * 6.0) * (1.0 - UV.y) * 0.02 * p_speed;
    return texture(TEXTURE, uv) * COLOR;
})",
                   false});
    // "size" is the block edge in screen pixels; 1 leaves the picture as it is.
    lib.push_back({"pixelate",
                   {{"size", P::FLOAT, 1.0}},
                   R"(
vec4 shade() {
    vec2 b = SCREEN_PIXEL_SIZE * max(floor(p_size), 1.0);
    vec2 suv = (floor(SCREEN_UV / b) + 0.5) * b;
    return vec4(texture(SCREEN_TEXTURE, suv).rgb, COLOR.a * texture(TEXTURE, UV).a);
})",
                   true});
    // "progress" 0..1 washes the item to white and over-brightens it for the glow to catch.
    lib.push_back({"glow_transition",
                   {{"progress", P::FLOAT, 0.0}},
                   R"(
vec4 shade() {
    vec4 c = texture(TEXTURE, UV) * COLOR;
    c.rgb = mix(c.rgb, vec3(1.0), clamp(p_progress, 0.0, 1.0)) * (1.0 + 2.0 * p_progress);
    return c;
})",
                   false});
    // Shifts screen rows and splits the channels; needs a back-buffer copy below it.
    lib.push_back({"glitch",
                   {{"amount", P::FLOAT, 0.5}},
                   std::string(OUTLINE_FN) + R"(
vec4 shade() {
    float row = floor(SCREEN_UV.y / SCREEN_PIXEL_SIZE.y / 4.0);
    float t = floor(TIME * 12.0);
    float shift = (hash12(vec2(row, t)) - 0.5) * step(0.7, hash12(vec2(t, row * 0.37))) * p_amount * 0.1;
    vec2 uv = SCREEN_UV + vec2(shift, 0.0);
    float split = SCREEN_PIXEL_SIZE.x * 2.0 * p_amount;
    vec3 rgb = vec3(texture(SCREEN_TEXTURE, uv + vec2(split, 0.0)).r, texture(SCREEN_TEXTURE, uv).g,
                    texture(SCREEN_TEXTURE, uv - vec2(split, 0.0)).b);
    return vec4(rgb, COLOR.a * texture(TEXTURE, UV).a);
})",
                   true});
    return lib;
}

}  // namespace

const CanvasShader::Param* CanvasShader::find_param(std::string_view n) const {
    for (const auto& p : params)
        if (p.name == n) return &p;
    return nullptr;
}

const std::vector<CanvasShader>& ShaderLibrary::all() {
    static const std::vector<CanvasShader> lib = make_library();
    return lib;
}

const CanvasShader* ShaderLibrary::find(std::string_view name) {
    for (const auto& s : all())
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace engine
