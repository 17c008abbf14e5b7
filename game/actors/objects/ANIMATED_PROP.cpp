/*
 * Changes a prop's look by building a texture path from the current texture's prefix, a style and
 * a version, and plays animations only where they exist.
 */
#include "game/actors/objects/ANIMATED_PROP.hpp"

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"

namespace game {

VREGISTER(ANIMATED_PROP)

std::string ANIMATED_PROP::texture_prefix() const {
    const std::string path = _get_texture_path();
    // "props/crate_wood_1.png" gives "props/crate_", so style "ice" and version 2 lead to
    // "props/crate_ice_2.png". A path without an underscore gives an empty prefix, which
    // _set_texture rejects.
    const size_t cut = path.find('_');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void ANIMATED_PROP::_set_texture(const std::string& new_style, int64_t new_version) {
    if (!sprite()) return;
    const std::string path = texture_prefix() + new_style + "_" + std::to_string(new_version) + ".png";
    if (texture_prefix().empty() || !engine::ResourceLoader::exists(path)) {
        engine::log::error(get_name() + ": no texture " + path + " for the style \"" + new_style + "\" and version " +
                           std::to_string(new_version) + "; it keeps its look");
        return;
    }
    if (engine::Sprite* s = sprite())
        if (auto texture = engine::ResourceLoader::load_as<engine::Texture>(path)) s->set_texture(texture);
    // Stored only after the path was accepted, so a rejected request leaves the previous style and
    // version in place.
    style = new_style;
    version = new_version;
}

// Applies the pair already held in the fields, through the same checks as a later change.
void ANIMATED_PROP::_set_texture_on_ready() { _set_texture(style, version); }

void ANIMATED_PROP::play(const char* animation) {
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    if (anim && anim->has_animation(animation)) anim->play(animation);
}

void ANIMATED_PROP::self_ready() { play("idle"); }

}  // namespace game
