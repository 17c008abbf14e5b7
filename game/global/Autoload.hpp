#pragma once

namespace engine {
class SceneTree;
}

namespace game {

// Registers the classes of the global services with the class registry. Idempotent.
void register_global_types();

// Adds the global singletons under the tree's root, before any scene, in this order:
// Config, Save, Helper, InputManager, Integration, Loader, Music, Effects, UI, WorldManager.
// Config does all its work while it is made, so every later singleton finds settings, bindings
// and parameters in place; the others start once they have entered the tree. Each is then
// reachable as Config::get(), Save::get() and so on.
void add_singletons(engine::SceneTree& tree);

}  // namespace game
