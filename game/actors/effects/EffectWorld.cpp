/*
 * Passes each question about the world to the manager node found under the tree's root, by method
 * name and without depending on its type. Nothing is cached, so an answer holds for the moment of
 * the call only.
 */
#include "game/actors/effects/EffectWorld.hpp"

#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/global/GlobalNames.hpp"

namespace game::effect_world {

namespace {

engine::Node* ask_world_manager(const engine::Node* from, const char* getter) {
    if (!from || !from->get_tree()) return nullptr;
    engine::Node* wm = from->get_tree()->get_root()->get_node_or_null(names::WORLD_MANAGER);
    // A missing manager and a missing getter both end as null, as does an answer that is not a
    // node.
    if (!wm || !wm->has_method(getter)) return nullptr;
    return dynamic_cast<engine::Node*>(wm->call(getter).to_object());
}

}  // namespace

engine::Node* foreground(const engine::Node* from) { return ask_world_manager(from, "get_foreground"); }
engine::Node* camera(const engine::Node* from) { return ask_world_manager(from, "get_camera"); }
engine::Node* player(const engine::Node* from) { return ask_world_manager(from, "get_player"); }

void shake_camera(const engine::Node* from, double duration, double strength, const engine::Variant& caller_pos,
                  const engine::Variant& direction) {
    engine::Node* cam = camera(from);
    if (!cam || !cam->has_method("shake")) return;
    // Arguments are positional, so a nil caller_pos drops the direction too, even if one was
    // given.
    if (caller_pos.is_nil()) cam->call("shake", duration, strength);
    else if (direction.is_nil()) cam->call("shake", duration, strength, caller_pos);
    else cam->call("shake", duration, strength, caller_pos, direction);
}

}  // namespace game::effect_world
