/*
 * Turns the version number into a sprite frame, a save key and a dialog line, and removes a gift
 * whose key is already recorded. self_ready() derives gift_name from version, so version must be
 * set before the gift becomes ready; record() later writes that same key. get_grabbed() hands
 * record() and say_line() to the pickup ceremony as callbacks and does not call them itself.
 */
#include "game/actors/objects/Gift.hpp"

#include "engine/core/log.hpp"
#include "engine/render/sprite.hpp"
#include "game/actors/objects/PickupCeremony.hpp"
#include "game/actors/player/Vessa.hpp"

namespace game {

VREGISTER(Gift)

void Gift::bind(engine::ClassBuilder<Gift>& b) {
    b.property("version", &Gift::get_version, &Gift::set_version);
    b.field("gift_name", &Gift::gift_name);
}

void Gift::set_version(int64_t v) {
    version = v;
    if (auto* sprite = get_node_as<engine::Sprite>(SPRITE); sprite && v >= 0 && v < sprite->get_hframes())
        sprite->set_frame(int(v));
}

std::string Gift::dialog_id() const {
    // In C++ the result of % takes the sign of the dividend, so the addition and second modulo
    // keep it in 0..5: version 8 gives 2, version -1 gives (-1 + 6) % 6 = 5.
    return "DFS_GLASS_" + std::to_string(((version % NBR_OF_LINES) + NBR_OF_LINES) % NBR_OF_LINES);
}

void Gift::self_ready() {
    type = GIFT;
    if (version < 0 || version >= NBR_OF_GIFTS) {
        engine::log::error(get_filename() + " " + get_name() + ": gift version " + std::to_string(version) +
                           " is outside 0 to 11; the gift is removed");
        queue_free();
        return;
    }
    gift_name = "gift_" + std::to_string(version);
    if (save_section(SAVE_SECTION).has(gift_name)) queue_free();
}

void Gift::get_grabbed(engine::Node* grabber) {
    auto* player = dynamic_cast<Vessa*>(grabber);
    if (!player) {
        // A null grabber ends here too, as dynamic_cast of null gives null.
        can_get_grabbed = false;
        return;
    }
    PickupCeremony c;
    c.log_line = "gift " + get_name() + " collected";
    c.record = [this] { record(); };
    c.middle = [this](Vessa* p) { return say_line(p); };
    start(run_pickup_ceremony(*this, *player, std::move(c)));
}

void Gift::record() {
    engine::Dictionary gifts = save_section(SAVE_SECTION);
    gifts[gift_name] = true;
    // The record also holds the robot's choice, "DFSCustomization", which is no gift.
    int count = 0;
    // Counts keys, not pickups: recording the same gift twice adds no second key.
    for (const engine::Variant& key : gifts.keys())
        if (key.to_string().rfind("gift_", 0) == 0) ++count;
    if (count >= NBR_OF_GIFTS) report_achievement(ACHIEVEMENT);
}

engine::Task<void> Gift::say_line(Vessa* player) {
    co_await engine::wait_seconds(*this, 1.5);
    co_await speak_dialog(dialog_id(), player);
}

}  // namespace game
