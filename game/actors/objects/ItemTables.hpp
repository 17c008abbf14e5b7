#pragma once
#include <array>
#include <string_view>

namespace game {

// The two item tables of the game, data only, in one place: the abilities and the recipes by
// number. The ability and recipe objects (ABILITY, RECIPE) carry them as their own members, so
// `ABILITY::Abilities` and `RECIPE::object_name(...)` read as the game names them; the shops,
// the printer, the cheat panel and the compendium read them through those names.

// A name's position is its ability number (also the frame of the ability's picture); the names
// are the keys of SAVEDATA["abilities"].
struct AbilityTable {
    static constexpr std::array<std::string_view, 11> Abilities = {
        "BACKPACK", "BACKPACK2", "BACKPACK3", "BONEROOT", "COPPERFEATHER", "BANSHEESTREAK",
        "MAP_FRM",  "MAP_FRST",  "MAP_MNT",   "MAP_ISL",  "MAP_CR"};

    // The number of an ability name, or -1.
    static constexpr int index_of(std::string_view name) {
        for (size_t i = 0; i < Abilities.size(); ++i)
            if (Abilities[i] == name) return int(i);
        return -1;
    }
    // The name of an ability number, or empty outside the table.
    static constexpr std::string_view name_of(long long number) {
        return number >= 0 && number < (long long)Abilities.size() ? Abilities[size_t(number)] : std::string_view();
    }
};

// A name's position is its recipe number (also the card's frame); the names are the keys of
// SAVEDATA["recipes"], of the printer's prices and the translation keys of the recipes.
// object_names holds the base name of the object each recipe makes (scene
// actors/objects/<name>, picture actors/objects/assets/<name>.png), in the same order.
struct RecipeTable {
    static constexpr std::array<std::string_view, 15> Recipes = {
        "STONESSOUL", "WITHEREDROSE",      "FLOCKOFLAUGHTER", "ANTLER",     "INFINITEBRANCH",
        "TITANSEYE",  "FADINGLIGHT",       "BOOTWITHAHAT",    "WHITEDWARF", "HONEYDROPLET",
        "DUNGBALL",   "WITHEREDWHITEROSE", "UMBRELLAFROG",    "COPPEREGG",  "LIQUIDFEAR"};
    static constexpr std::array<std::string_view, 15> object_names = {
        "StonesSoul", "WitheredRose",      "FlockOfLaughter", "Antler",     "InfiniteBranch",
        "TitansEye",  "FadingLight",       "BootWithAHat",    "WhiteDwarf", "HoneyDroplet",
        "DungBall",   "WitheredWhiteRose", "UmbrellaFrog",    "CopperEgg",  "LiquidFear"};

    // The number of a recipe name, or -1.
    static constexpr int index_of(std::string_view name) {
        for (size_t i = 0; i < Recipes.size(); ++i)
            if (Recipes[i] == name) return int(i);
        return -1;
    }
    static constexpr std::string_view name_of(long long number) {
        return number >= 0 && number < (long long)Recipes.size() ? Recipes[size_t(number)] : std::string_view();
    }
    // RECIPE.object_name[name]: the object's base name, or empty for an unknown recipe.
    static constexpr std::string_view object_name(std::string_view name) {
        const int i = index_of(name);
        return i < 0 ? std::string_view() : object_names[size_t(i)];
    }
};

}  // namespace game
