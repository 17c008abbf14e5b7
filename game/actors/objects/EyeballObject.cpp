/*
 * Keeps one eyeball of each version in play and records it when smashed. self_ready() rejects bad
 * versions, then a task one frame later removes an eyeball that is already recorded or doubled.
 * smash() writes the record and saves before its task plays the animation, so the record doesn't
 * depend on that task finishing.
 */
#include "game/actors/objects/EyeballObject.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/actors/objects/PickupCeremony.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Save.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

VREGISTER(EyeballObject)

void EyeballObject::bind(engine::ClassBuilder<EyeballObject>& b) {
    b.field("version", &EyeballObject::version);
    b.method("smash", &EyeballObject::smash);
}

void EyeballObject::self_ready() {
    // A number off the witch's list would be recorded as an eyeball she never asked for.
    if (version < 0 || version >= NBR_OF_EYEBALLS) {
        engine::log::error(get_filename() + " " + get_name() + ": eyeball version " + std::to_string(version) +
                           " is outside 0 to 11; the eyeball is removed");
        queue_free();
        return;
    }
    start(check_after_frame());
}

engine::Task<void> EyeballObject::check_after_frame() {
    co_await engine::wait_frames(1);
    type = EYEBALL;
    if (save_section(SAVE_SECTION).has(key())) {
        queue_free();
        co_return;
    }
    WorldManager* wm = WorldManager::try_get();
    engine::Node* foreground = wm ? wm->get_foreground() : nullptr;
    // Only an eyeball directly under the foreground looks for a double. When she carries version 3
    // into a room that places version 3, the placed one finds hers and goes, while the one in her
    // hand has another parent and stays.
    if (!foreground || get_parent() != foreground || !get_tree()) co_return;
    for (engine::Node* other : get_tree()->get_nodes_in_group(world_names::GROUP_GRABBABLES)) {
        auto* eyeball = dynamic_cast<EyeballObject*>(other);
        if (eyeball && eyeball != this && eyeball->version == version) {
            queue_free();
            co_return;
        }
    }
}

void EyeballObject::smash() {
    if (smashed_) return;
    smashed_ = true;
    engine::Dictionary eyeballs = save_section(SAVE_SECTION);
    eyeballs[key()] = true;
    // Each version has its own key, such as "eyeball_4", and writing it again adds nothing, so a
    // size of 12 means twelve different eyeballs.
    if (eyeballs.size() >= NBR_OF_EYEBALLS) report_achievement(ACHIEVEMENT);
    if (Save* save = Save::try_get()) save->save();
    start(smash_sequence());
}

engine::Task<void> EyeballObject::smash_sequence() {
    auto* anim = get_node_as<engine::AnimationPlayer>(ANIM);
    // A drop still playing is allowed to finish first. The check on the current animation matters,
    // since without a running one the signal might never come.
    if (anim && anim->get_current_animation() == "drop") co_await engine::wait_signal(anim, "animation_finished");
    // From here on the eyeball is fixed: no physics step, no grabbing, no holder, and no collision
    // layer for others to find it on.
    set_physics_process(false);
    can_get_grabbed = false;
    _grabbed_by.reset();
    set_collision_layer(0);
    if (anim && anim->has_animation("smash")) anim->play("smash");
    else queue_free();
    WorldManager* wm = WorldManager::try_get();
    if (PLAYER_CAMERA* cam = wm ? wm->get_player_camera() : nullptr) cam->shake(0.5, 2, get_global_position());
}

engine::Array EyeballObject::get_save_parameters() const {
    engine::Array a;
    a.push_back(version);
    return a;
}

void EyeballObject::set_save_parameters(const engine::Array& parameters) {
    // An empty array leaves the version as it was. The range check sits in self_ready(), so a
    // version set after that is not checked.
    if (parameters.size() > 0) version = parameters[0].to_int();
}

}  // namespace game
