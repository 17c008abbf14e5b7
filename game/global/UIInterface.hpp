#pragma once
#include <string>

#include "game/global/Singletons.hpp"

namespace engine {
class Node;
class AudioStreamPlayer;
}  // namespace engine

namespace game {

// What the rest of the game asks of the user interface. The UI is registered under this
// interface by the start-up; until then (and in tests of the services alone) try_get() is null
// and every caller skips the call, so the services run without any interface at all.
//
// Every operation but show_hint has a default that does nothing or answers "none", so a test
// double need only record what it cares about.
class UIInterface {
public:
    virtual ~UIInterface() = default;

    // A short message for `time` seconds ("SCREENSHOT TAKEN", a new achievement); 0 hides the
    // hint at once. The text is shown as given (callers translate).
    virtual void show_hint(const std::string& text, double time = 2.0) = 0;

    // The HUD and the map screen of the running world; null before the first world start and
    // after the title screen removed them.
    virtual engine::Node* get_map() const { return nullptr; }
    virtual engine::Node* get_hud() const { return nullptr; }
    // The skip indicator (is_skip_active() each frame while "ui_cancel" is held).
    virtual engine::Node* get_skip() const { return nullptr; }
    // The dialog control (start_dialog, is_dialog_active, has_translation_id, dialog_finished).
    virtual engine::Node* get_speech() const { return nullptr; }
    // The text overlay (activate(text, caller, type), signal closed).
    virtual engine::Node* get_text_overlay() const { return nullptr; }
    // The run timer (start, pause, stop, finish).
    virtual engine::Node* get_run_timer() const { return nullptr; }
    // Sounds of focus and of a pressed button, shared with the map screen and the item lists.
    virtual engine::AudioStreamPlayer* get_menu_focus() const { return nullptr; }
    virtual engine::AudioStreamPlayer* get_menu_activate() const { return nullptr; }

    // Makes the HUD and the map screen of a new world (the world calls remove, then add).
    virtual void add_player_ui_entites() {}
    // Frees the HUD and the map screen at the end of the frame; they leave their groups at once.
    virtual void remove_player_ui_entites() {}
    // Opens the pause menu ("menu") or the map ("map") under the tree-wide pause.
    virtual void activate_ui(const std::string& ui_element, bool teleport_mode = false) {
        (void)ui_element;
        (void)teleport_mode;
    }
    // Closes what activate_ui opened and lifts the pause; the caller hides its own screen first.
    virtual void deactivate_ui() {}
    // Switches the UI's reaction to the "menu" and "map" keys on (world start) or off.
    virtual void set_menu_keys(bool on) { (void)on; }

    static UIInterface& get() {
        return Singletons::expect<UIInterface>(
            "UIInterface::get() before the UI was added; use UIInterface::try_get() where it may be absent");
    }
    static UIInterface* try_get() { return Singletons::find<UIInterface>(); }
};

}  // namespace game
