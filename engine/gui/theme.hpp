#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/resource.hpp"
#include "engine/core/variant.hpp"
#include "engine/gui/style_box.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/font.hpp"

namespace engine {

// Named looks for the kinds of control: fonts, font colours, style boxes (one per state:
// "normal", "hover", "pressed", "focus", "disabled"), icons and constants, each filed under a
// control kind ("Button", "Label") and a name. A theme assigned to a control applies to it and
// to every control below it that has no nearer theme with the item. The default font answers
// every font lookup the theme has no entry for.
class Theme : public Resource {
public:
    const char* resource_kind() const override { return "Theme"; }
    // A copy with the same entries (the fonts, boxes and icons themselves stay shared).
    std::shared_ptr<Resource> duplicate() const override { return std::make_shared<Theme>(*this); }
    // Builds a theme from scene-file fields (see theme_resources.hpp); null with `error` set.
    static std::shared_ptr<Theme> from_fields(const Dictionary& fields, std::string& error);

    void set_default_font(std::shared_ptr<Font> font);
    const std::shared_ptr<Font>& get_default_font() const { return default_font_; }

    void set_font(std::string_view name, std::string_view type, std::shared_ptr<Font> font);
    void set_color(std::string_view name, std::string_view type, Color color);
    void set_stylebox(std::string_view name, std::string_view type, std::shared_ptr<StyleBox> box);
    void set_icon(std::string_view name, std::string_view type, std::shared_ptr<Texture> icon);
    void set_constant(std::string_view name, std::string_view type, int value);

    // Null / nothing when the theme has no such entry (the default font is not consulted here).
    std::shared_ptr<Font> find_font(std::string_view name, std::string_view type) const;
    std::optional<Color> find_color(std::string_view name, std::string_view type) const;
    std::shared_ptr<StyleBox> find_stylebox(std::string_view name, std::string_view type) const;
    std::shared_ptr<Texture> find_icon(std::string_view name, std::string_view type) const;
    std::optional<int> find_constant(std::string_view name, std::string_view type) const;

    // Tells every control in every tree to look its theme items up again (fonts swapped at run
    // time change sizes). Called by the setters above.
    void emit_changed();
    // The GUI installs the listener that reaches the controls.
    static void set_change_listener(std::function<void(const Theme*)> fn);
    // Goes up with every change of any theme's items (and of the controls' fallback font):
    // the items a control has resolved stay good while the count stands.
    static uint64_t get_change_count();
    static void count_change();

    // The theme below all others: the project's look. Always there (an empty theme at first).
    static const std::shared_ptr<Theme>& get_project_default();
    static void set_project_default(std::shared_ptr<Theme> theme);

private:
    using Key = std::pair<std::string, std::string>;  // type, name
    static Key key(std::string_view name, std::string_view type) { return {std::string(type), std::string(name)}; }
    std::shared_ptr<Font> default_font_;
    std::map<Key, std::shared_ptr<Font>> fonts_;
    std::map<Key, Color> colors_;
    std::map<Key, std::shared_ptr<StyleBox>> styleboxes_;
    std::map<Key, std::shared_ptr<Texture>> icons_;
    std::map<Key, int> constants_;
};

}  // namespace engine
