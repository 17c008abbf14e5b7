#pragma once

// Names shared by the HUD, its ring and its displays, and by the code that calls them.
namespace game::hud_names {

// Scenes.
inline constexpr const char* HUD_SCENE = "global/UI/Hud/Hud";
inline constexpr const char* BASE_CONTAINER_SCENE = "global/UI/Hud/BaseContainer";
inline constexpr const char* LIGHT_CONTAINER_SCENE = "global/UI/Hud/LightContainer";
inline constexpr const char* INGREDIENTS_CLOUD_SCENE = "actors/effects/IngredientsCloud";
inline constexpr const char* FLOPPY_SCENE = "actors/objects/ComponentFloppy";

// Children of the HUD, by the names the world and the cheat panel use too.
inline constexpr const char* QUICK_SELECT = "QuickSelect";
inline constexpr const char* VIGNETTE = "Vignette";
inline constexpr const char* MINIMAP = "Minimap";
inline constexpr const char* CURRENT_ITEM = "CurrentItem";
inline constexpr const char* HEALTH = "Health";
inline constexpr const char* INGREDIENTS = "Ingredients";
inline constexpr const char* HUD_HINT = "HudHint";
inline constexpr const char* LIGHT_BAR = "LightBar";
inline constexpr const char* LIGHT_MARKER = "LightBar/Marker";
inline constexpr const char* PANEL = "Panel";
inline constexpr const char* ANIMATION_PLAYER = "AnimationPlayer";

// Groups.
inline constexpr const char* GROUP_SAVE = "save";
inline constexpr const char* GROUP_SOFTPAUSE = "softpause";
inline constexpr const char* GROUP_GRABBABLES = "grabbables";
inline constexpr const char* GROUP_PLAYERS = "players";
// Nodes that listen to the HUD's signals join this group and provide connect_hud(); a new HUD
// calls it, so a listener made before the HUD still hears it.
inline constexpr const char* GROUP_HUD_LISTENERS = "hud_listeners";
inline constexpr const char* CONNECT_HUD = "connect_hud";

// Actions.
inline constexpr const char* ACTION_BACKPACK = "backpack";
inline constexpr const char* ACTION_NEXT = "ui_next";
inline constexpr const char* ACTION_PREVIOUS = "ui_previous";
inline constexpr const char* ACTION_CANCEL = "ui_cancel";

// Abilities the HUD reacts to.
inline constexpr const char* BACKPACK = "BACKPACK";
inline constexpr const char* BACKPACK2 = "BACKPACK2";
inline constexpr const char* BACKPACK3 = "BACKPACK3";
inline constexpr const char* BANSHEESTREAK = "BANSHEESTREAK";

// Hints of the hint line.
inline constexpr const char* HINT_FULL = "full";
inline constexpr const char* HINT_HEAVY = "heavy";
inline constexpr const char* HINT_AMOUNT_SHOW = "amount_show";
inline constexpr const char* HINT_ADD_OBJECT = "add_object";
inline constexpr const char* HINT_FULL_HEALTH = "full_health";
inline constexpr const char* HINT_COMPENDIUM = "compendium";
inline constexpr const char* HINT_HIDE = "hide";

// Save data.
inline constexpr const char* SAVE_BACKPACK = "backpack";
inline constexpr const char* SAVE_ABILITIES = "abilities";
inline constexpr const char* SAVE_QUESTS = "quests";
inline constexpr const char* SAVE_INGREDIENTS = "ingredients";
inline constexpr const char* QUEST_DFS_ACTIVATED = "dfs_activated";

}  // namespace game::hud_names
