#pragma once
#include <string>

#include "engine/gui/box_container.hpp"
#include "engine/gui/button.hpp"
#include "engine/scene/task.hpp"
#include "game/global/UI/ITEM_LIST.hpp"

namespace game {

// One collected letter in the letter list (scene "global/UI/LetterItem").
class LetterItem : public engine::VBoxContainer {
    VCLASS(LetterItem, engine::VBoxContainer)
public:
    static void bind(engine::ClassBuilder<LetterItem>& b);
    void _ready() override;
    void set_item(int index);
    void show_info();
    // The page of letter `index` (0 to 12) as the text overlay shows it. The letter pickup
    // shows the same page.
    static std::string letter_page(int index);
    // "LTM_" and the two-digit number.
    static std::string title_key(int index);

    int letter_index = 0;

private:
    void refresh();
};

// The letters the player has collected (scene "global/UI/LetterList"), owned by the letter
// archive; rebuilt from the save data at every opening, in the order of their numbers.
class LetterList : public ITEM_LIST {
    VCLASS(LetterList, ITEM_LIST)
public:
    static constexpr int NUMBER_OF_LETTERS = 13;
    static constexpr const char* ROW_SCENE = "global/UI/LetterItem";
    static void bind(engine::ClassBuilder<LetterList>& b);
    void _on_config_changed() override;
    void activate(engine::Node* caller) override;
    void add_items() override;

private:
    engine::Task<void> open_sequence();
};

// One kind of object the player has carried, in the compendium grid (scene
// "global/UI/CompendiumItem"): its icon, and a marker while it has not been looked at.
class CompendiumItem : public engine::Button {
    VCLASS(CompendiumItem, engine::Button)
public:
    static void bind(engine::ClassBuilder<CompendiumItem>& b);
    void _ready() override;
    // Reads the entry from the save data. The object's scene is instanced for its icon and
    // description only when it is the object scene of that name (the stored path is that
    // path, or empty) and exists; the instance never enters the tree. Otherwise the row
    // shows the key with no icon and an empty description.
    void set_item(const std::string& key);
    void show_info() {}

    std::string item_name, item_description;

private:
    void on_focus_entered();
};

// The compendium (scene "global/UI/Compendium"), owned by the map screen: a grid of four
// columns with one entry per kind of object carried, rebuilt at every opening, and the
// focused entry's description beside it.
class Compendium : public ITEM_LIST {
    VCLASS(Compendium, ITEM_LIST)
public:
    static constexpr int COLUMNS = 4;
    static constexpr const char* ROW_SCENE = "global/UI/CompendiumItem";
    static void bind(engine::ClassBuilder<Compendium>& b);
    void _on_config_changed() override;
    void activate(engine::Node* caller) override;
    void add_items() override;
    void setup_item_list() override;
    void _on_item_selected(CompendiumItem* row);

private:
    engine::Task<void> open_sequence();
};

}  // namespace game
