#pragma once

// Signal names of the scene nodes, shared by their emitters and by code that connects.
namespace engine::scene::signals {

// Node
inline constexpr const char* READY = "ready";
inline constexpr const char* TREE_ENTERED = "tree_entered";
inline constexpr const char* TREE_EXITING = "tree_exiting";
inline constexpr const char* TREE_EXITED = "tree_exited";
inline constexpr const char* RENAMED = "renamed";
// Timer and the tree's one-shot timers
inline constexpr const char* TIMEOUT = "timeout";
// AnimationPlayer
inline constexpr const char* ANIMATION_FINISHED = "animation_finished";
inline constexpr const char* ANIMATION_CHANGED = "animation_changed";
inline constexpr const char* ANIMATION_STARTED = "animation_started";
// Tween
inline constexpr const char* TWEEN_STARTED = "tween_started";
inline constexpr const char* TWEEN_COMPLETED = "tween_completed";
inline constexpr const char* TWEEN_ALL_COMPLETED = "tween_all_completed";
// SceneTree
inline constexpr const char* IDLE_FRAME = "idle_frame";
inline constexpr const char* PHYSICS_FRAME = "physics_frame";
inline constexpr const char* NODE_ADDED = "node_added";
inline constexpr const char* NODE_REMOVED = "node_removed";

}  // namespace engine::scene::signals
