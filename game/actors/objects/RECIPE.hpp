#pragma once
#include <array>
#include <string_view>

namespace game {

// The recipes, by number: a name's position is its recipe number; the names are the keys of
// SAVEDATA["recipes"] and the translation keys of the recipes (name and name + "_DESC").
// object_name is the base name of the object each recipe makes (scene actors/objects/<name>,
// picture actors/objects/assets/<name>.png), in the same order. Data only: the recipe pickup,
// the shops and the printer read this one table.
struct RECIPE {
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
    // RECIPE.object_name[name]: the object's base name, or empty for an unknown recipe.
    static constexpr std::string_view object_name(std::string_view name) {
        const int i = index_of(name);
        return i < 0 ? std::string_view() : object_names[size_t(i)];
    }
};

}  // namespace game
