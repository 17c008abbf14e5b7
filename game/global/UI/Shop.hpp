#pragma once
#include <string>
#include <vector>

#include "engine/gui/box_container.hpp"
#include "engine/scene/task.hpp"
#include "game/global/UI/ITEM_LIST.hpp"

namespace engine {
class Texture;
}

namespace game {

// Which shop a Shop is. Scoped, apart from the merchant character's own enum of the same name.
namespace shops {
enum class Shop : int { PRINTER = 0, MERCHANT1 = 1, MERCHANT2 = 2, MERCHANT3 = 3, DUNGBEETLEKING = 4 };
}

// One row of a shop (scene "global/UI/ShopItem"): the thing's icon and name, and, while the
// row has the focus, its Buy and Info buttons and its price (struck through when too dear).
class ShopItem : public engine::VBoxContainer {
    VCLASS(ShopItem, engine::VBoxContainer)
public:
    static constexpr const char* BOUGHT = "bought";
    static void bind(engine::ClassBuilder<ShopItem>& b);
    void _ready() override;

    void set_item(const std::string& name, int64_t price, const std::string& type);
    void set_availability(int64_t amount);
    void too_expensive();
    void buy();
    void show_info();
    void _on_Buy_pressed() { emit_signal(BOUGHT); }
    // The overlay's text for the row.
    std::string info_text() const;
    // The icon and its region for a row of `type` named `name`; an empty path for none.
    struct Icon {
        std::string path;
        engine::Rect2 region;  // empty: the whole picture
    };
    static Icon icon_for(const std::string& name, const std::string& type);

    std::string item_name, type;
    int64_t price = 0;
    int gift_number = -1;
    // Its "buy" is playing: a second purchase of the same row is refused until it has ended.
    bool buying = false;

private:
    void refresh();
    engine::Task<void> buy_sequence();
};

// A shop (scene "global/UI/Shop") under its owner: the printer prints the object of every
// recipe learnt; a merchant sells the recipes, abilities and gifts of its stock not yet
// owned. Prices are paid in ingredients; the bought thing goes to the owner through
// item_purchased(item), a new object not yet in the tree.
//
// The stock is checked as it is read: an unknown name, a price that is not a whole number or a
// learnt recipe without a printer price is logged with the shop and the entry and left out.
class Shop : public ITEM_LIST {
    VCLASS(Shop, ITEM_LIST)
public:
    static constexpr const char* ITEM_PURCHASED = "item_purchased";
    static constexpr const char* ROW_SCENE = "global/UI/ShopItem";
    static constexpr const char* SOUND_BUY = "sounds/shopkeeper_buy_item.wav";
    static constexpr const char* SOUND_TOO_DEAR = "sounds/Ingredients_collect.wav";

    static void bind(engine::ClassBuilder<Shop>& b);

    void _on_config_changed() override;
    void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object = nullptr) override;
    void activate(engine::Node* caller) override;
    void add_items() override;
    void setup_item_list() override;
    void buy_item(ShopItem* row);
    void set_ingredients();

    struct StockRow {
        std::string name;
        int64_t price;
        std::string type;
    };
    // The rows this shop offers now, from the stock and the save data, bad entries logged.
    static std::vector<StockRow> stock_rows(shops::Shop id, const engine::Dictionary& stock,
                                            const engine::Dictionary& savedata);
    // The object a bought row makes, or null (logged) when its scene cannot be made.
    static std::unique_ptr<engine::Node> make_object(const ShopItem& row);

    shops::Shop shop_id = shops::Shop::PRINTER;

private:
    int64_t get_shop_id() const { return int64_t(shop_id); }
    void set_shop_id(int64_t id) { shop_id = shops::Shop(id); }
    engine::Task<void> open_sequence();
    engine::Task<void> hand_over(engine::Handle<ShopItem> row);
};

}  // namespace game
