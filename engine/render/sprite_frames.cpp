/*
 * Stores named animations, each a list of textures with a speed and a loop flag, and builds such
 * sets from scene data. Lookups go through a linear search by name. Reading an unknown name gives
 * a neutral result (null, 0 or false), setting its speed or loop does nothing, and adding a frame
 * to it creates the animation.
 */
#include "engine/render/sprite_frames.hpp"

#include "engine/core/log.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/packed_scene.hpp"

namespace engine {

const SpriteFrames::Animation* SpriteFrames::find(std::string_view name) const {
    for (const auto& a : anims_)
        if (a.name == name) return &a;
    return nullptr;
}

SpriteFrames::Animation* SpriteFrames::find_mut(std::string_view name) {
    for (auto& a : anims_)
        if (a.name == name) return &a;
    return nullptr;
}

void SpriteFrames::add_animation(std::string_view name) {
    // An existing animation is left as it is, frames included. A new one starts empty, looping, at
    // speed 5.
    if (!find(name)) anims_.push_back(Animation{std::string(name), {}, 5, true});
}

void SpriteFrames::remove_animation(std::string_view name) {
    std::erase_if(anims_, [&](const Animation& a) { return a.name == name; });
}

void SpriteFrames::add_frame(std::string_view anim, std::shared_ptr<Texture> frame) {
    add_animation(anim);
    // find_mut() cannot return null here, because the line above made sure the animation exists.
    find_mut(anim)->frames.push_back(std::move(frame));
}

int SpriteFrames::get_frame_count(std::string_view anim) const {
    const Animation* a = find(anim);
    return a ? int(a->frames.size()) : 0;
}

std::shared_ptr<Texture> SpriteFrames::get_frame(std::string_view anim, int index) const {
    const Animation* a = find(anim);
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (!a || index < 0 || index >= int(a->frames.size())) return nullptr;
    return a->frames[size_t(index)];
}

void SpriteFrames::set_animation_speed(std::string_view anim, double fps) {
    // A negative speed is stored as 0, so playback code never reads one from here.
    if (Animation* a = find_mut(anim)) a->speed = fps < 0 ? 0 : fps;
}

double SpriteFrames::get_animation_speed(std::string_view anim) const {
    const Animation* a = find(anim);
    return a ? a->speed : 0;
}

void SpriteFrames::set_animation_loop(std::string_view anim, bool loop) {
    if (Animation* a = find_mut(anim)) a->loop = loop;
}

bool SpriteFrames::get_animation_loop(std::string_view anim) const {
    const Animation* a = find(anim);
    return a && a->loop;
}

std::vector<std::string> SpriteFrames::get_animation_names() const {
    std::vector<std::string> out;
    for (const auto& a : anims_) out.push_back(a.name);
    return out;
}

void SpriteFrames::register_factory() {
    ResourceFactory::add("SpriteFrames", [](const Dictionary& fields, std::string& error) -> ResourcePtr {
        auto sf = std::make_shared<SpriteFrames>();
        for (const Variant& av : fields.get("animations", Array()).to_array()) {
            Dictionary a = av.to_dictionary();
            std::string name = a.get("name", "default").to_string();
            // The animation is added before its speed and loop are set, since those setters ignore
            // unknown names; it also lets an animation without frames exist. Two entries with the
            // same name merge: "walk" with 2 frames and again with 3 gives 5 frames, with the
            // speed and loop of the second entry.
            sf->add_animation(name);
            sf->set_animation_speed(name, a.get("speed", 5.0).to_float());
            sf->set_animation_loop(name, a.get("loop", true).to_bool());
            for (const Variant& f : a.get("frames", Array()).to_array()) {
                if (f.type() == Variant::Type::RESOURCE) {
                    sf->add_frame(name, f.to_resource_as<Texture>());
                } else if (f.is_string()) {
                    sf->add_frame(name, Texture::load(f.as_string()));
                } else {
                    // A single frame of the wrong type fails the whole resource; the animations
                    // read so far are dropped with it.
                    error = "SpriteFrames: frame of '" + name + "' is neither a path nor a texture";
                    return nullptr;
                }
            }
        }
        return sf;
    });
}

}  // namespace engine
