/*
 * Stores theme items in one map per kind and tells the GUI when they change. Each setter writes
 * its entry and calls emit_changed, which raises a count and then calls the installed listener.
 * The count, the listener and the project default are shared by all themes, so a change to one
 * theme makes items resolved from any other count as outdated too.
 */
#include "engine/gui/theme.hpp"

namespace engine {

namespace {
// Kept inside a function so that it exists from the first call on, even one made while other
// statics are still being initialised.
std::function<void(const Theme*)>& listener() {
    static std::function<void(const Theme*)> fn;
    return fn;
}
std::shared_ptr<Theme>& project_default() {
    static std::shared_ptr<Theme> t = std::make_shared<Theme>();
    return t;
}
// Points into the map, or is null for a missing key, which lets the callers tell a missing entry
// from a stored zero.
template <class M>
auto find_in(const M& m, const std::pair<std::string, std::string>& k) -> const typename M::mapped_type* {
    auto it = m.find(k);
    return it == m.end() ? nullptr : &it->second;
}
}  // namespace

void Theme::set_default_font(std::shared_ptr<Font> font) {
    default_font_ = std::move(font);
    emit_changed();
}
void Theme::set_font(std::string_view name, std::string_view type, std::shared_ptr<Font> font) {
    // An existing entry is replaced. Storing null keeps the key, but find_font then answers as if
    // there were no entry.
    fonts_[key(name, type)] = std::move(font);
    emit_changed();
}
void Theme::set_color(std::string_view name, std::string_view type, Color color) {
    colors_[key(name, type)] = color;
    emit_changed();
}
void Theme::set_stylebox(std::string_view name, std::string_view type, std::shared_ptr<StyleBox> box) {
    styleboxes_[key(name, type)] = std::move(box);
    emit_changed();
}
void Theme::set_icon(std::string_view name, std::string_view type, std::shared_ptr<Texture> icon) {
    icons_[key(name, type)] = std::move(icon);
    emit_changed();
}
void Theme::set_constant(std::string_view name, std::string_view type, int value) {
    constants_[key(name, type)] = value;
    emit_changed();
}

std::shared_ptr<Font> Theme::find_font(std::string_view name, std::string_view type) const {
    auto p = find_in(fonts_, key(name, type));
    return p ? *p : nullptr;
}
std::optional<Color> Theme::find_color(std::string_view name, std::string_view type) const {
    auto p = find_in(colors_, key(name, type));
    return p ? std::optional<Color>(*p) : std::nullopt;
}
std::shared_ptr<StyleBox> Theme::find_stylebox(std::string_view name, std::string_view type) const {
    auto p = find_in(styleboxes_, key(name, type));
    return p ? *p : nullptr;
}
std::shared_ptr<Texture> Theme::find_icon(std::string_view name, std::string_view type) const {
    auto p = find_in(icons_, key(name, type));
    return p ? *p : nullptr;
}
std::optional<int> Theme::find_constant(std::string_view name, std::string_view type) const {
    auto p = find_in(constants_, key(name, type));
    // The optional keeps a constant set to 0 apart from one that was never set.
    return p ? std::optional<int>(*p) : std::nullopt;
}

namespace {
uint64_t& change_count() {
    static uint64_t count = 0;
    return count;
}
}  // namespace

uint64_t Theme::get_change_count() { return change_count(); }
void Theme::count_change() { ++change_count(); }

void Theme::emit_changed() {
    // Counted before the listener runs, so a lookup made from inside it already sees the new
    // count.
    count_change();
    // Calling an empty std::function would throw, so without a listener only the count moves.
    if (listener()) listener()(this);
}
void Theme::set_change_listener(std::function<void(const Theme*)> fn) { listener() = std::move(fn); }

const std::shared_ptr<Theme>& Theme::get_project_default() { return project_default(); }
void Theme::set_project_default(std::shared_ptr<Theme> theme) {
    project_default() = theme ? std::move(theme) : std::make_shared<Theme>();
    // The theme's own items are unchanged, but lookups that end at the project default may now
    // give other results.
    project_default()->emit_changed();
}

}  // namespace engine
