#pragma once
#include <memory>
#include <string_view>

#include "engine/gui/style_box.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// The look of controls that no theme covers: plain grey boxes without content margins (so
// they never change a layout) and small generated icons, enough for debug panels and for a
// missing theme to show as something rather than nothing. Shared and never changed: controls
// that want their own copy duplicate it.
class DefaultTheme {
public:
    // "normal", "hover", "pressed", "disabled", "focus", "panel", "scroll", "grabber",
    // "grabber_highlight", "grabber_pressed", "slider", "grabber_area"; null for other names.
    static std::shared_ptr<StyleBox> stylebox(std::string_view name);
    // "checked", "unchecked", "on", "off", "grabber"; null for other names.
    static std::shared_ptr<Texture> icon(std::string_view name);
};

}  // namespace engine
