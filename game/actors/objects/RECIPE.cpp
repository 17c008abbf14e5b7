/*
 * Keeps a card in the tree only if its recipe is valid, unlearnt and not already on another card,
 * then turns a grab by the player into a pickup ceremony. self_ready does the sorting out;
 * get_grabbed hands the ceremony its steps: record for the save, show_page for the overlay and the
 * signal that the recipe was collected.
 */
#include "game/actors/objects/RECIPE.hpp"

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/objects/PickupCeremony.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/global/UI/TextOverlay.hpp"

namespace game {

VREGISTER(RECIPE)

void RECIPE::bind(engine::ClassBuilder<RECIPE>& b) {
    b.property("recipe", &RECIPE::get_recipe, &RECIPE::set_recipe);
    b.signal(RECIPE_COLLECTED, {"recipe"});
}

void RECIPE::set_recipe(int64_t r) {
    recipe = r;
    // The number is kept even when the sheet has no such frame; self_ready judges it later.
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite"); sprite && r >= 0 && r < sprite->get_hframes())
        sprite->set_frame(int(r));
}

void RECIPE::self_ready() {
    // The qualifier is needed: inside this class plain RECIPE names the class itself.
    type = GRABBABLE::RECIPE;
    if (name_of(recipe).empty()) {
        engine::log::error(get_filename() + " " + get_name() + ": recipe number " + std::to_string(recipe) +
                           " is outside 0 to 14; the card is removed");
        queue_free();
        return;
    }
    if (save_section(SAVE_SECTION).has(recipe_name())) {
        queue_free();
        return;
    }
    if (engine::SceneTree* tree = get_tree())
        for (engine::Node* other : tree->get_nodes_in_group(GROUP))
            if (auto* card = dynamic_cast<RECIPE*>(other); card && card != this && card->recipe == recipe) {
                queue_free();
                return;
            }
    // Joined only after the checks, so a card rejected above never blocks another of the same
    // recipe.
    add_to_group(GROUP);
}

void RECIPE::get_grabbed(engine::Node* grabber) {
    auto* player = dynamic_cast<Vessa*>(grabber);
    if (!player) return;
    PickupCeremony c;
    c.log_line = "recipe " + recipe_name() + " collected";
    // The steps capture this, so the card has to outlive the ceremony.
    c.record = [this] { record(); };
    c.middle = [this](Vessa* p) { return show_page(p); };
    c.after = [this]() -> engine::Task<void> {
        emit_signal(RECIPE_COLLECTED, static_cast<engine::Object*>(this));
        co_return;
    };
    start(run_pickup_ceremony(*this, *player, std::move(c)));
}

void RECIPE::record() {
    engine::Dictionary recipes = save_section(SAVE_SECTION);
    // Nothing writes the dictionary back, so this relies on it sharing storage with the save
    // section. A recipe recorded twice is one key and does not raise the count.
    recipes[recipe_name()] = true;
    if (recipes.size() >= int64_t(Recipes.size())) report_achievement(ACHIEVEMENT);
}

std::string RECIPE::page_text() const {
    const std::string name = recipe_name();
    const std::string picture = "global/UI/assets/RECIPE_" + name + ".png";
    const std::string image =
        engine::ResourceLoader::exists(picture) ? "[img]" + picture + "[/img] " : std::string();
    return "[center]" + engine::TranslationServer::tr("NEW_RECIPE") + "\n\n" + image + "\n\n" +
           engine::TranslationServer::tr(name) + "[/center]";
}

engine::Task<void> RECIPE::show_page(Vessa*) { co_await show_text_overlay(page_text(), TEXT_OVERLAY::REGULAR); }

std::shared_ptr<engine::Texture> RECIPE::get_atlas_from_sprite() const {
    auto* sprite = get_node_as<engine::Sprite>("Sprite");
    const std::shared_ptr<engine::Texture> sheet = sprite ? sprite->get_texture() : nullptr;
    if (!sheet) return nullptr;
    // Recipe 3, for example, gives the cell from x = 60 to 80.
    return std::make_shared<engine::AtlasTexture>(sheet,
                                                  engine::Rect2(ATLAS_SIZE * double(recipe), 0, ATLAS_SIZE, ATLAS_SIZE));
}

}  // namespace game
