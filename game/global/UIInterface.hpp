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

    // --- what the world asks of the interface. Every default is the answer of an interface
    // that has none of it: no screen (null), nothing done.
    // The screens of one world run, made by add_player_ui_entites() and gone with
    // remove_player_ui_entites(): the HUD (children "Vignette" and "Minimap"), the map screen
    // (a MAP: the world layout) and the skip indicator.
    virtual engine::Node* Hud() const { return nullptr; }
    virtual engine::Node* Map() const { return nullptr; }
    virtual engine::Node* Skip() const { return nullptr; }
    // The dialog control (start_dialog, is_dialog_active, has_translation_id; signal
    // dialog_finished) and the text overlay (activate(text, caller, type); signal closed).
    virtual engine::Node* Speech() const { return nullptr; }
    virtual engine::Node* TextOverlay() const { return nullptr; }
    // The run timer (start, pause, stop, finish).
    virtual engine::Node* RunTimer() const { return nullptr; }
    // Sounds of focus and of a pressed button, shared with the map screen and the item lists.
    virtual engine::AudioStreamPlayer* MenuFocus() const { return nullptr; }
    virtual engine::AudioStreamPlayer* MenuActivate() const { return nullptr; }
    // Makes the HUD and the map screen afresh and switches the menu and map keys on; the
    // other one frees them.
    virtual void add_player_ui_entites() {}
    virtual void remove_player_ui_entites() {}
    // Opens the screen `name` ("map") under the tree pause; teleport_mode opens the map for a
    // mailbox. deactivate_ui() closes what is open and ends the pause.
    virtual void activate_ui(const std::string& name, bool teleport_mode = false) {
        (void)name;
        (void)teleport_mode;
    }
    virtual void deactivate_ui() {}
    // Switches the UI's reaction to the "menu" and "map" keys on (world start) or off.
    virtual void set_menu_keys(bool on) { (void)on; }
    // Hides the title's start menu if it is shown (a world started from a checkpoint).
    virtual void hide_start_menu() {}

    static UIInterface& get() {
        return Singletons::expect<UIInterface>(
            "UIInterface::get() before the UI was added; use UIInterface::try_get() where it may be absent");
    }
    static UIInterface* try_get() { return Singletons::find<UIInterface>(); }
};

}  // namespace game
