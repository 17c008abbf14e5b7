/*
 * Drives the bubble's AnimationPlayer and swaps the pictures in its child sprites. Showing, hiding
 * and activating keep no state of their own: they read the current alpha of the bubble or of
 * ActionIcon, so the animation chosen depends on what is on screen at the moment of the call.
 * Child nodes are looked up by name when needed, and a missing one is skipped.
 */
#include "game/actors/utils/InfoBubble.hpp"

#include "engine/core/log.hpp"
#include "engine/gui/control.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/global/InputManager.hpp"

namespace game {

VREGISTER(InfoBubble)

void InfoBubble::bind(engine::ClassBuilder<InfoBubble>& b) {
    b.field("_icon_hint", &InfoBubble::_icon_hint);
    b.method("set_hint_icon", &InfoBubble::set_hint_icon);
    b.method("set_action_icon", &InfoBubble::set_action_icon);
    b.method("show", &InfoBubble::show_bubble);
    b.method("hide", &InfoBubble::hide_bubble);
    b.method("activate", &InfoBubble::activate);
}

void InfoBubble::_ready() {
    // Its own frame style, so that changing one bubble's frame leaves the others alone.
    if (auto* panel = dynamic_cast<engine::Control*>(get_node_or_null("Panel")))
        if (auto style = panel->get_stylebox("panel")) panel->add_stylebox_override("panel", style->duplicate_box());
    set_visible(true);
    if (_icon_hint != "none") {
        set_hint_icon(_icon_hint);
        show_bubble();
    }
}

engine::AnimationPlayer* InfoBubble::anim() const {
    return dynamic_cast<engine::AnimationPlayer*>(get_node_or_null("AnimationPlayer"));
}

bool InfoBubble::action_icon_visible() const {
    auto* icon = dynamic_cast<engine::CanvasItem*>(get_node_or_null("ActionIcon"));
    // Any alpha above 0 counts, so a prompt caught partway through "grow" is also closed by
    // playing it backwards.
    return icon && icon->get_modulate().a > 0;
}

void InfoBubble::set_hint_icon(const std::string& icon_name) {
    auto* sprite = dynamic_cast<engine::Sprite*>(get_node_or_null("HintIcon"));
    if (!sprite) return;
    auto texture = engine::Texture::load(ICON_PATH + icon_name + ".png");
    if (!texture) {
        engine::log::error("InfoBubble: no hint picture " + std::string(ICON_PATH) + icon_name +
                           ".png (use none, asterisk, cancel, io, plant or water)");
        return;
    }
    sprite->set_texture(texture);
}

void InfoBubble::set_action_icon(const std::string& action_name) {
    auto* sprite = dynamic_cast<engine::Sprite*>(get_node_or_null("ActionIcon"));
    InputManager* input = InputManager::try_get();
    if (!sprite || !input) return;
    const std::string path = input->get_input_action_icon_path(action_name);
    // A path that yields no texture leaves the previous prompt picture in place.
    if (auto texture = engine::Texture::load(path)) sprite->set_texture(texture);
}

void InfoBubble::show_bubble() {
    engine::AnimationPlayer* a = anim();
    // A bubble still fading, say at alpha 0.4, starts "show" again; at alpha 1 the call changes
    // nothing.
    if (!a || get_modulate().a >= 1) return;
    a->play("show");
    a->queue("idle");
}

void InfoBubble::hide_bubble() {
    engine::AnimationPlayer* a = anim();
    if (!a) return;
    if (action_icon_visible()) {
        a->play_backwards("grow");
        // Queued, because a second play call would replace the closing animation before the prompt
        // has shrunk.
        a->queue("hide");
    } else {
        a->play("hide");
    }
}

void InfoBubble::activate(bool new_state) {
    engine::AnimationPlayer* a = anim();
    if (!a) return;
    if (new_state) {
        a->play("grow");
    } else if (action_icon_visible()) {
        a->play_backwards("grow");
        a->queue("idle");
    } else {
        a->play("idle");
    }
}

}  // namespace game
