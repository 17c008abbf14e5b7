#pragma once
#include "game/actors/objects/InteractionTrigger.hpp"

namespace game {

// The interaction trigger of speaking characters and objects: using it soft-pauses the game,
// pans the camera to the speaker's mouth, runs the dialog and steps a looping id
// ("<KEY>_(<n>)", one digit) so that the next talk gives the next line of the loop.
//
// Listeners of trigger_activated run before the dialog: they may replace dialogid or set
// cancel_dialog for this very use. A listener that waits for dialog_finished resumes before the
// trigger does, so the trigger's lifting of the soft pause comes after it.
class DialogTrigger : public InteractionTrigger {
    VCLASS(DialogTrigger, InteractionTrigger)
public:
    static constexpr double PAN_TIME = 0.8;

    static void bind(engine::ClassBuilder<DialogTrigger>& b);
    // The speaker is the trigger's parent.
    void self_ready() override;

    // The loop step: with a loop running, the next id the English table has, else back to (0);
    // an id ending in (0) starts the loop when the table has (1). Any id that is not of the
    // loop form ends a running loop (counter -1) and stays as it is.
    void advance_dialog_id();
    // Whether the id ends in "(" digit ")".
    static bool is_loop_id(const std::string& id);

    std::string speaker_name;
    std::string dialogid;
    engine::Vector2 mouth_offset;
    engine::Handle<engine::Node> speaker;
    int dialog_counter = -1;
    bool cancel_dialog = false;

protected:
    void _interact() override;

private:
    engine::Task<void> dialog_sequence();
    bool has_translation_id(const std::string& id) const;
    engine::Node* get_speaker() const { return speaker.get(); }
    void set_speaker(engine::Node* n) { speaker = n; }
};

}  // namespace game
