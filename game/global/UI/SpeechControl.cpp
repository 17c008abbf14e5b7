/*
 * Runs a dialog as a sequence of speech bubbles. start_dialog translates a key, splits it into
 * text_array and opens the first bubble; each released accept goes through next_line, which closes
 * the old bubble and opens the next, and after the last line calls _end_dialog. Processing and
 * unhandled input are switched on only for the length of a dialog. current_text_line,
 * speaker_position and is_dialog_active are shared by these steps, while add_bubble finishes its
 * work a frame later and so keeps its own copy of the line and the position.
 */
#include "game/global/UI/SpeechControl.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/canvas/canvas_item.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/label.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Helper.hpp"
#include "game/global/UI/SpeechBubble.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"

namespace game {

using engine::TranslationServer;

const engine::Vector2 SpeechControl::NO_SPEAKER_POSITION(50, 50);

VREGISTER(SpeechControl)

void SpeechControl::bind(engine::ClassBuilder<SpeechControl>& b) {
    // The defaults cover all four arguments, so a call by name with none of them arrives with an
    // empty key and returns at once.
    b.method("start_dialog", &SpeechControl::start_dialog,
             {engine::Variant(""), engine::Variant(), engine::Variant(engine::Vector2()), engine::Variant("")});
    b.method("_end_dialog", &SpeechControl::_end_dialog);
    b.method("has_translation_id", &SpeechControl::has_translation_id);
    b.field("is_dialog_active", &SpeechControl::is_dialog_active);
    b.field("current_text_line", &SpeechControl::current_text_line);
    b.field("dialog_serial", &SpeechControl::dialog_serial);
    b.signal(DIALOG_FINISHED);
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Several keys may share one sample.
const std::vector<std::pair<std::string, std::string>>& SpeechControl::voice_samples() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"CONDUCTOR", "sounds/Gibberish_Conductor.wav"},
        {"RIVURURIREDIZOR", "sounds/Gibberish_DFS.wav"},
        {"PRINTER", "sounds/Gibberish_Drelchemy.wav"},
        {"FOREMAN", "sounds/Gibberish_ForemanBeet.wav"},
        {"DUNGBEETLEKING", "sounds/Gibberish_DungBeetleKing.wav"},
        {"DRUMMER", "sounds/Gibberish_Drummer.wav"},
        {"SPIRITELEPHANT", "sounds/Gibberish_Elephant.wav"},
        {"SAVESTATUE", "sounds/Gibberish_Entropy.wav"},
        {"ROCKING_CHAIR_GIANT", "sounds/Gibberish_Giant.wav"},
        {"GHOSTROBOT", "sounds/Gibberish_Brolx.wav"},
        {"SPIRITHARE", "sounds/Gibberish_Hare.wav"},
        {"LADYWISP", "sounds/Gibberish_Ladywisp.wav"},
        {"LIGHTMOTHER", "sounds/Gibberish_LightMother.wav"},
        {"SPIRITMONKEY", "sounds/Gibberish_Monkey.wav"},
        {"MRRAZEZARI", "sounds/Gibberish_MrRazezari.wav"},
        {"SPIRITPARTRIDGE", "sounds/Gibberish_Partridge.wav"},
        {"PAINTER", "sounds/Gibberish_Painter.wav"},
        {"PIANIST", "sounds/Gibberish_Pianist.wav"},
        {"PRIST", "sounds/Gibberish_Priests.wav"},
        {"SHOPKEEPER_0", "sounds/Gibberish_Ravens.wav"},
        {"SHEPHERD", "sounds/Gibberish_Shepherd.wav"},
        {"SNAIL", "sounds/Gibberish_Snail.wav"},
        {"TWINBEERIGHT", "sounds/Gibberish_Twinbees_A.wav"},
        {"TWINBEELEFT", "sounds/Gibberish_Twinbees_B.wav"},
        {"WITCH", "sounds/Gibberish_VVitch.wav"},
        {"SHEEP_TOVAK", "sounds/Gibberish_Dev_0.wav"},
        {"SHEEP_MIRSEL", "sounds/Gibberish_Dev_1.wav"},
        {"SHEEP_PADLOW", "sounds/Gibberish_Dev_0.wav"},
        {"SHEEP_OSKU", "sounds/Gibberish_Dev_1.wav"},
        {"SHEEP_BRENA", "sounds/Gibberish_Dev_0.wav"},
    };
    return table;
}

// Scans the table in order and needs an exact, case-sensitive match on the untranslated key. An
// empty or unknown key gives "", which start_dialog takes as "no voice" and not as an error.
std::string SpeechControl::voice_sample(const std::string& speaker_key) {
    for (const auto& [key, sample] : voice_samples())
        if (key == speaker_key) return sample;
    return {};
}

// For example "a\r\n\nb" gives "a" and "b": the first cut leaves "a\r", which loses its carriage
// return, the second is empty and dropped, and the third runs to the end of the text.
std::vector<std::string> SpeechControl::split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    // When the text ends in a line break, from equals the size here; the last pass then yields an
    // empty line, which is dropped. Without a further break cut becomes the size, so from passes
    // it and the loop ends.
    while (from <= text.size()) {
        size_t cut = text.find('\n', from);
        if (cut == std::string::npos) cut = text.size();
        std::string line = text.substr(from, cut - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
        from = cut + 1;
    }
    return lines;
}

// Starts idle, since both callbacks matter only during a dialog. The ids come from the "en"
// messages, so has_translation_id answers for the English keys whatever language is showing. If
// the bubble scene fails to load, dialogs still run and finish, but without bubbles.
void SpeechControl::_ready() {
    set_process(false);
    set_process_unhandled_input(false);
    for (const std::string& key : TranslationServer::get_message_list("en")) translation_ids.insert(key);
    BUBBLE = engine::PackedScene::load(BUBBLE_SCENE);
    if (!BUBBLE)
        engine::log::error(std::string("SpeechControl: the bubble scene ") + BUBBLE_SCENE + " cannot be loaded");
}

void SpeechControl::play(const char* player) {
    if (auto* p = get_node_as<engine::AudioStreamPlayer>(player)) p->play();
}

// The method is looked up by name, so a speaker of any node type may offer "talk" or leave it out.
void SpeechControl::talk() {
    engine::Node* s = speaker.get();
    if (s && s->has_method("talk")) s->call("talk");
}

// Sets the whole dialog state before the first bubble is made, because add_bubble reads
// speaker_position and speaker_name. Input and processing are switched on last, when text_array is
// filled and next_line can work with it.
void SpeechControl::start_dialog(const std::string& dialogid, engine::Node* new_speaker, engine::Vector2 mouth_offset,
                                 const std::string& new_speaker_name) {
    if (dialogid.empty()) return;
    if (is_dialog_active)
        engine::log::warning("SpeechControl: \"" + dialogid +
                             "\" starts while a dialog is on; that dialog ends unfinished");
    is_dialog_active = true;
    // Counts up for each dialog that really starts; the return on an empty key above leaves it
    // unchanged.
    ++dialog_serial;
    current_text_line = 0;
    speaker = new_speaker;
    speaker_name = new_speaker_name;
    // Without a name the plate is not played in. The plate shows the translation, while
    // speaker_name keeps the key that voice_sample needs below.
    if (!speaker_name.empty()) {
        if (auto* plate = get_node_as<engine::Label>("SpeakerName"))
            plate->set_text(TranslationServer::tr(speaker_name));
        if (auto* anim = get_node_as<engine::AnimationPlayer>("SpeakerName/AnimationPlayer")) anim->play("activate");
    }
    // The position is taken once, in screen coordinates, so later bubbles of this dialog do not
    // follow a speaker who moves. A null speaker, or one that is no canvas item, fails the cast
    // and uses the fixed point: an offset of (0, -10) then gives (50, 40).
    if (auto* item = dynamic_cast<engine::CanvasItem*>(new_speaker))
        speaker_position = item->get_global_transform_with_canvas().origin + mouth_offset;
    else speaker_position = NO_SPEAKER_POSITION + mouth_offset;
    // A key without a translation comes back as itself: one bubble showing the key.
    text_array = split_lines(Helper::parse_bbcode(TranslationServer::tr(dialogid)));
    // A translation that is empty or only line breaks leaves no lines; showing the key keeps
    // text_array[0] valid.
    if (text_array.empty()) text_array.push_back(dialogid);
    start(add_bubble(text_array[0]));
    talk();
    const std::string sample = voice_sample(speaker_name);
    if (!sample.empty()) {
        auto* voice = get_node_as<engine::AudioStreamPlayer>("Voice");
        if (voice && voice->set_stream_path(sample) == engine::Error::OK) voice->play();
        else
            engine::log::error("SpeechControl: the voice sample " + sample + " of " + speaker_name +
                               " cannot be loaded");
    }
    play("Start");
    set_process_unhandled_input(true);
    set_process(true);
}

// The line is taken by value because the coroutine outlives the call, and text_array may be
// refilled by another dialog before it resumes.
engine::Task<void> SpeechControl::add_bubble(std::string line) {
    if (!BUBBLE) co_return;
    std::unique_ptr<engine::Node> made = BUBBLE->instance();
    auto* bubble = made ? add_child(std::move(made)) : nullptr;
    // A handle and not a pointer, since the bubble can be freed during the wait below; the text is
    // then simply not set.
    engine::Handle<SPEECH_BUBBLE> h(dynamic_cast<SPEECH_BUBBLE*>(bubble));
    // Copied before the wait, so a dialog started in the meantime cannot move this bubble to its
    // own speaker.
    const engine::Vector2 at = speaker_position;
    co_await engine::wait_frames(1);
    if (SPEECH_BUBBLE* b = h.get()) b->start(b->set_text(line, at, speaker_name, true));
}

// Walks the direct children and closes the bubbles among them; the name plate and the audio
// players are children too and are passed over by the cast.
void SpeechControl::close_bubbles() {
    for (int i = 0; i < get_child_count(); ++i)
        if (auto* b = dynamic_cast<SPEECH_BUBBLE*>(get_child(i))) b->close();
}

// With three lines, index 0 steps to 1 and then to 2; at 2 the test 3 < 3 fails and the dialog
// ends. The old bubbles are closed before the new one is requested, so that the new one is not
// closed along with them.
void SpeechControl::next_line() {
    if (current_text_line + 1 < int(text_array.size())) {
        play("Next");
        close_bubbles();
        ++current_text_line;
        start(add_bubble(text_array[size_t(current_text_line)]));
        talk();
    } else {
        _end_dialog();
    }
}

// Steps on the release, so holding the button down does not race through the lines.
void SpeechControl::_unhandled_input(const engine::InputEvent& event) {
    if (is_dialog_active && event.is_action_released(ui::ACTION_ACCEPT)) next_line();
}

// Ends the dialog only while cancel is held and the skip node reports true in the same frame.
// Without a UI or a skip node the dialog cannot be skipped this way.
void SpeechControl::_process(double) {
    if (!is_dialog_active || !engine::Input::get().is_action_pressed(ui::ACTION_CANCEL)) return;
    UI* ui = UI::try_get();
    engine::Node* skip = ui ? ui->Skip() : nullptr;
    if (skip && skip->has_method("is_skip_active") && skip->call("is_skip_active").to_bool()) _end_dialog();
}

// The check at the top makes a second call harmless, so the end sound and the signal are not
// repeated when a skip and a last step both get here.
void SpeechControl::_end_dialog() {
    if (!is_dialog_active) return;
    set_process_unhandled_input(false);
    set_process(false);
    close_bubbles();
    if (auto* anim = get_node_as<engine::AnimationPlayer>("SpeakerName/AnimationPlayer")) anim->play("deactivate");
    play("End");
    // Cleared before the signal, and the signal comes last, so a listener can start the next
    // dialog from its handler without the "starts while a dialog is on" warning and without this
    // method undoing its setup.
    is_dialog_active = false;
    emit_signal(DIALOG_FINISHED);
}

// Catches bubbles still present when the tree resumes after a pause although their dialog is over.
// During a dialog the current bubble must stay.
void SpeechControl::_notification(int what) {
    engine::Control::_notification(what);
    if (what == NOTIFICATION_UNPAUSED && !is_dialog_active) close_bubbles();
}

}  // namespace game
