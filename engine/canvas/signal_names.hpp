#pragma once

// Signal names of canvas items, shared by their emitters and by code that connects.
namespace engine::canvas::signals {

inline constexpr const char* VISIBILITY_CHANGED = "visibility_changed";
inline constexpr const char* DRAW = "draw";

}  // namespace engine::canvas::signals
