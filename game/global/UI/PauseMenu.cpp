/*
 * Drives the pause menu's panels, of which one is meant to be open at a time: the main menu, the
 * achievements list and the exit confirmation. Becoming visible resets the panels and pauses the
 * run timer; continuing hides the menu, closes the UI and lets the timer run again. Confirming the
 * exit starts a task that covers the screen before it changes to the title scene, and leaving_
 * blocks input and a second start meanwhile.
 */
#include "game/global/UI/PauseMenu.hpp"

#include <cstdio>

#include "engine/canvas/signal_names.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/gui.hpp"
#include "engine/gui/label.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Music.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"

namespace game {

using engine::TranslationServer;

VREGISTER(PauseMenu)

void PauseMenu::bind(engine::ClassBuilder<PauseMenu>& b) {
    b.method("_on_Continue_pressed", &PauseMenu::_on_Continue_pressed);
    b.method("_on_Achievements_pressed", &PauseMenu::_on_Achievements_pressed);
    b.method("_on_Back_pressed", &PauseMenu::_on_Back_pressed);
    b.method("_on_Exit_pressed", &PauseMenu::_on_Exit_pressed);
    b.method("_on_No_pressed", &PauseMenu::_on_No_pressed);
    b.method("_on_Yes_pressed", &PauseMenu::_on_Yes_pressed);
}

void PauseMenu::_ready() {
    hide();
    set_position({0, 0});
    Helper::set_focus_neighbours(get_node_or_null("Menu"));
    Helper::set_focus_neighbours(get_node_or_null("ExitConfirm"));
    if (auto* c = control("ExitConfirm")) c->hide();
    if (auto* c = control("AchievementsList")) c->hide();
    refresh_labels();
    // The button texts are translated when they are set, so they are set again after each settings
    // change.
    if (Config* config = Config::try_get()) config->connect(names::CONFIG_CHANGED, this, &PauseMenu::refresh_labels);
    // Connected after the hide() above, so that first hiding does not reach the handler; input is
    // therefore switched off by hand on the next line.
    connect(engine::canvas::signals::VISIBILITY_CHANGED, this, &PauseMenu::on_visibility_changed);
    set_process_input(false);
}

void PauseMenu::refresh_labels() {
    if (auto* b = get_node_as<engine::Button>("ExitConfirm/No")) b->set_text(TranslationServer::tr("G_CONTINUE"));
    if (auto* b = get_node_as<engine::Button>("ExitConfirm/Yes")) b->set_text(TranslationServer::tr("G_EXIT"));
}

// Null when there is no UI, so callers check the result before they call the timer by name.
engine::Node* PauseMenu::run_timer() const {
    UI* ui = UI::try_get();
    return ui ? ui->RunTimer() : nullptr;
}

void PauseMenu::on_visibility_changed() {
    const bool shown = is_visible();
    // It hears input ahead of the controls exactly while it is visible.
    set_process_input(shown);
    if (!shown) return;
    // The menu may have been closed from any panel, so each opening starts again from the main one
    // with Continue focused.
    if (auto* c = control("ExitConfirm")) c->hide();
    if (auto* c = control("AchievementsList")) c->hide();
    if (auto* c = control("Menu")) c->show();
    if (auto* c = control("Menu/Continue")) c->grab_focus();
    if (engine::Node* timer = run_timer()) timer->call("pause", true);
}

void PauseMenu::_input(const engine::InputEvent& event) {
    // While the exit transition runs the menu is still visible, and a released cancel key must not
    // resume the game under it.
    if (!is_visible() || leaving_) return;
    if (event.is_action_released(ui::ACTION_CANCEL) || event.is_action_released(ui::ACTION_MENU)) {
        _on_Continue_pressed();
        if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
    }
}

void PauseMenu::_on_Continue_pressed() {
    // Hiding runs on_visibility_changed(), which stops input but leaves the timer alone; the timer
    // is resumed explicitly below.
    hide();
    if (UI* ui = UI::try_get()) ui->deactivate_ui();
    if (engine::Node* timer = run_timer()) timer->call("pause", false);
}

void PauseMenu::_on_Achievements_pressed() {
    if (auto* c = control("Menu")) c->hide();
    auto* list = control("AchievementsList");
    if (list) list->show();
    if (UI* ui = UI::try_get()) ui->set_background(list);
    if (auto* c = control("AchievementsList/List/Back")) c->grab_focus();
}

void PauseMenu::_on_Back_pressed() {
    if (auto* c = control("AchievementsList")) c->hide();
    auto* menu = control("Menu");
    if (menu) menu->show();
    if (auto* c = control("Menu/Continue")) c->grab_focus();
    if (UI* ui = UI::try_get()) ui->set_background(menu);
}

// Fractions are dropped: 125.9 becomes 125 and gives "2:05", and 3725 gives "62:05". Zero and
// negative times give "0:00".
std::string PauseMenu::exit_time_text(double playtime) {
    const int64_t t = playtime > 0 ? int64_t(playtime) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(t / 60), static_cast<long long>(t % 60));
    return buf;
}

void PauseMenu::_on_Exit_pressed() {
    if (auto* c = control("Menu")) c->hide();
    if (auto* c = control("ExitConfirm")) c->show();
    // The focus starts on No, so leaving takes a deliberate move to Yes.
    if (auto* c = control("ExitConfirm/No")) c->grab_focus();
    // The player's play time not yet counted into the save; 0 without a player.
    double unsaved = 0;
    engine::SceneTree* tree = get_tree();
    // The world manager and player are reached by node name and method name. If a link of that
    // chain is absent, `unsaved` stays 0 and the label shows "0:00".
    engine::Node* wm = tree ? tree->get_root()->get_node_or_null(names::WORLD_MANAGER) : nullptr;
    if (wm && wm->has_method("get_player"))
        if (engine::Object* player = wm->call("get_player").to_object()) unsaved = player->get("playtime").to_float();
    if (auto* label = get_node_as<engine::Label>("ExitConfirm/SaveTime"))
        label->set_text(TranslationServer::tr("LAST_SAVE") + " " + exit_time_text(unsaved));
}

void PauseMenu::_on_No_pressed() {
    if (auto* c = control("ExitConfirm")) c->hide();
    if (auto* c = control("Menu")) c->show();
    if (auto* c = control("Menu/Continue")) c->grab_focus();
}

void PauseMenu::_on_Yes_pressed() {
    // A second press during the transition would otherwise start a second exit task.
    if (leaving_) return;
    start(leave_for_title());
}

// The order matters: input is blocked and the timer stopped first, the screen is covered next, and
// only then is the menu hidden and the scene changed, so the player does not see the switch.
// Without Effects there is no wait and the scene changes at once.
engine::Task<void> PauseMenu::leave_for_title() {
    leaving_ = true;
    engine::SceneTree* tree = get_tree();
    engine::Gui::of(tree)->set_disable_input(true);
    if (engine::Node* timer = run_timer()) timer->call("stop");
    Effects* fx = Effects::try_get();
    if (Music* music = Music::try_get()) {
        music->music_stop();
        music->fade_bus_in();
    }
    if (fx) {
        fx->transition_in(Effects::SLOW);
        co_await engine::wait_signal(fx, Effects::TRANSITION_IN_FINISHED);
    }
    hide();
    // Cleared so that the menu reacts to keys and to Yes again the next time it is shown.
    leaving_ = false;
    // Nothing is saved on leaving.
    tree->change_scene(ui::START_SCREEN_SCENE);
    if (UI* ui = UI::try_get()) ui->deactivate_ui();
}

}  // namespace game
