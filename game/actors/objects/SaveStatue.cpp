/*
 * Turns a touched statue into the run's checkpoint. Readying notes the room's name and, one frame
 * later, settle() works out the respawn position and checks whether the current run started from
 * it. A touch heals and records the marker, then saves if can_save still allows it. Leaving the
 * screen arms can_save again, which keeps repeated touches from saving over and over.
 */
#include "game/actors/objects/SaveStatue.hpp"

#include "engine/core/rng.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/actors/objects/SaveStation.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Save.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

using engine::Vector2;

VREGISTER(SaveStatue)

void SaveStatue::bind(engine::ClassBuilder<SaveStatue>& b) {
    b.field("is_outside", &SaveStatue::is_outside);
    b.field("can_save", &SaveStatue::can_save);
    b.field("respawn_position", &SaveStatue::respawn_position);
    b.field("room_name", &SaveStatue::room_name);
    b.method("_on_AreaTrigger_trigger_activated", &SaveStatue::_on_AreaTrigger_trigger_activated);
    b.method("_on_VisibilityNotifier2D_screen_exited", &SaveStatue::_on_VisibilityNotifier2D_screen_exited);
}

void SaveStatue::_ready() {
    // Must be read before settle() waits: once the room has moved its objects to the foreground,
    // the grandparent is a different node.
    room_name = object_utils::grandparent_name(*this);
    start(settle());
}

engine::Task<void> SaveStatue::settle() {
    // By the next frame the room has moved its objects into the world's foreground.
    co_await engine::wait_frames(1);
    engine::Node2D* foreground = object_utils::foreground();
    // A statue that did not end up directly in the foreground keeps its default respawn position
    // and does none of the set-up below.
    if (!foreground || get_parent() != foreground) co_return;
    // A statue at (200, 100) respawns her at (190, 104).
    respawn_position = get_global_position() + Vector2(OFFSET_X, OFFSET_Y);
    const Vector2 start_position =
        Helper::get_vector2_from_string(object_utils::temp_data().get("start_position", Vector2()));
    // The stored start position is the respawn position written by an earlier touch, so equality
    // means she has come back at this statue.
    if (start_position == respawn_position)
        if (auto* anim = get_node_as<engine::AnimationPlayer>("Shadow/Anim")) anim->play("load");
    // The drawn number completes the dialogue id, so 3 gives SAVESTATUE_3.
    if (engine::Node* dialog = get_node_or_null("DialogTrigger"))
        dialog->set("dialogid", "SAVESTATUE_" + std::to_string(engine::rng::get(RNG_PURPOSE).randi_range(0, 7)));
}

void SaveStatue::_on_AreaTrigger_trigger_activated(engine::Node*, engine::Node* triggerer) {
    Vessa* her = object_utils::protagonist(triggerer);
    if (!her) return;
    // Healing and the marker come before the checks below, so they happen on each touch by her,
    // saved or not. Markers are keyed by room name, so a second statue in a room of the same name
    // replaces the first one's.
    her->heal(HEAL);
    object_utils::save_section("savepoints").set(room_name, get_global_position());
    if (her->state == PLAYER::PUPPET) {
        // Uses up the save, so that getting up on the trigger and touching it again does not save
        // until the statue has been off screen.
        can_save = false;
        return;
    }
    if (!can_save) return;
    can_save = false;
    if (Save* save = Save::try_get()) {
        // The checkpoint goes into the data before save() is called, as the write should contain
        // it.
        save->TEMPDATA.set("start_position", respawn_position);
        save->TEMPDATA.set("save_is_outside", is_outside);
        save->save();
    }
    if (UIInterface* ui = UIInterface::try_get()) ui->show_hint(engine::TranslationServer::tr("CHECKPOINT"));
    object_utils::shake(0.5, 0.5, get_global_position());
    object_utils::play_sound(*this, "Sound");
    show_save_effects(*this, her->get_global_position());
}

}  // namespace game
