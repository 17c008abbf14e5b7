#pragma once

// Names the world, the rooms, the map and the objects of the world share: groups, signals,
// node paths and save keys. Spelled once, here.
namespace game::world_names {

// Groups.
inline constexpr const char* GROUP_ROOMS = "rooms";
inline constexpr const char* GROUP_PLAYERS = "players";
inline constexpr const char* GROUP_NPCS = "npcs";
inline constexpr const char* GROUP_GRABBABLES = "grabbables";
inline constexpr const char* GROUP_ELEVATORS = "elevators";
inline constexpr const char* GROUP_ENVIRONMENT = "environment";
inline constexpr const char* GROUP_CAMERAS = "cameras";
inline constexpr const char* GROUP_SOFTPAUSE = "softpause";

// Signals.
inline constexpr const char* ROOM_ADDED = "room_added";
inline constexpr const char* WEATHER_CHANGED = "weather_changed";

// The run-time setting of the automatic walkthrough: while it exists no room is freed.
inline constexpr const char* AUTOTEST_ACTIVE = "autotest_active";

// Save keys.
inline constexpr const char* SAVE_ROOMS = "rooms";
inline constexpr const char* ACH_ALL_ROOMS = "ACH_ALL_ROOMS";

// Scenes.
inline constexpr const char* ROOM_SCENE_PREFIX = "scenes/";
inline constexpr const char* PLAYER_SCENE = "actors/player/Vessa";
inline constexpr const char* RAZEZARI_SCENE = "actors/npcs/MrRazezariMarker";
inline constexpr const char* MAP_SCENE = "global/UI/Map/Map";

// Collision bits (bit i is the value 1 << i).
inline constexpr int BIT_WALLS = 0;
inline constexpr int BIT_PLAYER = 5;
inline constexpr int BIT_NPCS = 7;
inline constexpr int BIT_GRABBABLES = 10;
// The player stays on this bit in every state, so that a hit (which clears bit 5 for a while)
// never reads as leaving the room.
inline constexpr int BIT_PLAYER_PRESENCE = 13;
inline constexpr int BIT_PLATFORM_CARRIER = 14;  // the carrier areas of moving platforms (air detectors see them)

}  // namespace game::world_names
