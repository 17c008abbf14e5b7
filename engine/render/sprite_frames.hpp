#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/resource.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// Named animations, each a list of textures (often atlas cells) with a speed in frames per
// second and a loop flag.
class SpriteFrames : public Resource {
public:
    struct Animation {
        std::string name;
        std::vector<std::shared_ptr<Texture>> frames;
        double speed = 5;
        bool loop = true;
    };
    const char* resource_kind() const override { return "SpriteFrames"; }
    std::shared_ptr<Resource> duplicate() const override { return std::make_shared<SpriteFrames>(*this); }

    void add_animation(std::string_view name);
    bool has_animation(std::string_view name) const { return find(name) != nullptr; }
    void remove_animation(std::string_view name);
    void add_frame(std::string_view anim, std::shared_ptr<Texture> frame);
    int get_frame_count(std::string_view anim) const;
    std::shared_ptr<Texture> get_frame(std::string_view anim, int index) const;
    void set_animation_speed(std::string_view anim, double fps);
    double get_animation_speed(std::string_view anim) const;
    void set_animation_loop(std::string_view anim, bool loop);
    bool get_animation_loop(std::string_view anim) const;
    std::vector<std::string> get_animation_names() const;

    const Animation* find(std::string_view name) const;

    // Scene files: {"$type": "SpriteFrames", "animations": [{"name": "idle", "speed": 8,
    // "loop": true, "frames": ["path.png", ...]}]}.
    static void register_factory();

private:
    Animation* find_mut(std::string_view name);
    std::vector<Animation> anims_;
};

}  // namespace engine
