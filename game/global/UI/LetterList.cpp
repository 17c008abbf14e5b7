/*
 * Fills two list screens from the save data, the letters found and the compendium of items, and
 * defines the rows they show. Each opening runs a coroutine that removes the old rows, waits a
 * frame, builds new ones from the save and only then shows the list and turns its input on. A
 * letter opens its full page in the text overlay, while a compendium row keeps its description
 * ready and the list shows it as the focus moves. Both lists close through the base class.
 */
#include "game/global/UI/LetterList.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/container.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/objects/ObjectKinds.hpp"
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

VREGISTER(LetterItem)
VREGISTER(LetterList)
VREGISTER(CompendiumItem)
VREGISTER(Compendium)

namespace {

// A missing file gives null, which callers pass on to clear the icon.
std::shared_ptr<engine::Texture> load_texture(const std::string& path) {
    return engine::ResourceLoader::exists(path) ? engine::ResourceLoader::load_as<engine::Texture>(path) : nullptr;
}

// Without a save or the named section the result is an empty dictionary, so the lists come out
// empty and need no separate test.
engine::Dictionary save_section(const char* key) {
    Save* save = Save::try_get();
    return save ? save->SAVEDATA.get(key, engine::Dictionary()).to_dictionary() : engine::Dictionary();
}

// The row gives up the focus only when an overlay was there to take over; otherwise it keeps it,
// and the list stays usable.
void open_in_overlay(const std::string& text, engine::Control* caller) {
    UI* ui = UI::try_get();
    if (auto* overlay = ui ? dynamic_cast<TEXT_OVERLAY*>(ui->TextOverlay()) : nullptr) {
        overlay->activate(text, caller);
        caller->release_focus();
    }
}

// A null result is logged here and makes add_items() return without rows.
std::shared_ptr<engine::PackedScene> row_scene(const char* path, const char* list) {
    auto scene = engine::ResourceLoader::exists(path) ? engine::PackedScene::load(path) : nullptr;
    if (!scene)
        engine::log::error(std::string(list) + ": the row scene " + path + " cannot be made; the list is empty");
    return scene;
}

void show_actions(engine::Node* row, bool on) {
    if (auto* actions = row->get_node_as<engine::Control>("Actions")) actions->set_visible(on);
}

}  // namespace

// --- a letter

void LetterItem::bind(engine::ClassBuilder<LetterItem>& b) {
    // The list's input hook calls this name on the focused row when accept is released; the second
    // name leads to the same method.
    b.method("show_info", &LetterItem::show_info);
    b.method("_on_Info_pressed", &LetterItem::show_info);
}

void LetterItem::_ready() {
    show_actions(this, false);
    if (Config* config = Config::try_get()) config->connect(names::CONFIG_CHANGED, this, &LetterItem::refresh);
    connect_fn("focus_entered", this, [this](const engine::Variant*, int) { show_actions(this, true); });
    connect_fn("focus_exited", this, [this](const engine::Variant*, int) { show_actions(this, false); });
    // The list adds the row before it calls set_item(), so this first text is provisional and
    // set_item() refreshes it with the right index.
    refresh();
}

void LetterItem::refresh() {
    if (auto* info = get_node_as<engine::Button>("Actions/Info")) {
        info->set_text(TranslationServer::tr("G_READ"));
        if (InputManager* im = InputManager::try_get())
            info->set_button_icon(load_texture(im->get_input_action_icon_path(ui::ACTION_ACCEPT)));
    }
    if (auto* name = get_node_as<engine::Label>("Info/Name"))
        name->set_text(std::to_string(letter_index + 1) + " " + TranslationServer::tr(title_key(letter_index)));
}

// Pads to two digits: index 4 gives "LTM_04" and index 12 gives "LTM_12". The buffer holds even
// the longest int, 4 + 11 characters and the final zero making 16.
std::string LetterItem::title_key(int index) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "LTM_%02d", index);
    return buf;
}

// Indices count from 0 and the reader's numbers from 1: index 4 is shown as "5/13" with the title
// "LTM_04" and the text "LTM_04_DESC".
std::string LetterItem::letter_page(int index) {
    const std::string title = title_key(index);
    return "[right][color=#dea279]" + std::to_string(index + 1) + "/13 [/color]" + TranslationServer::tr(title) +
           "[/right]\n\n" + TranslationServer::tr(title + "_DESC") +
           "[center][img]global/UI/assets/SWAK.png[/img][/center]";
}

void LetterItem::set_item(int index) {
    letter_index = index;
    if (auto* icon = get_node_as<engine::TextureRect>("Info/TextureRect")) {
        auto sheet = load_texture("actors/objects/assets/Letters.png");
        // The sheet holds the icons side by side in cells 20 wide, so index 3 takes the region
        // from x = 60 to 80.
        icon->set_texture(sheet ? std::make_shared<engine::AtlasTexture>(sheet, engine::Rect2(20.0 * index, 0, 20, 20))
                                : nullptr);
    }
    refresh();
}

void LetterItem::show_info() { open_in_overlay(letter_page(letter_index), this); }

// --- the letter list

void LetterList::bind(engine::ClassBuilder<LetterList>&) {}

void LetterList::_on_config_changed() {
    if (auto* empty = get_node_as<engine::Label>("Control/Empty"))
        empty->set_text(TranslationServer::tr("G_READ_EMPTY"));
    set_exit_text();
}

// Runs once when the owner is ready and again at each opening. It only appends, so open_sequence()
// has to remove the old rows first or letters would appear twice.
void LetterList::add_items() {
    Node* list = get_list();
    auto scene = row_scene(ROW_SCENE, "LetterList");
    if (!list || !scene) return;
    const engine::Dictionary letters = save_section("letters");
    for (int i = 0; i < NUMBER_OF_LETTERS; ++i) {
        const std::string key = "letter_" + std::to_string(i);
        // Gaps are allowed: with letters 0 and 3 saved there are two rows, which keep their own
        // numbers 1 and 4.
        if (!letters.has(key)) continue;
        std::unique_ptr<LetterItem> row = scene->instance_as<LetterItem>();
        // Further rows would come from the same scene, so the loop ends instead of trying it
        // again.
        if (!row) break;
        row->set_name(key);
        // The list takes ownership; add_child() hands back the pointer through which the row is
        // then filled.
        list->add_child(std::move(row))->set_item(i);
    }
    if (UI* ui = UI::try_get()) ui->connect_ui_events(list, false);
}

void LetterList::activate(engine::Node*) { start(open_sequence()); }

// Rows are rebuilt because letters may have been found since the last opening. Focus and the empty
// notice depend on the finished rows, so they follow add_items(). Input comes last and at least a
// frame after activate(), so no event reaches a half-built list.
engine::Task<void> LetterList::open_sequence() {
    remove_rows();
    co_await engine::wait_frames(1);
    add_items();
    if (engine::Control* c = root()) c->show();
    setup_item_list();
    if (auto* empty = get_node_as<engine::Control>("Control/Empty")) empty->set_visible(get_number_of_items() == 0);
    _on_config_changed();
    play(ui::ANIM_SHOW);
    if (Music* music = Music::try_get()) music->play_sample(SOUND_OPEN);
    set_open(true);
    set_process_input(true);
}

// --- a compendium entry

void CompendiumItem::bind(engine::ClassBuilder<CompendiumItem>& b) {
    b.method("show_info", &CompendiumItem::show_info);
}

void CompendiumItem::_ready() { connect("focus_entered", this, &CompendiumItem::on_focus_entered); }

// Clears the description, icon and text first, so the early return below leaves nothing from an
// earlier entry.
void CompendiumItem::set_item(const std::string& key) {
    item_name = key;
    item_description.clear();
    set_button_icon(nullptr);
    set_text("");
    const engine::Dictionary entry = save_section("items").get(key, engine::Dictionary()).to_dictionary();
    if (auto* marker = get_node_as<engine::Control>("NewIcon")) marker->set_visible(entry.get("new", false).to_bool());

    // The slot file names the entry; only the object scene of that name is ever instanced.
    const std::string path = object_scene_path(key);
    const std::string stored = entry.get("path", "").to_string();
    // The path made from the key decides what is loaded. A stored path may be empty, but if
    // present it must be the same one; otherwise nothing is loaded and the row shows its key as
    // text.
    const bool named_right = !path.empty() && (stored.empty() || stored == path);
    auto scene = named_right ? engine::PackedScene::load(path) : nullptr;
    // The object is made only to be asked for its description and picture. It never joins the tree
    // and is destroyed when this method returns; the icon outlives it through its shared pointer.
    std::unique_ptr<engine::Node> object = scene ? scene->instance() : nullptr;
    if (!object) {
        engine::log::warning("Compendium: the entry " + key + " (path \"" + stored +
                             "\") has no object scene to show; it is listed by its name");
        set_text(key);
        return;
    }
    item_description = Helper::parse_bbcode(object->call_if_exists("get_description").to_string());
    engine::Variant atlas = object->call_if_exists("get_atlas_from_sprite");
    set_button_icon(std::dynamic_pointer_cast<engine::Texture>(atlas.to_resource()));
}

void CompendiumItem::on_focus_entered() {
    // Looked at: the marker goes, in the save data held in memory (stored with the next save).
    if (Save* save = Save::try_get()) {
        engine::Dictionary items = save->SAVEDATA.get("items", engine::Dictionary()).to_dictionary();
        // A row whose key is not in the save adds no entry there.
        if (items.has(item_name)) {
            engine::Dictionary entry = items.get(item_name).to_dictionary();
            entry.set("new", false);
        }
    }
    if (auto* marker = get_node_as<engine::Control>("NewIcon")) marker->hide();
}

// --- the compendium

void Compendium::bind(engine::ClassBuilder<Compendium>&) {}

void Compendium::_on_config_changed() {
    if (auto* empty = get_node_as<engine::Label>("Control/Empty"))
        empty->set_text(TranslationServer::tr("G_COMPENDIUM_EMPTY"));
    set_exit_text();
}

void Compendium::add_items() {
    Node* list = get_list();
    auto scene = row_scene(ROW_SCENE, "Compendium");
    if (!list || !scene) return;
    // Keys are gathered first so they can be sorted, which makes the order of the rows independent
    // of the order in the save.
    std::vector<std::string> keys;
    for (const auto& [key, _] : save_section("items")) keys.push_back(key.to_string());
    std::sort(keys.begin(), keys.end());  // by character codes: capitals first
    // The grid is laid out once, when all the rows are in.
    engine::Container::LayoutHold hold(dynamic_cast<engine::Container*>(list));
    for (const std::string& key : keys) {
        std::unique_ptr<CompendiumItem> row = scene->instance_as<CompendiumItem>();
        if (!row) break;
        row->set_name(key);
        // Filled before it joins the grid, which then measures it once.
        row->set_item(key);
        CompendiumItem* added = list->add_child(std::move(row));
        engine::Handle<CompendiumItem> handle(added);
        // This comes on top of the row's own handler, which removes the "new" marker; here the
        // list shows the description. The handle yields null if the row is gone, and
        // _on_item_selected() ignores that.
        added->connect_fn("focus_entered", this, [this, handle](const engine::Variant*, int) {
            _on_item_selected(handle.get());
            if (UI* ui = UI::try_get())
                if (engine::AudioStreamPlayer* sound = ui->MenuFocus()) sound->play();
        });
    }
}

// Replaces the base version because the rows form a grid, whose focus neighbours depend on
// COLUMNS. Giving the first row the focus also triggers its handlers, so its description is on
// show from the start.
void Compendium::setup_item_list() {
    Node* list = get_list();
    if (!list || list->get_child_count() == 0) return;
    if (auto* first = dynamic_cast<engine::Control*>(list->get_child(0))) first->grab_focus();
    Helper::set_focus_neighbours_grid(list, COLUMNS);
}

void Compendium::_on_item_selected(CompendiumItem* row) {
    if (!row) return;
    if (auto* text = get_node_as<engine::RichTextLabel>("Control/Text")) {
        // The description was prepared by the row's set_item(), so moving the focus loads no
        // scene.
        text->set_use_bbcode(true);
        text->set_bbcode(row->item_description);
    }
}

void Compendium::activate(engine::Node*) { start(open_sequence()); }

// Keeps the order of the letter list's opening: old rows out, a frame's wait, new rows in, then
// focus, and input last.
engine::Task<void> Compendium::open_sequence() {
    if (auto* text = get_node_as<engine::Control>("Control/Text"))
        text->add_color_override("default_color", UI::TEXT_COLOR_BRIGHT);
    remove_rows();
    co_await engine::wait_frames(1);
    add_items();
    if (engine::Control* c = root()) c->show();
    setup_item_list();
    // The notice and the description panel exclude each other: with no rows only the notice is
    // visible, with one or more only the panel.
    const bool any = get_number_of_items() > 0;
    if (auto* empty = get_node_as<engine::Control>("Control/Empty")) empty->set_visible(!any);
    if (auto* text = get_node_as<engine::Control>("Control/Text")) text->set_visible(any);
    _on_config_changed();
    play(ui::ANIM_SHOW);  // opens silently
    set_open(true);
    set_process_input(true);
}

}  // namespace game
