/*
 * Runs the save slot screen: it fills the slots from their files, loads the chosen one and starts
 * the game, or deletes one after a confirmation. Slot signals carry their index into choose_slot()
 * or ask_delete(). Loading is a task that ends in the intro scene for a slot never saved and in
 * the world scene otherwise, or back in this menu if the scene cannot be made. Two members hold
 * state between events: loading_ blocks input and further choices during a load, and
 * save_delete_index names the slot awaiting confirmation.
 */
#include "game/global/UI/SaveMenu.hpp"

#include "engine/canvas/signal_names.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/SaveNode.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"

namespace game {

using engine::TranslationServer;

namespace {
// A slot never saved has no save date: an empty record (or nothing at all).
bool never_saved(const Save* save) {
    // Without a Save object the game starts as for a new slot, with the intro.
    if (!save) return true;
    const engine::Variant when = save->SAVEDATA.get("save_datetime", engine::Variant());
    if (when.type() == engine::Variant::Type::DICTIONARY) return when.to_dictionary().empty();
    if (when.is_string()) return when.to_string().empty();
    // A value of another type, such as a number, counts as a save date.
    return when.is_nil();
}
}  // namespace

VREGISTER(SaveMenu)

void SaveMenu::bind(engine::ClassBuilder<SaveMenu>& b) {
    // The default of -1 lets a call by name without arguments reload all slots.
    b.method("_load_save_data", &SaveMenu::_load_save_data, {engine::Variant(int64_t(-1))});
    b.method("_on_Back_pressed", &SaveMenu::_on_Back_pressed);
    b.method("_on_Yes_pressed", &SaveMenu::_on_Yes_pressed);
    b.method("_on_No_pressed", &SaveMenu::_on_No_pressed);
    b.field("save_delete_index", &SaveMenu::save_delete_index);
}

// Index 0 gives "Menu/Save0". The result is null when that node is absent or is not a SaveNode, so
// callers check it.
SaveNode* SaveMenu::slot(int save_index) const {
    return get_node_as<SaveNode>("Menu/Save" + std::to_string(save_index));
}

void SaveMenu::_ready() {
    hide();
    set_position({0, 0});
    if (auto* c = control("DeleteConfirm")) c->hide();
    auto* back = control("Menu/Back");
    SaveNode* first = slot(0);
    // The focus runs in one vertical chain with Back above slot 0. Each link is set from both ends
    // so that up and down mirror each other.
    if (back && first) {
        back->set_focus_neighbour(FOCUS_BOTTOM, back->get_path_to(first));
        first->set_focus_neighbour(FOCUS_TOP, first->get_path_to(back));
    }
    // Links neighbours in pairs, so the loop stops one short of the last slot: three slots would
    // give the pairs 0-1 and 1-2. A missing slot leaves only its own links unset.
    for (int i = 0; i + 1 < SLOTS; ++i) {
        SaveNode *a = slot(i), *b = slot(i + 1);
        if (!a || !b) continue;
        a->set_focus_neighbour(FOCUS_BOTTOM, a->get_path_to(b));
        b->set_focus_neighbour(FOCUS_TOP, b->get_path_to(a));
    }
    Helper::set_focus_neighbours(get_node_or_null("DeleteConfirm"));
    for (int i = 0; i < SLOTS; ++i) {
        SaveNode* s = slot(i);
        if (!s) {
            engine::log::error("SaveMenu: the scene has no slot Menu/Save" + std::to_string(i));
            continue;
        }
        // The index is captured by value, so each slot's handlers keep their own number after the
        // loop has moved on.
        s->connect_fn(SaveNode::PRESSED, this, [this, i](const engine::Variant*, int) { choose_slot(i); });
        s->connect_fn(SaveNode::DELETE, this, [this, i](const engine::Variant*, int) { ask_delete(i); });
    }
    _load_save_data();
    if (Save* save = Save::try_get()) save->connect(names::SAVE_COMPLETED, this, &SaveMenu::on_save_completed);
    refresh_labels();
    if (Config* config = Config::try_get()) config->connect(names::CONFIG_CHANGED, this, &SaveMenu::refresh_labels);
    connect(engine::canvas::signals::VISIBILITY_CHANGED, this, &SaveMenu::on_visibility_changed);
    set_process_input(false);
}

void SaveMenu::refresh_labels() {
    if (auto* b = get_node_as<engine::Button>("Menu/Back")) b->set_text(TranslationServer::tr("G_BACK"));
    if (auto* b = get_node_as<engine::Button>("DeleteConfirm/No")) b->set_text(TranslationServer::tr("G_DELETE_NO"));
}

void SaveMenu::_load_save_data(int save_index) {
    Save* save = Save::try_get();
    if (!save) return;
    for (int i = 0; i < SLOTS; ++i) {
        // A negative index selects every slot; 2 refreshes slot 2 alone.
        if (save_index >= 0 && i != save_index) continue;
        // An unreadable file reads as empty (Save says why in the log).
        if (SaveNode* s = slot(i)) s->set_data(save->load_savedata_from_file(i));
    }
}

void SaveMenu::on_visibility_changed() {
    // This also switches input off when load_and_leave() hides the menu.
    set_process_input(is_visible());
    if (is_visible())
        if (UI* ui = UI::try_get()) ui->set_background(control("Menu"));
}

void SaveMenu::_input(const engine::InputEvent& event) {
    if (!is_visible() || loading_ || !event.is_action_pressed(ui::ACTION_CANCEL)) return;
    // Cancel goes back one step: with the confirmation open it answers No and returns to the
    // slots, otherwise it closes the menu.
    if (auto* confirm = control("DeleteConfirm"); confirm && confirm->is_visible()) _on_No_pressed();
    else _on_Back_pressed();
    if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

void SaveMenu::_on_Back_pressed() { hide(); }

void SaveMenu::choose_slot(int save_index) {
    if (loading_) return;
    start(load_and_leave(save_index));
}

// The save is loaded before anything else because the timer's start and the choice of the next
// scene both read SAVEDATA. The scene changes only after the transition has covered the screen;
// without Effects it changes at once.
engine::Task<void> SaveMenu::load_and_leave(int save_index) {
    loading_ = true;
    Save* save = Save::try_get();
    engine::SceneTree* tree = get_tree();
    if (save) {
        save->load_savedata_from_file(save_index, true);
        save->create_temp_dict();
    }
    Helper::debug_output("Loading save file " + std::to_string(save_index), 2);
    if (save && Helper::debug_level() >= 2) {
        engine::Dictionary data = save->SAVEDATA;
        defer([data] { Helper::print(Helper::print_pretty_dictionary(data)); });
    }
    hide();
    UI* ui = UI::try_get();
    if (ui) ui->deactivate_ui();
    Config* config = Config::try_get();
    if (ui && config && config->get_setting(names::DISPLAY, "show_runtime", false).to_bool())
        if (engine::Node* timer = ui->RunTimer()) {
            // start() only sets and shows the time from the loaded save; pause(false) is what
            // makes it count.
            timer->call("start");
            timer->call("pause", false);
        }
    if (Music* music = Music::try_get()) {
        music->play_sample(LOAD_SOUND);
        music->music_stop();
        music->fade_bus_in();
    }
    if (Effects* fx = Effects::try_get()) {
        fx->transition_in(Effects::SLOW);
        co_await engine::wait_signal(fx, Effects::TRANSITION_IN_FINISHED);
    }
    // Cleared before the scene change, because the failure path below shows this menu again and it
    // would otherwise ignore cancel and every slot.
    loading_ = false;
    const char* next = never_saved(save) ? ui::INTRO_SCENE : ui::WORLD_SCENE;
    // A build without that scene, or with a damaged one: say so and come back to the menu
    // rather than leave the player before a covered screen.
    if (!engine::ResourceLoader::exists(next) || tree->change_scene(next) != engine::Error::OK) {
        engine::log::error(std::string("SaveMenu: the scene ") + next + " cannot be made from the game's data; slot " +
                           std::to_string(save_index) + " cannot be played");
        // Undoes the covering transition, then show() turns input back on through the visibility
        // handler, and the focus returns to the slot that was chosen.
        if (Effects* fx = Effects::try_get()) fx->transition_out(Effects::SLOW);
        show();
        if (SaveNode* s = slot(save_index)) s->grab_focus();
        co_return;
    }
}

// Slots count from 0 in code and from 1 on screen, so index 0 is offered for deletion as "1".
void SaveMenu::ask_delete(int save_index) {
    if (auto* c = control("Menu")) c->hide();
    auto* confirm = control("DeleteConfirm");
    if (confirm) confirm->show();
    if (auto* yes = get_node_as<engine::Button>("DeleteConfirm/Yes"))
        yes->set_text(TranslationServer::tr_format("G_DELETE_YES", std::to_string(save_index + 1)));
    if (auto* c = control("DeleteConfirm/No")) c->grab_focus();
    // Remembered until Yes or No is pressed; the buttons themselves carry no index.
    save_delete_index = save_index;
    if (UI* ui = UI::try_get()) ui->set_background(confirm);
}

void SaveMenu::_on_No_pressed() {
    // -1 means that no deletion is pending, and _on_Yes_pressed() then deletes nothing.
    save_delete_index = -1;
    if (auto* c = control("DeleteConfirm")) c->hide();
    auto* menu = control("Menu");
    if (menu) menu->show();
    if (auto* c = control("Menu/Back")) c->grab_focus();
    if (UI* ui = UI::try_get()) ui->set_background(menu);
}

void SaveMenu::_on_Yes_pressed() {
    const int index = save_delete_index;
    if (index >= 0) {
        Save* save = Save::try_get();
        if (save && save->delete_save_file(index) == engine::Error::OK) {
            if (UI* ui = UI::try_get())
                ui->show_hint(TranslationServer::tr_format("G_FILE_DELETED", std::to_string(index + 1)));
            Helper::debug_output("File " + std::to_string(index) + " deleted", 2);
        } else {
            Helper::debug_output("Error on file deletion", 2);
        }
        // The slots are read again even after a failed deletion, so they show what the files hold
        // now.
        _load_save_data();
    }
    // Yes ends the same way as No: the pending index is cleared and the slots return with the
    // focus on Back. It comes last because it resets the index used above.
    _on_No_pressed();
}

}  // namespace game
