#pragma once
#include <memory>
#include <string>

#include "engine/scene/task.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/ItemTables.hpp"

namespace game {

class Vessa;

// A recipe card (scene actors/objects/Recipes): taken by the player it records its recipe,
// which the printer then sells, and runs the pickup ceremony with the recipe's page. The
// recipe table (Recipes, object_name, index_of) comes with it from ItemTables. Only one card of
// a recipe exists at a time; every card in the tree is in group "recipes".
class RECIPE : public GRABBABLE, public RecipeTable {
    VCLASS(RECIPE, GRABBABLE)
public:
    static constexpr const char* SAVE_SECTION = "recipes";
    static constexpr const char* GROUP = "recipes";
    static constexpr const char* ACHIEVEMENT = "ACH_ALL_RECIPE";
    static constexpr const char* RECIPE_COLLECTED = "recipe_collected";

    static void bind(engine::ClassBuilder<RECIPE>& b);
    // Type RECIPE; frees itself for a number outside the table, a learnt recipe or a second
    // card of the same recipe; otherwise joins "recipes".
    void self_ready() override;
    void get_grabbed(engine::Node* grabber = nullptr) override;
    // The card's 20 x 20 cell, at x = 20 x recipe.
    std::shared_ptr<engine::Texture> get_atlas_from_sprite() const override;

    int64_t get_recipe() const { return recipe; }
    // Also the card's frame.
    void set_recipe(int64_t r);
    std::string recipe_name() const { return std::string(name_of(recipe)); }
    // The page the overlay shows; the picture only when its file exists.
    std::string page_text() const;

    int64_t recipe = 0;

private:
    void record();
    engine::Task<void> show_page(Vessa* player);
};

}  // namespace game
