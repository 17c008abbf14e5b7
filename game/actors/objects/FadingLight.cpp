/*
 * Drives a held compass on the physics tick: being grabbed starts the tick and the light, and
 * while it is held the tick gathers the collectibles in the world afresh, then turns and stretches
 * the pointer toward the nearest. Being dropped hands the tick over to the base class's slide. The
 * tick switches itself off once the object is neither held nor sliding, or when its carrier is
 * gone.
 */
#include "game/actors/objects/FadingLight.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/global/Helper.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(FadingLight)

void FadingLight::bind(engine::ClassBuilder<FadingLight>&) {}

void FadingLight::play_light(const char* name) {
    auto* a = get_node_as<engine::AnimationPlayer>("Light/Anim");
    if (a && a->has_animation(name)) a->play(name);
}

void FadingLight::get_grabbed(engine::Node* grabber) {
    GRABBABLE::get_grabbed(grabber);
    // The base starts the tick for a drop but not for a grab; without this the pointer would stand
    // still in the hand.
    set_physics_process(true);
    play_light("activate");
}

void FadingLight::get_dropped(engine::Vector2 new_drop_direction) {
    GRABBABLE::get_dropped(new_drop_direction);
    play_light("deactivate");
}

std::vector<engine::Node*> FadingLight::interests() const {
    std::vector<engine::Node*> found;
    WorldManager* wm = WorldManager::try_get();
    engine::Node* foreground = wm ? wm->get_foreground() : nullptr;
    engine::SceneTree* tree = get_tree();
    if (!foreground || !tree) return found;
    static constexpr Type WANTED[] = {ABILITY, RECIPE, LETTER, GIFT, EYEBALL, JAR, FRUIT};
    for (engine::Node* n : tree->get_nodes_in_group(world_names::GROUP_GRABBABLES)) {
        auto* g = dynamic_cast<GRABBABLE*>(n);
        // Group membership does not tell where an object is, so the parent is compared: a thing in
        // a hand is not a direct child of the foreground.
        if (g && g->get_parent() == foreground &&
            std::find(std::begin(WANTED), std::end(WANTED), g->type) != std::end(WANTED))
            found.push_back(g);
    }
    for (engine::Node* n : tree->get_nodes_in_group(GROUP_PINATAS))
        if (n->get_parent() == foreground) found.push_back(n);
    return Helper::sort_by_distance(found, get_global_position());
}

void FadingLight::self_physics_process(double delta) {
    if (state == DROP) {
        drop_slide_move_first(delta, false);
        return;
    }
    if (state != GRAB) {
        set_physics_process(false);
        return;
    }
    if (!carrier()) {
        set_physics_process(false);
        play_light("deactivate");
        return;
    }
    auto* pointer = get_node_as<engine::Node2D>("Pointer");
    if (!pointer) return;
    const std::vector<engine::Node*> found = interests();
    auto* nearest = found.empty() ? nullptr : dynamic_cast<engine::Node2D*>(found.front());
    if (!nearest) {
        pointer->set_rotation(pointer->get_rotation() + SPIN * delta);
        pointer->set_scale({0.5, 1});
        return;
    }
    const engine::Vector2 from = pointer->get_global_position();
    const double d = from.distance_to(nearest->get_global_position());
    // The difference runs from the target back to the pointer, hence the half turn. A target 100
    // px to the right gives (-100, 0), angle pi, plus pi: a full turn, the same heading as 0.
    const double toward = M_PI + (from - nearest->get_global_position()).angle();
    pointer->set_rotation(engine::math::lerp_angle(pointer->get_rotation(), toward, TURN_WEIGHT * delta));
    // The width stops growing at 100 px and the length at 500 px: at 50 px the scale is (0.15,
    // 0.1), at 250 px (0.3, 0.5).
    pointer->set_scale({std::min(0.003 * d, 0.3), std::min(d / 500, 1.0)});
}

}  // namespace game
