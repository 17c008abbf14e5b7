/*
 * Runs one conversation per use of the trigger. _interact switches the trigger off and starts
 * dialog_sequence, which lets listeners act, moves the camera, starts the dialog on the UI's
 * Speech node and waits for it to finish. The id to speak lives in dialogid and the loop position
 * in dialog_counter; advance_dialog_id updates both between the start and the end of a dialog.
 */
#include "game/actors/objects/DialogTrigger.hpp"

#include <cctype>

#include "engine/core/log.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/global/UIInterface.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(DialogTrigger)

void DialogTrigger::bind(engine::ClassBuilder<DialogTrigger>& b) {
    b.field("speaker_name", &DialogTrigger::speaker_name);
    b.field("dialogid", &DialogTrigger::dialogid);
    b.field("mouth_offset", &DialogTrigger::mouth_offset);
    b.property("speaker", &DialogTrigger::get_speaker, &DialogTrigger::set_speaker);
    b.field("dialog_counter", &DialogTrigger::dialog_counter);
    b.field("cancel_dialog", &DialogTrigger::cancel_dialog);
    b.method("advance_dialog_id", &DialogTrigger::advance_dialog_id);
}

void DialogTrigger::self_ready() { speaker = get_parent(); }

bool DialogTrigger::is_loop_id(const std::string& id) {
    const size_t n = id.size();
    return n >= 3 && id[n - 3] == '(' && std::isdigit(static_cast<unsigned char>(id[n - 2])) && id[n - 1] == ')';
}

bool DialogTrigger::has_translation_id(const std::string& id) const {
    UIInterface* ui = UIInterface::try_get();
    engine::Node* speech = ui ? ui->Speech() : nullptr;
    return speech && speech->call("has_translation_id", id).to_bool();
}

// Steps dialogid for the next talk. With counter 2 and "A_(2)" it tries "A_(3)"; if the table has
// it, the counter becomes 3, else id and counter go back to 0. A loop-form id such as "A_(2)" with
// the counter at -1 stays unchanged.
void DialogTrigger::advance_dialog_id() {
    if (!is_loop_id(dialogid)) {
        // A plain id set by a listener after a loop ran: it stays, and the loop is over.
        dialog_counter = -1;
        return;
    }
    // Cuts the digit and the closing bracket but keeps the opening one: "A_(2)" gives "A_(".
    const std::string stem = dialogid.substr(0, dialogid.size() - 2);
    if (dialog_counter > -1) {
        const std::string candidate = stem + std::to_string(dialog_counter + 1) + ")";
        if (has_translation_id(candidate)) {
            ++dialog_counter;
            dialogid = candidate;
        } else {
            dialog_counter = 0;
            dialogid = stem + "0)";
        }
    } else if (dialogid[dialogid.size() - 2] == '0') {
        const std::string candidate = stem + "1)";
        // Without a "(1)" line the counter stays at -1, so a lone "(0)" line is repeated at each
        // talk.
        if (has_translation_id(candidate)) {
            dialog_counter = 1;
            dialogid = candidate;
        }
    }
}

void DialogTrigger::_interact() {
    // Switched off before the coroutine starts, so that a second use cannot start another dialog
    // while this one waits.
    enable(false);
    if (dialogid.empty()) return;
    start(dialog_sequence());
}

engine::Task<void> DialogTrigger::dialog_sequence() {
    // Listeners run here and may replace dialogid or cancel this dialog.
    activate();
    if (cancel_dialog) {
        // The cancel counts for one use, so it is cleared here; the next use speaks again unless a
        // listener sets it anew.
        cancel_dialog = false;
    } else {
        Effects* fx = Effects::try_get();
        UIInterface* ui = UIInterface::try_get();
        engine::Node* speech = ui ? ui->Speech() : nullptr;
        PLAYER_CAMERA* cam = WorldManager::try_get() ? WorldManager::try_get()->get_player_camera() : nullptr;
        if (!speech) {
            engine::log::error("DialogTrigger " + get_name() + ": no dialog control to run \"" + dialogid + "\"");
        } else {
            if (fx) {
                fx->set_softpause(true);
                fx->show_borders(true);
            }
            auto* who = dynamic_cast<engine::Node2D*>(speaker.get());
            if (who && cam) {
                cam->pan_to(who->get_global_position() + mouth_offset, PAN_TIME);
                co_await engine::wait_signal(cam, PLAYER_CAMERA::CAM_FINISHED);
            }
            speech->call("start_dialog", dialogid, speaker.get(), mouth_offset, speaker_name);
            // The dialog has taken its id already.
            advance_dialog_id();
            co_await engine::wait_signal(speech, "dialog_finished");
            if (cam) cam->pan_to(engine::Vector2());
            if (fx) {
                fx->set_softpause(false);
                fx->show_borders(false);
            }
        }
    }
    // Reached on the cancelled and the no-dialog path too, so a trigger that is not one-shot can
    // be used again after either.
    if (!_one_shot) enable(true);
}

}  // namespace game
