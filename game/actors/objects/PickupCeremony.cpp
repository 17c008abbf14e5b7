/*
 * Plays the shared pickup sequence as a coroutine and holds the helpers its steps use for the
 * save, the screens, the hand and the camera. The player is held through a handle and fetched anew
 * after waits, so the sequence still runs to its end if she is gone. Whatever a kind writes to the
 * save in its record or middle step is stored by the single save near the end.
 */
#include "game/actors/objects/PickupCeremony.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/effects/EFFECT.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Integration.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/TextOverlay.hpp"
#include "game/global/UIInterface.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

engine::Dictionary save_section(const std::string& section) {
    Save* save = Save::try_get();
    // Without a save the caller gets a loose dictionary: reads find nothing and writes are lost.
    if (!save) return {};
    engine::Variant v = save->SAVEDATA.get(section, engine::Variant());
    if (v.type() != engine::Variant::Type::DICTIONARY) {
        engine::Dictionary fresh;
        // Replaces an entry of another type too, so its old value is dropped.
        save->SAVEDATA[section] = fresh;
        return fresh;
    }
    return v.to_dictionary();
}

void report_achievement(const std::string& achievement) {
    if (Integration* integration = Integration::try_get()) integration->set_achievement(achievement);
}

void pickup_log(const std::string& text, int level) { Helper::debug_output(text, level); }

void forget_held_object(Vessa& player) {
    if (GrabControl* hand = player.Grabber()) hand->remove_object();
    player.state = PLAYER::RESET;
}

// Takes the text by value, because the coroutine can outlive the caller's string while it waits.
engine::Task<void> show_text_overlay(std::string text, int type) {
    UIInterface* ui = UIInterface::try_get();
    engine::Node* overlay = ui ? ui->TextOverlay() : nullptr;
    if (!overlay) {
        engine::log::error("pickup: no text overlay to show the item's text");
        co_return;
    }
    overlay->call("activate", text, static_cast<engine::Node*>(nullptr), int64_t(type));
    co_await engine::wait_signal(overlay, TEXT_OVERLAY::CLOSED);
}

engine::Task<void> speak_dialog(std::string dialogid, engine::Node* speaker) {
    UIInterface* ui = UIInterface::try_get();
    engine::Node* speech = ui ? ui->Speech() : nullptr;
    if (!speech) {
        engine::log::error("pickup: no dialog control to speak \"" + dialogid + "\"");
        co_return;
    }
    speech->call("start_dialog", dialogid, speaker, engine::Vector2(), std::string());
    // An id the dialog does not know starts nothing and ends nothing.
    if (!speech->get("is_dialog_active").to_bool()) {
        engine::log::error("pickup: the dialog \"" + dialogid + "\" did not start");
        co_return;
    }
    co_await engine::wait_signal(speech, "dialog_finished");
}

namespace {

// Prefers the player's own camera and falls back to the world's, so shakes and the final pan can
// still happen without her; the result may be null.
PLAYER_CAMERA* camera_of(Vessa* player) {
    if (player && player->Cam.get()) return player->Cam.get();
    WorldManager* wm = WorldManager::try_get();
    return wm ? wm->get_player_camera() : nullptr;
}

// The overlay's activate(), and whether a wait for its end can come: without the overlay the
// ceremony goes on rather than keep the game soft-paused for good.
EFFECT* pickup_overlay(GRABBABLE& object) {
    auto* overlay = object.get_node_as<EFFECT>(PickupCeremony::OVERLAY);
    if (!overlay)
        engine::log::error(object.get_filename() + ": the pickup overlay " + PickupCeremony::OVERLAY +
                           " is missing; the pickup goes on without it");
    return overlay;
}

}  // namespace

// The ceremony is taken by value so that its callbacks live in the coroutine across the waits; a
// reference to the caller's local would dangle after the first one.
engine::Task<void> run_pickup_ceremony(GRABBABLE& object, Vessa& player_ref, PickupCeremony ceremony) {
    engine::Handle<Vessa> player(&player_ref);
    // 1 and 2
    pickup_log(ceremony.log_line, 1);
    // From here on a moving platform leaves the object alone, because it skips objects in state
    // GRAB.
    object.state = GRABBABLE::GRAB;
    if (auto* anim = object.get_node_as<engine::AnimationPlayer>(GRABBABLE::ANIM)) {
        if (anim->has_animation("grab")) anim->play("grab");
        if (anim->has_animation("activate")) anim->queue("activate");
    }
    // 3
    if (ceremony.record) ceremony.record();
    // 4
    Music* music = Music::try_get();
    Effects* fx = Effects::try_get();
    if (music) music->music_stop();
    if (fx) fx->set_softpause(true);
    if (music) music->play_sample(PickupCeremony::SOUND_IN);
    // 5
    co_await engine::wait_seconds(object, 0.5);
    // 6
    if (Vessa* p = player.get()) p->set_z_index(PickupCeremony::PLAYER_Z);
    if (PLAYER_CAMERA* cam = camera_of(player.get())) cam->shake(1, 1);
    if (EFFECT* overlay = pickup_overlay(object)) {
        overlay->activate(true);
        co_await engine::wait_signal(overlay, EFFECT::EFFECT_FINISHED);
    }
    // 7
    if (!ceremony.middle_forgets_object)
        if (Vessa* p = player.get()) forget_held_object(*p);
    // 8
    if (ceremony.middle) co_await ceremony.middle(player.get());
    // 9
    if (PLAYER_CAMERA* cam = camera_of(player.get())) cam->shake(1, 1);
    if (music) music->play_sample(PickupCeremony::SOUND_OUT);
    // Looked up directly this time: a missing overlay was already logged on the way in.
    if (EFFECT* overlay = object.get_node_as<EFFECT>(PickupCeremony::OVERLAY)) {
        overlay->activate(false);
        co_await engine::wait_signal(overlay, EFFECT::EFFECT_FINISHED);
    }
    if (Vessa* p = player.get()) p->set_z_index(0);
    // 10
    if (Save* save = Save::try_get()) save->save();
    if (fx) fx->set_softpause(false);
    if (PLAYER_CAMERA* cam = camera_of(player.get())) cam->pan_to(engine::Vector2());
    if (music) music->music_play();
    // Runs with the soft pause already lifted and the music back on.
    if (ceremony.after) co_await ceremony.after();
    // 11
    object.queue_free();
}

}  // namespace game
