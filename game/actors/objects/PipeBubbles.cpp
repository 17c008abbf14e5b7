/*
 * Tints the sprite from the saved colour switches, once on entering the tree and again whenever
 * change_color is called.
 */
#include "game/actors/objects/PipeBubbles.hpp"

#include "game/actors/objects/PickupCeremony.hpp"
#include "game/global/Helper.hpp"

namespace game {

VREGISTER(PipeBubbles)

void PipeBubbles::bind(engine::ClassBuilder<PipeBubbles>& b) { b.method("change_color", &PipeBubbles::change_color); }

void PipeBubbles::_ready() {
    Super::_ready();
    add_to_group(GROUP);
    change_color();
}

void PipeBubbles::change_color() {
    const engine::Array switches = save_section("quests").get("rainbowcolor", engine::Array{0, 0, 0}).to_array();
    // Without a colour for this combination the present tint stays.
    if (const std::optional<engine::Color> c = Helper::get_rainbow_color(switches)) set_modulate(*c);
}

}  // namespace game
