/*
 * Shows a lantern's frame and colour sheet through the shared object helpers, and varies speed and
 * frame at ready so that neighbours differ.
 */
#include "game/actors/objects/Lampion.hpp"

#include "engine/core/rng.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/ObjectUtils.hpp"

namespace game {

VREGISTER(Lampion)

void Lampion::bind(engine::ClassBuilder<Lampion>& b) {
    b.property("version", &Lampion::get_version, &Lampion::set_version);
    b.property("style", &Lampion::get_style, &Lampion::set_style);
}

void Lampion::set_version(int64_t v) {
    version = v;
    object_utils::show_version_frame(*this, v);
}

void Lampion::set_style(const std::string& s) {
    // The name is stored only if the sheet could be shown, so `style` keeps matching the picture.
    if (object_utils::show_sheet(*this, "actors/objects/assets/LightLampion_" + s + ".png")) style = s;
}

void Lampion::_ready() {
    Super::_ready();
    auto& rng = engine::rng::get(RNG_PURPOSE);
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer")) anim->set_speed_scale(rng.randf_range(0.5, 1.2));
    // Drawn only at ready; a version other than 0 keeps the frame its setter chose.
    if (version == 0)
        if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_frame(int(rng.randi_range(1, 2)));
}

}  // namespace game
