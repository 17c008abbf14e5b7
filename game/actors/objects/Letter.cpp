/*
 * Turns a numbered letter into a one-time pickup. The version gives the frame, the save key, the
 * page and the icon cell; self_ready() removes letters already recorded, and get_grabbed() hands
 * record() and show_page() to the ceremony as callbacks.
 */
#include "game/actors/objects/Letter.hpp"

#include "engine/core/log.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "game/actors/objects/PickupCeremony.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/UI/LetterList.hpp"
#include "game/global/UI/TextOverlay.hpp"

namespace game {

VREGISTER(Letter)

void Letter::bind(engine::ClassBuilder<Letter>& b) {
    b.property("version", &Letter::get_version, &Letter::set_version);
    b.field("letter_name", &Letter::letter_name);
}

void Letter::set_version(int64_t v) {
    version = v;
    // An out-of-range version is stored but leaves the frame alone; self_ready() then rejects it.
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite"); sprite && v >= 0 && v < sprite->get_hframes())
        sprite->set_frame(int(v));
}

void Letter::self_ready() {
    type = LETTER;
    if (version < 0 || version >= NUMBER_OF_LETTERS) {
        engine::log::error(get_filename() + " " + get_name() + ": letter version " + std::to_string(version) +
                           " is outside 0 to 12; the letter is removed");
        queue_free();
        return;
    }
    // Overwrites any name set in the scene. This is the key that record() writes, so changing its
    // form would bring collected letters back.
    letter_name = "letter_" + std::to_string(version);
    if (save_section(SAVE_SECTION).has(letter_name)) queue_free();
}

void Letter::get_grabbed(engine::Node* grabber) {
    auto* player = dynamic_cast<Vessa*>(grabber);
    if (!player) return;
    PickupCeremony c;
    c.log_line = "letter " + letter_name + " collected";
    // Both callbacks capture `this`, so the letter must stay alive until the ceremony has run
    // them.
    c.record = [this] { record(); };
    c.middle = [this](Vessa* p) { return show_page(p); };
    start(run_pickup_ceremony(*this, *player, std::move(c)));
}

void Letter::record() {
    engine::Dictionary letters = save_section(SAVE_SECTION);
    letters[letter_name] = true;
    // Writing an existing key adds nothing, so the count reaches 13 only with 13 different keys.
    if (letters.size() >= NUMBER_OF_LETTERS) report_achievement(ACHIEVEMENT);
}

engine::Task<void> Letter::show_page(Vessa*) {
    co_await show_text_overlay(LetterItem::letter_page(int(version)), TEXT_OVERLAY::REGULAR);
}

std::shared_ptr<engine::Texture> Letter::get_atlas_from_sprite() const {
    auto* sprite = get_node_as<engine::Sprite>("Sprite");
    const std::shared_ptr<engine::Texture> sheet = sprite ? sprite->get_texture() : nullptr;
    if (!sheet) return nullptr;
    // Version 3 cuts the cell that starts at x = 60.
    return std::make_shared<engine::AtlasTexture>(sheet,
                                                  engine::Rect2(ATLAS_SIZE * double(version), 0, ATLAS_SIZE, ATLAS_SIZE));
}

}  // namespace game
