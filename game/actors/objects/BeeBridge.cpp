/*
 * Runs a platform between two ends and animates its two heads to the music. activate_platform
 * picks the way and turns physics on, _get_direction_mod tells which way to move or that the end
 * is reached, and _on_halt returns to IDLE. A dialog unlocks the bridge by storing a quest; from
 * then on the two side triggers can call the platform.
 */
#include "game/actors/objects/BeeBridge.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

VREGISTER(BeeBridge)

void BeeBridge::bind(engine::ClassBuilder<BeeBridge>& b) {
    b.property("state", &BeeBridge::get_state, &BeeBridge::set_state);
    b.field("can_be_activated", &BeeBridge::can_be_activated);
    b.field("offbeat_counter", &BeeBridge::offbeat_counter);
    b.method("_on_music_beat", &BeeBridge::_on_music_beat);
    b.method("_on_ActivationArea_body_entered", &BeeBridge::_on_ActivationArea_body_entered);
    b.method("_on_DeactivationArea_body_exited", &BeeBridge::_on_DeactivationArea_body_exited);
    b.method("_on_DialogTrigger_trigger_activated", &BeeBridge::_on_DialogTrigger_trigger_activated);
    b.method("_on_AreaTriggerL_trigger_activated", &BeeBridge::_on_AreaTriggerL_trigger_activated);
    b.method("_on_AreaTriggerR_trigger_activated", &BeeBridge::_on_AreaTriggerR_trigger_activated);
}

void BeeBridge::self_ready() {
    platform_size = 70;
    if (Music* music = Music::try_get()) music->connect(Music::SIGNAL_MUSIC_BEAT, this, &BeeBridge::_on_music_beat);
    // With the quest already stored the dialogs have been held, so their triggers go at once.
    if (object_utils::has_quest(QUEST)) free_dialogs();
}

void BeeBridge::free_dialogs() {
    for (const char* name : {"DialogTrigger", "DialogTrigger2"})
        if (engine::Node* n = get_node_or_null(name)) n->queue_free();
}

void BeeBridge::activate_platform(engine::Node*) {
    // Calls during a ride are ignored, so the platform cannot turn round between its ends.
    if (state != IDLE) return;
    auto* dust = get_node_as<engine::Node2D>("Platform/Dust");
    // The tolerance of 1 absorbs small offsets at rest: 0.5 still counts as the start and leads to
    // MOVE, 200 leads to RETURN.
    if (get_distance() > 1) {
        state = RETURN;
        if (dust) dust->set_position({70, dust->get_position().y});
    } else {
        state = MOVE;
        if (dust) dust->set_position({-70, dust->get_position().y});
    }
    object_utils::play_sound(*this, "Platform/Audio");
    object_utils::shake(0.5, 0.5);
    // _on_halt switches physics off, so each ride has to switch it on again.
    set_physics_process(true);
}

int BeeBridge::_get_direction_mod(double d) {
    // Gives 1 on the way out, -1 on the way back and 0 once the limit of the current ride is
    // reached, or when idle.
    if (state == MOVE && d < far_limit()) return 1;
    if (state == RETURN && beyond_start()) return -1;
    return 0;
}

void BeeBridge::_on_halt() {
    state = IDLE;
    set_physics_process(false);
    object_utils::effect(*this, "Platform/Dust", true);
    if (auto* audio = get_node_as<engine::AudioStreamPlayer>("Platform/Audio")) audio->stop();
    object_utils::shake(1, 1);
}

void BeeBridge::_on_music_beat() {
    // The left head moves on every fourth beat only: the counter runs 1, 2, 3 and is reset on
    // reaching 4. The right head below moves on every beat.
    if (++offbeat_counter >= 4) {
        offbeat_counter = 0;
        if (auto* left = object_utils::anim(*this, "Platform/Body/HeadL/Anim"); left && left->has_animation("idle"))
            left->play("idle");
    }
    if (auto* right = object_utils::anim(*this, "Platform/Body/HeadR/Anim"); right && right->has_animation("idle"))
        right->play("idle");
}

void BeeBridge::_on_ActivationArea_body_entered(engine::Node* body) {
    if (!object_utils::protagonist(body) || !can_be_activated) return;
    // Disarmed until a body leaves the deactivation area, so a player who stays on the platform
    // does not send it straight back.
    can_be_activated = false;
    activate_platform();
}

void BeeBridge::_on_DeactivationArea_body_exited(engine::Node*) { can_be_activated = true; }

void BeeBridge::_on_DialogTrigger_trigger_activated(engine::Node*, engine::Node*) {
    // Both dialog triggers lead here; the unlock runs once.
    if (unlocking_) return;
    unlocking_ = true;
    start(unlock());
}

engine::Task<void> BeeBridge::unlock() {
    UIInterface* ui = UIInterface::try_get();
    // The quest is stored only after the dialog has finished. Without a speech node there is
    // nothing to wait for and the unlock goes on directly.
    if (engine::Node* speech = ui ? ui->Speech() : nullptr) co_await engine::wait_signal(speech, "dialog_finished");
    object_utils::set_quest(QUEST);
    // Saved at once, so that the unlock lasts even if the game ends before the next regular save.
    if (Save* save = Save::try_get()) save->save();
    if (Music* music = Music::try_get()) music->play_fanfare();
    free_dialogs();
    co_await engine::wait_seconds(*this, 1.0);
    activate_platform();
}

void BeeBridge::_on_AreaTriggerL_trigger_activated(engine::Node*, engine::Node*) {
    // Acts while the platform is near its start: at distance 0 activate_platform chooses MOVE, and
    // it leaves for the far end.
    if (object_utils::has_quest(QUEST) && get_distance() < 10) activate_platform();
}

void BeeBridge::_on_AreaTriggerR_trigger_activated(engine::Node*, engine::Node*) {
    // The counterpart for a platform that is away: at distance 200 it is sent back with RETURN. At
    // exactly 10 neither trigger acts.
    if (object_utils::has_quest(QUEST) && get_distance() > 10) activate_platform();
}

}  // namespace game
