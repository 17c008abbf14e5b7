/*
 * Keeps a shader name, the library entry it resolves to and a list of parameter overrides.
 * Property access by name is routed to the same setters and getters that code calls directly.
 * Mistakes in names are logged once per process and never stop the material from being used.
 */
#include "engine/render/shader_material.hpp"

#include <mutex>
#include <set>

#include "engine/core/log.hpp"

namespace engine {

namespace {
constexpr std::string_view PARAM_PREFIX = "shader_param/";

// Logs `msg` the first time `key` is seen.
void log_once(const std::string& key, const std::string& msg) {
    // One lock covers both the lookup and the logging. The set is static, so materials share it: a
    // hundred materials with the same wrong name give one line.
    static std::mutex m;
    static std::set<std::string> seen;
    std::lock_guard lock(m);
    if (seen.insert(key).second) log::warning(msg);
}
}  // namespace

// The shader pointer can be shared because it points into the library's static list, which is not
// changed once built. Parameters are written straight into the list, without the name check of
// set_shader_param().
std::shared_ptr<Resource> ShaderMaterial::duplicate() const {
    auto m = std::make_shared<ShaderMaterial>();
    m->shader_name_ = shader_name_;
    m->shader_ = shader_;
    // Parameter values are copied deeply so containers are not shared either.
    for (const auto& [k, v] : params_) m->params_.emplace_back(k, v.duplicate(true));
    m->set_path(get_path());
    return m;
}

void ShaderMaterial::set_shader(std::string_view name) {
    // The name is kept even when the lookup fails, so it reads back as written. Existing
    // parameters stay when the shader changes.
    shader_name_ = std::string(name);
    shader_ = ShaderLibrary::find(name);
    if (!shader_ && !name.empty())
        log_once("shader:" + shader_name_, "Unknown canvas shader '" + shader_name_ + "': drawing without it");
}

void ShaderMaterial::set_shader_param(std::string_view name, const Variant& value) {
    if (shader_ && !shader_->find_param(name))
        log_once("param:" + shader_name_ + "/" + std::string(name),
                 "Canvas shader '" + shader_name_ + "' has no parameter '" + std::string(name) + "'");
    // A value for an unknown parameter is stored despite the warning. Overwriting keeps the
    // entry's place in the list.
    for (auto& [k, v] : params_)
        if (k == name) {
            v = value;
            return;
        }
    params_.emplace_back(std::string(name), value);
}

Variant ShaderMaterial::get_shader_param(std::string_view name) const {
    for (const auto& [k, v] : params_)
        if (k == name) return v;
    if (shader_)
        if (const auto* p = shader_->find_param(name)) return p->default_value;
    return {};
}

bool ShaderMaterial::set_property(std::string_view name, const Variant& value) {
    // substr() stops at the end of a short name, so "shader" fails this test and reaches the one
    // below. "shader_param/width" sets the parameter "width".
    if (name.substr(0, PARAM_PREFIX.size()) == PARAM_PREFIX) {
        set_shader_param(name.substr(PARAM_PREFIX.size()), value);
        return true;
    }
    if (name == "shader") {
        set_shader(value.to_string());
        return true;
    }
    return false;
}

bool ShaderMaterial::get_property(std::string_view name, Variant& out) const {
    if (name.substr(0, PARAM_PREFIX.size()) == PARAM_PREFIX) {
        // Reports success even when the parameter is unknown; `out` is then nil.
        out = get_shader_param(name.substr(PARAM_PREFIX.size()));
        return true;
    }
    if (name == "shader") {
        out = shader_name_;
        return true;
    }
    return false;
}

}  // namespace engine
