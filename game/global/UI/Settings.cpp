/*
 * Keeps the widgets of the settings screen and the stored configuration in step, in both
 * directions. A widget's handler applies its value and writes it to Config; Config's change signal
 * leads to _on_config_changed, which puts the current values back onto the widgets and translates
 * the labels again. Slider values pass through one shared grid, so that this circle settles. The
 * main list and three panels take turns on the screen: open_panel and back_to_main swap them, and
 * _on_Back_pressed leaves an open panel first and saves and closes only from the main list.
 */
#include "game/global/UI/Settings.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/base_button.hpp"
#include "engine/gui/button.hpp"
#include "engine/gui/button_group.hpp"
#include "engine/gui/label.hpp"
#include "engine/gui/range.hpp"
#include "engine/gui/scroll_bar.hpp"
#include "engine/gui/scroll_container.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/key.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/translation_server.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/PlatformSettings.hpp"
#include "game/global/UI/InputList.hpp"
#include "game/global/UI/SpeechBubble.hpp"
#include "game/global/UI/UI.hpp"
#include "game/global/UI/UINames.hpp"

namespace game {

using engine::TranslationServer;

VREGISTER(Settings)

namespace {

// Indices into the audio server's bus list; bus_volume and the two volume handlers must use the
// same ones, or a slider would show one bus and change another.
constexpr int MUSIC_BUS = 1;
constexpr int EFFECTS_BUS = 2;

// Builds a translation key from a node name: "CheckVsync" gives "G_CHECKVSYNC". Renaming a node
// therefore changes the key it is looked up by. The cast is needed because std::toupper is
// undefined for negative char values.
std::string label_key(const std::string& name) {
    std::string key = "G_";
    for (char ch : name) key += char(std::toupper(static_cast<unsigned char>(ch)));
    return key;
}

double bus_volume(int bus, const char* key, double fallback) {
    // The buses are the truth while the audio server runs; the stored value otherwise.
    if (auto* audio = engine::AudioServer::try_get(); audio && audio->get_bus_count() > bus)
        return audio->get_bus_volume_db(bus);
    // Also reached when the server has too few buses: bus 2 needs a count of at least 3.
    return Config::get().get_setting(names::AUDIO, key, fallback).to_float();
}
double music_volume() { return bus_volume(MUSIC_BUS, "musicvolume", -20.0); }
double effects_volume() { return bus_volume(EFFECTS_BUS, "fxvolume", -10.0); }
double stored_vibration() { return Config::get().get_setting(names::SYSTEM, "joyvibration", 1.0).to_float(); }
double stored_shake() { return Config::get().get_setting(names::SYSTEM, "screenshake", 1.0).to_float(); }
double stored_deadzone() { return Config::get().get_setting(names::SYSTEM, "joydeadzone", 0.2).to_float(); }

// A setting that was never stored reads as false, so its box starts unticked.
bool stored_bool(const char* section, const char* key) {
    return Config::get().get_setting(section, key, false).to_bool();
}

// The slider's own grid of the value, so that a handler stores exactly what the grid holds.
double slider_grid(const engine::Node* self, const char* path, double value) {
    auto* slider = self->get_node_as<engine::Range>(path);
    if (!slider) return value;
    return Settings::snap_to_grid(value, slider->get_min(), slider->get_max(), slider->get_step());
}

}  // namespace

// The strings are the names under which the methods can be reached from outside C++, so they have
// to stay when a method is renamed. The last one already differs from its method,
// on_warning_timeout. _on_SetLanguage is absent because _ready connects it through a lambda.
void Settings::bind(engine::ClassBuilder<Settings>& b) {
    b.method("show_warning", &Settings::show_warning);
    b.method("_on_Back_pressed", &Settings::_on_Back_pressed);
    b.method("_on_CheckFullScreen_toggled", &Settings::_on_CheckFullScreen_toggled);
    b.method("_on_CheckVsync_toggled", &Settings::_on_CheckVsync_toggled);
    b.method("_on_CheckFPS_toggled", &Settings::_on_CheckFPS_toggled);
    b.method("_on_CheckTimer_toggled", &Settings::_on_CheckTimer_toggled);
    b.method("_on_MusicVolume_value_changed", &Settings::_on_MusicVolume_value_changed);
    b.method("_on_SFXVolume_value_changed", &Settings::_on_SFXVolume_value_changed);
    b.method("_on_SetVibration_value_changed", &Settings::_on_SetVibration_value_changed);
    b.method("_on_SetShake_value_changed", &Settings::_on_SetShake_value_changed);
    b.method("_on_SetDeadzone_value_changed", &Settings::_on_SetDeadzone_value_changed);
    b.method("_on_SetInput_toggled", &Settings::_on_SetInput_toggled);
    b.method("_on_SetTranslation_toggled", &Settings::_on_SetTranslation_toggled);
    b.method("_on_SetAccessibility_toggled", &Settings::_on_SetAccessibility_toggled);
    b.method("_on_SetFontSize_toggled", &Settings::_on_SetFontSize_toggled);
    b.method("_on_CheckInvincibel_toggled", &Settings::_on_CheckInvincibel_toggled);
    b.method("_on_CheckAimAssist_toggled", &Settings::_on_CheckAimAssist_toggled);
    b.method("_on_config_changed", &Settings::_on_config_changed);
    b.method("_on_WarningTimer_timeout", &Settings::on_warning_timeout);
}

double Settings::snap_to_grid(double value, double min, double max, double step) {
    if (step > 0) value = min + std::round((value - min) / step) * step;
    // Clamped after snapping, because rounding up can pass the end: with min 0, max 1 and step
    // 0.4, the value 1 is 2.5 steps, rounds to 3 and would give 1.2.
    value = std::clamp(value, min, max);
    // Rounding to hundredths removes floating-point residue, such as 7 * 0.05 coming out slightly
    // above 0.35. It also means that a step finer than 0.01 cannot be represented.
    return std::round(value * 100.0) / 100.0;
}

void Settings::_ready() {
    // 1. Top-left, hidden, no end-marker updates until the main list shows.
    set_position({0, 0});
    hide();
    // Switched off by hand, since on_visibility_changed is connected only further down and does
    // not see the hide() above.
    set_process(false);
    set_process_input(false);
    set_process_unhandled_input(true);  // F11, shown or hidden
    if (auto* list = get_node_as<engine::ScrollContainer>(SETTINGS_LIST)) scroll_ = list->get_v_scrollbar();
    warning_timer_ = get_node_as<engine::Timer>("WarningTimer");

    // 2. The panels sit where the main list sits.
    auto* main = control(SETTINGS_LIST);
    for (const char* panel : {INPUT_LIST, TRANSLATIONS_LIST, ACCESSIBILITY_LIST}) {
        auto* c = control(panel);
        if (!c) continue;
        if (main) c->set_position(main->get_position());
        c->hide();
    }

    // 3. One exclusive group of language buttons, each reporting with its own code.
    if (Node* translations = get_node_or_null(TRANSLATIONS)) {
        auto group = std::make_shared<engine::ButtonGroup>();
        for (Node* child : translations->get_children_list()) {
            auto* button = dynamic_cast<engine::BaseButton*>(child);
            // Back sits among the language buttons but is no language; in the group it would be
            // treated as one.
            if (!button || child->get_name() == "Back") continue;
            button->set_button_group(group);
            // The node's name is the language code. The lambda keeps its own copy, because it runs
            // long after this loop has ended.
            const std::string code(child->get_name());
            button->connect_fn("toggled", this, [this, code](const engine::Variant* args, int argc) {
                _on_SetLanguage(argc > 0 && args[0].to_bool(), code);
            });
        }
    }

    // 4. The console has no window mode and no key or mouse bindings to show; only it has a
    // controller set-up. Before the focus chain, which leaves out what cannot take the focus.
    const bool console = engine::os::get_name() == names::OS_CONSOLE;
    if (auto* list = get_node_as<InputList>(INPUT_LIST)) list->adapt_to_platform(console);
    if (console) {
        for (const char* path :
             {"SettingsList/VBoxContainer/CheckFullScreen", "SettingsList/VBoxContainer/CheckVsync"}) {
            if (auto* c = control(path)) {
                c->hide();
                c->set_focus_mode(FocusMode::NONE);
            }
        }
    }

    // 5. Focus chains.
    Helper::set_focus_neighbours(get_node_or_null(MAIN_COLUMN));
    Helper::set_focus_neighbours(get_node_or_null(TRANSLATIONS));
    Helper::set_focus_neighbours(get_node_or_null(ACCESSIBILITY_COLUMN));
    Helper::set_focus_neighbours(get_node_or_null(InputList::CONTAINER_FROM_SETTINGS));

    // Both signals are needed: the screen's own visibility decides about input, the main list's
    // about the end marker, and opening a panel changes only the latter.
    connect("visibility_changed", this, &Settings::on_visibility_changed);
    if (auto* list = control(SETTINGS_LIST))
        list->connect("visibility_changed", this, &Settings::on_visibility_changed);

    // 6. The stored language's button, through its handler.
    const std::string language = Config::get().get_setting(names::TRANSLATION, "language", "").to_string();
    if (auto* button = get_node_as<engine::BaseButton>(std::string(TRANSLATIONS) + "/" + language);
        button && !language.empty() && language != "Back")
        button->set_pressed(true);

    // 7. The stored values onto the controls, and the same on every change. Listening first:
    // a handler's write during this first refresh (a refused vsync) must refresh again too.
    Config::get().connect(names::CONFIG_CHANGED, this, &Settings::_on_config_changed);
    // The first refresh is called directly, as no change signal has to arrive at start-up.
    _on_config_changed();
}

// --- refresh

void Settings::set_box(const char* path, bool on) {
    if (auto* box = get_node_as<engine::BaseButton>(path)) box->set_pressed(on);
}

// Shows a value and writes it back only if the slider could not hold it. With a range of 0 to 1
// and step 0.05, a stored 0.33 is shown as 0.35; if that gap is above GRID_EPSILON, the handler
// stores 0.35. The next refresh then finds no gap, which ends the circle.
void Settings::set_slider(const char* path, double value, double (*current)(), void (Settings::*handler)(double)) {
    auto* slider = get_node_as<engine::Range>(path);
    if (!slider) return;
    slider->set_value(value);
    const double shown = slider_grid(this, path, slider->get_value());
    // current is a function, not a number, because set_value may already have run the handler; the
    // comparison needs the value as it is now, not as it was on entry.
    if (std::abs(shown - current()) > GRID_EPSILON) (this->*handler)(shown);
}

// Must stand being entered again: a handler started from here may write a setting, which leads
// back to this method before the outer call has finished. Each value is therefore read right where
// it is used.
void Settings::_on_config_changed() {
    Config& config = Config::get();
    set_box("SettingsList/VBoxContainer/CheckFullScreen", stored_bool(names::DISPLAY, "fullscreen"));
    set_box("SettingsList/VBoxContainer/CheckVsync", stored_bool(names::DISPLAY, "vsync"));
    set_box("SettingsList/VBoxContainer/CheckFPS", stored_bool(names::DISPLAY, "show_fps"));
    set_box("SettingsList/VBoxContainer/CheckTimer", stored_bool(names::DISPLAY, "show_runtime"));
    set_box("AccessibilityList/VBoxContainer/CheckInvincibel", stored_bool(names::ACCESSIBILITY, "invincible"));
    set_box("AccessibilityList/VBoxContainer/CheckAimAssist", stored_bool(names::ACCESSIBILITY, "aim_assist"));
    // The stored size is a number but the box has two states, so 1 and 2 both show as ticked.
    set_box("AccessibilityList/VBoxContainer/SetFontSize",
            config.get_setting(names::ACCESSIBILITY, "fontsize", 0).to_int() != 0);

    // The volumes come from the bus when there is one, so the slider follows what is heard even if
    // the stored setting differs.
    set_slider("SettingsList/VBoxContainer/MusicVolume/MusicVolume", music_volume(), &music_volume,
               &Settings::_on_MusicVolume_value_changed);
    set_slider("SettingsList/VBoxContainer/SFXVolume/SFXVolume", effects_volume(), &effects_volume,
               &Settings::_on_SFXVolume_value_changed);
    set_slider("SettingsList/VBoxContainer/Vibration/SetVibration", stored_vibration(), &stored_vibration,
               &Settings::_on_SetVibration_value_changed);
    set_slider("SettingsList/VBoxContainer/Shake/SetShake", stored_shake(), &stored_shake,
               &Settings::_on_SetShake_value_changed);
    set_slider("SettingsList/VBoxContainer/Deadzone/SetDeadzone", stored_deadzone(), &stored_deadzone,
               &Settings::_on_SetDeadzone_value_changed);
    set_labels();
}

// Part of each refresh, so choosing another language relabels the open screen at once.
void Settings::set_labels() {
    // Buttons and boxes of the main and accessibility columns and the input list's container
    // show "G_" + their name; a slider row's label its fixed key; the input list's action rows
    // label their first child.
    for (const char* column : {MAIN_COLUMN, ACCESSIBILITY_COLUMN, InputList::CONTAINER_FROM_SETTINGS}) {
        Node* box = get_node_or_null(column);
        if (!box) continue;
        for (Node* child : box->get_children_list()) {
            const std::string name(child->get_name());
            // The order of the three cases matters: a row that is itself a button is done here, a
            // row with a "Label" child next, and only what remains is taken for an action row.
            if (auto* button = dynamic_cast<engine::Button*>(child)) {
                button->set_text(TranslationServer::tr(label_key(name)));
            } else if (auto* label = child->get_node_as<engine::Label>("Label")) {
                // A table is needed because label_key would not fit each row: "Vibration" would
                // give "G_VIBRATION", while the key is "G_SETVIBRATION". A row that is not listed
                // keeps its text.
                static const std::pair<const char*, const char*> slider_keys[] = {{"MusicVolume", "G_MUSICVOLUME"},
                                                                                  {"SFXVolume", "G_SFXVOLUME"},
                                                                                  {"Vibration", "G_SETVIBRATION"},
                                                                                  {"Shake", "G_SETSHAKE"},
                                                                                  {"Deadzone", "G_SETDEADZONE"}};
                for (const auto& [row, key] : slider_keys)
                    if (name == row) label->set_text(TranslationServer::tr(key));
            } else if (child->get_child_count() > 0) {
                // The key comes from the row's name, not from the button's own.
                if (auto* first = dynamic_cast<engine::Button*>(child->get_child(0)))
                    first->set_text(TranslationServer::tr(label_key(name)));
            }
        }
    }
    // Only Back is translated in this panel; the language buttons keep the text they have.
    if (auto* back = get_node_as<engine::Button>("TranslationsList/Translations/Back"))
        back->set_text(TranslationServer::tr("G_BACK"));
}

// --- handlers

void Settings::_on_CheckFullScreen_toggled(bool on) {
    PlatformSettings::get().set_fullscreen(on);
    Config::get().set_setting(names::DISPLAY, "fullscreen", on);
}

void Settings::_on_CheckVsync_toggled(bool on) {
    // The result is stored, not the wish: if on is true but set_vsync returns false, false is
    // written and the refresh unticks the box.
    const bool taken = PlatformSettings::get().set_vsync(on);
    Config::get().set_setting(names::DISPLAY, "vsync", taken);
}

void Settings::_on_CheckFPS_toggled(bool on) { Config::get().set_setting(names::DISPLAY, "show_fps", on); }

void Settings::_on_CheckTimer_toggled(bool on) { Config::get().set_setting(names::DISPLAY, "show_runtime", on); }

void Settings::_on_MusicVolume_value_changed(double value) {
    // Snapped first, so that the bus, the setting and the slider all hold the same number and
    // set_slider sees no difference to correct.
    value = slider_grid(this, "SettingsList/VBoxContainer/MusicVolume/MusicVolume", value);
    // The bus comes before the setting: the refresh that follows the write reads the bus, and
    // would put the slider back if it still had the old volume.
    PlatformSettings::get().set_bus_volume_db(MUSIC_BUS, value);
    Config::get().set_setting(names::AUDIO, "musicvolume", value);
}

void Settings::_on_SFXVolume_value_changed(double value) {
    value = slider_grid(this, "SettingsList/VBoxContainer/SFXVolume/SFXVolume", value);
    PlatformSettings::get().set_bus_volume_db(EFFECTS_BUS, value);
    Config::get().set_setting(names::AUDIO, "fxvolume", value);
    // The test sound is for the player moving the slider; the start-up build stays silent.
    if (is_visible_in_tree())
        if (auto* sound = get_node_as<engine::AudioStreamPlayer>("SettingsList/VBoxContainer/SFXVolume/TestSound"))
            sound->play();
}

// Vibration, shake and dead zone are only stored here; nothing is applied directly, unlike the
// volumes.
void Settings::_on_SetVibration_value_changed(double value) {
    Config::get().set_setting(names::SYSTEM, "joyvibration",
                              slider_grid(this, "SettingsList/VBoxContainer/Vibration/SetVibration", value));
}

void Settings::_on_SetShake_value_changed(double value) {
    Config::get().set_setting(names::SYSTEM, "screenshake",
                              slider_grid(this, "SettingsList/VBoxContainer/Shake/SetShake", value));
}

void Settings::_on_SetDeadzone_value_changed(double value) {
    Config::get().set_setting(names::SYSTEM, "joydeadzone",
                              slider_grid(this, "SettingsList/VBoxContainer/Deadzone/SetDeadzone", value));
}

// The toggle state is ignored in these three: a press opens the panel whether the button went on
// or off.
void Settings::_on_SetInput_toggled(bool) { open_panel(INPUT_LIST); }
void Settings::_on_SetTranslation_toggled(bool) { open_panel(TRANSLATIONS_LIST); }
void Settings::_on_SetAccessibility_toggled(bool) { open_panel(ACCESSIBILITY_LIST); }

void Settings::_on_SetFontSize_toggled(bool on) {
    // The box only knows on and off: turning on keeps a larger stored size (2), so a refresh
    // that shows a stored 2 does not write it down to 1.
    Config& config = Config::get();
    if (on && config.get_setting(names::ACCESSIBILITY, "fontsize", 0).to_int() != 0) return;
    // Turning off stores 0 whatever the size was, so ticking the box again gives 1, even if it was
    // 2 before.
    config.set_setting(names::ACCESSIBILITY, "fontsize", on ? 1 : 0);
}

void Settings::_on_CheckInvincibel_toggled(bool on) {
    Config::get().set_setting(names::ACCESSIBILITY, "invincible", on);
    // The hint belongs to switching on; switching off only stores the value.
    if (!on) return;
    if (auto* box = control("AccessibilityList/VBoxContainer/CheckInvincibel"))
        show_warning(TranslationServer::tr("G_ACCESSIBILITY_HINT"),
                     box->get_global_position() + engine::Vector2(140, 20));
}

void Settings::_on_CheckAimAssist_toggled(bool on) {
    Config::get().set_setting(names::ACCESSIBILITY, "aim_assist", on);
}

void Settings::_on_SetLanguage(bool on, const std::string& code) {
    // In an exclusive group, choosing a language also releases the previous button. Only the newly
    // pressed one may write, or the old code could replace the new one.
    if (!on) return;
    Helper::debug_output("translation is set to: " + code, 2);
    Config::get().set_setting(names::TRANSLATION, "language", code);
}

// --- panels

void Settings::open_panel(const char* panel) {
    auto* target = control(panel);
    if (!target) return;
    if (auto* main = control(SETTINGS_LIST)) main->hide();
    target->show();
    // The input list keeps its Back button inside a scroll container, so each panel needs its own
    // path. The joined string is a temporary that lives until control() has returned; the pointer
    // must not be kept.
    if (auto* back = control((std::string(panel) + (panel == std::string(INPUT_LIST) ? "/Scroll/InputContainer/Back"
                                                    : panel == std::string(TRANSLATIONS_LIST) ? "/Translations/Back"
                                                                                              : "/VBoxContainer/Back"))
                                 .c_str()))
        back->grab_focus();
    if (UI* ui = UI::try_get()) ui->set_background(target);
}

// The reverse of open_panel. Showing the main list turns _process on again through
// on_visibility_changed, provided the screen itself is visible.
void Settings::back_to_main(engine::Control* panel) {
    panel->hide();
    auto* main = control(SETTINGS_LIST);
    if (main) main->show();
    if (auto* back = control(MAIN_BACK)) back->grab_focus();
    if (UI* ui = UI::try_get()) ui->set_background(main);
}

// Goes back one level per call: with a panel open it returns to the main list and leaves the
// screen open and the file unwritten; the next call saves and closes.
void Settings::_on_Back_pressed() {
    for (const char* panel : {TRANSLATIONS_LIST, ACCESSIBILITY_LIST, INPUT_LIST}) {
        auto* c = control(panel);
        if (c && c->is_visible()) {
            back_to_main(c);
            return;
        }
    }
    // A call while the screen is already hidden must neither save nor touch the background.
    if (!is_visible()) return;
    Helper::debug_output("Closing settings.", 2);
    Config::get().save_config();  // a failed write is logged by Config; the screen still closes
    hide();
    if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
    if (UI* ui = UI::try_get()) ui->set_background();
}

void Settings::on_visibility_changed() {
    auto* main = control(SETTINGS_LIST);
    const bool main_shown = main && main->is_visible_in_tree();
    set_process(main_shown);
    // Follows the whole screen, not the main list: with a panel open main_shown is false, but
    // _input must still hear the way back.
    set_process_input(is_visible_in_tree());
    if (!main_shown) {
        // _process no longer runs to update the marker, so it would stay on top of a panel if it
        // were not hidden here.
        if (auto* marker = control(END_MARKER)) marker->hide();
    } else if (UI* ui = UI::try_get()) {
        ui->set_background(main);
    }
}

void Settings::_process(double) {
    auto* marker = control(END_MARKER);
    if (!marker || !scroll_) return;
    // Page plus value is the lower edge of the visible part. With a maximum of 500 and a page of
    // 200, a value of 280 gives 480 < 490 and shows the marker; 290 gives 490 and hides it. The 10
    // units of slack hide it just before the very end.
    marker->set_visible(scroll_->get_page() + scroll_->get_value() < scroll_->get_max() - 10);
}

// --- input

void Settings::_input(const engine::InputEvent& event) {
    if (!is_visible_in_tree()) return;
    // Acts on the release. Cancel and menu do the same here, so either one leaves a panel first
    // and the screen second.
    if (event.is_action_released(ui::ACTION_CANCEL) || event.is_action_released(ui::ACTION_MENU)) {
        _on_Back_pressed();
        // A panel's way back is consumed too: the release belongs to this screen.
        if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
        return;
    }
    if (event.is_action_pressed(ui::ACTION_ACCEPT)) {
        // Restoring the defaults is called directly when its button has the focus, in place of the
        // button's own reaction.
        auto* defaults = control(InputList::SET_DEFAULTS_FROM_SETTINGS);
        if (defaults && defaults->has_focus()) {
            if (auto* list = get_node_as<InputList>(INPUT_LIST)) list->_on_SetDefaults_pressed();
            // The button must not also restore on its own press.
            if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
        }
    }
}

void Settings::_unhandled_input(const engine::InputEvent& event) {
    const auto* key = event.as<engine::InputEventKey>();
    // Only the first press counts: a release or a key-repeat echo would switch the window mode
    // again.
    if (!key || !key->pressed || key->echo || key->keycode != engine::Key::F11) return;
    // Taken from the stored setting, not from the box, so the key works even where the box shows
    // something else.
    const bool target = !stored_bool(names::DISPLAY, "fullscreen");
    auto* box = get_node_as<engine::BaseButton>("SettingsList/VBoxContainer/CheckFullScreen");
    // Pressing the box brings the handler with it. If the box already shows the target, setting it
    // again would change nothing and the handler would not run, so it is called directly.
    if (box && box->is_pressed() != target) box->set_pressed(target);
    else _on_CheckFullScreen_toggled(target);  // the box is hidden on the console, or out of step
}

// --- warnings

SPEECH_BUBBLE* Settings::get_warning_bubble() const { return warning_bubble_.get(); }

// Replaces the warning on show, if there is one. The new bubble is made first, so a scene that
// cannot be loaded leaves the old bubble and its timer as they were.
void Settings::show_warning(const std::string& text, engine::Vector2 position) {
    auto scene =
        engine::ResourceLoader::exists(SPEECH_BUBBLE_SCENE) ? engine::PackedScene::load(SPEECH_BUBBLE_SCENE) : nullptr;
    std::unique_ptr<SPEECH_BUBBLE> made = scene ? scene->instance_as<SPEECH_BUBBLE>() : nullptr;
    if (!made) {
        engine::log::error(std::string("Settings: the warning bubble scene ") + SPEECH_BUBBLE_SCENE +
                           " cannot be made; the warning is not shown");
        return;
    }
    // Ownership moves to the scene tree here; made is empty afterwards and only the returned
    // pointer may be used.
    SPEECH_BUBBLE* bubble = add_child(std::move(made));
    bubble->start(bubble->set_text(text, position, "", false));
    // Closed before the member is overwritten; after that, nothing here could reach the old bubble
    // and the timeout would close only the new one.
    if (SPEECH_BUBBLE* old = warning_bubble_.get()) old->close();
    warning_bubble_ = bubble;
    // Started anew for each warning, so a bubble that replaces another gets its full time. Without
    // the timer node, it stays until the next warning closes it.
    if (warning_timer_) warning_timer_->start(WARNING_TIME);
}

void Settings::on_warning_timeout() {
    if (SPEECH_BUBBLE* bubble = warning_bubble_.get()) bubble->close();
    // Cleared so that the next show_warning does not close the same bubble a second time.
    warning_bubble_ = {};
}

}  // namespace game
