#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Base of shared data loaded by path (textures, streams, scenes, curves...). Resources are
// shared between their users and live as long as one of them holds them.
class Resource : public std::enable_shared_from_this<Resource> {
public:
    virtual ~Resource() = default;
    // The resource path it was loaded from, empty for resources made in code.
    const std::string& get_path() const { return path_; }
    void set_path(std::string p) { path_ = std::move(p); }
    // A short kind name for logs and type checks ("Texture", "AudioStream", ...).
    virtual const char* resource_kind() const { return "Resource"; }
    // Named parameters reachable through property paths ("material:shader_param/width").
    virtual bool set_property(std::string_view name, const class Variant& value);
    virtual bool get_property(std::string_view name, class Variant& out) const;
    // A copy for one user (materials and shapes edited per instance).
    virtual std::shared_ptr<Resource> duplicate() const { return nullptr; }

private:
    std::string path_;
};

using ResourcePtr = std::shared_ptr<Resource>;

}  // namespace engine
