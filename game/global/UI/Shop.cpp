/*
 * Turns the SHOPS parameters and the save data into rows, takes payment and hands the new object
 * to the shop's owner. stock_rows filters the stock and add_items makes a row from each result.
 * Both ways of buying, the row's bought signal and the release of "interact", meet in buy_item,
 * which pays, starts the row's animation and starts hand_over to emit item_purchased. The balance
 * is read from SAVEDATA at each use, so a payment has to be written there before a counter is
 * refreshed. Opening and handing over are tasks that can span several frames.
 */
#include "game/global/UI/Shop.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/gui.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/objects/ABILITY.hpp"
#include "game/actors/objects/RECIPE.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/TextOverlay.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"

namespace game {

using engine::TranslationServer;

VREGISTER(ShopItem)
VREGISTER(Shop)

namespace {

constexpr int GIFT_COUNT = 12;

// The cast to unsigned char is required: toupper is undefined for a negative char, which a byte
// above 127 can be.
std::string upper(std::string s) {
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// The gift number of "gift_<n>", or -1.
int gift_number_of(const std::string& name) {
    // Leaves one or two characters after the prefix, so n cannot overflow: "gift_" and "gift_123"
    // both give -1.
    if (name.rfind("gift_", 0) != 0 || name.size() == 5 || name.size() > 7) return -1;
    int n = 0;
    for (size_t i = 5; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
        n = n * 10 + (name[i] - '0');
    }
    // "gift_7" and "gift_07" give 7 and "gift_11" gives 11, but "gift_12" gives -1 because the
    // numbers start at 0.
    return n < GIFT_COUNT ? n : -1;
}

// A printed object goes by the name of its recipe, so both types are checked against the recipes;
// a type that matches neither test is checked as a gift.
bool known_name(const std::string& type, const std::string& name) {
    if (type == ITEM_LIST::TYPE_RECIPES || type == ITEM_LIST::TYPE_OBJECT) return RECIPE::index_of(name) >= 0;
    if (type == ITEM_LIST::TYPE_ABILITY) return ABILITY::index_of(name) >= 0;
    return gift_number_of(name) >= 0;
}

std::shared_ptr<engine::Texture> load_texture(const std::string& path) {
    return engine::ResourceLoader::exists(path) ? engine::ResourceLoader::load_as<engine::Texture>(path) : nullptr;
}

// Without an InputManager the text is still set and the icon keeps its old picture.
void set_button_prompt(engine::Node* owner, const char* path, const std::string& text, const char* action) {
    auto* button = owner->get_node_as<engine::Button>(path);
    if (!button) return;
    button->set_text(text);
    if (InputManager* im = InputManager::try_get())
        button->set_button_icon(load_texture(im->get_input_action_icon_path(action)));
}

// Without a Save the balance counts as 0, so a row with any price above 0 is too dear.
int64_t ingredients() {
    Save* save = Save::try_get();
    return save ? save->SAVEDATA.get("ingredients", int64_t(0)).to_int() : 0;
}

}  // namespace

// --- a row

void ShopItem::bind(engine::ClassBuilder<ShopItem>& b) {
    b.signal(BOUGHT);
    b.method("show_info", &ShopItem::show_info);
    b.method("buy", &ShopItem::buy);
    // A row does not pay for itself: Buy only emits bought, and Shop::buy_item decides whether the
    // purchase goes ahead.
    b.method("_on_Buy_pressed", &ShopItem::_on_Buy_pressed);
    b.method("_on_Info_pressed", &ShopItem::show_info);
}

void ShopItem::_ready() {
    if (auto* actions = get_node_as<engine::Control>("Actions")) actions->hide();
    if (Config* config = Config::try_get()) config->connect(names::CONFIG_CHANGED, this, &ShopItem::refresh);
    connect_fn("focus_entered", this, [this](const engine::Variant*, int) {
        if (auto* actions = get_node_as<engine::Control>("Actions")) actions->show();
    });
    connect_fn("focus_exited", this, [this](const engine::Variant*, int) {
        if (auto* actions = get_node_as<engine::Control>("Actions")) actions->hide();
    });
    // The row may not have its name yet, since add_items calls set_item after add_child; set_item
    // refreshes again.
    refresh();
}

void ShopItem::refresh() {
    set_button_prompt(this, "Actions/Buy", TranslationServer::tr("G_BUY"), "interact");
    set_button_prompt(this, "Actions/Info", "", ui::ACTION_ACCEPT);
    if (auto* name = get_node_as<engine::Label>("Info/Name")) name->set_text(TranslationServer::tr(item_name));
}

ShopItem::Icon ShopItem::icon_for(const std::string& name, const std::string& type) {
    if (type == ITEM_LIST::TYPE_RECIPES) {
        const int i = RECIPE::index_of(name);
        // The cells lie side by side, 20 px each: index 3 starts at x = 60. An unknown name would
        // give index -1 and x = -20, so names must have passed known_name, as those from
        // stock_rows have.
        return {"actors/objects/assets/Recipes.png", engine::Rect2(20.0 * i, 0, 20, 20)};
    }
    if (type == ITEM_LIST::TYPE_ABILITY)
        return {"actors/objects/assets/Ability.png", engine::Rect2(22.0 * ABILITY::index_of(name), 0, 22, 20)};
    // The empty region has width 0, which makes set_item use the whole picture.
    if (type == ITEM_LIST::TYPE_GIFTS) return {"actors/objects/assets/Gift.png", {}};
    // These three pictures are cut from (4, 6) instead of the corner; the cell stays 20 by 20.
    const bool offset = name == "TITANSEYE" || name == "WHITEDWARF" || name == "ANTLER";
    return {"actors/objects/assets/" + std::string(RECIPE::object_name(name)) + ".png",
            engine::Rect2(offset ? 4 : 0, offset ? 6 : 0, 20, 20)};
}

void ShopItem::set_item(const std::string& name, int64_t new_price, const std::string& new_type) {
    item_name = name;
    price = new_price;
    type = new_type;
    const Icon icon = icon_for(name, new_type);
    if (type == ITEM_LIST::TYPE_GIFTS) {
        // Every gift reads the same in the shop; the bought one still carries its number.
        gift_number = gift_number_of(name);
        // The texts are shared as well: refresh translates SHOPGIFT and info_text reads
        // SHOPGIFT_DESC. Only gift_number still tells make_object which gift it is.
        item_name = "SHOPGIFT";
    }
    if (auto* rect = get_node_as<engine::TextureRect>("Info/TextureRect")) {
        auto picture = load_texture(icon.path);
        if (picture && icon.region.size.x > 0)
            rect->set_texture(std::make_shared<engine::AtlasTexture>(picture, icon.region));
        else rect->set_texture(picture);
    }
    // set_availability measures this text for the strike line, so the price has to be set before
    // that call.
    if (auto* label = get_node_as<engine::Label>("Actions/Price")) label->set_text(std::to_string(price));
    refresh();
}

void ShopItem::set_availability(int64_t amount) {
    auto* label = get_node_as<engine::Label>("Actions/Price");
    if (auto* line = get_node_as<engine::Control>("Actions/Price/Strike")) {
        // A price equal to the balance is affordable, as in buy_item; the two tests must agree, or
        // a struck-out row could be bought.
        line->set_visible(price > amount);
        // Across the digits and 4 px past them, not across the label's whole box.
        auto font = label ? label->get_font() : nullptr;
        // Without a label or font the width is 0 and only the 4 px overhang remains. For the
        // height set below, a font of size 16 with ascent 16 gives 16 - int(16 * 0.36 + 0.5) = 10.
        const double width = font ? font->get_string_width(label->get_text()) : 0;
        line->set_size({width + 4, line->get_size().y});
        // Through the middle of the digits at whatever size the interface's font has.
        if (font) line->set_position({line->get_position().x, double(font->get_ascent() - int(font->get_size() * 0.36 + 0.5))});
    }
    refresh();
}

void ShopItem::too_expensive() {
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("error"))
        anim->play("error");
}

void ShopItem::buy() {
    // Set before the task starts, so buy_item refuses a second press from this moment on.
    buying = true;
    start(buy_sequence());
}

engine::Task<void> ShopItem::buy_sequence() {
    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    // Without a "buy" animation there is nothing to wait for and the row finishes at once.
    if (anim && anim->has_animation("buy")) {
        anim->play("buy");
        co_await engine::wait_signal(anim, "animation_finished");
    }
    buying = false;
    if (type == ITEM_LIST::TYPE_OBJECT) co_return;  // a printed object can be printed again
    // Leaving the tree is what hand_over waits for before it hands over a merchant's item.
    if (get_parent()) queue_free();
}

std::string ShopItem::info_text() const {
    const std::string t = TranslationServer::tr(item_name);
    std::string d = TranslationServer::tr(item_name + "_DESC");
    if (type == ITEM_LIST::TYPE_RECIPES) {
        const std::string picture = "global/UI/assets/RECIPE_" + upper(item_name) + ".png";
        // The img tag is added only when the picture exists; otherwise the recipe shows just its
        // text.
        const std::string illustration =
            engine::ResourceLoader::exists(picture) ? "[img]" + picture + "[/img] " : std::string();
        return "[center]" + t + "\n\n" + d + "\n" + illustration + "[/center]";
    }
    // This ability takes its description from MAP_DESC instead of the MAP_CR_DESC key built above.
    if (type == ITEM_LIST::TYPE_ABILITY && item_name == "MAP_CR") d = TranslationServer::tr("MAP_DESC");
    return t + "\n\n" + d;
}

void ShopItem::show_info() {
    UI* ui = UI::try_get();
    auto* overlay = ui ? dynamic_cast<TEXT_OVERLAY*>(ui->TextOverlay()) : nullptr;
    if (!overlay) return;
    overlay->activate(info_text(), this);
    // Without the focus the row is no longer what self_unhandled_input would buy, and its
    // focus_exited handler hides the buttons.
    release_focus();
}

// --- the shop

void Shop::bind(engine::ClassBuilder<Shop>& b) {
    b.signal(ITEM_PURCHASED, {"item"});
    b.property("shop_id", &Shop::get_shop_id, &Shop::set_shop_id);
}

std::vector<Shop::StockRow> Shop::stock_rows(shops::Shop id, const engine::Dictionary& stock,
                                             const engine::Dictionary& savedata) {
    std::vector<StockRow> rows;
    // The printer's key is a word, the other shops use their number as text: MERCHANT2 reads "2".
    const std::string shop_key = id == shops::Shop::PRINTER ? "Printer" : std::to_string(int(id));
    auto bad = [&](const std::string& entry, const std::string& why) {
        engine::log::error("Shop " + shop_key + ": " + entry + " " + why + " in " + Config::PARAMETER_PATH +
                           " SHOPS; the row is left out");
    };
    auto price_of = [&](const engine::Variant& v, const std::string& entry, int64_t& out) {
        // Zero is allowed, -5 and 12.5 are refused, and 12.0 is taken as 12. is_num comes first so
        // that only numbers are compared.
        if (!v.is_num() || v.to_float() < 0 || v.to_float() != std::floor(v.to_float())) {
            bad(entry, "has no price in whole ingredients");
            return false;
        }
        out = v.to_int();
        return true;
    };
    if (id == shops::Shop::PRINTER) {
        const engine::Dictionary prices = stock.get("Printer", engine::Dictionary()).to_dictionary();
        // The rows follow the learnt recipes, not the price list, so a priced recipe not yet
        // learnt is left out without a log. Only the keys count; the stored values are ignored.
        for (const auto& [key, _] : savedata.get("recipes", engine::Dictionary()).to_dictionary()) {
            const std::string name = key.to_string();
            int64_t price = 0;
            if (!known_name(TYPE_OBJECT, name)) {
                bad("the learnt recipe " + name, "is not a recipe");
            } else if (!prices.has(name)) {
                bad("the learnt recipe " + name, "has no Printer price");
            } else if (price_of(prices.get(name), "the recipe " + name, price)) {
                rows.push_back({name, price, TYPE_OBJECT});
            }
        }
        return rows;
    }
    const engine::Variant entry = stock.get(shop_key, engine::Variant());
    // A missing key gives an empty Variant and so takes the same way out as an entry of the wrong
    // type.
    if (entry.type() != engine::Variant::Type::DICTIONARY) {
        engine::log::error("Shop " + shop_key + ": no stock in " + Config::PARAMETER_PATH +
                           " SHOPS; the shop is empty");
        return rows;
    }
    // Left is the key in the shop's stock, right the key in the save data for what is already
    // owned. The order here is the order of the rows.
    const std::pair<const char*, const char*> tables[] = {
        {TYPE_RECIPES, "recipes"}, {TYPE_ABILITY, "abilities"}, {TYPE_GIFTS, "gifts"}};
    for (const auto& [type, owned_key] : tables) {
        const engine::Dictionary owned = savedata.get(owned_key, engine::Dictionary()).to_dictionary();
        for (const auto& [key, value] : entry.to_dictionary().get(type, engine::Dictionary()).to_dictionary()) {
            const std::string name = key.to_string();
            int64_t price = 0;
            if (!known_name(type, name)) {
                bad(std::string(type) + " entry " + name, "is not a known name");
                continue;
            }
            // The price is checked before ownership, so a bad price is logged even for something
            // already owned; an owned item with a good price is skipped silently.
            if (!price_of(value, std::string(type) + " entry " + name, price) || owned.has(name)) continue;
            rows.push_back({name, price, type});
        }
    }
    return rows;
}

void Shop::add_items() {
    Node* list = get_list();
    auto scene = engine::ResourceLoader::exists(ROW_SCENE) ? engine::PackedScene::load(ROW_SCENE) : nullptr;
    if (!list || !scene) {
        engine::log::error(std::string("Shop: the row scene ") + ROW_SCENE + " cannot be made; the shop is empty");
        return;
    }
    Save* save = Save::try_get();
    Config* config = Config::try_get();
    if (!save || !config) return;
    const engine::Dictionary stock = config->PARAMETERS.get("SHOPS", engine::Dictionary()).to_dictionary();
    for (const StockRow& r : stock_rows(shop_id, stock, save->SAVEDATA)) {
        std::unique_ptr<ShopItem> row = scene->instance_as<ShopItem>();
        // All rows come from the same scene, so when one instance fails the rest are not tried.
        if (!row) break;
        row->set_name(r.name);
        ShopItem* added = list->add_child(std::move(row));
        // The list owns the row. The signal's handler keeps a handle instead of the pointer, and
        // buy_item ignores the null that a vanished row gives.
        engine::Handle<ShopItem> handle(added);
        added->connect_fn(ShopItem::BOUGHT, this,
                          [this, handle](const engine::Variant*, int) { buy_item(handle.get()); });
        added->set_item(r.name, r.price, r.type);
    }
    // Comes after the loop so that the new rows are already in the list.
    if (UI* ui = UI::try_get()) ui->connect_ui_events(list, false);
}

void Shop::_on_config_changed() {
    if (auto* label = get_node_as<engine::Label>("Control/OutOfStock"))
        label->set_text(TranslationServer::tr("G_OUTOFSTOCK"));
    set_exit_text();
}

void Shop::self_unhandled_input(const engine::InputEvent& event, engine::Node*) {
    if (!event.is_action_released("interact")) return;
    engine::Control* focus = root() ? root()->get_focus_owner() : nullptr;
    // The parent check keeps out a focused row that belongs to another list.
    if (auto* row = dynamic_cast<ShopItem*>(focus); row && row->get_parent() == get_list()) buy_item(row);
}

void Shop::activate(engine::Node*) { start(open_sequence()); }

engine::Task<void> Shop::open_sequence() {
    if (shop_id == shops::Shop::PRINTER) {
        // The printer lists what has been learnt by now.
        remove_rows();
        // The new rows can carry the same names as the removed ones, so a frame lies between
        // removing and adding.
        co_await engine::wait_frames(1);
        add_items();
    }
    _on_config_changed();
    if (engine::Control* c = root()) c->show();  // "show" fades it in; the rows take the focus now
    // Needs the rows in place: it decides on the out-of-stock label, strikes prices and links the
    // focus.
    setup_item_list();
    set_ingredients();
    play(ui::ANIM_SHOW);
    if (Music* music = Music::try_get()) music->play_sample(SOUND_OPEN);
    set_open(true);
    set_process_input(true);
    co_await engine::wait_frames(1);
    if (Node* list = get_list(); list && list->get_child_count() > 0)
        if (auto* first = dynamic_cast<engine::Control*>(list->get_child(0))) first->grab_focus();
}

void Shop::setup_item_list() {
    Node* list = get_list();
    // Runs on opening and during each handover, because the balance and the set of rows may both
    // have changed.
    const bool any = list && list->get_child_count() > 0;
    if (auto* label = get_node_as<engine::Control>("Control/OutOfStock")) label->set_visible(!any);
    if (!any) return;
    for (Node* child : list->get_children_list())
        if (auto* row = dynamic_cast<ShopItem*>(child)) row->set_availability(ingredients());
    Helper::set_focus_neighbours(list);
}

void Shop::set_ingredients() {
    if (auto* counter = get_node_or_null("Control/Ingredients")) {
        // A counter with its own set_ingredients method is preferred; a plain label gets the
        // number as text.
        if (counter->has_method("set_ingredients")) counter->call("set_ingredients", ingredients());
        else if (auto* label = dynamic_cast<engine::Label*>(counter)) label->set_text(std::to_string(ingredients()));
    }
}

// Reads only item_name, type and gift_number, so a ShopItem outside the tree with those three
// filled in will do. The caller owns the result.
std::unique_ptr<engine::Node> Shop::make_object(const ShopItem& row) {
    std::string path;
    const char* property = nullptr;
    int64_t value = 0;
    if (row.type == TYPE_RECIPES) {
        path = "actors/objects/Recipes", property = "recipe", value = RECIPE::index_of(row.item_name);
    } else if (row.type == TYPE_ABILITY) {
        path = "actors/objects/Ability", property = "ability", value = ABILITY::index_of(row.item_name);
    } else if (row.type == TYPE_GIFTS) {
        path = "actors/objects/Gift", property = "version", value = row.gift_number;
    } else {
        // A printed object has a scene of its own, so there is no variant to choose and property
        // stays null.
        path = "actors/objects/" + std::string(RECIPE::object_name(row.item_name));
    }
    auto scene = engine::ResourceLoader::exists(path) ? engine::PackedScene::load(path) : nullptr;
    std::unique_ptr<engine::Node> object = scene ? scene->instance() : nullptr;
    if (!object) {
        engine::log::error("Shop: the object scene " + path + " cannot be made; " + row.item_name +
                           " is not handed over");
        return nullptr;
    }
    if (property) object->set(property, value);
    return object;
}

void Shop::buy_item(ShopItem* row) {
    // A row whose purchase is still playing is not bought twice.
    if (!row || row->buying || !row->is_inside_tree()) return;
    Save* save = Save::try_get();
    if (!save) return;
    // A balance of 50 pays a price of 50 and leaves 0; a purchase cannot take the balance below
    // that.
    if (row->price > ingredients()) {
        row->too_expensive();
        if (Music* music = Music::try_get()) music->play_sample(SOUND_TOO_DEAR);
        return;
    }
    // Written before set_ingredients, which reads the balance back from SAVEDATA.
    save->SAVEDATA.set("ingredients", ingredients() - row->price);
    set_ingredients();
    if (UI* ui = UI::try_get())
        if (engine::Node* hud = ui->Hud())
            hud->call_if_exists("set_ingredients", engine::Variant(), engine::Variant(), true);
    // Marks the row as buying and starts its animation before hand_over begins to wait for the row
    // to leave.
    row->buy();
    if (Music* music = Music::try_get()) music->play_sample(SOUND_BUY);
    start(hand_over(engine::Handle<ShopItem>(row)));
}

engine::Task<void> Shop::hand_over(engine::Handle<ShopItem> handle) {
    ShopItem* row = handle.get();
    // Copied now because a merchant's row frees itself during the wait below.
    const std::string name = row->item_name, type = row->type;
    const int gift = row->gift_number;
    const bool merchant = shop_id != shops::Shop::PRINTER;
    engine::Gui* gui = get_tree() ? engine::Gui::of(get_tree()) : nullptr;
    // A printer row stays in the list, so waiting for it to leave would not end; the printer hands
    // over at once.
    if (merchant) {
        // The controls rest until the bought row has played out and left.
        if (gui) gui->set_disable_input(true);
        while (handle.get() && handle.get()->is_inside_tree()) co_await engine::wait_frames(1);
        if (gui) gui->set_disable_input(false);
        if (Node* list = get_list(); list && list->get_child_count() > 0)
            if (auto* first = dynamic_cast<engine::Control*>(list->get_child(0))) first->grab_focus();
    }
    // Follows the wait so that a merchant's sold row is no longer counted: after the last one the
    // out-of-stock label appears.
    setup_item_list();
    ShopItem made_from;
    made_from.item_name = name;
    made_from.type = type;
    made_from.gift_number = gift;
    std::unique_ptr<engine::Node> object = make_object(made_from);
    Helper::debug_output("Item purchased: " + name, 2);
    if (!object) co_return;
    // The owner takes the object; if nobody does, it goes with this frame.
    engine::Node* item = object.release();
    // The object travels as a raw pointer: a listener has to give it a parent before emit_signal
    // returns, or the next line deletes it.
    emit_signal(ITEM_PURCHASED, item);
    if (!item->get_parent()) delete item;
}

}  // namespace game
