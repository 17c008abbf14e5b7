#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/canvas/canvas_item.hpp"
#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/gui/style_box.hpp"
#include "engine/gui/theme.hpp"
#include "engine/input/input.hpp"
#include "engine/render/draw_cache.hpp"
#include "engine/text/font.hpp"

namespace engine {

class InputEvent;
class Gui;

// Base of every GUI element: a rectangle placed by anchors and margins inside its parent control
// (or the view when the parent is no control), or by its container. It takes mouse input by
// its rectangle and keyboard and joypad input while it holds the focus.
//
// Anchors are fractions of the parent's size (0 = left/top edge, 1 = right/bottom edge);
// margins are pixel offsets from the anchors. Setting the position or size moves the margins;
// setting an anchor or a margin moves the rectangle. The size never falls below the combined
// minimum size (the custom minimum and what the control's content needs).
//
// A control is a canvas item: visibility, modulate, z index and draw order come from the canvas
// (tree order, later siblings on top; under a CanvasLayer it draws in screen space). Each kind
// draws itself in _draw() through a GuiPainter, which keeps the drawing inside the rectangles
// of clipping controls above it. State changes that alter the look call update().
class Control : public CanvasItem {
    VCLASS(Control, CanvasItem)
public:
    enum Side { MARGIN_LEFT = 0, MARGIN_TOP = 1, MARGIN_RIGHT = 2, MARGIN_BOTTOM = 3 };
    enum class FocusMode { NONE = 0, CLICK = 1, ALL = 2 };
    enum class MouseFilter { STOP = 0, PASS = 1, IGNORE = 2 };
    enum SizeFlags { SIZE_FILL = 1, SIZE_EXPAND = 2, SIZE_SHRINK_CENTER = 4, SIZE_SHRINK_END = 8 };
    enum Neighbour { FOCUS_TOP = 0, FOCUS_BOTTOM = 1, FOCUS_LEFT = 2, FOCUS_RIGHT = 3 };

    Control();
    ~Control() override;
    static void bind(ClassBuilder<Control>& b);

    // This control's drawing, for the painters in _draw().
    DrawCache& draw_cache() { return engine::draw_cache(*this); }

    // --- hooks
    // Input meant for this control: mouse events inside it (positions in its own frame), and
    // keyboard, joypad and action events while it has the focus. Call accept_event() to stop
    // the event here; otherwise mouse events go on to the parent control when the mouse filter
    // is PASS, and the GUI's focus navigation sees the rest.
    virtual void _gui_input(const InputEvent& event);
    // What the content needs, without the custom minimum size.
    virtual Vector2 _get_minimum_size() const { return {}; }
    // After the size changed (the rectangle is already updated, children not yet placed).
    virtual void _size_changed() {}
    // After any theme this control uses changed, or an override was set.
    virtual void _theme_changed() {
        minimum_size_changed();
        update();
    }
    // Whether the control may hold the focus now (disabled buttons may not).
    virtual bool can_take_focus() const;

    // Subclasses that override this call Control::_notification first.
    void _notification(int what) override;

    // --- rectangle
    Vector2 get_position() const { return position_; }
    void set_position(Vector2 p);
    Vector2 get_size() const { return size_; }
    void set_size(Vector2 s);
    Rect2 get_rect() const { return {position_, size_}; }
    // Position and size in one step (containers place children with it).
    void set_rect(const Rect2& r);
    Vector2 get_custom_minimum_size() const { return custom_min_size_; }
    void set_custom_minimum_size(Vector2 s);
    // The larger of the custom minimum size and what the content needs. The content's need is
    // measured once and kept until minimum_size_changed() (which every control calls when its
    // need may have changed), a theme or font change, or a change of the children below.
    Vector2 get_combined_minimum_size() const;
    // Tells the parent container that the minimum size changed.
    void minimum_size_changed();
    Vector2 get_scale() const { return scale_; }
    void set_scale(Vector2 s);
    Vector2 get_pivot_offset() const { return pivot_; }
    void set_pivot_offset(Vector2 p);
    // Position, then scale about the pivot. The global forms (from CanvasItem) go through the
    // parent canvas items to the canvas; get_global_transform_with_canvas() reaches view pixels.
    Transform2D get_transform() const override;
    Vector2 get_global_position() const { return get_global_transform().origin; }
    void set_global_position(Vector2 p);
    Rect2 get_global_rect() const;
    // The parent control's size, or the view's for a control at the top.
    Vector2 get_parent_area_size() const;

    float get_anchor(Side side) const { return anchors_[side]; }
    // Keeps the margins (the rectangle moves) unless `keep_rect`, which moves the margins.
    void set_anchor(Side side, float value, bool keep_rect = false);
    float get_margin(Side side) const { return margins_[side]; }
    void set_margin(Side side, float value);
    // Anchors and margins of a whole-parent rectangle (the "full rect" preset).
    void set_anchors_and_margins_full_rect();

    int get_h_size_flags() const { return size_flags_h_; }
    void set_h_size_flags(int flags);
    int get_v_size_flags() const { return size_flags_v_; }
    void set_v_size_flags(int flags);
    float get_stretch_ratio() const { return stretch_ratio_; }
    void set_stretch_ratio(float r);

    // --- visibility and clipping
    // Also re-sorts the parent container (hidden children take no room) and emits "hide".
    // Prefer this over CanvasItem::set_visible, which does not reach the container.
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // A clipping control hides whatever it and the controls below it draw outside its rectangle.
    bool is_clipping_contents() const { return clip_contents_; }
    void set_clip_contents(bool on);
    // The part of this control's frame that clipping controls above it (and itself) leave
    // visible, in its local frame; nothing when none clips or a rotation makes it no rectangle.
    std::optional<Rect2> get_clip_rect() const;
    // The rectangle a clipping control lets its children draw in (its own frame). Controls
    // with scroll bars keep the bars free.
    virtual Rect2 get_children_clip_rect() const { return Rect2({}, get_size()); }
    // Redraws this control and every control below it (their clip rectangles moved).
    void update_tree();
    // Draws after (above) its earlier siblings: moves to the end of its parent's children.
    void raise_to_top() { raise(); }

    // --- mouse cursor shown while the pointer is over this control
    CursorShape get_default_cursor_shape() const { return cursor_shape_; }
    void set_default_cursor_shape(CursorShape shape);

    // --- mouse
    MouseFilter get_mouse_filter() const { return mouse_filter_; }
    void set_mouse_filter(MouseFilter f) { mouse_filter_ = f; }
    // `point` in the local frame.
    virtual bool has_point(Vector2 point) const { return Rect2({}, size_).has_point(point); }
    // Marks the event being delivered as used: nothing else sees it.
    void accept_event();

    // --- focus
    FocusMode get_focus_mode() const { return focus_mode_; }
    void set_focus_mode(FocusMode m);
    void grab_focus();
    void release_focus();
    bool has_focus() const;
    // The control that holds the focus in this control's tree, or null.
    Control* get_focus_owner() const;
    // Node paths, relative to this control or absolute ("/root/UI/Menu/Start").
    const std::string& get_focus_neighbour(Neighbour side) const { return neighbours_[side]; }
    void set_focus_neighbour(Neighbour side, std::string path) { neighbours_[side] = std::move(path); }
    const std::string& get_focus_next() const { return focus_next_; }
    void set_focus_next(std::string path) { focus_next_ = std::move(path); }
    const std::string& get_focus_previous() const { return focus_previous_; }
    void set_focus_previous(std::string path) { focus_previous_ = std::move(path); }

    // --- theme
    const std::shared_ptr<Theme>& get_theme() const { return theme_; }
    void set_theme(std::shared_ptr<Theme> theme);
    // Lookups: this control's overrides, then the nearest theme above (this control included)
    // that has the item for this control's kind, then the project theme, then built-in values.
    // `type` empty means this control's own kind (its class, then its base classes).
    std::shared_ptr<Font> get_font(std::string_view name = "font", std::string_view type = {}) const;
    Color get_color(std::string_view name, std::string_view type = {}) const;
    std::shared_ptr<StyleBox> get_stylebox(std::string_view name, std::string_view type = {}) const;
    std::shared_ptr<Texture> get_icon(std::string_view name, std::string_view type = {}) const;
    int get_constant(std::string_view name, std::string_view type = {}) const;
    // Whether an override or a theme has the colour (the built-in values do not count).
    bool has_color(std::string_view name, std::string_view type = {}) const;
    void add_font_override(std::string_view name, std::shared_ptr<Font> font);
    void add_color_override(std::string_view name, Color color);
    void add_stylebox_override(std::string_view name, std::shared_ptr<StyleBox> box);
    void add_icon_override(std::string_view name, std::shared_ptr<Texture> icon);
    void add_constant_override(std::string_view name, int value);
    bool has_color_override(std::string_view name) const { return color_overrides_.count(std::string(name)) > 0; }
    bool has_font_override(std::string_view name) const { return font_overrides_.count(std::string(name)) > 0; }
    bool has_stylebox_override(std::string_view name) const { return stylebox_overrides_.count(std::string(name)) > 0; }
    void remove_color_override(std::string_view name);
    // Tells this control and every control below it that theme items may have changed.
    void propagate_theme_changed();

    // Parent as a control, or null.
    Control* get_parent_control() const;
    // `node` as a control, or null: the same answer as a dynamic_cast, read from the class
    // record (layouts ask it for every child, many times over).
    static Control* as_control(Node* node);

    // Built-in fallbacks when no theme has an item: one font for everything (set at start-up).
    static void set_fallback_font(std::shared_ptr<Font> font);
    static const std::shared_ptr<Font>& get_fallback_font();

protected:
    // Places a child inside `rect` following its size flags (containers use it).
    void fit_child_in_rect(Control* child, Rect2 rect);
    // Called on a container when a child's minimum size, visibility or size flags changed.
    virtual void _child_layout_changed(Control*) {}
    // Re-applies the anchors of child controls after this control's size changed.
    void update_children_anchors();
    void _visibility_changed() override;

private:
    friend class Gui;
    // The theme items this control has resolved, kept until a theme changes (Theme's change
    // count), this control's or an ancestor's theme is set, or the control is moved: layouts
    // ask a row of buttons for their fonts and boxes many times over.
    struct ThemeCache;
    ThemeCache& theme_cache() const;
    std::optional<Color> themed_color(std::string_view name, std::string_view type) const;
    void clear_theme_cache();
    void clear_theme_caches_below();

    // Forgets the measured need of this control and of the controls above it, whose needs may
    // be made of it.
    void invalidate_minimum_size();

    void apply_anchors();
    void set_rect_internal(Vector2 pos, Vector2 size);
    void update_margins_from_rect();
    Gui* gui() const;

    // Property forms of the per-side members.
    template <int S>
    float anchor_getter() const {
        return anchors_[S];
    }
    template <int S>
    void anchor_setter(float v) {
        set_anchor(Side(S), v);
    }
    template <int S>
    float margin_getter() const {
        return margins_[S];
    }
    template <int S>
    void margin_setter(float v) {
        set_margin(Side(S), v);
    }
    template <int S>
    std::string neighbour_getter() const {
        return neighbours_[S];
    }
    template <int S>
    void neighbour_setter(std::string v) {
        neighbours_[S] = std::move(v);
    }

    Vector2 position_, size_, custom_min_size_;
    Vector2 scale_{1, 1}, pivot_;
    std::array<float, 4> anchors_{0, 0, 0, 0};
    std::array<float, 4> margins_{0, 0, 0, 0};
    int size_flags_h_ = SIZE_FILL, size_flags_v_ = SIZE_FILL;
    float stretch_ratio_ = 1;
    bool clip_contents_ = false;
    CursorShape cursor_shape_ = CursorShape::ARROW;
    MouseFilter mouse_filter_ = MouseFilter::STOP;
    FocusMode focus_mode_ = FocusMode::NONE;
    std::array<std::string, 4> neighbours_;
    std::string focus_next_, focus_previous_;
    std::shared_ptr<Theme> theme_;
    std::map<std::string, std::shared_ptr<Font>, std::less<>> font_overrides_;
    std::map<std::string, Color, std::less<>> color_overrides_;
    std::map<std::string, std::shared_ptr<StyleBox>, std::less<>> stylebox_overrides_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> icon_overrides_;
    std::map<std::string, int, std::less<>> constant_overrides_;
    mutable std::unique_ptr<ThemeCache> theme_cache_;
    mutable Vector2 measured_min_;
    mutable bool measured_valid_ = false;
    mutable uint64_t measured_changes_ = 0;  // Theme and Font change counts at the measuring
    mutable uint32_t measure_epoch_ = 0;      // goes up with every invalidation
    ObjectID layout_parent_;                  // the parent control, told when this one leaves it
    bool in_layout_ = false;
};

}  // namespace engine
