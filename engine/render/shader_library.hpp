#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {

// The canvas shaders the game can name from a material. Each is a fragment body for the
// common canvas program, written in the GL 3.3 shading language. Inside a body:
//   TEXTURE, UV (0..1), COLOR (vertex colour times modulate), TEXTURE_PIXEL_SIZE (1/size),
//   SCREEN_TEXTURE (the last back-buffer copy), SCREEN_UV, SCREEN_PIXEL_SIZE, TIME (seconds),
// and each parameter as a uniform named p_<name>. The body defines `vec4 shade()`.
struct CanvasShader {
    enum class ParamType { FLOAT, VEC2, COLOR, BOOL };
    struct Param {
        std::string name;
        ParamType type;
        Variant default_value;
    };
    std::string name;
    std::vector<Param> params;
    std::string body;
    // Reads SCREEN_TEXTURE: the device copies the screen first when nothing was copied yet.
    bool reads_screen = false;

    const Param* find_param(std::string_view n) const;
};

class ShaderLibrary {
public:
    // Null when no built-in shader has the name.
    static const CanvasShader* find(std::string_view name);
    static const std::vector<CanvasShader>& all();
};

}  // namespace engine
