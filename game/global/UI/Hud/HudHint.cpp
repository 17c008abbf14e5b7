/*
 * Turns a hint name into a picture, a text, an animation and sometimes a sound. show_hint chooses
 * the picture itself, then lets the row found by row_of drive the rest. The child nodes and the
 * music player are looked up on every call, and one that is absent is skipped while the others
 * still act.
 */
#include "game/global/UI/Hud/HudHint.hpp"

#include <array>

#include "engine/gui/label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Music.hpp"
#include "game/global/UI/Hud/HudNames.hpp"

namespace game {

VREGISTER(HudHint)

namespace hn = hud_names;

namespace {
// Rows are found by name, so their order is free. The visibility flag of the "hide" row is not
// read, because show_hint skips the text for that hint.
constexpr std::array<HudHint::Row, 7> ROWS = {{
    {hn::HINT_FULL, "G_HUD_FULL", true, "blink", HudHint::SOUND_FULL},
    {hn::HINT_HEAVY, "G_HUD_HEAVY", true, "blink", HudHint::SOUND_FULL},
    {hn::HINT_AMOUNT_SHOW, nullptr, true, "show", nullptr},
    {hn::HINT_ADD_OBJECT, nullptr, false, "short_blink", nullptr},
    {hn::HINT_FULL_HEALTH, "G_HUD_FULLHEALTH", true, "blink", nullptr},
    {hn::HINT_COMPENDIUM, "NEW_ITEM", true, "blink", HudHint::SOUND_NEW_ITEM},
    {hn::HINT_HIDE, nullptr, true, "hide", nullptr},
}};
}  // namespace

void HudHint::bind(engine::ClassBuilder<HudHint>& b) {
    b.method("show_hint", &HudHint::show_hint, {0, 0});
}

HudHint::HudHint() { set_name("HudHint"); }

// The returned pointer refers to the static table, so it stays valid and must not be freed; null
// means the hint has no row.
const HudHint::Row* HudHint::row_of(const std::string& hint) {
    for (const Row& r : ROWS)
        if (hint == r.hint) return &r;
    return nullptr;
}

std::string HudHint::slot_text(int used, int total) { return std::to_string(used) + "|" + std::to_string(total); }

void HudHint::show_hint(const std::string& hint, int used_slots, int total_slots) {
    const char* picture = hint == hn::HINT_FULL_HEALTH  ? PETAL_PICTURE
                          : hint == hn::HINT_COMPENDIUM ? COMPENDIUM_PICTURE
                                                        : BACKPACK_PICTURE;
    if (auto* icon = get_node_as<engine::TextureRect>("Icon")) icon->set_texture(engine::Texture::load(picture));
    const Row* row = row_of(hint);
    if (!row) return;
    auto* text = get_node_as<engine::Label>("Text");
    // Hiding leaves the label untouched, so the previous words remain in it while the "hide"
    // animation plays.
    if (text && hint != hn::HINT_HIDE) {
        if (row->text_key) text->set_text(engine::TranslationServer::tr(row->text_key));
        // This row has no text key, so the text is built from the arguments: 7 and 20 give "7|20".
        if (hint == hn::HINT_AMOUNT_SHOW) text->set_text(slot_text(used_slots, total_slots));
        text->set_visible(row->text_shown);
    }
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation(row->animation))
        anim->play(row->animation);
    if (row->sound)
        if (Music* music = Music::try_get()) music->play_sample(row->sound);
}

}  // namespace game
