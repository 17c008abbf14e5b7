/*
 * Shows a translated hint while a PLAYER is inside, playing one animation forwards on entry and
 * backwards on exit. Being ready, a config change and an entry all go through layout(), so the
 * text is rebuilt from the settings of that moment. The work runs as a coroutine because the frame
 * can only be sized once the label has fitted its text.
 */
#include "game/actors/objects/InputHint.hpp"

#include "engine/gui/control.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Save.hpp"

namespace game {

VREGISTER(InputHint)

void InputHint::bind(engine::ClassBuilder<InputHint>& b) {
    b.field("dialoid", &InputHint::dialoid);
    b.method("layout", &InputHint::layout);
    b.method("_on_InputHint_body_entered", &InputHint::_on_InputHint_body_entered);
    b.method("_on_InputHint_body_exited", &InputHint::_on_InputHint_body_exited);
}

void InputHint::_ready() {
    Save* save = Save::try_get();
    // No Save, or a save without "abilities", counts as not owned, and the hint stays.
    if (save && save->SAVEDATA.get("abilities", engine::Dictionary()).to_dictionary().has("BONEROOT")) {
        queue_free();
        // Leaves before connecting, so a hint about to be freed does not subscribe to config
        // changes.
        return;
    }
    if (Config* config = Config::try_get()) config->connect(names::CONFIG_CHANGED, this, &InputHint::layout);
    layout();
}

void InputHint::layout() { start(layout_sequence()); }

engine::Task<void> InputHint::layout_sequence() {
    // Only the layout is skipped here: entering the area still plays "show".
    if (dialoid.empty()) co_return;
    auto* frame = dynamic_cast<engine::Control*>(get_node_or_null("Frame"));
    auto* label = dynamic_cast<engine::RichTextLabel*>(get_node_or_null("Label"));
    if (!frame || !label) co_return;
    // Collapses the frame while the label's new height is still unknown.
    frame->set_size({0, 0});
    Config* config = Config::try_get();
    const int64_t fontsize = config ? config->get_setting("accessibility", "fontsize", int64_t(0)).to_int() : 0;
    // Only the width is chosen; the height is passed back unchanged and settles when the label
    // fits its text.
    label->set_size({fontsize == 0 ? NARROW_WIDTH : WIDE_WIDTH, label->get_size().y});
    label->set_bbcode("[center]" + Helper::parse_bbcode(engine::TranslationServer::tr(dialoid)) + "[/center]");
    // The label fits its text during the next frame.
    co_await engine::wait_frames(1);
    // A label fitted to 120 by 40 gives a frame of 140 by 64.
    frame->set_size(label->get_size() + FRAME_MARGIN);
}

void InputHint::_on_InputHint_body_entered(engine::Node* body) {
    if (!dynamic_cast<PLAYER*>(body)) return;
    layout();
    if (auto* anim = dynamic_cast<engine::AnimationPlayer*>(get_node_or_null("AnimationPlayer"))) anim->play("show");
}

void InputHint::_on_InputHint_body_exited(engine::Node* body) {
    if (!dynamic_cast<PLAYER*>(body)) return;
    if (auto* anim = dynamic_cast<engine::AnimationPlayer*>(get_node_or_null("AnimationPlayer")))
        anim->play_backwards("show");
}

}  // namespace game
