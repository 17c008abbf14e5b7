#pragma once
#include "engine/core/variant.hpp"

namespace engine {
class Node;
}

// What the effects need from the running world, reached through the WorldManager singleton by
// name (its getters return nothing outside a running world). Every lookup may give null: the
// effects then do nothing, as they must before a world exists.
namespace game::effect_world {

// The world's y-sorted foreground layer, where spawned debris goes.
engine::Node* foreground(const engine::Node* from);
// The current world camera.
engine::Node* camera(const engine::Node* from);
// The protagonist.
engine::Node* player(const engine::Node* from);

// camera.shake(duration, strength, caller_pos, direction); arguments left nil are not passed,
// so the camera applies its own defaults.
void shake_camera(const engine::Node* from, double duration, double strength, const engine::Variant& caller_pos = {},
                  const engine::Variant& direction = {});

}  // namespace game::effect_world
