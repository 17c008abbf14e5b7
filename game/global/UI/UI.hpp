#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/core/color.hpp"
#include "engine/core/object_id.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/task.hpp"
#include "game/global/UIInterface.hpp"

namespace engine {
class Control;
class Font;
class FontData;
class Theme;
class Tween;
class AudioStreamPlayer;
class InputEvent;
}  // namespace engine

namespace game {

class DFSMarker;

// The interface singleton (scene "global/UI/UI", a canvas layer under the root after Effects):
// the screens that live for the whole run, the HUD and map screen of a running world, the
// pause under which menus open, the focus styling every screen shares, the interface fonts and
// the hint line. Reached as UI::get() (or UIInterface::get() by the services).
//
// Every child runs under the tree-wide pause (the scene sets the root's pause mode to
// "process"). The menu and map keys (_unhandled_input) start off; the world switches them on,
// the title screen and the credits off again.
//
// Input order, which several screens rely on. The tree hands an event to the input pre-pass,
// then to the GUI (the focused control, or the control under the mouse), then to unhandled
// input, then to unhandled key input; each pass visits nodes in reverse tree order and stops
// once a node marks the event handled. The current scene comes after the singletons in the
// root, so in every pass it sees an event before UI does; a child of UI sees it before UI;
// a screen raised above its siblings (the text overlay) sees it before the other screens.
// Consequences:
//  - the "ui_accept" release that ends a dialog reaches a listener in the current scene (a
//    dialog trigger that re-arms on dialog_finished) before the dialog control steps, so
//    the trigger is still disarmed and the dialog does not start again;
//  - the "menu"/"map" release that closes the pause menu or the map is marked handled by
//    deactivate_ui(), so the UI's own keys never see it and nothing opens again;
//  - the open text overlay consumes its closing release first, so the screen below it never
//    sees that release.
class UI : public engine::CanvasLayer, public UIInterface {
    VCLASS(UI, engine::CanvasLayer)
public:
    static constexpr const char* SCENE_PATH = "global/UI/UI";
    static constexpr const char* HUD_SCENE = "global/UI/Hud/Hud";
    static constexpr const char* MAP_SCENE = "global/UI/Map/Map";
    static constexpr const char* SKIP_SCENE = "actors/utils/SkipIndicator";
    static constexpr const char* FONT_FILE = "fonts/DejaVuSansMono.ttf";
    static constexpr const char* FONT_FALLBACK = "fonts/wqy-microhei.ttc";
    static constexpr const char* SOUND_OPEN = "sounds/interface_fade_4.wav";
    static constexpr const char* SOUND_CLOSE = "sounds/interface_fade_1.wav";
    static constexpr int MUSIC_BUS = 1;
    static constexpr int OVERLAY_RICH_TEXT_SIZE = 12;

    static const engine::Color FOCUS_COLOR;        // #ffffff
    static const engine::Color UNFOCUS_COLOR;      // #6b76a7
    static const engine::Color TEXT_COLOR_BRIGHT;  // #fff4b9
    static const engine::Color TEXT_COLOR_DARK;    // #170026

    UI();
    ~UI() override;
    static void bind(engine::ClassBuilder<UI>& b);
    // The registered singleton (Singletons): get() asserts it is there, try_get() may be null.
    static UI& get();
    static UI* try_get();
    // The UI from its scene; null, with a log line naming the scene, when it cannot be made.
    static std::unique_ptr<UI> create();

    void _ready() override;
    void _unhandled_input(const engine::InputEvent& event) override;

    // --- UIInterface
    void show_hint(const std::string& text, double time = 2.0) override;
    engine::Node* Map() const override;
    engine::Node* Hud() const override;
    engine::Node* Skip() const override;
    engine::Node* Speech() const override;
    engine::Node* TextOverlay() const override;
    engine::Node* RunTimer() const override;
    engine::AudioStreamPlayer* MenuFocus() const override;
    engine::AudioStreamPlayer* MenuActivate() const override;
    void add_player_ui_entites() override;
    void remove_player_ui_entites() override;
    void activate_ui(const std::string& ui_element, bool teleport_mode = false) override;
    void deactivate_ui() override;
    void set_menu_keys(bool on) override { set_process_unhandled_input(on); }

    engine::Tween* get_tween() const;
    DFSMarker* get_dfs() const;

    // The focus styling of every focusable control below `node` (idempotent: a control wired
    // once is not wired again).
    void connect_ui_events(engine::Node* node, bool display_dfs = true);
    void _focus(engine::Control* control, bool display_dfs = true);
    void _unfocus(engine::Control* control);
    void _mouse_entered(engine::Control* control);
    void _mouse_exited(engine::Control* control);
    // Fits the backdrop to `caller` (a panel), or picks its animation for what is open.
    void set_background(engine::Control* caller = nullptr);

    // Font size from the setting and the language, then the themes and the menu labels.
    void apply_fonts_and_labels();
    static int font_size_for(int fontsize_setting, const std::string& locale);
    const std::shared_ptr<engine::Theme>& get_ui_theme() const { return ui_theme_; }
    const std::shared_ptr<engine::Theme>& get_overlay_theme() const { return overlay_theme_; }
    std::shared_ptr<engine::Font> font_of_size(int size);

    // Wired handlers of the UI scene.
    void _on_StartMenu_visibility_changed();
    void _on_Settings_hide();
    void _on_SaveMenu_hide();
    void _on_Start_pressed();
    void _on_Settings_pressed();
    void _on_save_completed(int slot);

    // Times the styling walk wired a control (tests read it to check the walk is idempotent).
    int wired_focus_count() const { return int(focus_wired_.size()); }

private:
    engine::Task<void> set_background_sequence(engine::Handle<engine::Control> caller, bool with_caller);
    engine::Control* child_control(const char* path) const;
    void play_player(const char* path) const;
    void set_music_effect(bool on) const;
    void set_gui_input(bool on) const;
    void on_config_changed() { apply_fonts_and_labels(); }
    void on_hint_timeout();
    engine::Node* instance_scene(const char* path, const char* what);
    void add_skip_indicator();
    std::string current_scene_name() const;

    engine::Handle<engine::Node> map_, hud_, skip_;
    std::unordered_set<engine::ObjectID> focus_wired_, press_wired_;
    std::shared_ptr<engine::Theme> ui_theme_, overlay_theme_;
    std::shared_ptr<engine::FontData> font_data_, font_fallback_;
    std::map<int, std::shared_ptr<engine::Font>> fonts_;
    int font_size_ = 0;
    uint64_t background_serial_ = 0;
};

}  // namespace game
