/*
 * Routes input events to controls and keeps the focus, hover and mouse capture of one scene tree.
 * The tree's input hook leads to input(), which sends pointer events to a hit-tested or capturing
 * control and up its parents, and other events to the focus owner, with navigation as the
 * fallback. Handlers can change this state or free controls while an event is under way, so the
 * state is held in handles, is updated before signals fire and is checked again afterwards. Theme
 * changes arrive through one static listener and fan out to every live Gui.
 */
#include "engine/gui/gui.hpp"

#include <algorithm>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/gui/control.hpp"
#include "engine/gui/mouse_cursor.hpp"
#include "engine/gui/scroll_container.hpp"
#include "engine/gui/signal_names.hpp"
#include "engine/gui/theme.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/object_db.hpp"
#include "engine/scene/scene_tree.hpp"

namespace engine {

namespace {

// Every GUI alive, for theme changes, which reach all trees.
std::vector<Gui*>& live_guis() {
    static std::vector<Gui*> guis;
    return guis;
}

// Dispatch tells the two kinds apart by sign: zero and up goes to navigate(), negative to
// navigate_next().
struct NavAction {
    const char* action;
    int neighbour;  // Control::Neighbour, or -1 next, -2 previous
};
constexpr NavAction NAV_ACTIONS[] = {
    {"ui_up", Control::FOCUS_TOP},
    {"ui_down", Control::FOCUS_BOTTOM},
    {"ui_left", Control::FOCUS_LEFT},
    {"ui_right", Control::FOCUS_RIGHT},
    {"ui_focus_next", -1},
    {"ui_focus_prev", -2},
};

// Every control of the subtree in tree order (parents before children).
void collect_controls(Node* n, std::vector<Control*>& out) {
    // Nodes that are not controls are left out, but their children are still searched.
    if (auto* c = dynamic_cast<Control*>(n)) out.push_back(c);
    for (const auto& child : n->get_children()) collect_controls(child.get(), out);
}

}  // namespace

Gui* Gui::of(SceneTree* tree) { return tree ? &tree->service<Gui>() : nullptr; }

Gui::Gui(SceneTree& tree) : tree_(&tree) {
    // The hook captures this, so the destructor has to clear it before the tree could call it
    // again.
    tree.gui_input_hook = [this](const InputEvent& event) { input(event); };
    // Every Gui registers the same static function, which loops over live_guis(), so it makes no
    // difference which one registered last.
    Theme::set_change_listener(&Gui::on_theme_changed);
    live_guis().push_back(this);
}

Gui::~Gui() {
    tree_->gui_input_hook = nullptr;
    auto& guis = live_guis();
    // The entry is certain to be there: the constructor adds it and copying is deleted. Erasing
    // the end iterator would be undefined.
    guis.erase(std::find(guis.begin(), guis.end(), this));
}

Control* Gui::get_focus_owner() const { return focus_.get(); }
Control* Gui::get_hovered() const { return hover_.get(); }

// The new owner is stored before any signal, so handlers already see it through get_focus_owner().
// Setting the current owner again does nothing and emits nothing. Whether the control may take the
// focus is not tested here; the navigation code and the click path test it first.
void Gui::set_focus(Control* c) {
    Control* old = focus_.get();
    if (old == c) return;
    focus_ = Handle<Control>(c);
    // The focus frame is part of the look.
    if (old) old->update();
    if (c) c->update();
    if (old) old->emit_signal(gui::signals::FOCUS_EXITED);
    // A focus_exited handler may have moved the focus elsewhere already.
    if (c && focus_.get() == c) c->emit_signal(gui::signals::FOCUS_ENTERED);
    // Scroll containers that follow the focus bring the new owner into view.
    for (Node* n = c ? c->get_parent() : nullptr; n && focus_.get() == c; n = n->get_parent()) {
        // The walk goes from the inside out, so with nested scroll containers the inner one
        // scrolls before the outer one.
        if (auto* sc = dynamic_cast<ScrollContainer*>(n); sc && sc->is_following_focus()) sc->ensure_control_visible(c);
    }
}

// Covers the control itself and everything below it, for focus, hover and mouse capture alike.
// Focus goes through set_focus(), so its owner still gets focus_exited.
void Gui::drop_focus_within(Control* c) {
    Control* f = focus_.get();
    if (f && (f == c || c->is_a_parent_of(f))) set_focus(nullptr);
    Control* h = hover_.get();
    if (h && (h == c || c->is_a_parent_of(h))) {
        // Hover is cleared before the signal, so a handler that asks for the hovered control gets
        // null. Nothing replaces it here; the next mouse motion or press finds the control now
        // under the pointer.
        hover_.reset();
        MouseCursor::get().set_hovered_shape(std::nullopt);
        // A button that was hovered must not look hovered when it comes back.
        h->emit_signal(gui::signals::MOUSE_EXITED);
    }
    Control* m = mouse_focus_.get();
    // Without this, later motion and the release would still be sent to the control that took the
    // press.
    if (m && (m == c || c->is_a_parent_of(m))) mouse_focus_.reset();
}

// Ids are stored instead of pointers, so theme_changed() can find out whether a control still
// exists.
void Gui::control_entered(Control* c) { controls_.push_back(c->get_instance_id()); }

void Gui::control_exited(Control* c) {
    auto it = std::find(controls_.begin(), controls_.end(), c->get_instance_id());
    if (it != controls_.end()) controls_.erase(it);
}

void Gui::on_theme_changed(const Theme*) {
    for (Gui* g : live_guis()) g->theme_changed();
}

void Gui::theme_changed() {
    // Works on a copy because a _theme_changed() handler may add or remove controls, which would
    // invalidate the iteration. Each id is looked up just before use, so a control freed by an
    // earlier handler is skipped.
    std::vector<ObjectID> snap = controls_;
    for (ObjectID id : snap) {
        if (auto* c = dynamic_cast<Control*>(ObjectDB::get(id))) c->_theme_changed();
    }
}

// Visits the tree once and gives every item it reaches a draw key; the control with the greatest
// key that contains the point and takes the mouse wins. Anything that stops the walk early, such
// as a hidden item or a clip, also rules out the subtree below it.
Control* Gui::control_at(Vector2 point) const {
    // Walks the tree in the canvas's draw order and keeps the last hit: layers sort by index
    // (equal ones by tree order), items within a layer by z, then by draw sequence.
    struct DrawOrder {
        int layer = 0;
        // Separates canvas layers that share an index. Each visited layer gets the next number, so
        // one layer's items stay together and a high z in the first cannot beat the second. Items
        // outside any layer have 0.
        int bucket = 0;
        int z = 0;
        int seq = 0;
        bool operator<(const DrawOrder& o) const {
            if (layer != o.layer) return layer < o.layer;
            if (bucket != o.bucket) return bucket < o.bucket;
            if (z != o.z) return z < o.z;
            return seq < o.seq;
        }
    };
    Control* best = nullptr;
    DrawOrder best_key;
    int buckets = 0, seq = 0;
    auto walk = [&](auto&& self, Node* n, int layer, int bucket, int z) -> void {
        if (auto* cl = dynamic_cast<CanvasLayer*>(n)) {
            if (!cl->is_visible()) return;
            int b = ++buckets;
            // A layer's children start again with z 0 and the layer's own index, whatever
            // surrounds the layer in the tree.
            for (const auto& child : n->get_children()) self(self, child.get(), cl->get_layer(), b, 0);
            return;
        }
        auto* ci = dynamic_cast<CanvasItem*>(n);
        if (!ci) {
            // A plain node starts the z chain afresh, as in the canvas walk.
            for (const auto& child : n->get_children()) self(self, child.get(), layer, bucket, 0);
            return;
        }
        if (!ci->is_visible()) return;  // a hidden item hides everything below it
        // A relative z adds up along the chain: a child with index 3 under a parent at 2 ends at
        // 5, then is clamped to the allowed range. A non-relative index ignores the parent.
        int my_z = std::clamp(ci->is_z_relative() ? z + ci->get_z_index() : ci->get_z_index(), CanvasItem::Z_MIN,
                              CanvasItem::Z_MAX);
        auto* c = dynamic_cast<Control*>(ci);
        Vector2 local;
        bool inside = false;
        if (c) {
            // The point is brought into the control's own space, so has_point() and the clip test
            // work with moved, scaled or rotated controls too.
            local = c->get_global_transform_with_canvas().xform_inv(point);
            inside = c->has_point(local);
            // A clipping control shows nothing outside itself, so its children need no visit.
            // Without clipping the walk goes on, as children may stick out beyond their parent.
            if (c->is_clipping_contents() && !inside) return;
        }
        auto behind = [](Node* k) {
            auto* kk = dynamic_cast<CanvasItem*>(k);
            return kk && kk->is_draw_behind_parent_enabled();
        };
        // The children's clip rectangle is tested separately from the control's own area, so a
        // point can hit the control and yet reach none of its children.
        bool children_reachable = !c || !c->is_clipping_contents() || c->get_children_clip_rect().has_point(local);
        if (children_reachable)
            for (const auto& child : n->get_children())
                if (behind(child.get())) self(self, child.get(), layer, bucket, my_z);
        // The sequence number is taken between the two child loops. Children drawn behind get
        // lower numbers than their parent and lose to it at equal z; the others get higher ones
        // and win.
        DrawOrder k{layer, bucket, my_z, ++seq};
        if (c && inside && c->get_mouse_filter() != Control::MouseFilter::IGNORE && c->can_process() &&
            (!best || !(k < best_key))) {
            best = c;
            best_key = k;
        }
        if (children_reachable)
            for (const auto& child : n->get_children())
                if (!behind(child.get())) self(self, child.get(), layer, bucket, my_z);
    };
    if (tree_->get_root()) walk(walk, tree_->get_root(), 0, 0, 0);
    return best;
}

void Gui::accept_event() {
    // deliver() reads this flag once the handler returns; the second call tells the tree, so that
    // the event counts as handled there as well.
    accepted_ = true;
    tree_->set_input_as_handled();
}

bool Gui::deliver(Control* c, const InputEvent& event) {
    // Cleared for each delivery, so an earlier control's acceptance is not taken for this one's.
    accepted_ = false;
    Handle<Control> h(c);
    c->_gui_input(event);
    return accepted_;
}

// Offers the event to the control and then to its parents until one accepts it, one with the STOP
// filter has seen it, or a handler frees its control. Controls that ignore the mouse or cannot
// process are passed over, and the walk goes on above them. A null control ends it at once.
void Gui::propagate_mouse(Control* c, const InputEvent& event, Vector2 global) {
    // One copy serves the whole walk: its position is rewritten for each control while the
    // caller's event stays untouched.
    InputEventPtr local = event.duplicate();
    while (c) {
        if (c->get_mouse_filter() != Control::MouseFilter::IGNORE && c->can_process()) {
            // Pointer positions reach each control in its own coordinates, fingers as the mouse.
            const Vector2 at = c->get_global_transform_with_canvas().xform_inv(global);
            if (auto* m = local->as<InputEventMouse>()) {
                m->position = at;
                m->global_position = global;
            } else if (auto* t = local->as<InputEventScreenTouch>()) {
                t->position = at;
            } else if (auto* d = local->as<InputEventScreenDrag>()) {
                d->position = at;
            }
            Handle<Control> h(c);
            if (deliver(c, *local)) return;
            if (!h) return;  // freed by its own handler
            if (c->get_mouse_filter() == Control::MouseFilter::STOP) {
                // STOP uses up the event even if the handler did not accept it.
                tree_->set_input_as_handled();
                return;
            }
        }
        c = c->get_parent_control();
    }
}

void Gui::update_hover(Vector2 global) { set_hover(control_at(global)); }

void Gui::set_hover(Control* now) {
    Control* old = hover_.get();
    if (now == old) return;
    // Stored before the signals, so a mouse_exited handler can change the hover again;
    // mouse_entered is then sent only if this control is still the hovered one.
    hover_ = Handle<Control>(now);
    MouseCursor::get().set_hovered_shape(now ? std::optional<CursorShape>(now->get_default_cursor_shape())
                                             : std::nullopt);
    if (old) old->emit_signal(gui::signals::MOUSE_EXITED);
    if (now && hover_.get() == now) now->emit_signal(gui::signals::MOUSE_ENTERED);
}

void Gui::cursor_shape_changed(Control* c) {
    // A change on any other control can wait, since set_hover() reads the shape when the pointer
    // gets there.
    if (c && c == hover_.get()) MouseCursor::get().set_hovered_shape(c->get_default_cursor_shape());
}

// Pointer events are finished inside the switch; whatever breaks out of it is meant for the focus
// owner.
void Gui::input(const InputEvent& event) {
    if (disable_input_) return;
    switch (event.kind()) {
        case InputEventKind::MOUSE_MOTION: {
            const auto& mm = *event.as<InputEventMouseMotion>();
            update_hover(mm.position);
            // While a button is held, motion goes to the control that took the press, as a drag
            // needs, though the hover still follows the pointer.
            Control* target = mouse_focus_ ? mouse_focus_.get() : hover_.get();
            propagate_mouse(target, event, mm.position);
            return;
        }
        case InputEventKind::MOUSE_BUTTON: {
            const auto& mb = *event.as<InputEventMouseButton>();
            Vector2 global = mb.position;
            if (mb.pressed) {
                update_hover(global);
                Control* target = control_at(global);
                // Only the first press captures. A second button pressed elsewhere during a drag
                // is also sent to the first control.
                if (!mouse_focus_) mouse_focus_ = Handle<Control>(target);
                bool clicks = mb.button_index == MouseButton::LEFT || mb.button_index == MouseButton::RIGHT ||
                              mb.button_index == MouseButton::MIDDLE;
                // Other buttons, such as the wheel, never move the focus. A click may focus any
                // control whose mode is not NONE, whereas navigation demands ALL.
                if (target && clicks && target->get_focus_mode() != Control::FocusMode::NONE &&
                    target->can_take_focus()) {
                    target->grab_focus();
                }
                propagate_mouse(mouse_focus_ ? mouse_focus_.get() : target, event, global);
            } else {
                Control* target = mouse_focus_ ? mouse_focus_.get() : control_at(global);
                // The control that took the press gets the release, wherever the pointer is now.
                if (mb.button_mask == 0) mouse_focus_.reset();
                propagate_mouse(target, event, global);
            }
            return;
        }
        case InputEventKind::SCREEN_TOUCH:
        case InputEventKind::SCREEN_DRAG: {
            Vector2 global = event.kind() == InputEventKind::SCREEN_TOUCH ? event.as<InputEventScreenTouch>()->position
                                                                          : event.as<InputEventScreenDrag>()->position;
            // Touches are hit-tested afresh for each event: they neither capture, nor change the
            // hover, nor move the focus here.
            propagate_mouse(control_at(global), event, global);
            return;
        }
        default: break;
    }

    // Keyboard, joypad and actions: the focus owner first, then navigation.
    Control* f = focus_.get();
    // Without a focus owner the navigation actions do nothing here and stay unhandled, so
    // something has to take the focus first.
    if (!f || !f->can_process()) return;
    if (deliver(f, event)) return;
    for (const NavAction& nav : NAV_ACTIONS) {
        // The table is searched in order and the first matching action wins, so one event moves
        // the focus at most once.
        if (!event.is_action_pressed(nav.action, true)) continue;
        if (nav.neighbour >= 0) {
            navigate(f, nav.neighbour);
        } else {
            navigate_next(f, nav.neighbour == -1);
        }
        // A navigation key is used up even at the end of the line: it never falls through to
        // the game while a control holds the focus.
        tree_->set_input_as_handled();
        return;
    }
}

bool Gui::navigate(Control* from, int neighbour) {
    Control* cur = from;
    // Follows the chain past controls that cannot take the focus (hidden, disabled, focus
    // mode none); stops at the end of the chain or when it comes round again.
    std::vector<Control*> seen{from};
    while (true) {
        const std::string& path = cur->get_focus_neighbour(Control::Neighbour(neighbour));
        if (path.empty()) return false;
        // The path is resolved from the control that holds it, which changes as the chain is
        // followed.
        auto* next = dynamic_cast<Control*>(cur->get_node_or_null(path));
        if (!next || std::find(seen.begin(), seen.end(), next) != seen.end()) return false;
        if (next->get_focus_mode() == Control::FocusMode::ALL && next->can_take_focus()) {
            next->grab_focus();
            return true;
        }
        seen.push_back(next);
        cur = next;
    }
}

// An explicit path is final: if its target is missing or cannot take the focus, the move fails and
// tree order is not tried.
bool Gui::navigate_next(Control* from, bool forward) {
    const std::string& path = forward ? from->get_focus_next() : from->get_focus_previous();
    if (!path.empty()) {
        auto* next = dynamic_cast<Control*>(from->get_node_or_null(path));
        if (next && next->get_focus_mode() == Control::FocusMode::ALL && next->can_take_focus()) {
            next->grab_focus();
            return true;
        }
        return false;
    }
    // Without an explicit next: the following focusable control in tree order, wrapping.
    std::vector<Control*> all;
    collect_controls(tree_->get_root(), all);
    auto it = std::find(all.begin(), all.end(), from);
    if (it == all.end()) return false;
    size_t at = size_t(it - all.begin());
    for (size_t step = 1; step < all.size(); ++step) {
        // Adding the size before subtracting keeps the unsigned value from wrapping. With 5
        // controls and a start at 1, backward steps visit 0, 4, 3, 2. The step stays below the
        // size, so the start itself is never tried.
        size_t i = forward ? (at + step) % all.size() : (at + all.size() - step) % all.size();
        Control* c = all[i];
        if (c->get_focus_mode() == Control::FocusMode::ALL && c->can_take_focus()) {
            c->grab_focus();
            return true;
        }
    }
    return false;
}

}  // namespace engine
