/*
 * Shows one of two body and rotor pairs according to `size` and starts the rotation when ready.
 */
#include "game/actors/objects/Windmill.hpp"

#include "engine/scene/animation_player.hpp"

namespace game {

VREGISTER(Windmill)

void Windmill::bind(engine::ClassBuilder<Windmill>& b) { b.property("size", &Windmill::get_size, &Windmill::set_size); }

void Windmill::set_size(const std::string& s) {
    size = s;
    // Only the exact word "large" picks the large parts; other text is stored as given but shows
    // the regular ones.
    const bool large = s == "large";
    for (const char* n : {"BodyLarge", "RotorLarge"})
        if (auto* part = get_node_as<engine::Node2D>(n)) part->set_visible(large);
    for (const char* n : {"BodyRegular", "RotorRegular"})
        if (auto* part = get_node_as<engine::Node2D>(n)) part->set_visible(!large);
}

void Windmill::_ready() {
    Super::_ready();
    // Repeated here because a size set earlier may have found no children to switch.
    set_size(size);
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("rotate"))
        anim->play("rotate");
}

}  // namespace game
