#pragma once

// Node paths inside the UI scene, the animations the UI plays and the actions and scene names
// it reacts to. Spelled once, here; other screens reach the UI's children by these paths.
namespace game::ui {

// Children of UI.
inline constexpr const char* START_MENU = "StartMenu";
inline constexpr const char* START_MENU_BUTTONS = "StartMenu/Menu";
inline constexpr const char* START_BUTTON = "StartMenu/Menu/Start";
inline constexpr const char* SAVE_MENU = "SaveMenu";
inline constexpr const char* SAVE_MENU_BACK = "SaveMenu/Menu/Back";
inline constexpr const char* PAUSE_MENU = "PauseMenu";
inline constexpr const char* PAUSE_MENU_BUTTONS = "PauseMenu/Menu";
inline constexpr const char* SETTINGS = "Settings";
inline constexpr const char* SETTINGS_BACK = "Settings/SettingsList/VBoxContainer/Back";
inline constexpr const char* ACHIEVEMENTS_BACK = "PauseMenu/AchievementsList/List/Back";
inline constexpr const char* SPEECH = "SpeechControl";
inline constexpr const char* TEXT_OVERLAY_ROOT = "TextOverlay";
inline constexpr const char* TEXT_OVERLAY = "TextOverlay/TextOverlay";
inline constexpr const char* RUN_TIMER = "RunTimer";
inline constexpr const char* FPS_COUNTER = "FPScounter";
inline constexpr const char* SKIP = "SkipIndicator";
inline constexpr const char* TWEEN = "Tween";
inline constexpr const char* DFS = "DFS";
inline constexpr const char* EYEBALL = "Eyeball";
inline constexpr const char* BACKGROUND = "Background";
inline constexpr const char* BACKGROUND_ANIM = "Background/AnimationPlayer";
inline constexpr const char* HINT = "Hint";
inline constexpr const char* HINT_ANIM = "Hint/AnimationPlayer";
inline constexpr const char* HINT_TIMER = "Hint/Timer";
inline constexpr const char* SAVE_ICON_ANIM = "SaveIcon/AnimationPlayer";
inline constexpr const char* MENU_FOCUS = "MenuFocus";
inline constexpr const char* MENU_ACTIVATE = "MenuActivate";

// Animations.
inline constexpr const char* ANIM_FULL_IN = "full_in";
inline constexpr const char* ANIM_SIDE_IN = "side_in";
inline constexpr const char* ANIM_RESET = "reset";
inline constexpr const char* ANIM_SHOW = "show";
inline constexpr const char* ANIM_HIDE = "hide";
inline constexpr const char* ANIM_SAVE = "save";
inline constexpr const char* ANIM_GROW = "grow";
inline constexpr const char* ANIM_OPEN = "open";
inline constexpr const char* ANIM_CLOSE = "close";
inline constexpr const char* ANIM_BLINK = "blink";
inline constexpr const char* ANIM_WIGGLE = "wiggle";
inline constexpr const char* ANIM_SQUISH = "squish";

// What activate_ui opens, and the actions of the menu and map keys.
inline constexpr const char* ELEMENT_MENU = "menu";
inline constexpr const char* ELEMENT_MAP = "map";
inline constexpr const char* ACTION_MENU = "menu";
inline constexpr const char* ACTION_MAP = "map";
inline constexpr const char* ACTION_ACCEPT = "ui_accept";
inline constexpr const char* ACTION_CANCEL = "ui_cancel";

// Names of the current scene that the menus tell apart.
inline constexpr const char* SCENE_NAME_START = "StartScreen";
inline constexpr const char* SCENE_NAME_WORLD = "World";

// Scenes the menus change to.
inline constexpr const char* START_SCREEN_SCENE = "scenes/cinematics/StartScreen";
inline constexpr const char* INTRO_SCENE = "scenes/cinematics/Intro";
inline constexpr const char* WORLD_SCENE = "scenes/World";

}  // namespace game::ui
