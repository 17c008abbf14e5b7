/*
 * Keeps a wall's look in step with the pull on it and removes it for good when destroyed. _ready
 * looks the wall up in the save and takes the silent path through destroy if its key is there; the
 * loud path writes that key. set_size starts a coroutine that plays the change before fixing the
 * frame.
 */
#include "game/actors/objects/OneWayWall.hpp"

#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/global/Save.hpp"

namespace game {

VREGISTER(OneWayWall)

void OneWayWall::bind(engine::ClassBuilder<OneWayWall>& b) {
    b.field("room_name", &OneWayWall::room_name);
    b.field("is_destroyed", &OneWayWall::is_destroyed);
    b.method("destroy", &OneWayWall::destroy, {true});
    b.method("set_size", &OneWayWall::set_size);
}

void OneWayWall::_ready() {
    // Has to come before save_key, which is built from the room name.
    room_name = object_utils::grandparent_name(*this);
    if (object_utils::save_section("objects").has(save_key())) {
        destroy(false);
        return;
    }
    if (auto* anim = object_utils::anim(*this, "Anim"); anim && anim->has_animation("rest")) anim->play("rest");
}

void OneWayWall::destroy(bool add_effects) {
    is_destroyed = true;
    set_collision_layer(0);
    set_draw_behind_parent(true);
    // A wall already broken in the save is just hidden: no debris, no shake and no second save.
    if (!add_effects) {
        if (auto* body = get_node_as<engine::CanvasItem>("Body")) body->hide();
        return;
    }
    if (auto* anim = object_utils::anim(*this, "Anim"); anim && anim->has_animation("break")) anim->play("break");
    object_utils::effect(*this, "ChunkEmitter0", true, engine::Vector2(0, 1));
    object_utils::effect(*this, "ChunkEmitter1", true, engine::Vector2(0, -1));
    object_utils::shake(0.6, 1, get_global_position());
    object_utils::save_section("objects").set(save_key(), false);
    // Saved at once, so the shortcut stays open even if the game ends before the next ordinary
    // save.
    if (Save* save = Save::try_get()) save->save();
}

// The fraction is cut off: a size of 0.5 gives 2.5, so frame 2.
void OneWayWall::set_size(double size) { start(resize(int(5 * size))); }

engine::Task<void> OneWayWall::resize(int frame) {
    auto* body = get_node_as<engine::Sprite>("Body");
    if (!body) co_return;
    auto* anim = object_utils::anim(*this, "Anim");
    // A higher frame is a further shrunk wall, so a rising number plays "shrink". An equal frame
    // plays nothing.
    if (frame > body->get_frame()) co_await object_utils::play_and_wait(anim, "shrink");
    else if (frame < body->get_frame()) co_await object_utils::play_and_wait(anim, "grow");
    // Looked up again because the wait may span many frames, during which the child may have gone.
    body = get_node_as<engine::Sprite>("Body");
    if (!body) co_return;
    body->set_scale({1, 1});
    // Held to the sheet's last frame: with 5 frames, a size of 1.2 asks for frame 6 and gets 4.
    body->set_frame(std::min(frame, body->get_hframes() * body->get_vframes() - 1));
}

}  // namespace game
