#pragma once

// Signal names of the drawn nodes, shared by their emitters and by code that connects.
namespace engine::render::signals {

// CanvasItem's own signals are in engine/canvas/signal_names.hpp.
// Sprite, AnimatedSprite
inline constexpr const char* TEXTURE_CHANGED = "texture_changed";
inline constexpr const char* FRAME_CHANGED = "frame_changed";
inline constexpr const char* ANIMATION_FINISHED = "animation_finished";

}  // namespace engine::render::signals
