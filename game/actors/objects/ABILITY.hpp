#pragma once
#include <array>
#include <string_view>

namespace game {

// The abilities a player can gain, by number: a name's position is its ability number, and
// the names are the keys of SAVEDATA["abilities"]. Data only: the ability pickup, the shops
// and the save summaries all read this one table.
struct ABILITY {
    static constexpr std::array<std::string_view, 11> Abilities = {
        "BACKPACK", "BACKPACK2", "BACKPACK3", "BONEROOT", "COPPERFEATHER", "BANSHEESTREAK",
        "MAP_FRM",  "MAP_FRST",  "MAP_MNT",   "MAP_ISL",  "MAP_CR"};

    // The number of an ability name, or -1.
    static constexpr int index_of(std::string_view name) {
        for (size_t i = 0; i < Abilities.size(); ++i)
            if (Abilities[i] == name) return int(i);
        return -1;
    }
};

}  // namespace game
