#pragma once
#include <memory>

#include "engine/scene/node.hpp"
#include "game/global/Singletons.hpp"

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
// reachable as Config::get(), Save::get() and so on (the rule is in Singletons.hpp).
void add_singletons(engine::SceneTree& tree);

// One step of the start-up: registers `singleton` and then makes it the last child of `root`,
// so that its enter-tree and ready, and its children's, already find it. Tests that build a
// few singletons by hand start them the same way.
template <class T>
T& add_singleton(engine::Node& root, std::unique_ptr<T> singleton) {
    T& s = *singleton;
    Singletons::add<T>(s);
    root.add_child(std::move(singleton));
    return s;
}

}  // namespace game
