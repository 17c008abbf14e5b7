#pragma once
#include <memory>
#include <vector>

#include "engine/core/object_id.hpp"
#include "engine/core/vector2.hpp"
#include "engine/scene/object.hpp"

namespace engine {

class Control;
class InputEvent;
class SceneTree;
class Theme;

// The GUI side of one scene tree: the focus owner, the control under the mouse, the control that
// took a mouse press (it gets the release too, wherever the mouse is then), the switch that
// makes every control ignore input, and the input dispatch the tree calls between its input
// pre-pass and unhandled input.
//
// Mouse events go to the topmost visible control under the pointer, then up through parents
// while the mouse filter is PASS; STOP ends the event there, IGNORE controls are never hit.
// "Topmost" is the canvas's own draw order turned round: the highest canvas layer first, then
// the highest z, then the later in tree order (later siblings, and children before their
// parent). Hidden controls and layers, and whatever a clipping control cuts away, are never hit. Keyboard, joypad and
// action events go to the focus owner; what it does not accept moves the focus on "ui_up/down/left/right" (only through
// the explicit neighbours: there is no search by position) and "ui_focus_next/prev". A service of its tree: made on
// first use, which also installs the dispatch, and destroyed with the tree.
class Gui {
public:
    // The tree's GUI (made on first use), or null without a tree.
    static Gui* of(SceneTree* tree);
    explicit Gui(SceneTree& tree);
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // While on, no control sees input and the focus does not move (menus being set up).
    void set_disable_input(bool on) { disable_input_ = on; }
    bool is_input_disabled() const { return disable_input_; }

    Control* get_focus_owner() const;
    // Moves the focus; null clears it. focus_exited fires on the old owner before
    // focus_entered on the new one, for changes by code and by the player alike.
    void set_focus(Control* c);
    Control* get_hovered() const;
    // The topmost control under a point in view pixels that takes mouse input, or null.
    Control* control_at(Vector2 point) const;
    // The control's mouse cursor changed (it matters while the pointer is over it).
    void cursor_shape_changed(Control* c);

    // Size of the area that top-level controls anchor to (the game's view).
    Vector2 get_view_size() const { return view_size_; }
    void set_view_size(Vector2 s) { view_size_ = s; }

    void input(const InputEvent& event);
    // Marks the event in delivery as used.
    void accept_event();
    // Moves the focus from `from` through its neighbour paths; true when it moved.
    bool navigate(Control* from, int neighbour);
    bool navigate_next(Control* from, bool forward);

    // Control bookkeeping (Control calls these).
    void control_entered(Control* c);
    void control_exited(Control* c);
    // Drops the focus (and hover) when it lies on `c` or below it.
    void drop_focus_within(Control* c);

private:
    bool deliver(Control* c, const InputEvent& event);
    void propagate_mouse(Control* c, const InputEvent& event, Vector2 global);
    void update_hover(Vector2 global);
    void set_hover(Control* c);
    void theme_changed();
    static void on_theme_changed(const Theme* theme);

    SceneTree* tree_;
    Handle<Control> focus_, hover_, mouse_focus_;
    bool disable_input_ = false;
    bool accepted_ = false;
    Vector2 view_size_{384, 216};
    std::vector<ObjectID> controls_;
};

}  // namespace engine
