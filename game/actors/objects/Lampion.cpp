#include "game/actors/objects/Lampion.hpp"

#include "engine/core/resource_loader.hpp"
#include "engine/core/rng.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"

namespace game {

VREGISTER(Lampion)

void Lampion::bind(engine::ClassBuilder<Lampion>& b) {
    b.property("version", &Lampion::get_version, &Lampion::set_version);
    b.property("style", &Lampion::get_style, &Lampion::set_style);
}

void Lampion::set_version(int64_t v) {
    version = v;
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite"); sprite && v > 0) sprite->set_frame(int(v - 1));
}

void Lampion::set_style(const std::string& s) {
    const std::string path = "actors/objects/assets/LightLampion_" + s + ".png";
    auto texture = engine::ResourceLoader::exists(path) ? engine::ResourceLoader::load_as<engine::Texture>(path) : nullptr;
    if (!texture) return;
    style = s;
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_texture(texture);
}

void Lampion::_ready() {
    Super::_ready();
    auto& rng = engine::rng::get(RNG_PURPOSE);
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer")) anim->set_speed_scale(rng.randf_range(0.5, 1.2));
    if (version == 0)
        if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_frame(int(rng.randi_range(1, 2)));
}

}  // namespace game
