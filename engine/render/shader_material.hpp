#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/resource.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/shader_library.hpp"

namespace engine {

// A canvas item's material: one of the built-in canvas shaders by name, and its parameters.
// Scene files share a material between placements; a node that edits its parameters takes
// its own copy first (duplicate()). Parameters are reachable as the properties
// "shader_param/<name>", which tweens and animation tracks write.
class ShaderMaterial : public Resource {
public:
    ShaderMaterial() = default;
    explicit ShaderMaterial(std::string_view shader) { set_shader(shader); }
    const char* resource_kind() const override { return "ShaderMaterial"; }
    std::shared_ptr<Resource> duplicate() const override;

    // An unknown name draws plainly, with one log line per name.
    void set_shader(std::string_view name);
    const std::string& get_shader() const { return shader_name_; }
    // Null when the name is unknown.
    const CanvasShader* get_canvas_shader() const { return shader_; }

    void set_shader_param(std::string_view name, const Variant& value);
    // The value set, else the shader's default, else nil.
    Variant get_shader_param(std::string_view name) const;
    const std::vector<std::pair<std::string, Variant>>& get_params() const { return params_; }

    bool set_property(std::string_view name, const Variant& value) override;
    bool get_property(std::string_view name, Variant& out) const override;

private:
    std::string shader_name_;
    const CanvasShader* shader_ = nullptr;
    std::vector<std::pair<std::string, Variant>> params_;
};

using ShaderMaterialPtr = std::shared_ptr<ShaderMaterial>;

}  // namespace engine
