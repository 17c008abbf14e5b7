#include "game/actors/objects/Grass.hpp"

#include "engine/core/resource_loader.hpp"
#include "engine/core/rng.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"

namespace game {

VREGISTER(Grass)

void Grass::bind(engine::ClassBuilder<Grass>& b) {
    b.property("version", &Grass::get_version, &Grass::set_version);
    b.property("style", &Grass::get_style, &Grass::set_style);
}

void Grass::set_version(int64_t v) {
    version = v;
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite"); sprite && v > 0) sprite->set_frame(int(v - 1));
}

void Grass::set_style(const std::string& s) {
    const std::string path = "actors/objects/assets/Grass_" + s + ".png";
    auto texture = engine::ResourceLoader::exists(path) ? engine::ResourceLoader::load_as<engine::Texture>(path) : nullptr;
    if (!texture) return;
    style = s;
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_texture(texture);
}

void Grass::_ready() {
    Super::_ready();
    if (version == 0)
        if (auto* sprite = get_node_as<engine::Sprite>("Sprite"))
            sprite->set_frame(int(engine::rng::get(RNG_PURPOSE).randi_range(1, 3)));
}

}  // namespace game
