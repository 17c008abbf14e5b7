/*
 * Gathers the text constants and bit numbers that the player code uses to look up input actions,
 * child nodes, groups, assets and save entries. Each is inline constexpr, so several sources can
 * include the header and share one definition. The compiler can't check the texts against the
 * scene, the input map or the save data: a misspelt one still builds and fails at the lookup.
 */
#pragma once

// Names the protagonist and her components share: actions, node paths, animations, groups,
// sounds, textures and collision bits. Spelled once, here.
namespace game::player_names {

// Actions.
inline constexpr const char* INTERACT = "interact";
// Serves both roll and jump: holding it charges JumpControl, and on release the charge decides
// which of the two starts.
inline constexpr const char* DASH = "dash";
inline constexpr const char* BACKPACK = "backpack";
inline constexpr const char* QUICK_GRAB = "quick_grab";
inline constexpr const char* UI_CANCEL = "ui_cancel";

// Groups.
inline constexpr const char* GROUP_SAVE = "save";
inline constexpr const char* GROUP_COLORS = "colors";
inline constexpr const char* GROUP_LIGHTS = "lights";

// Collision bits besides the world's: what blocks walking and is jumped over, the second
// layer of climb collisions, the interaction triggers.
inline constexpr int BIT_GAPS = 2;
inline constexpr int BIT_CLIMB = 6;
inline constexpr int BIT_INTERACTION = 11;

// Her child nodes.
inline constexpr const char* SLEEVE = "Sleeve";
// Paths are relative to the player node and repeat their parents, so renaming Sleeve means
// changing the entries below that begin with it.
inline constexpr const char* BODY = "Sleeve/Body";
inline constexpr const char* HAIR = "Sleeve/Body/Hair";
inline constexpr const char* HAIR_ANIM = "Sleeve/Body/Hair/AnimationPlayer";
inline constexpr const char* BANSHEE_HAIR = "Sleeve/Body/BansheeHair";
inline constexpr const char* BANSHEE_HAIR_ANIM = "Sleeve/Body/BansheeHair/AnimationPlayer";
inline constexpr const char* JUMP_SHADOW = "Sleeve/JumpShadow";
inline constexpr const char* JUMP_CONTROL = "JumpControl";
inline constexpr const char* GRAB_CONTROL = "GrabControl";
inline constexpr const char* LIGHT_CONTROL = "LightControl";
inline constexpr const char* POINTER = "Pointer";
inline constexpr const char* AUDIO = "AudioPlayer";
inline constexpr const char* DASH_SOUND = "AudioPlayer/Dash";
inline constexpr const char* WALLHIT_SOUND = "AudioPlayer/WallHit";
inline constexpr const char* SPEED_LINES = "SpeedLines";
inline constexpr const char* TRAIL = "Trail";
inline constexpr const char* DUST = "Dust";
inline constexpr const char* BLOOD = "Blood";
inline constexpr const char* HURTBOX = "Hurtbox";
inline constexpr const char* ROLL_TIMER = "RollTimer";
inline constexpr const char* INVINCIBLE_TIMER = "InvincibleTimer";

// Files.
inline constexpr const char* BODY_TEXTURE = "actors/player/assets/Vessa.png";
inline constexpr const char* BANSHEE_TEXTURE = "actors/player/assets/VessaBanshee.png";
// Completed with Helper::get_color_string() and ".png" when the hair changes colour.
inline constexpr const char* HAIR_TEXTURE_PREFIX = "actors/player/assets/VessasHair_";
inline constexpr const char* SOUND_HEAL = "sounds/Vessa_gethealth.wav";
inline constexpr const char* SOUND_DIE = "sounds/Vessa_die.wav";
// Completed with a ground name and ".wav": "grass" gives "sounds/Vessa_footsteps_grass.wav".
inline constexpr const char* FOOTSTEPS_PREFIX = "sounds/Vessa_footsteps_";
inline constexpr const char* CURSOR_AIM = "global/UI/assets/mouse/pointer_aim.png";
inline constexpr const char* CURSOR_GENERAL = "global/UI/assets/mouse/pointer_general.png";

// Save and run keys.
inline constexpr const char* SPAWN = "spawn";
// Kept in SAVEDATA, as are PLAYTIME, MAX_HEALTH and ABILITIES; SPAWN lives in TEMPDATA.
inline constexpr const char* DEATHCOUNT = "deathcount";
inline constexpr const char* PLAYTIME = "playtime";
inline constexpr const char* MAX_HEALTH = "max_health";
inline constexpr const char* ABILITIES = "abilities";
inline constexpr const char* ITEMS = "items";

}  // namespace game::player_names
