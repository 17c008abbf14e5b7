/*
 * Runs the life of a list screen: building its rows, closing it and routing its input, while
 * subclasses supply the rows through add_items() and the opening through activate(). _ready()
 * starts a coroutine that builds the rows once the parent is ready. Opening is expected to set two
 * states together, open_ and input processing, and deactivate() clears both before it emits the
 * closing signal. While input is on, _input() closes the list, hands accept to the focused row, or
 * passes the event to self_unhandled_input().
 */
#include "game/global/UI/ITEM_LIST.hpp"

#include "engine/core/resource_loader.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/container.hpp"
#include "engine/gui/control.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/Music.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"

namespace game {

VREGISTER(ITEM_LIST)

void ITEM_LIST::bind(engine::ClassBuilder<ITEM_LIST>& b) {
    b.signal(ITEM_LIST_CLOSED);
    b.method("_on_Exit_pressed", &ITEM_LIST::_on_Exit_pressed);
    b.method("deactivate", &ITEM_LIST::deactivate);
    b.method("get_number_of_items", &ITEM_LIST::get_number_of_items);
    b.method("activate", static_cast<void (ITEM_LIST::*)(engine::Node*)>(&ITEM_LIST::activate));
}

void ITEM_LIST::_ready() {
    // A closed list must not react to menu or cancel, so input stays off until an opening sequence
    // turns it on.
    set_process_input(false);
    // A list lives under its owner in the world, outside the interface's screens: it takes
    // their theme (the interface's font at the chosen size) unless its scene gives it one.
    if (engine::Control* r = root(); r && !r->get_theme())
        if (UI* ui = UI::try_get()) r->set_theme(ui->get_ui_theme());
    // The lambda calls a virtual method, so a subclass's override runs on each settings change.
    if (Config* config = Config::try_get())
        config->connect_fn(names::CONFIG_CHANGED, this, [this](const engine::Variant*, int) { _on_config_changed(); });
    start(build_when_owner_ready());
}

engine::Task<void> ITEM_LIST::build_when_owner_ready() {
    // The owner sets the list up (a merchant's shop number) in its own ready, which comes
    // after this one.
    Node* owner = get_parent();
    // The ready test comes first because waiting for a signal that has already been sent would
    // leave the list unbuilt.
    if (owner && !owner->is_ready()) co_await engine::wait_signal(owner, "ready");
    add_items();
    _on_config_changed();
}

engine::Control* ITEM_LIST::root() const { return get_node_as<engine::Control>(ROOT); }

void ITEM_LIST::play(const char* animation) {
    if (auto* anim = get_node_as<engine::AnimationPlayer>(ANIMATION); anim && anim->has_animation(animation))
        anim->play(animation);
}

// Called again on settings changes, since both the translated word and the icon of the cancel
// action can differ afterwards. A path with no resource clears the icon and leaves the text alone.
void ITEM_LIST::set_exit_text() {
    auto* exit = get_node_as<engine::Button>(EXIT);
    if (!exit) return;
    exit->set_text(engine::TranslationServer::tr("G_EXIT"));
    if (InputManager* im = InputManager::try_get()) {
        const std::string path = im->get_input_action_icon_path(ui::ACTION_CANCEL);
        exit->set_button_icon(
            engine::ResourceLoader::exists(path) ? engine::ResourceLoader::load_as<engine::Texture>(path) : nullptr);
    }
}

void ITEM_LIST::activate(engine::Node*) {}

// The signal goes out last, so a listener that asks is_open() already gets false.
void ITEM_LIST::deactivate() {
    play(ui::ANIM_HIDE);
    if (Music* music = Music::try_get()) music->play_sample(SOUND_CLOSE);
    set_process_input(false);
    open_ = false;
    if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
    emit_signal(ITEM_LIST_CLOSED);
}

// Needs the rows in place: focus goes to the first one, and an empty list leaves the focus where
// it was.
void ITEM_LIST::setup_item_list() {
    Node* list = get_list();
    if (!list || list->get_child_count() == 0) return;
    if (auto* first = dynamic_cast<engine::Control*>(list->get_child(0))) first->grab_focus();
    Helper::set_focus_neighbours(list);
}

int ITEM_LIST::get_number_of_items() const {
    Node* list = get_list();
    return list ? list->get_child_count() : 0;
}

void ITEM_LIST::remove_rows() {
    Node* list = get_list();
    if (!list) return;
    // Holds the layout during the loop, so the column is not arranged again for each row removed.
    // Rows go from the end, which leaves the indices of the others unchanged.
    engine::Container::LayoutHold hold(dynamic_cast<engine::Container*>(list));
    while (list->get_child_count() > 0) list->remove_child(list->get_child(list->get_child_count() - 1));
}

void ITEM_LIST::_input(const engine::InputEvent& event) {
    UI* ui = UI::try_get();
    if (engine::Node* overlay = ui ? ui->TextOverlay() : nullptr)
        if (auto* c = dynamic_cast<engine::Control*>(overlay); c && c->is_visible_in_tree()) return;
    if (event.is_action_released(ui::ACTION_MENU) || event.is_action_released(ui::ACTION_MAP) ||
        event.is_action_released(ui::ACTION_CANCEL)) {
        deactivate();
        return;
    }
    if (event.as<engine::InputEventMouseButton>()) return;  // clicks act on the rows' buttons
    if (event.is_action_released(ui::ACTION_ACCEPT)) {
        // Only a direct child of the list counts as a row; with the focus on Exit nothing is
        // called here. The row's method is looked up by name, so rows without show_info are passed
        // over.
        engine::Control* focus = root() ? root()->get_focus_owner() : nullptr;
        Node* list = get_list();
        if (focus && list && focus->get_parent() == list) focus->call_if_exists("show_info");
        return;
    }
    self_unhandled_input(event);
}

}  // namespace game
