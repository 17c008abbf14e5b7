/*
 * Gives GUI nodes their rectangle, minimum size, visibility, focus and themed looks. Anchors and
 * margins yield a rectangle through apply_anchors; direct placing rewrites the margins instead,
 * and both pass through set_rect_internal, which enforces the minimum size and updates the
 * children. Changes of content run upward: minimum_size_changed drops the measured sizes of the
 * control and its ancestors, grows the control if needed and notifies the parent. Theme lookups
 * try the control's overrides, then a per-control cache filled from the themes above it, the
 * project theme and built-in values.
 */
#include "engine/gui/control.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/strings.hpp"
#include "engine/gui/default_theme.hpp"
#include "engine/gui/gui.hpp"
#include "engine/gui/signal_names.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/object_db.hpp"
#include "engine/scene/scene_tree.hpp"

namespace engine {

VREGISTER(Control)

namespace {

// A function-local static, built on first use. It holds null until set_fallback_font is called.
std::shared_ptr<Font>& fallback_font() {
    static std::shared_ptr<Font> f;
    return f;
}

// The order matters: the exact names come before the "font_color" prefix test, which would
// otherwise catch "font_color_disabled" and its like. "font_color_hover" ends in the prefix case,
// and an unknown name gives white.
Color builtin_color(std::string_view name) {
    if (name == "font_color_disabled") return {0.9f, 0.9f, 0.9f, 0.2f};
    if (name == "font_color_shadow" || name == "font_outline_modulate") return {0, 0, 0, 0};
    if (name == "font_color_uneditable") return {0.88f, 0.88f, 0.88f, 0.5f};
    if (name == "font_color_placeholder") return {0.88f, 0.88f, 0.88f, 0.6f};
    if (name == "selection_color") return {0.49f, 0.49f, 0.49f, 1};
    if (name == "cursor_color") return {0.94f, 0.94f, 0.94f, 1};
    if (name == "font_color" || name == "default_color" || str::begins_with(name, "font_color")) {
        return {0.88f, 0.88f, 0.88f, 1};
    }
    return {1, 1, 1, 1};
}

int builtin_constant(std::string_view name) {
    if (name == "separation" || name == "hseparation" || name == "vseparation") return 4;
    if (name == "line_separation" || name == "line_spacing") return 1;
    if (name == "shadow_offset_x" || name == "shadow_offset_y") return 1;
    return 0;
}

// The kind names a lookup tries: the given one, or the control's class and its bases up to
// Control ("CheckBox", "Button", "BaseButton", "Control").
std::vector<std::string_view> lookup_types(const Control* c, std::string_view type) {
    std::vector<std::string_view> out;
    // An explicit type is searched alone, without its base classes. The result holds views, so the
    // caller's string must outlive it.
    if (!type.empty()) {
        out.push_back(type);
        return out;
    }
    for (const ClassInfo* ci = c->get_class_info(); ci; ci = ci->base) {
        out.push_back(ci->name);
        if (ci->name == "Control") break;
    }
    return out;
}

// Nearness beats class: a "Control" entry in the closest theme wins over a "CheckBox" entry in one
// further up. A result counts as found when it tests true, so T is a pointer or an optional; a
// constant of 0 inside an optional is still found.
template <class T, class Find>
T lookup(const Control* self, std::string_view type, Find find, bool use_default_font) {
    auto types = lookup_types(self, type);
    for (const Control* c = self; c; c = c->get_parent_control()) {
        const auto& theme = c->get_theme();
        if (!theme) continue;
        for (std::string_view t : types) {
            if (auto v = find(*theme, t)) return v;
        }
        if constexpr (std::is_same_v<T, std::shared_ptr<Font>>) {
            // A near theme's default font is taken before a font of the wanted name in a theme
            // further up.
            if (use_default_font && theme->get_default_font()) return theme->get_default_font();
        }
    }
    const auto& project = Theme::get_project_default();
    for (std::string_view t : types) {
        if (auto v = find(*project, t)) return v;
    }
    if constexpr (std::is_same_v<T, std::shared_ptr<Font>>) {
        if (use_default_font && project->get_default_font()) return project->get_default_font();
    }
    // Nothing found: the callers put their own built-in value in place of the empty one.
    return T{};
}

}  // namespace

// Answers of past theme lookups, one list for each kind of item. Misses are stored too, as empty
// values or as the built-in replacement, so they are not searched for again. Entries are found by
// a linear scan.
struct Control::ThemeCache {
    template <class T>
    struct Entry {
        std::string name, type;
        T value;
    };
    template <class T>
    using Entries = std::vector<Entry<T>>;

    uint64_t change_count = 0;
    Entries<std::shared_ptr<Font>> fonts;
    Entries<std::optional<Color>> colors;
    Entries<std::shared_ptr<StyleBox>> styleboxes;
    Entries<std::shared_ptr<Texture>> icons;
    Entries<std::optional<int>> constants;

    // The entry for (name, type), resolved by `resolve` the first time.
    template <class T, class Resolve>
    static const T& get(Entries<T>& entries, std::string_view name, std::string_view type, Resolve resolve) {
        for (const auto& e : entries)
            if (e.name == name && e.type == type) return e.value;
        T value = resolve();
        entries.push_back({std::string(name), std::string(type), std::move(value)});
        // This reference holds until the next entry is added to the same list, which may move the
        // elements. The getters therefore return copies.
        return entries.back().value;
    }
};

// The cache is thrown away whole once the global theme change count differs from the one it was
// filled under, so a changed theme need not know which controls use it.
Control::ThemeCache& Control::theme_cache() const {
    const uint64_t count = Theme::get_change_count();
    if (!theme_cache_ || theme_cache_->change_count != count) {
        theme_cache_ = std::make_unique<ThemeCache>();
        theme_cache_->change_count = count;
    }
    return *theme_cache_;
}

void Control::clear_theme_cache() { theme_cache_.reset(); }

void Control::clear_theme_caches_below() {
    clear_theme_cache();
    for (const auto& child : get_children())
        if (auto* c = as_control(child.get())) c->clear_theme_caches_below();
}

void Control::bind(ClassBuilder<Control>& b) {
    b.property("rect_position", &Control::get_position, &Control::set_position);
    b.property("rect_size", &Control::get_size, &Control::set_size);
    b.property("rect_min_size", &Control::get_custom_minimum_size, &Control::set_custom_minimum_size);
    b.property("rect_scale", &Control::get_scale, &Control::set_scale);
    b.property("rect_pivot_offset", &Control::get_pivot_offset, &Control::set_pivot_offset);
    b.property("rect_global_position", &Control::get_global_position, &Control::set_global_position);
    // The indices run left, top, right, bottom, the order that apply_anchors and
    // update_margins_from_rect rely on.
    b.property("anchor_left", &Control::anchor_getter<0>, &Control::anchor_setter<0>);
    b.property("anchor_top", &Control::anchor_getter<1>, &Control::anchor_setter<1>);
    b.property("anchor_right", &Control::anchor_getter<2>, &Control::anchor_setter<2>);
    b.property("anchor_bottom", &Control::anchor_getter<3>, &Control::anchor_setter<3>);
    b.property("margin_left", &Control::margin_getter<0>, &Control::margin_setter<0>);
    b.property("margin_top", &Control::margin_getter<1>, &Control::margin_setter<1>);
    b.property("margin_right", &Control::margin_getter<2>, &Control::margin_setter<2>);
    b.property("margin_bottom", &Control::margin_getter<3>, &Control::margin_setter<3>);
    b.property("size_flags_horizontal", &Control::get_h_size_flags, &Control::set_h_size_flags);
    b.property("size_flags_vertical", &Control::get_v_size_flags, &Control::set_v_size_flags);
    b.property("size_flags_stretch_ratio", &Control::get_stretch_ratio, &Control::set_stretch_ratio);
    // Registered again so that scene files and tweens reach the container-aware setter.
    b.property("visible", &Control::is_visible, &Control::set_visible);
    b.property("rect_clip_content", &Control::is_clipping_contents, &Control::set_clip_contents);
    b.property("mouse_default_cursor_shape", &Control::get_default_cursor_shape, &Control::set_default_cursor_shape);
    b.property("mouse_filter", &Control::get_mouse_filter, &Control::set_mouse_filter);
    b.property("focus_mode", &Control::get_focus_mode, &Control::set_focus_mode);
    // The neighbours are indexed top, bottom, left, right, unlike the anchors and margins.
    b.property("focus_neighbour_top", &Control::neighbour_getter<0>, &Control::neighbour_setter<0>);
    b.property("focus_neighbour_bottom", &Control::neighbour_getter<1>, &Control::neighbour_setter<1>);
    b.property("focus_neighbour_left", &Control::neighbour_getter<2>, &Control::neighbour_setter<2>);
    b.property("focus_neighbour_right", &Control::neighbour_getter<3>, &Control::neighbour_setter<3>);
    b.property("focus_next", &Control::get_focus_next, &Control::set_focus_next);
    b.property("focus_previous", &Control::get_focus_previous, &Control::set_focus_previous);
    b.property("theme", &Control::get_theme, &Control::set_theme);
    b.method("grab_focus", &Control::grab_focus);
    b.method("release_focus", &Control::release_focus);
    b.method("has_focus", &Control::has_focus);
    b.method("show", &Control::show);
    b.method("hide", &Control::hide);
    b.method("accept_event", &Control::accept_event);
    b.method("get_combined_minimum_size", &Control::get_combined_minimum_size);
    b.method("get_global_rect", &Control::get_global_rect);
    b.method("get_rect", &Control::get_rect);
    b.signal(gui::signals::FOCUS_ENTERED);
    b.signal(gui::signals::FOCUS_EXITED);
    b.signal(gui::signals::MOUSE_ENTERED);
    b.signal(gui::signals::MOUSE_EXITED);
    b.signal(gui::signals::ITEM_RECT_CHANGED);
    b.signal(gui::signals::RESIZED);
    b.signal(gui::signals::MINIMUM_SIZE_CHANGED);
    b.signal(gui::signals::SIZE_FLAGS_CHANGED);
    b.signal(gui::signals::HIDE);
}

Control::Control() { set_name("Control"); }
Control::~Control() = default;

void Control::_gui_input(const InputEvent&) {}

// Needs a place in the tree, a focus mode other than NONE and visible ancestors; grab_focus gives
// up without a message when just the visibility is lacking.
bool Control::can_take_focus() const {
    return is_inside_tree() && focus_mode_ != FocusMode::NONE && is_visible_in_tree();
}

void Control::_notification(int what) {
    CanvasItem::_notification(what);
    switch (what) {
        case NOTIFICATION_PARENTED:
            // The themes above this control and its subtree are others now, and the parent
            // has one more child to make room for.
            clear_theme_caches_below();
            invalidate_minimum_size();
            // Kept as an id so that the old parent can still be told after the link to it is gone.
            // If that parent was freed meanwhile, the lookup on UNPARENTED finds nothing and the
            // step is skipped.
            if (Control* p = get_parent_control()) layout_parent_ = p->get_instance_id();
            break;
        case NOTIFICATION_UNPARENTED:
            clear_theme_caches_below();
            invalidate_minimum_size();
            if (auto* p = as_control(dynamic_cast<Node*>(ObjectDB::get(layout_parent_)))) p->invalidate_minimum_size();
            layout_parent_ = ObjectID{};
            break;
        case NOTIFICATION_MOVED_IN_PARENT:
            // A grid places its children by their order.
            invalidate_minimum_size();
            break;
        case NOTIFICATION_ENTER_TREE:
            if (Gui* g = gui()) g->control_entered(this);
            // Before this, the area may have been the stand-alone default; in the tree a top-level
            // control is measured against the view, so the anchors are applied again before the
            // parent is told.
            apply_anchors();
            if (Control* p = get_parent_control()) p->_child_layout_changed(this);
            break;
        case NOTIFICATION_EXIT_TREE:
            if (Gui* g = gui()) {
                g->drop_focus_within(this);
                g->control_exited(this);
            }
            if (Control* p = get_parent_control()) p->_child_layout_changed(this);
            break;
        default: break;
    }
}

Gui* Control::gui() const { return Gui::of(get_tree()); }

Control* Control::as_control(Node* node) {
    // The class info check makes the static_cast valid. A null node or one of another class gives
    // null, which lets callers pass get_parent() or a child directly.
    return node && node->get_class_info()->is_a(Control::static_class_info()) ? static_cast<Control*>(node) : nullptr;
}

Control* Control::get_parent_control() const { return as_control(get_parent()); }

// --- rectangle

Vector2 Control::get_parent_area_size() const {
    // Outside a tree and without a parent control there is neither a parent nor a view to measure,
    // so a fixed size keeps the anchors computable.
    if (Control* p = get_parent_control()) return p->get_size();
    if (Gui* g = gui()) return g->get_view_size();
    return {384, 216};
}

// Each edge is anchor * area + margin. In a 400x200 area, anchors 0, 0, 1, 1 with margins 10, 10,
// -10, -10 give the corners (10, 10) and (390, 190), a size of 380x180.
void Control::apply_anchors() {
    Vector2 area = get_parent_area_size();
    Vector2 pos{anchors_[0] * area.x + margins_[0], anchors_[1] * area.y + margins_[1]};
    Vector2 end{anchors_[2] * area.x + margins_[2], anchors_[3] * area.y + margins_[3]};
    set_rect_internal(pos, end - pos);
}

// The inverse of apply_anchors: a right edge at 390 in an area 400 wide with anchor 1 gives the
// margin -10. Called after a direct placing, so that the next change of the parent's size starts
// from the new rectangle.
void Control::update_margins_from_rect() {
    Vector2 area = get_parent_area_size();
    margins_[0] = float(position_.x - anchors_[0] * area.x);
    margins_[1] = float(position_.y - anchors_[1] * area.y);
    margins_[2] = float(position_.x + size_.x - anchors_[2] * area.x);
    margins_[3] = float(position_.y + size_.y - anchors_[3] * area.y);
}

// The one place where position and size are written. A size below the minimum grows to the right
// and downward, as the position is kept. The margins are left alone here; callers that place the
// control directly update them afterwards.
void Control::set_rect_internal(Vector2 pos, Vector2 size) {
    Vector2 min = get_combined_minimum_size();
    size.x = std::max(size.x, min.x);
    size.y = std::max(size.y, min.y);
    bool moved = pos != position_;
    bool resized = size != size_;
    // Stored before the callbacks and signals below, so handlers read the new rectangle, and a
    // nested call with the same values returns at the next check.
    position_ = pos;
    size_ = size;
    if (!moved && !resized) return;
    // Clip rectangles are kept in local frames: a move below a clipping control shifts the
    // clip of everything under the moved control.
    if (get_clip_rect()) {
        update_tree();
    } else if (resized) {
        update();
    }
    if (resized) {
        // Containers sort here, and set_rect rewrites their children's margins for the new size.
        // The anchor pass that follows then arrives at the same rectangles instead of undoing the
        // sort.
        _size_changed();
        update_children_anchors();
        emit_signal(gui::signals::RESIZED);
    }
    emit_signal(gui::signals::ITEM_RECT_CHANGED);
}

void Control::update_children_anchors() {
    for (const auto& child : get_children()) {
        if (auto* c = as_control(child.get())) c->apply_anchors();
    }
}

void Control::set_position(Vector2 p) {
    set_rect_internal(p, size_);
    update_margins_from_rect();
}

void Control::set_size(Vector2 s) {
    set_rect_internal(position_, s);
    update_margins_from_rect();
}

void Control::set_rect(const Rect2& r) {
    set_rect_internal(r.position, r.size);
    update_margins_from_rect();
}

void Control::set_global_position(Vector2 p) {
    Control* parent = get_parent_control();
    // The point is brought into the parent's frame, since position_ is relative to the parent;
    // without a parent control it is used as it is.
    set_position(parent ? parent->get_global_transform().xform_inv(p) : p);
}

void Control::set_custom_minimum_size(Vector2 s) {
    if (s == custom_min_size_) return;
    custom_min_size_ = s;
    minimum_size_changed();
}

namespace {
// Theme and font changes combined into one number, which moves on when either count goes up.
uint64_t measure_changes() { return Theme::get_change_count() + Font::get_change_count(); }
}  // namespace

// The content's minimum is cached, while the custom one is applied afterwards on each axis:
// content of 60x16 with a custom minimum of 80x0 gives 80x16.
Vector2 Control::get_combined_minimum_size() const {
    const uint64_t changes = measure_changes();
    Vector2 m = measured_min_;
    if (!measured_valid_ || measured_changes_ != changes) {
        // _get_minimum_size may trigger an invalidation while it runs. The epoch then differs, and
        // the result is returned once but not cached, so the next call measures again.
        const uint32_t epoch = measure_epoch_;
        m = _get_minimum_size();
        // Kept only if nothing it was made of changed while it was measured.
        if (epoch == measure_epoch_) {
            measured_min_ = m;
            measured_valid_ = true;
            measured_changes_ = changes;
        }
    }
    return {std::max(m.x, custom_min_size_.x), std::max(m.y, custom_min_size_.y)};
}

// The walk goes on through the whole chain of parent controls, because a container's minimum is
// built from its children's. It does not lay anything out; that is left to the callers.
void Control::invalidate_minimum_size() {
    for (Control* c = this; c; c = c->get_parent_control()) {
        c->measured_valid_ = false;
        ++c->measure_epoch_;
    }
}

void Control::minimum_size_changed() {
    // Done before the reentrancy check, so a change made during a running layout still marks the
    // sizes as stale.
    invalidate_minimum_size();
    if (in_layout_) return;
    in_layout_ = true;
    Vector2 min = get_combined_minimum_size();
    // Passing the current size is enough, as set_rect_internal raises it to the minimum. A control
    // whose minimum fell keeps its size here; shrinking it is up to whoever places it.
    if (size_.x < min.x || size_.y < min.y) set_size(size_);
    emit_signal(gui::signals::MINIMUM_SIZE_CHANGED);
    // Comes after the growth, so the parent measures and places a child that is already up to
    // date.
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
    in_layout_ = false;
}

void Control::set_scale(Vector2 s) {
    if (s == scale_) return;
    scale_ = s;
    // The clip is stored in local coordinates, so a new scale changes it for the whole subtree.
    if (get_clip_rect()) update_tree();
    emit_signal(gui::signals::ITEM_RECT_CHANGED);
}

void Control::set_pivot_offset(Vector2 p) {
    if (p == pivot_) return;
    pivot_ = p;
    if (get_clip_rect()) update_tree();
}

// The pivot stays fixed under scaling. With position (100, 50), pivot (10, 10) and scale 2 the
// origin is (90, 40), and the local point (10, 10) still lands on (110, 60).
Transform2D Control::get_transform() const {
    // Translate to the position, then scale about the pivot.
    return Transform2D({scale_.x, 0}, {0, scale_.y}, position_ + pivot_ - pivot_ * scale_);
}

Rect2 Control::get_global_rect() const { return get_global_transform().xform(Rect2({}, size_)); }

void Control::set_anchor(Side side, float value, bool keep_rect) {
    anchors_[side] = value;
    // Keeping the rectangle moves the change into the margins: in an area 400 wide, a right edge
    // at 100 with anchor 0 has margin 100, and with anchor 1 it gets -300. Otherwise the margins
    // stay and the control moves or resizes.
    if (keep_rect) {
        update_margins_from_rect();
    } else {
        apply_anchors();
    }
}

void Control::set_margin(Side side, float value) {
    margins_[side] = value;
    apply_anchors();
}

void Control::set_anchors_and_margins_full_rect() {
    anchors_ = {0, 0, 1, 1};
    margins_ = {0, 0, 0, 0};
    apply_anchors();
}

void Control::set_h_size_flags(int flags) {
    if (flags == size_flags_h_) return;
    size_flags_h_ = flags;
    emit_signal(gui::signals::SIZE_FLAGS_CHANGED);
    // The flags do not alter this control's own rectangle; they take effect when the parent places
    // it again.
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
}

void Control::set_v_size_flags(int flags) {
    if (flags == size_flags_v_) return;
    size_flags_v_ = flags;
    emit_signal(gui::signals::SIZE_FLAGS_CHANGED);
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
}

void Control::set_stretch_ratio(float r) {
    stretch_ratio_ = r;
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
}

void Control::fit_child_in_rect(Control* child, Rect2 rect) {
    Vector2 min = child->get_combined_minimum_size();
    Rect2 r = rect;
    auto place = [](int flags, double start, double avail, double need, double& out_pos, double& out_size) {
        // Fill is tested first and wins over the shrink flags. For a room of 100 from 0 and a need
        // of 31, filling gives 0 and 100, centring gives floor(34.5) = 34 and 31, the end gives 69
        // and 31, and no flag gives 0 and 31.
        if (flags & SIZE_FILL) {
            out_pos = start;
            out_size = avail;
        } else if (flags & SIZE_SHRINK_CENTER) {
            out_pos = start + std::floor((avail - need) / 2);
            out_size = need;
        } else if (flags & SIZE_SHRINK_END) {
            out_pos = start + avail - need;
            out_size = need;
        } else {
            out_pos = start;
            out_size = need;
        }
    };
    place(child->size_flags_h_, rect.position.x, rect.size.x, min.x, r.position.x, r.size.x);
    place(child->size_flags_v_, rect.position.y, rect.size.y, min.y, r.position.y, r.size.y);
    // set_rect enforces the minimum once more, so a filling child in too small a room reaches
    // beyond it.
    child->set_rect(r);
}

// --- visibility

void Control::set_visible(bool v) {
    if (v == is_visible()) return;
    // CanvasItem tells this control and the ones below through _visibility_changed.
    CanvasItem::set_visible(v);
    if (!v) emit_signal(gui::signals::HIDE);
    // Told after the visibility has changed, so a container that counts its visible children sees
    // the new state.
    if (Control* p = get_parent_control()) p->_child_layout_changed(this);
}

void Control::_visibility_changed() {
    // The containers above count only the children that are shown.
    if (Control* p = get_parent_control()) p->invalidate_minimum_size();
    // A control that can no longer be seen gives up the focus, the hover and a held press.
    if (!is_visible_in_tree()) {
        if (Gui* g = gui()) g->drop_focus_within(this);
    }
    update();
}

void Control::set_clip_contents(bool on) {
    if (on == clip_contents_) return;
    clip_contents_ = on;
    update_tree();
}

// Intersects the clips of this control and its ancestors, in this control's own frame. No value
// means "draw unclipped"; an empty rectangle means that nothing shows. If the clipping parent's
// area is 100x100 and this control sits at (80, 0), the clip is (-80, 0) with a size of 100x100,
// so 20 pixels of its width remain visible.
std::optional<Rect2> Control::get_clip_rect() const {
    std::optional<Rect2> clip;
    Transform2D to_local;
    bool have_inverse = false;
    for (const Control* c = this; c; c = c->get_parent_control()) {
        if (!c->clip_contents_) continue;
        // The inverse is worked out at most once per call, and not at all when no control in the
        // chain clips.
        if (!have_inverse) {
            to_local = get_global_transform().affine_inverse();
            have_inverse = true;
        }
        Transform2D t = to_local * c->get_global_transform();
        // Rotated frames would clip to a polygon; those are drawn unclipped.
        if (t.x.y != 0 || t.y.x != 0) return std::nullopt;
        // A control clips itself to its full rectangle, whereas an ancestor supplies the area it
        // grants to its children.
        Rect2 r = t.xform(c == this ? Rect2({}, c->get_size()) : c->get_children_clip_rect());
        clip = clip ? clip->clip(r) : r;
        // Nothing visible: an empty rectangle at the origin still says "clipped".
        if (clip->size.x <= 0 || clip->size.y <= 0) clip = Rect2();
    }
    return clip;
}

void Control::update_tree() {
    update();
    for (const auto& child : get_children()) {
        // Goes down through child controls; a child of another class ends the walk on its branch.
        if (auto* c = as_control(child.get())) c->update_tree();
    }
}

void Control::set_default_cursor_shape(CursorShape shape) {
    cursor_shape_ = shape;
    if (Gui* g = gui()) g->cursor_shape_changed(this);
}

// --- mouse and focus

void Control::accept_event() {
    if (Gui* g = gui()) g->accept_event();
}

void Control::set_focus_mode(FocusMode m) {
    focus_mode_ = m;
    // A control that can no longer be focused must not stay the focus owner.
    if (m == FocusMode::NONE && has_focus()) release_focus();
}

void Control::grab_focus() {
    if (!is_inside_tree()) {
        log::warning("grab_focus on " + get_name() + ", which is not in the tree");
        return;
    }
    if (focus_mode_ == FocusMode::NONE) {
        log::warning("grab_focus on " + get_name() + ", whose focus mode is none");
        return;
    }
    // Hidden and disabled controls cannot hold the focus; asking is not an error.
    if (!can_take_focus()) return;
    gui()->set_focus(this);
}

void Control::release_focus() {
    // has_focus is true only when a Gui exists, so the pointer needs no check of its own.
    if (has_focus()) gui()->set_focus(nullptr);
}

bool Control::has_focus() const {
    Gui* g = gui();
    return g && g->get_focus_owner() == this;
}

Control* Control::get_focus_owner() const {
    Gui* g = gui();
    return g ? g->get_focus_owner() : nullptr;
}

// --- theme

void Control::set_theme(std::shared_ptr<Theme> theme) {
    theme_ = std::move(theme);
    propagate_theme_changed();
}

void Control::propagate_theme_changed() {
    // The caches go first, so that _theme_changed already looks up the new values. The walk also
    // enters children with a theme of their own, because entries missing there are searched for
    // further up.
    clear_theme_cache();
    invalidate_minimum_size();
    _theme_changed();
    for (const auto& child : get_children()) {
        if (auto* c = as_control(child.get())) c->propagate_theme_changed();
    }
}

std::shared_ptr<Font> Control::get_font(std::string_view name, std::string_view type) const {
    // A null override counts as none and falls through to the themes.
    if (auto it = font_overrides_.find(name); it != font_overrides_.end() && it->second) return it->second;
    return ThemeCache::get(theme_cache().fonts, name, type, [&] {
        auto f = lookup<std::shared_ptr<Font>>(
            this, type, [&](const Theme& t, std::string_view ty) { return t.find_font(name, ty); }, true);
        // The fallback is cached with the entry, and it may be null if none was set.
        return f ? f : fallback_font();
    });
}

// Colours are kept as the themes answer them, so that has_color can tell a themed colour from
// a built-in one.
std::optional<Color> Control::themed_color(std::string_view name, std::string_view type) const {
    return ThemeCache::get(theme_cache().colors, name, type, [&] {
        return lookup<std::optional<Color>>(
            this, type, [&](const Theme& t, std::string_view ty) { return t.find_color(name, ty); }, false);
    });
}

Color Control::get_color(std::string_view name, std::string_view type) const {
    if (auto it = color_overrides_.find(name); it != color_overrides_.end()) return it->second;
    auto c = themed_color(name, type);
    // The built-in colour is filled in outside the cache, which leaves the stored entry empty for
    // has_color.
    return c ? *c : builtin_color(name);
}

bool Control::has_color(std::string_view name, std::string_view type) const {
    if (color_overrides_.count(std::string(name))) return true;
    return themed_color(name, type).has_value();
}

std::shared_ptr<StyleBox> Control::get_stylebox(std::string_view name, std::string_view type) const {
    if (auto it = stylebox_overrides_.find(name); it != stylebox_overrides_.end() && it->second) return it->second;
    return ThemeCache::get(theme_cache().styleboxes, name, type, [&] {
        auto box = lookup<std::shared_ptr<StyleBox>>(
            this, type, [&](const Theme& t, std::string_view ty) { return t.find_stylebox(name, ty); }, false);
        // Unlike a colour, the built-in box becomes part of the cached entry, so it is fetched
        // once per name and type.
        return box ? box : DefaultTheme::stylebox(name);
    });
}

std::shared_ptr<Texture> Control::get_icon(std::string_view name, std::string_view type) const {
    if (auto it = icon_overrides_.find(name); it != icon_overrides_.end() && it->second) return it->second;
    return ThemeCache::get(theme_cache().icons, name, type, [&] {
        auto icon = lookup<std::shared_ptr<Texture>>(
            this, type, [&](const Theme& t, std::string_view ty) { return t.find_icon(name, ty); }, false);
        return icon ? icon : DefaultTheme::icon(name);
    });
}

int Control::get_constant(std::string_view name, std::string_view type) const {
    // The presence of an override decides, not its value: an override of 0 replaces a themed 4.
    if (auto it = constant_overrides_.find(name); it != constant_overrides_.end()) return it->second;
    auto c = ThemeCache::get(theme_cache().constants, name, type, [&] {
        return lookup<std::optional<int>>(
            this, type, [&](const Theme& t, std::string_view ty) { return t.find_constant(name, ty); }, false);
    });
    return c ? *c : builtin_constant(name);
}

void Control::add_font_override(std::string_view name, std::shared_ptr<Font> font) {
    // The getters read overrides before the cache, so the cache may stay as it is. A later call
    // with the same name replaces the earlier override.
    font_overrides_[std::string(name)] = std::move(font);
    _theme_changed();
}
void Control::add_color_override(std::string_view name, Color color) {
    color_overrides_[std::string(name)] = color;
    _theme_changed();
}
void Control::add_stylebox_override(std::string_view name, std::shared_ptr<StyleBox> box) {
    stylebox_overrides_[std::string(name)] = std::move(box);
    _theme_changed();
}
void Control::add_icon_override(std::string_view name, std::shared_ptr<Texture> icon) {
    icon_overrides_[std::string(name)] = std::move(icon);
    _theme_changed();
}
void Control::add_constant_override(std::string_view name, int value) {
    constant_overrides_[std::string(name)] = value;
    _theme_changed();
}
void Control::remove_color_override(std::string_view name) {
    // Without such an override nothing is erased, but _theme_changed still runs.
    if (auto it = color_overrides_.find(name); it != color_overrides_.end()) color_overrides_.erase(it);
    _theme_changed();
}

void Control::set_fallback_font(std::shared_ptr<Font> font) {
    fallback_font() = std::move(font);
    // Controls may hold the old fallback in their caches and in their measured sizes. Both compare
    // this count, so they look it up and measure again on the next request.
    Theme::count_change();
}
const std::shared_ptr<Font>& Control::get_fallback_font() { return fallback_font(); }

}  // namespace engine
