#pragma once

// Signal names of the physics nodes, shared by their emitters and by code that connects.
namespace engine::physics::signals {

inline constexpr const char* BODY_ENTERED = "body_entered";
inline constexpr const char* BODY_EXITED = "body_exited";
inline constexpr const char* AREA_ENTERED = "area_entered";
inline constexpr const char* AREA_EXITED = "area_exited";
inline constexpr const char* SCREEN_ENTERED = "screen_entered";
inline constexpr const char* SCREEN_EXITED = "screen_exited";

}  // namespace engine::physics::signals
