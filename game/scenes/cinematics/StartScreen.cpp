/*
 * Resets what the boot or a finished world left behind, then leads to the start menu. _ready
 * chooses between the full pan, which a cancel press can speed up, and a shortened later visit
 * with its own timer. Both paths end in show_menu, where menu_shown_ makes repeated calls
 * harmless.
 */
#include "game/scenes/cinematics/StartScreen.hpp"

#include "engine/core/project_settings.hpp"
#include "engine/gui/control.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/render_server.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Music.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"

namespace game {

VREGISTER(StartScreen)

void StartScreen::bind(engine::ClassBuilder<StartScreen>& b) { b.method("show_menu", &StartScreen::show_menu); }

void StartScreen::_ready() {
    engine::RenderServer::set_default_clear_color(engine::Color::html("#170026"));
    engine::SceneTree* tree = get_tree();
    tree->set_pause(false);
    // The boot screen switched GUI input off while it loaded.
    engine::Gui::of(tree)->set_disable_input(false);

    if (UI* ui = UI::try_get()) {
        // The menu is hidden now and comes back only through show_menu.
        if (auto* menu = ui->get_node_as<engine::Control>(ui::START_MENU)) menu->hide();
        ui->remove_player_ui_entites();
        ui->set_menu_keys(false);
    }
    Effects* fx = Effects::try_get();
    if (fx) {
        fx->show_painting(false);
        fx->transition_out(Effects::SLOW);
        fx->change_color_mapping(0);
    }
    if (Music* music = Music::try_get()) {
        music->fade_bus_out();
        music->music_reset();
        music->music_play("Intro");
    }

    auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    // Only the presence of the setting counts, not its value, so it must not be set elsewhere
    // before the first visit.
    if (!engine::ProjectSettings::has_setting(JUST_STARTED)) {
        set_process_unhandled_input(true);
        engine::ProjectSettings::set_setting(JUST_STARTED, true);
        if (anim) anim->play(PAN);
    } else {
        set_process_unhandled_input(false);
        if (anim) {
            // The animation is started first so that the seek has a current one to move.
            anim->play(PAN);
            anim->seek(LATER_VISIT_POSITION, true);
        }
        start(later_visit());
    }
}

engine::Task<void> StartScreen::later_visit() {
    // The pan may also call show_menu while this waits; whichever comes first shows the menu.
    co_await engine::wait_seconds(*this, LATER_VISIT_MENU_DELAY);
    show_menu();
}

void StartScreen::_unhandled_input(const engine::InputEvent& event) {
    if (!event.is_action_pressed(ui::ACTION_CANCEL)) return;
    // At twelve times the speed, the 21.5 s before the menu take about 1.8 s when the press comes
    // at the very start.
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer")) anim->set_speed_scale(PAN_SPEED_UP);
    get_tree()->set_input_as_handled();
    // One press is enough, so later ones are left to other handlers.
    set_process_unhandled_input(false);
}

void StartScreen::show_menu() {
    if (menu_shown_) return;
    menu_shown_ = true;
    if (UI* ui = UI::try_get()) {
        if (auto* menu = ui->get_node_as<engine::Control>(ui::START_MENU)) menu->show();
        ui->set_background();
    }
    // Once the menu is up, a cancel press belongs to it and no longer to the pan.
    set_process_unhandled_input(false);
    if (engine::SceneTree* tree = get_tree()) engine::Gui::of(tree)->set_disable_input(false);
}

}  // namespace game
