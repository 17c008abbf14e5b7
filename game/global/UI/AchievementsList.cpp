/*
 * Builds one row per achievement id and fills the rows from the save data. The row's node name is
 * the key to everything: its texts, its icon path and the lookup in refresh() all derive from it.
 * The list makes its rows once in _ready, then visibility changes drive it: becoming visible
 * refreshes the rows and starts the per-frame update of the end marker, and hiding stops that
 * update.
 */
#include "game/global/UI/AchievementsList.hpp"

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/scroll_bar.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Save.hpp"

namespace game {

using engine::TranslationServer;

VREGISTER(AchievementItem)
VREGISTER(AchievementsList)

const std::array<const char*, 20> AchievementsList::ACHIEVEMENTS = {
    "ACH_ACTIVATE_DFS",     "ACH_DEFEAT_DRUMMER",  "ACH_DEFEAT_QUARTET",    "ACH_DEFEAT_PIANIST",
    "ACH_DEFEAT_CONDUCTOR", "ACH_LIBERATE_MONKEY", "ACH_LIBERATE_ELEPHANT", "ACH_LIBERATE_PARTRIDGE",
    "ACH_LIBERATE_HARE",    "ACH_REACH_ENDING",    "ACH_ALL_ROOMS",         "ACH_ALL_PINATAS",
    "ACH_ALL_EYEBALLS",     "ACH_ALL_GIFTS",       "ACH_ALL_PETALS",        "ACH_ALL_LETTER",
    "ACH_ALL_RECIPE",       "ACH_NUMBER_ONE",      "ACH_RESCUE_P",          "ACH_DEV"};

// --- a row

void AchievementItem::bind(engine::ClassBuilder<AchievementItem>& b) {
    b.method("set_data", &AchievementItem::set_data);
}

// Relies on the node's name already being the achievement id. The texts are set once here and
// again on each configuration change, so they follow the translations in force.
void AchievementItem::_ready() {
    if (Config* config = Config::try_get())
        config->connect(names::CONFIG_CHANGED, this, &AchievementItem::refresh_texts);
    refresh_texts();
}

// The id doubles as the translation key: ACH_DEV gives the title, ACH_DEV_DESC the description.
void AchievementItem::refresh_texts() {
    const std::string id(get_name());
    if (auto* title = get_node_as<engine::Label>("Text/Title")) title->set_text(TranslationServer::tr(id));
    if (auto* desc = get_node_as<engine::Label>("Text/Description"))
        desc->set_text(TranslationServer::tr(id + "_DESC"));
}

std::string AchievementItem::icon_path(const std::string& id, bool active) {
    return ICON_FOLDER + id + (active ? "_ON.png" : "_OFF.png");
}

void AchievementItem::set_data(bool active) {
    // For ACH_DEV this is the icon folder followed by ACH_DEV_ON.png when achieved, otherwise
    // ACH_DEV_OFF.png.
    const std::string path = icon_path(std::string(get_name()), active);
    if (auto* icon = get_node_as<engine::TextureRect>("MarginContainer/TextureRect")) {
        std::shared_ptr<engine::Texture> texture;
        if (engine::ResourceLoader::exists(path)) texture = engine::ResourceLoader::load_as<engine::Texture>(path);
        // Once per row and form: the list shows every time the panel opens.
        if (!texture && !icon->has_meta("missing_" + path)) {
            icon->set_meta("missing_" + path, true);
            engine::log::error("AchievementsList: the icon " + path + " is missing; the row shows no icon");
        }
        // Set even when the texture is null, so a row whose form changed does not keep the icon of
        // its former state.
        icon->set_texture(texture);
    }
    if (auto* desc = get_node_as<engine::Control>("Text/Description")) desc->set_visible(active);
}

// --- the list

void AchievementsList::bind(engine::ClassBuilder<AchievementsList>& b) {
    b.method("refresh", &AchievementsList::refresh);
}

void AchievementsList::_ready() {
    // Processing serves only the end marker, so it stays off until the list is shown.
    set_process(false);
    Node* list = get_node_or_null("List");
    auto scene = engine::ResourceLoader::exists(ROW_SCENE) ? engine::PackedScene::load(ROW_SCENE) : nullptr;
    if (!scene) engine::log::error(std::string("AchievementsList: the row scene ") + ROW_SCENE + " cannot be made");
    if (list && scene) {
        for (const char* id : ACHIEVEMENTS) {
            std::unique_ptr<Node> row = scene->instance();
            if (!row) break;
            // Must come before add_child: the row's _ready builds its texts from this name, and
            // refresh() finds the row by it.
            row->set_name(id);
            list->add_child(std::move(row));
        }
    }
    Helper::set_focus_neighbours(list);
    connect("visibility_changed", this, &AchievementsList::on_visibility_changed);
}

void AchievementsList::on_visibility_changed() {
    // Takes the parents into account, so the list counts as hidden while the menu around it is.
    const bool shown = is_visible_in_tree();
    set_process(shown);
    if (shown) refresh();
}

void AchievementsList::refresh() {
    Node* list = get_node_or_null("List");
    if (!list) return;
    Save* save = Save::try_get();
    // Without a save, or without an "achievements" entry, this is empty and every row shows as not
    // achieved.
    const engine::Dictionary granted =
        save ? save->SAVEDATA.get("achievements", engine::Dictionary()).to_dictionary() : engine::Dictionary();
    for (const char* id : ACHIEVEMENTS) {
        auto* row = list->get_node_as<AchievementItem>(id);
        if (!row) continue;
        const engine::Variant value = granted.get(id, false);
        // Only a stored true counts: a "yes" or a 1 from an edited file is not an achievement.
        row->set_data(value.type() == engine::Variant::Type::BOOL && value.to_bool());
    }
}

void AchievementsList::_process(double) {
    auto* marker = get_node_as<engine::Control>("EndMarker");
    engine::ScrollBar* bar = get_v_scrollbar();
    if (!marker || !bar) return;
    // Shows the marker while more than 10 units remain below the view. With a maximum of 1000 and
    // a page of 300 it is visible up to a value just under 690; the margin hides it slightly
    // before the very end.
    marker->set_visible(bar->get_page() + bar->get_value() < bar->get_max() - 10);
}

}  // namespace game
