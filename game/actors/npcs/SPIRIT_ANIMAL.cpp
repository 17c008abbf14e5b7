/*
 * Reads the quest stage stored for an animal.
 */
#include "game/actors/npcs/SPIRIT_ANIMAL.hpp"

#include "game/global/Save.hpp"

namespace game {

VREGISTER(SPIRIT_ANIMAL)

std::optional<int64_t> SPIRIT_ANIMAL::stage_of(const std::string& animal) {
    Save* save = Save::try_get();
    if (!save) return std::nullopt;
    const engine::Dictionary quests = save->SAVEDATA.get("quests", engine::Dictionary()).to_dictionary();
    // Tested before reading, so that a stored 0 (INITIAL) stays distinct from an animal never met.
    if (!quests.has(animal)) return std::nullopt;
    return quests.get(animal, 0).to_int();
}

}  // namespace game
