#pragma once

// Names that the global services share with the rest of the game: signals, groups, the
// singleton node names and the settings keys other code reads. Spelled once, here.
namespace game::names {

// Singletons, as children of the tree's root, in start-up order.
inline constexpr const char* CONFIG = "Config";
inline constexpr const char* SAVE = "Save";
inline constexpr const char* HELPER = "Helper";
inline constexpr const char* INPUT_MANAGER = "InputManager";
inline constexpr const char* INTEGRATION = "Integration";
inline constexpr const char* LOADER = "Loader";
inline constexpr const char* MUSIC = "Music";
inline constexpr const char* EFFECTS = "Effects";
inline constexpr const char* UI = "UI";
inline constexpr const char* WORLD_MANAGER = "WorldManager";

// Signals.
inline constexpr const char* CONFIG_CHANGED = "config_changed";
inline constexpr const char* SAVE_COMPLETED = "save_completed";
inline constexpr const char* SCREENSHOT_TAKEN = "screenshot_taken";

// Groups.
inline constexpr const char* GROUP_SAVE = "save";

// CONFIGDATA sections.
inline constexpr const char* SYSTEM = "system";
inline constexpr const char* TRANSLATION = "translation";
inline constexpr const char* DISPLAY = "display";
inline constexpr const char* ACCESSIBILITY = "accessibility";
inline constexpr const char* AUDIO = "audio";
inline constexpr const char* KEY_INPUT = "key_input";
inline constexpr const char* JOY_INPUT = "joy_input";
inline constexpr const char* MOUSE_INPUT = "mouse_input";

// Feature tags and the OS name of the console.
inline constexpr const char* FEATURE_STEAM = "steam";
inline constexpr const char* FEATURE_NO_INTEGRATION = "no_integration";
inline constexpr const char* OS_CONSOLE = "NX";

}  // namespace game::names
