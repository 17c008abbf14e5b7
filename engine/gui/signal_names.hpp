#pragma once

// Signal names of the GUI controls, shared by their emitters and by code that connects.
namespace engine::gui::signals {

// Control
inline constexpr const char* FOCUS_ENTERED = "focus_entered";
inline constexpr const char* FOCUS_EXITED = "focus_exited";
inline constexpr const char* MOUSE_ENTERED = "mouse_entered";
inline constexpr const char* MOUSE_EXITED = "mouse_exited";
inline constexpr const char* ITEM_RECT_CHANGED = "item_rect_changed";
inline constexpr const char* RESIZED = "resized";
inline constexpr const char* MINIMUM_SIZE_CHANGED = "minimum_size_changed";
inline constexpr const char* SIZE_FLAGS_CHANGED = "size_flags_changed";
inline constexpr const char* HIDE = "hide";
// Container, ScrollContainer
inline constexpr const char* SORT_CHILDREN = "sort_children";
inline constexpr const char* SCROLL_STARTED = "scroll_started";
inline constexpr const char* SCROLL_ENDED = "scroll_ended";
// BaseButton, TouchScreenButton
inline constexpr const char* PRESSED = "pressed";
inline constexpr const char* RELEASED = "released";
inline constexpr const char* TOGGLED = "toggled";
inline constexpr const char* BUTTON_DOWN = "button_down";
inline constexpr const char* BUTTON_UP = "button_up";
// LineEdit
inline constexpr const char* TEXT_CHANGED = "text_changed";
inline constexpr const char* TEXT_ENTERED = "text_entered";
// Range (sliders, scroll bars)
inline constexpr const char* VALUE_CHANGED = "value_changed";
inline constexpr const char* CHANGED = "changed";

}  // namespace engine::gui::signals
