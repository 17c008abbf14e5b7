/*
 * Applies the look as soon as version or style is set, and leaves the random frame of version 0 to
 * _ready().
 */
#include "game/actors/objects/Grass.hpp"

#include "engine/core/rng.hpp"
#include "engine/render/sprite.hpp"
#include "game/actors/objects/ObjectUtils.hpp"

namespace game {

VREGISTER(Grass)

void Grass::bind(engine::ClassBuilder<Grass>& b) {
    b.property("version", &Grass::get_version, &Grass::set_version);
    b.property("style", &Grass::get_style, &Grass::set_style);
}

void Grass::set_version(int64_t v) {
    version = v;
    object_utils::show_version_frame(*this, v);
}

void Grass::set_style(const std::string& s) {
    // The style is stored only if show_sheet() reports success; otherwise get_style() keeps
    // returning the previous one.
    if (object_utils::show_sheet(*this, "actors/objects/assets/Grass_" + s + ".png")) style = s;
}

void Grass::_ready() {
    Super::_ready();
    if (version == 0)
        if (auto* sprite = get_node_as<engine::Sprite>("Sprite"))
            sprite->set_frame(int(engine::rng::get(RNG_PURPOSE).randi_range(1, 3)));
}

}  // namespace game
