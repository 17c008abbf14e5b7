/*
 * Runs the interface layer: it makes itself from its scene, adds and removes the HUD and map of a
 * world, and opens and closes the menus under the tree's pause. _ready collects the themes first,
 * because the skip indicator and the font pass both use them. Opening, closing and moving between
 * menus ends in set_background, which waits a frame and then picks the backdrop from what is
 * visible. Focus and mouse signals wired by connect_ui_events lead to the styling methods, and a
 * settings change leads back to apply_fonts_and_labels. Child nodes are looked up by path and may
 * be absent, so a missing one drops its effect and the rest goes on.
 */
#include "game/global/UI/UI.hpp"

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/assert.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/base_button.hpp"
#include "engine/gui/box_container.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/control.hpp"
#include "engine/gui/gui.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/line_edit.hpp"
#include "engine/gui/panel.hpp"
#include "engine/gui/range.hpp"
#include "engine/gui/signal_names.hpp"
#include "engine/gui/text_edit.hpp"
#include "engine/gui/theme.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/signal_names.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "engine/text/font.hpp"
#include "engine/text/font_data.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/global/Singletons.hpp"
#include "game/global/UI/DFSMarker.hpp"
#include "game/global/UI/UINames.hpp"
#include "game/global/UI/UITypes.hpp"

namespace game {

using engine::Control;
using engine::Handle;
using engine::Node;

namespace {

// The node whose colour shows a control's focus: a row (a horizontal box holding a label and
// the control) lights up as a whole.
engine::CanvasItem* colour_target(Control* control) {
    // The cast gives null for a missing parent as well as for one of another type, so a control
    // outside a row is coloured itself.
    if (auto* row = dynamic_cast<engine::HBoxContainer*>(control->get_parent())) return row;
    return control;
}

// Lets _unfocus leave a filled text field lit, so what was typed stays readable after the focus
// moves on.
bool is_text_field_with_text(Control* control) {
    if (auto* line = dynamic_cast<engine::LineEdit*>(control)) return !line->get_text().empty();
    if (auto* text = dynamic_cast<engine::TextEdit*>(control)) return !text->get_text().empty();
    return false;
}

// Groups leave with the node at once; the node itself goes at the end of the frame.
void leave_groups_recursive(Node* node) {
    for (const std::string& group : node->get_groups()) node->remove_from_group(group);
    for (int i = 0; i < node->get_child_count(); ++i) leave_groups_recursive(node->get_child(i));
}
}  // namespace

const engine::Color UI::FOCUS_COLOR = engine::Color::html("#ffffff");
const engine::Color UI::UNFOCUS_COLOR = engine::Color::html("#6b76a7");
const engine::Color UI::TEXT_COLOR_BRIGHT = engine::Color::html("#fff4b9");
const engine::Color UI::TEXT_COLOR_DARK = engine::Color::html("#170026");

VREGISTER(UI)

void UI::bind(engine::ClassBuilder<UI>& b) {
    // The names are how scenes and scripts reach these methods, so a renamed method must keep its
    // string here, odd spelling included. The defaults repeat those of the header, since a method
    // pointer carries no default arguments; the two have to change together.
    b.method("show_hint", &UI::show_hint, {engine::Variant(2.0)});
    b.method("activate_ui", &UI::activate_ui, {engine::Variant(false)});
    b.method("deactivate_ui", &UI::deactivate_ui);
    b.method("add_player_ui_entites", &UI::add_player_ui_entites);
    b.method("remove_player_ui_entites", &UI::remove_player_ui_entites);
    b.method("set_background", &UI::set_background, {engine::Variant()});
    b.method("_on_StartMenu_visibility_changed", &UI::_on_StartMenu_visibility_changed);
    b.method("_on_Settings_hide", &UI::_on_Settings_hide);
    b.method("_on_SaveMenu_hide", &UI::_on_SaveMenu_hide);
    b.method("_on_Start_pressed", &UI::_on_Start_pressed);
    b.method("_on_Settings_pressed", &UI::_on_Settings_pressed);
    b.method("_on_save_completed", &UI::_on_save_completed);
    b.method("_focus", &UI::_focus, {engine::Variant(true)});
    b.method("_unfocus", &UI::_unfocus);
    b.method("connect_ui_events", &UI::connect_ui_events, {engine::Variant(true)});
}

UI::UI() { set_name(names::UI); }

// The object is registered under both its interface and its own type, and both entries go, so that
// neither lookup returns a destroyed UI.
UI::~UI() {
    Singletons::remove<UIInterface>(*this);
    Singletons::remove(*this);
}

UI& UI::get() {
    return Singletons::expect<UI>(
        "UI::get() before the singletons were added; use UI::try_get() where it may be absent");
}

UI* UI::try_get() { return Singletons::find<UI>(); }

// A missing scene, a scene that does not load and a scene whose root is not a UI each log their
// own line and give null, so the caller has to cope with a run without menus.
std::unique_ptr<UI> UI::create() {
    register_ui_types();
    // Every screen shows translated texts, and the dialog reads the English keys when it is
    // ready: the tables are read before the scene is made, once.
    if (engine::TranslationServer::get_loaded_locales().empty()) engine::TranslationServer::load_folder();
    if (!engine::ResourceLoader::exists(SCENE_PATH)) {
        engine::log::error(std::string("UI: the data has no interface scene ") + SCENE_PATH +
                           "; the game runs without menus");
        return nullptr;
    }
    if (auto scene = engine::PackedScene::load(SCENE_PATH)) {
        if (auto ui = scene->instance_as<UI>()) return ui;
        engine::log::error(std::string("UI: the scene ") + SCENE_PATH +
                           " does not make a UI node; the game runs without menus");
    } else {
        engine::log::error(std::string("UI: the scene ") + SCENE_PATH +
                           " cannot be loaded; the game runs without menus");
    }
    return nullptr;
}

void UI::_ready() {
    // The menu and map keys wait for a world.
    set_process_unhandled_input(false);
    // Must come before the skip indicator, which may take ui_theme_, and before the fonts are
    // applied to the collected themes.
    collect_themes();
    add_skip_indicator();
    // Runs after the skip indicator is added, so focusable controls in that scene are wired in the
    // same walk.
    connect_ui_events(this);
    if (Config* config = Config::try_get()) config->connect(names::CONFIG_CHANGED, this, &UI::on_config_changed);
    if (Save* save = Save::try_get()) save->connect(names::SAVE_COMPLETED, this, &UI::_on_save_completed);
    if (auto* timer = get_node_as<engine::Timer>(ui::HINT_TIMER))
        timer->connect(engine::scene::signals::TIMEOUT, this, &UI::on_hint_timeout);
    // The hint starts transparent rather than hidden: show_hint reads an alpha below 1 as "not
    // fully shown" and plays the fade-in.
    if (auto* hint = child_control(ui::HINT)) hint->set_modulate(engine::Color(1, 1, 1, 0));
    apply_fonts_and_labels();
}

// --- children

void UI::collect_themes() {
    // Looks at direct children only, each of them a screen. A screen without a theme is given an
    // empty one of its own, so the font pass has something to write to.
    themes_.clear();
    for (int i = 0; i < get_child_count(); ++i) {
        auto* control = dynamic_cast<Control*>(get_child(i));
        if (!control) continue;
        const bool overlay = std::string(control->get_name()) == ui::TEXT_OVERLAY_ROOT;
        std::shared_ptr<engine::Theme> theme = control->get_theme();
        if (!theme) {
            engine::log::error(std::string("UI: the screen ") + std::string(control->get_name()) + " of " + SCENE_PATH +
                               " has no theme; it takes the interface's fonts alone");
            theme = std::make_shared<engine::Theme>();
            control->set_theme(theme);
        }
        // The first theme found of each kind becomes the shared one; later screens still get the
        // font size through themes_.
        if (overlay && !overlay_theme_) overlay_theme_ = theme;
        if (!overlay && !ui_theme_) ui_theme_ = theme;
        themes_.push_back(theme);
        // The scene's fonts serve the sizes they have, so the first fonts build no glyphs twice.
        for (const auto& font : {theme->get_default_font(), theme->find_font("normal_font", "RichTextLabel")})
            if (font) fonts_.emplace(font->get_size(), font);
    }
    // Neither theme is null after this, which lets apply_fonts_and_labels use overlay_theme_
    // without a check.
    if (!overlay_theme_) overlay_theme_ = std::make_shared<engine::Theme>();
    if (!ui_theme_) ui_theme_ = std::make_shared<engine::Theme>();
}

// Gives null when the path leads nowhere or to a node of another type, so check the result before
// use.
Control* UI::child_control(const char* path) const { return get_node_as<Control>(path); }

// These three are held by handle, because the HUD and map come and go with a world; the accessors
// below search by path on each call.
engine::Node* UI::Map() const { return map_.get(); }
engine::Node* UI::Hud() const { return hud_.get(); }
engine::Node* UI::Skip() const { return skip_.get(); }
engine::Node* UI::Speech() const { return get_node_or_null(ui::SPEECH); }
engine::Node* UI::TextOverlay() const { return get_node_or_null(ui::TEXT_OVERLAY); }
engine::Node* UI::RunTimer() const { return get_node_or_null(ui::RUN_TIMER); }
engine::AudioStreamPlayer* UI::MenuFocus() const { return get_node_as<engine::AudioStreamPlayer>(ui::MENU_FOCUS); }
engine::AudioStreamPlayer* UI::MenuActivate() const {
    return get_node_as<engine::AudioStreamPlayer>(ui::MENU_ACTIVATE);
}
engine::Tween* UI::get_tween() const { return get_node_as<engine::Tween>(ui::TWEEN); }
DFSMarker* UI::get_dfs() const { return get_node_as<DFSMarker>(ui::DFS); }

void UI::play_player(const char* path) const {
    if (auto* player = get_node_as<engine::AudioStreamPlayer>(path)) player->play();
}

// Gives an empty string without a tree or a current scene, so the menu handlers that compare it
// with a scene name then open nothing.
std::string UI::current_scene_name() const {
    engine::SceneTree* tree = get_tree();
    Node* scene = tree ? tree->get_current_scene() : nullptr;
    return scene ? std::string(scene->get_name()) : std::string();
}

// Makes a scene and hands the new node to this layer, which owns it from then on; the returned
// pointer is only borrowed. On failure nothing is added, the log names the part (for "map": "the
// map stays away") and the result is null.
engine::Node* UI::instance_scene(const char* path, const char* what) {
    auto scene = engine::ResourceLoader::exists(path) ? engine::PackedScene::load(path) : nullptr;
    std::unique_ptr<Node> node = scene ? scene->instance() : nullptr;
    if (!node) {
        engine::log::error(std::string("UI: the ") + what + " scene " + path + " cannot be made; the " + what +
                           " stays away");
        return nullptr;
    }
    return add_child(std::move(node));
}

void UI::add_skip_indicator() {
    // An indicator already placed below this layer is used as it is, so a second one is never
    // added beside it.
    if (Node* existing = get_node_or_null(ui::SKIP)) {
        skip_ = existing;
        return;
    }
    // The skip indicator is a scene of its own, placed here when the build has it; without it a
    // held "ui_cancel" skips nothing.
    if (!engine::ResourceLoader::exists(SKIP_SCENE)) {
        engine::log::warning(std::string("UI: no skip indicator scene ") + SKIP_SCENE +
                             "; holding ui_cancel skips nothing");
        return;
    }
    skip_ = instance_scene(SKIP_SCENE, "skip indicator");
    // Drawn in the interface's fonts unless its own scene gives it a look.
    if (auto* c = dynamic_cast<Control*>(skip_.get()); c && !c->get_theme()) c->set_theme(ui_theme_);
}

// --- player screens

void UI::add_player_ui_entites() {
    // Each handle is set only when its scene could be made. A failed HUD does not stop the map,
    // and a failed map does not stop the menu keys: the map key then ends in the error of
    // activate_ui, before anything is paused.
    if (Node* hud = instance_scene(HUD_SCENE, "HUD")) hud_ = hud;
    // Added after the HUD, so the map draws above it.
    if (Node* map = instance_scene(MAP_SCENE, "map")) {
        map_ = map;
        // Drawn in the interface's fonts like the other screens (this layer gives none).
        if (auto* c = dynamic_cast<Control*>(map); c && !c->get_theme()) c->set_theme(ui_theme_);
        // The map opens with the map key only.
        if (auto* item = dynamic_cast<engine::CanvasItem*>(map)) item->hide();
    }
    // A world runs from here on: its menu and map keys work.
    set_menu_keys(true);
}

// Does nothing for a screen that is already gone, so calling it twice is harmless.
void UI::remove_player_ui_entites() {
    for (Handle<Node>* slot : {&hud_, &map_}) {
        if (Node* node = slot->get()) {
            // The node lives on until the end of the frame, so it and its children leave their
            // groups first; otherwise a group call in the rest of this frame would still reach
            // them.
            leave_groups_recursive(node);
            node->queue_free();
        }
        // Reset at once, so Map() and Hud() give null from here on even though the nodes are not
        // freed yet.
        slot->reset();
    }
}

// --- pause menu and map

void UI::set_music_effect(bool on) const {
    // Switches the first effect of the music bus. Both counts are checked because the index must
    // exist: MUSIC_BUS is 1, so at least two buses are needed, and a bus without effects is left
    // alone.
    engine::AudioServer* audio = engine::AudioServer::try_get();
    if (audio && audio->get_bus_count() > MUSIC_BUS && audio->get_bus_effect_count(MUSIC_BUS) > 0)
        audio->set_bus_effect_enabled(MUSIC_BUS, 0, on);
}

// The GUI's switch is a "disable" flag, hence the negation: set_gui_input(false) passes true.
void UI::set_gui_input(bool on) const {
    if (engine::SceneTree* tree = get_tree()) engine::Gui::of(tree)->set_disable_input(!on);
}

// Opens the pause menu or the map above a paused tree. Both refusals, an unknown element and a map
// that was never added, come before the pause, since a tree paused with no screen open would leave
// the player nothing to close.
void UI::activate_ui(const std::string& ui_element, bool teleport_mode) {
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    if (ui_element != ui::ELEMENT_MENU && ui_element != ui::ELEMENT_MAP) {
        engine::log::error("UI.activate_ui: unknown element \"" + ui_element + "\"; pass \"menu\" or \"map\"");
        return;
    }
    Node* map = map_.get();
    if (ui_element == ui::ELEMENT_MAP && !map) {
        engine::log::error(
            "UI.activate_ui(\"map\"): there is no map screen; the world adds it with add_player_ui_entites()");
        return;
    }
    tree->set_pause(true);
    // The GUI takes no input while the screens are being switched; it is let in again once the new
    // one is shown.
    set_gui_input(false);
    set_music_effect(true);
    Effects* fx = Effects::try_get();
    Music* music = Music::try_get();
    if (ui_element == ui::ELEMENT_MENU) {
        Helper::debug_output("game paused", 2);
        if (fx) fx->show_painting(true);
        if (music) music->play_sample(SOUND_OPEN);
        if (auto* pause = child_control(ui::PAUSE_MENU)) pause->show();
    } else {
        if (fx) fx->show_painting(true);
        if (music) music->play_sample(SOUND_OPEN);
        if (auto* item = dynamic_cast<engine::CanvasItem*>(map)) item->show();
        // Asked by method name because the map is held as a plain Node; a map scene without that
        // method just opens as usual.
        if (teleport_mode && map->has_method("show_teleport_points")) map->call("show_teleport_points");
    }
    set_gui_input(true);
    set_background();
}

// Undoes what activate_ui set up: music effect, painting, GUI input and pause. It hides the start
// menu but neither the pause menu nor the map, so whoever closes those hides them.
void UI::deactivate_ui() {
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    set_gui_input(false);
    set_music_effect(false);
    hide_start_menu();
    Helper::debug_output("game unpaused", 2);
    if (Music* music = Music::try_get()) music->play_sample(SOUND_CLOSE);
    if (Effects* fx = Effects::try_get()) fx->show_painting(false);
    // The backdrop is chosen a frame later, so a screen its caller hides right after this call
    // already counts as closed.
    set_background();
    set_gui_input(true);
    tree->set_pause(false);
    // Marks the event that closed the screen as used up. Without this, the same release would go
    // on to _unhandled_input, find the tree unpaused and open a screen again.
    tree->set_input_as_handled();
}

// Opens the menu or the map on the key's release, unless a dialog runs, a soft pause is active or
// the tree is paused. The pause check is needed because this layer keeps processing under the
// pause; without it a key could open a second screen over the first.
void UI::_unhandled_input(const engine::InputEvent& event) {
    Node* speech = Speech();
    if (speech && speech->get("is_dialog_active").to_bool()) return;
    if (Effects* fx = Effects::try_get(); fx && fx->softpause_active) return;
    engine::SceneTree* tree = get_tree();
    if (!tree || tree->is_paused()) return;
    if (event.is_action_released(ui::ACTION_MENU)) activate_ui(ui::ELEMENT_MENU);
    else if (event.is_action_released(ui::ACTION_MAP)) activate_ui(ui::ELEMENT_MAP);
}

// --- backdrop

void UI::set_background(Control* caller) {
    // A later call overrides an earlier one that is still waiting for its frame.
    ++background_serial_;
    // Whether a panel was passed is sent along separately: after the wait, an empty handle alone
    // could not tell "no panel given" from "panel freed meanwhile".
    start(set_background_sequence(Handle<Control>(caller), caller != nullptr));
}

engine::Task<void> UI::set_background_sequence(Handle<Control> caller, bool with_caller) {
    // Copied before the wait and compared after it: a copy of 5 against a counter of 6 means that
    // a newer call came in, and this one stops without touching the backdrop.
    const uint64_t serial = background_serial_;
    co_await engine::wait_frames(1);
    if (serial != background_serial_) co_return;
    auto* background = child_control(ui::BACKGROUND);
    auto* anim = get_node_as<engine::AnimationPlayer>(ui::BACKGROUND_ANIM);
    DFSMarker* dfs = get_dfs();
    if (with_caller) {
        Control* panel = caller.get();
        // A panel freed during the wait ends the request here; it does not fall through to the
        // choice by open screen.
        if (!panel || !background) co_return;
        background->set_position({0, 0});
        // The backdrop starts at the origin, so its size must reach the panel's far corner, plus
        // 40 below. A panel at (20, 30) of size (200, 100) gives (220, 170).
        const engine::Vector2 goal = panel->get_size() + panel->get_position() + engine::Vector2(0, 40);
        if (engine::Tween* tween = get_tween()) {
            // Drops a resize still under way, so two tweens do not pull the same property towards
            // different sizes.
            tween->remove(background, "rect_size");
            tween->interpolate_property(background, "rect_size", background->get_size(), goal, 0.3, engine::Trans::BACK,
                                        engine::Ease::OUT);
            tween->start();
        }
        if (dfs) dfs->show();
        co_return;
    }
    auto visible = [this](const char* path) {
        auto* c = child_control(path);
        return c && c->is_visible();
    };
    auto* map = dynamic_cast<engine::CanvasItem*>(map_.get());
    // The map is tested first and so wins over a menu that is visible at the same time.
    if (map && map->is_visible()) {
        if (anim) anim->play(ui::ANIM_FULL_IN);
        if (dfs) dfs->hide();
    } else if (visible(ui::START_MENU) || visible(ui::PAUSE_MENU)) {
        if (anim) anim->play(ui::ANIM_SIDE_IN);
        if (dfs) dfs->show();
    } else {
        if (anim) anim->play(ui::ANIM_RESET);
        if (dfs) dfs->hide();
    }
}

// --- hints

void UI::show_hint(const std::string& text, double time) {
    auto* hint = get_node_as<engine::Label>(ui::HINT);
    auto* anim = get_node_as<engine::AnimationPlayer>(ui::HINT_ANIM);
    auto* timer = get_node_as<engine::Timer>(ui::HINT_TIMER);
    if (!hint) return;
    // A time of zero or less takes the hint away at once: animation and timer stop first, so
    // neither changes it afterwards, then only the alpha is cleared.
    if (time <= 0) {
        if (anim) anim->stop(false);
        if (timer) timer->stop();
        engine::Color c = hint->get_modulate();
        c.a = 0;
        hint->set_modulate(c);
        return;
    }
    // A hint already fully shown keeps its place and only gets the new text and a restarted timer.
    // One that is hidden or still fading, for example at alpha 0.4, is raised and faded in again.
    if (hint->get_modulate().a < 1.0f) {
        hint->raise();
        if (anim) anim->play(ui::ANIM_SHOW);
    }
    hint->set_text(text);
    if (timer) {
        // One shot, so each shown hint fades out once; starting the timer again for a newer text
        // puts off the fade-out of the older one.
        timer->set_one_shot(true);
        timer->start(time);
    }
}

void UI::on_hint_timeout() {
    if (auto* anim = get_node_as<engine::AnimationPlayer>(ui::HINT_ANIM)) anim->play(ui::ANIM_HIDE);
}

void UI::_on_save_completed(int) {
    if (auto* anim = get_node_as<engine::AnimationPlayer>(ui::SAVE_ICON_ANIM)) anim->play(ui::ANIM_SAVE);
}

// --- focus styling

void UI::connect_ui_events(Node* node, bool display_dfs) {
    if (!node) return;
    for (int i = 0; i < node->get_child_count(); ++i) {
        Node* child = node->get_child(i);
        auto* control = dynamic_cast<Control*>(child);
        auto* button = dynamic_cast<engine::BaseButton*>(child);
        auto* range = dynamic_cast<engine::Range*>(child);
        // The insert gives true only for an id not seen before, which is what keeps a second walk
        // from connecting the same control twice and playing its sound double.
        if (control && control->get_focus_mode() != Control::FocusMode::NONE &&
            focus_wired_.insert(control->get_instance_id()).second) {
            // The callbacks hold a handle and look the control up when they run, so one that has
            // been freed gives null and is passed over.
            Handle<Control> h(control);
            control->connect_fn(
                engine::gui::signals::FOCUS_ENTERED, this,
                [this, h, display_dfs](const engine::Variant*, int) {
                    play_player(ui::MENU_FOCUS);
                    if (Control* c = h.get()) _focus(c, display_dfs);
                },
                engine::CONNECT_DEFAULT);
            control->connect_fn(
                engine::gui::signals::FOCUS_EXITED, this,
                [this, h](const engine::Variant*, int) {
                    if (Control* c = h.get()) _unfocus(c);
                },
                engine::CONNECT_DEFAULT);
            control->connect_fn(
                engine::gui::signals::MOUSE_ENTERED, this,
                [this, h](const engine::Variant*, int) {
                    if (Control* c = h.get()) _mouse_entered(c);
                },
                engine::CONNECT_DEFAULT);
            control->connect_fn(
                engine::gui::signals::MOUSE_EXITED, this,
                [this, h](const engine::Variant*, int) {
                    if (Control* c = h.get()) _mouse_exited(c);
                },
                engine::CONNECT_DEFAULT);
            // These start in the dimmed colour, as nothing has the focus yet. A focusable control
            // of another kind, such as a text field, keeps its scene colour until it first loses
            // the focus or the mouse leaves it.
            if (button || range || dynamic_cast<engine::BoxContainer*>(child)) _unfocus(control);
        }
        // Kept in a set of its own, apart from the focus wiring: a button that takes no focus
        // still gets its press sound.
        if (button && press_wired_.insert(button->get_instance_id()).second) {
            button->connect_fn(
                engine::gui::signals::PRESSED, this,
                [this](const engine::Variant*, int) { play_player(ui::MENU_ACTIVATE); }, engine::CONNECT_DEFAULT);
        }
        // Buttons and ranges are handled as a whole; nodes inside them are not wired.
        if (button || range) continue;
        connect_ui_events(child, display_dfs);
    }
}

// Lights the control or its row, moves the marker to it if asked, and gives it a short bounce.
void UI::_focus(Control* control, bool display_dfs) {
    if (!control) return;
    colour_target(control)->set_modulate(FOCUS_COLOR);
    if (display_dfs)
        if (DFSMarker* dfs = get_dfs()) dfs->set_target(control);
    engine::Tween* tween = get_tween();
    if (!tween) return;
    const engine::Vector2 s = control->get_scale();
    tween->interpolate_property(control, "rect_scale", s, s * 1.04, 0.1, engine::Trans::BOUNCE, engine::Ease::OUT);
    // The second half waits 0.1 seconds for the first to end. From a scale of 1 the control grows
    // to 1.04 and is back at 1 after 0.2 seconds.
    tween->interpolate_property(control, "rect_scale", s * 1.04, s, 0.1, engine::Trans::BOUNCE, engine::Ease::OUT, 0.1);
    tween->start();
}

void UI::_unfocus(Control* control) {
    if (!control || is_text_field_with_text(control)) return;
    colour_target(control)->set_modulate(UNFOCUS_COLOR);
}

void UI::_mouse_entered(Control* control) {
    // A control with the focus is lit already, and on leaving it must stay lit; so the mouse only
    // changes the colour of unfocused ones.
    if (!control || control->has_focus()) return;
    colour_target(control)->set_modulate(FOCUS_COLOR);
}

void UI::_mouse_exited(Control* control) {
    if (!control || control->has_focus()) return;
    // Goes through _unfocus rather than setting the colour, so a text field with text in it stays
    // lit here too.
    _unfocus(control);
}

// --- fonts and labels

int UI::font_size_for(int fontsize_setting, const std::string& locale) {
    // Only the language part counts: "zh_CN" becomes "zh" and gets 12 whatever the setting. For
    // other languages settings 0, 1 and 2 give 8, 12 and 16.
    const std::string lang = locale.substr(0, 2);
    if (lang == "ja" || lang == "ko" || lang == "zh") return 12;
    return 8 + 4 * fontsize_setting;
}

// Gives one shared font per size, so themes using the same size share its glyphs. The cache
// already holds the scene's own fonts from collect_themes, and the font files are read only at the
// first size it lacks. The result is null when the main font cannot be loaded, and the next call
// for a missing size tries again; a missing fallback is no failure.
std::shared_ptr<engine::Font> UI::font_of_size(int size) {
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    if (!font_data_) {
        font_data_ = engine::ResourceLoader::load_as<engine::FontData>(FONT_FILE);
        font_fallback_ = engine::ResourceLoader::load_as<engine::FontData>(FONT_FALLBACK);
        if (!font_data_) engine::log::error(std::string("UI: the interface font ") + FONT_FILE + " cannot be loaded");
    }
    if (!font_data_) return nullptr;
    auto font = engine::Font::create(font_data_, size);
    if (font && font_fallback_) font->add_fallback(font_fallback_);
    fonts_[size] = font;
    return font;
}

// Runs once at the start and again on each configuration change.
void UI::apply_fonts_and_labels() {
    int setting = 0;
    if (Config* config = Config::try_get())
        setting = int(config->get_setting(names::ACCESSIBILITY, "fontsize", 0).to_int());
    const int size = font_size_for(setting, engine::TranslationServer::get_locale());
    // The same size keeps the same fonts, so a settings change that leaves it builds no glyphs.
    if (size != font_size_ && !themes_.empty()) {
        // Starts at 0, which differs from the smallest size of 8 for setting 0, so the first call
        // gets through. Only the fonts depend on this check: going from English at setting 1 to
        // Japanese stays at 12, yet the labels below must be translated again.
        font_size_ = size;
        auto font = font_of_size(size);
        for (const auto& theme : themes_)
            if (theme->get_default_font() != font) theme->set_default_font(font);
        // The overlay's rich text keeps its fixed size whatever the setting; only the default
        // fonts follow it.
        auto rich = font_of_size(OVERLAY_RICH_TEXT_SIZE);
        if (overlay_theme_->find_font("normal_font", "RichTextLabel") != rich)
            overlay_theme_->set_font("normal_font", "RichTextLabel", rich);
    }
    // The back buttons of the settings list and the achievements list, which those screens
    // fill in around them.
    for (const char* back : {ui::SETTINGS_BACK, ui::ACHIEVEMENTS_BACK})
        if (auto* button = get_node_as<engine::Button>(back)) button->set_text(engine::TranslationServer::tr("G_BACK"));
    for (const char* menu : {ui::PAUSE_MENU_BUTTONS, ui::START_MENU_BUTTONS}) {
        Node* box = get_node_or_null(menu);
        if (!box) continue;
        for (int i = 0; i < box->get_child_count(); ++i) {
            auto* button = dynamic_cast<engine::Button*>(box->get_child(i));
            if (!button) continue;
            // The translation key comes from the button's node name, so "Settings" asks for
            // "G_SETTINGS"; renaming a button in the scene changes its text. The cast to unsigned
            // char is needed because toupper is undefined for negative values.
            std::string key = "G_";
            for (char ch : std::string(button->get_name())) key += char(std::toupper(static_cast<unsigned char>(ch)));
            button->set_text(engine::TranslationServer::tr(key));
        }
    }
}

// --- moving between the menus

void UI::hide_start_menu() {
    if (auto* start = child_control(ui::START_MENU); start && start->is_visible()) start->hide();
}

// The signal comes for hiding as well as showing, and only a menu that is really on screen may
// take the focus and change the backdrop.
void UI::_on_StartMenu_visibility_changed() {
    auto* start = child_control(ui::START_MENU);
    if (!start || !start->is_visible_in_tree()) return;
    if (auto* button = child_control(ui::START_BUTTON)) button->grab_focus();
    set_background();
}

// Settings can be opened from two menus, so the current scene decides which one returns: the start
// menu in the title scene, the pause menu in a world, none elsewhere.
void UI::_on_Settings_hide() {
    const std::string scene = current_scene_name();
    if (scene == ui::SCENE_NAME_START) {
        if (auto* c = child_control(ui::START_MENU)) c->show();
    } else if (scene == ui::SCENE_NAME_WORLD) {
        if (auto* c = child_control(ui::PAUSE_MENU)) c->show();
    }
    set_background();
}

// Only the title scene gets its start menu back; in other scenes closing the save menu opens
// nothing here.
void UI::_on_SaveMenu_hide() {
    if (current_scene_name() == ui::SCENE_NAME_START)
        if (auto* c = child_control(ui::START_MENU)) c->show();
}

// Hides the start menu before the save menu opens, and moves the focus last, so that it lands on a
// button that is on screen.
void UI::_on_Start_pressed() {
    if (auto* c = child_control(ui::START_MENU)) c->hide();
    if (auto* c = child_control(ui::SAVE_MENU)) c->show();
    if (auto* c = child_control(ui::SAVE_MENU_BACK)) c->grab_focus();
}

// Hides both possible callers without asking which was open; _on_Settings_hide later works out the
// one to bring back.
void UI::_on_Settings_pressed() {
    if (auto* c = child_control(ui::START_MENU)) c->hide();
    if (auto* c = child_control(ui::PAUSE_MENU)) c->hide();
    if (auto* c = child_control(ui::SETTINGS)) c->show();
    if (auto* c = child_control(ui::SETTINGS_BACK)) c->grab_focus();
}

}  // namespace game
