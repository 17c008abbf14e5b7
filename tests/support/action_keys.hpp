#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/scene_tree.hpp"

// Delivers `e` at once, as the main loop does: the input state first, then the tree.
inline void send_event(engine::SceneTree& tree, const engine::InputEventPtr& e) {
    engine::Input::get().update_from_event(*e);
    tree.input_event(*e, e->is_key_event());
}

// Presses or releases the first key the input map binds to `action`, delivered at once; a test
// failure when no key is bound to it.
inline void send_action_key(engine::SceneTree& tree, const std::string& action, bool pressed) {
    for (const engine::InputEventPtr& b : engine::InputMap::get().get_action_list(action))
        if (const auto* k = b->as<engine::InputEventKey>()) {
            send_event(tree, engine::InputEventKey::make(k->keycode, pressed));
            return;
        }
    ADD_FAILURE() << "no key bound to " << action;
}
