#pragma once
#include <string>

#include "engine/core/object_id.hpp"
#include "engine/core/vector2.hpp"
#include "engine/gui/control.hpp"

namespace engine {
class BaseButton;
class Range;
class ScrollBar;
class Timer;
}  // namespace engine

namespace game {

class SPEECH_BUBBLE;

// The settings screen (the UI's child "Settings"): the main list and three panels in the same
// place, one shown at a time. Every control writes its value into Config the moment it
// changes, so it takes effect at once; the settings file is written when the player leaves
// the screen from the main list.
//
// Built once at start-up with the UI. Two duties work while it is hidden: F11 toggles the
// window mode, and the build applies the stored fullscreen (a stored true; a stored false
// leaves the window as the game opened it). A control changed by code runs its handler just
// as a change by the player does; the config_changed that a handler's write emits refreshes
// the controls again, which settles because a control already showing the stored value runs
// no handler.
class Settings : public engine::Control {
    VCLASS(Settings, engine::Control)
public:
    static constexpr const char* SETTINGS_LIST = "SettingsList";
    static constexpr const char* MAIN_COLUMN = "SettingsList/VBoxContainer";
    static constexpr const char* MAIN_BACK = "SettingsList/VBoxContainer/Back";
    static constexpr const char* END_MARKER = "EndMarker";
    static constexpr const char* TRANSLATIONS_LIST = "TranslationsList";
    static constexpr const char* TRANSLATIONS = "TranslationsList/Translations";
    static constexpr const char* ACCESSIBILITY_LIST = "AccessibilityList";
    static constexpr const char* ACCESSIBILITY_COLUMN = "AccessibilityList/VBoxContainer";
    static constexpr const char* INPUT_LIST = "InputList";
    static constexpr const char* SPEECH_BUBBLE_SCENE = "global/UI/SpeechBubble";
    static constexpr double WARNING_TIME = 3.0;
    // A stored setting this close to its slider's grid counts as on it.
    static constexpr double GRID_EPSILON = 1e-6;

    static void bind(engine::ClassBuilder<Settings>& b);
    void _ready() override;
    void _input(const engine::InputEvent& event) override;
    void _unhandled_input(const engine::InputEvent& event) override;
    void _process(double delta) override;

    // Shows `text` in a warning bubble placed by `position` (screen pixels); a bubble already
    // shown closes at once. The bubble closes after WARNING_TIME.
    void show_warning(const std::string& text, engine::Vector2 position);
    SPEECH_BUBBLE* get_warning_bubble() const;

    // The back action of every panel, and of the release of "ui_cancel" or "menu".
    void _on_Back_pressed();

    void _on_CheckFullScreen_toggled(bool on);
    void _on_CheckVsync_toggled(bool on);
    void _on_CheckFPS_toggled(bool on);
    void _on_CheckTimer_toggled(bool on);
    void _on_MusicVolume_value_changed(double value);
    void _on_SFXVolume_value_changed(double value);
    void _on_SetVibration_value_changed(double value);
    void _on_SetShake_value_changed(double value);
    void _on_SetDeadzone_value_changed(double value);
    void _on_SetInput_toggled(bool on);
    void _on_SetTranslation_toggled(bool on);
    void _on_SetAccessibility_toggled(bool on);
    void _on_SetFontSize_toggled(bool on);
    void _on_CheckInvincibel_toggled(bool on);
    void _on_CheckAimAssist_toggled(bool on);
    void _on_SetLanguage(bool on, const std::string& code);
    void _on_config_changed();

    // `value` on the slider's grid (its step from its minimum, within its range), rounded to
    // the nearest hundredth so that a stored 0.2 reads back as exactly 0.2.
    static double snap_to_grid(double value, double min, double max, double step);

private:
    void open_panel(const char* panel);
    void back_to_main(engine::Control* panel);
    void on_visibility_changed();
    void on_warning_timeout();
    void set_box(const char* path, bool on);
    // Sets a slider and, when the value it settles on is not what `current` reports, runs its
    // handler so that an off-grid stored value moves onto the grid.
    void set_slider(const char* path, double value, double (*current)(), void (Settings::*handler)(double));
    void set_labels();
    engine::Control* control(const char* path) const { return get_node_as<engine::Control>(path); }

    engine::ScrollBar* scroll_ = nullptr;
    engine::Timer* warning_timer_ = nullptr;
    engine::Handle<SPEECH_BUBBLE> warning_bubble_;
};

}  // namespace game
