#pragma once
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/vector2.hpp"
#include "engine/gui/control.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/task.hpp"

namespace engine {
class PackedScene;
}

namespace game {

// The dialog control (the UI's child "SpeechControl", reached as UI.Speech). start_dialog shows
// the translated text of a key line by line, one speech bubble per line beside the speaker,
// with the speaker's name plate and voice; "ui_accept" (released) steps, holding "ui_cancel"
// until the skip indicator fills ends the dialog. dialog_finished comes exactly once per
// started dialog; a start with no key starts nothing and emits nothing.
//
// The speaker is held by handle: one freed mid-dialog is simply no longer asked to talk().
// Each dialog gets a serial (dialog_serial, counting from 1) so that code ending a dialog
// later can make sure it ends the one it meant.
class SpeechControl : public engine::Control {
    VCLASS(SpeechControl, engine::Control)
public:
    static constexpr const char* BUBBLE_SCENE = "global/UI/SpeechBubble";
    static constexpr const char* DIALOG_FINISHED = "dialog_finished";
    static const engine::Vector2 NO_SPEAKER_POSITION;  // (50, 50)

    static void bind(engine::ClassBuilder<SpeechControl>& b);
    void _ready() override;
    void _process(double delta) override;
    void _unhandled_input(const engine::InputEvent& event) override;
    void _notification(int what) override;

    void start_dialog(const std::string& dialogid = "", engine::Node* new_speaker = nullptr,
                      engine::Vector2 mouth_offset = {}, const std::string& speaker_name = "");
    void _end_dialog();
    bool has_translation_id(const std::string& id) const { return translation_ids.count(id) > 0; }
    // The voice sample of a speaker key, or "" when it has none.
    static std::string voice_sample(const std::string& speaker_key);
    static const std::vector<std::pair<std::string, std::string>>& voice_samples();
    // The lines a translated text gives: split at line breaks, empty lines dropped.
    static std::vector<std::string> split_lines(const std::string& text);

    bool is_dialog_active = false;
    int current_text_line = 0;
    std::vector<std::string> text_array;
    engine::Vector2 speaker_position;
    engine::Handle<engine::Node> speaker;
    std::string speaker_name;
    std::unordered_set<std::string> translation_ids;
    uint64_t dialog_serial = 0;

private:
    engine::Task<void> add_bubble(std::string line);
    void close_bubbles();
    void talk();
    void play(const char* player);
    void next_line();
    std::shared_ptr<engine::PackedScene> BUBBLE;
};

}  // namespace game
