/*
 * Keeps the polled state of input and the queue of waiting events. Events enter through
 * parse_input_event, leave in flush_events and return one at a time to update_from_event, which
 * updates keys, mouse and joypads and turns matching bindings into holds. An action is pressed
 * while its list of holds is not empty. Whatever edits that list calls stamp_change afterwards,
 * and the stamps it writes answer the just-pressed and just-released queries.
 */
#include "engine/input/input.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/input/input_map.hpp"

namespace engine {

Input& Input::get() {
    static Input input;
    return input;
}

void Input::reset() {
    frame_ = 0;
    tick_ = 0;
    in_physics_ = false;
    // Adopts the current map version, so the next event does not take the map for changed.
    // next_listener_id_ is left running because the listeners stay, and a restarted counter would
    // hand out their ids again.
    map_version_ = InputMap::get().version();
    actions_.clear();
    keys_.clear();
    physical_keys_.clear();
    mouse_button_mask_ = 0;
    mouse_position_ = {};
    joypads_.clear();
    vibrations_.clear();
    mouse_mode_ = MouseMode::VISIBLE;
    default_cursor_shape_ = CursorShape::ARROW;
    cursors_ = {};
    queue_.clear();
    pending_releases_.clear();
    warned_actions_.clear();
}

// ---- frame bookkeeping ----

void Input::begin_frame() {
    ++frame_;
    in_physics_ = false;
}

void Input::begin_physics_tick() {
    ++tick_;
    in_physics_ = true;
}

void Input::begin_process() { in_physics_ = false; }

// Stamps that were never set are UINT64_MAX, which the counters do not reach in practice, so an
// action without a change reads false even at frame 0.
bool Input::just(uint64_t frame_stamp, uint64_t tick_stamp) const {
    return in_physics_ ? tick_stamp == tick_ : frame_stamp == frame_;
}

// Takes the pressed state from before the caller edited the holds and stamps only a real change,
// so a second key joining a held action is no new press. Example: a press in frame 10 after tick
// 20, outside physics, gets frame 10 and tick 21. The process step of frame 10 reports it, and so
// does tick 21, even if that tick runs some frames later.
void Input::stamp_change(ActionState& st, bool was_pressed) {
    bool now = st.pressed();
    if (now == was_pressed) return;
    // Outside a tick the change belongs to the next tick, which has not run yet.
    uint64_t tick = in_physics_ ? tick_ : tick_ + 1;
    if (now) {
        st.pressed_frame = frame_;
        st.pressed_tick = tick;
    } else {
        st.released_frame = frame_;
        st.released_tick = tick;
    }
}

// ---- actions ----

const Input::ActionState* Input::state(std::string_view action) const {
    auto it = actions_.find(action);
    return it == actions_.end() ? nullptr : &it->second;
}

// Warns once per name, using the result of the insert. The set is mutable so that the const
// queries can record the name. An action that was ever held keeps its entry in actions_ and counts
// as known.
void Input::warn_unknown_action(std::string_view action) const {
    if (InputMap::get().has_action(action) || actions_.count(action)) return;
    if (warned_actions_.insert(std::string(action)).second)
        log::warning("Input: unknown action \"" + std::string(action) + "\" (not in the input map)");
}

bool Input::is_action_pressed(std::string_view action) const {
    const ActionState* st = state(action);
    if (!st) warn_unknown_action(action);
    return st && st->pressed();
}

bool Input::is_action_just_pressed(std::string_view action) const {
    const ActionState* st = state(action);
    if (!st) warn_unknown_action(action);
    return st && just(st->pressed_frame, st->pressed_tick);
}

bool Input::is_action_just_released(std::string_view action) const {
    const ActionState* st = state(action);
    if (!st) warn_unknown_action(action);
    return st && just(st->released_frame, st->released_tick);
}

double Input::get_action_strength(std::string_view action) const {
    const ActionState* st = state(action);
    if (!st) {
        warn_unknown_action(action);
        return 0;
    }
    double s = 0;
    // The strongest hold wins and holds do not add up: 0.4 from a stick and 1.0 from a key give
    // 1.0.
    for (const Hold& h : st->holds) s = std::max(s, h.strength);
    return s;
}

void Input::set_hold(std::string_view action, const InputEventPtr& binding, int device, bool pressed, double strength) {
    auto it = actions_.find(action);
    if (it == actions_.end()) {
        // Releasing an action that was never held must not create an entry, since an entry
        // silences the unknown-action warning.
        if (!pressed) return;
        it = actions_.emplace(std::string(action), ActionState{}).first;
    }
    ActionState& st = it->second;
    bool was = st.pressed();
    // Holds are told apart by binding content, not by pointer: a rebuilt map has new
    // binding objects for the same keys, and a key held across the rebuild must still let go.
    auto same = [&](const Hold& h) {
        // The same binding on two pads makes two holds, so letting go on one pad keeps the action
        // pressed by the other.
        if (h.device != device) return false;
        // Holds by code have no binding and match only each other, told apart by their source
        // number in device. The test also keeps the line below from dereferencing null.
        if (!h.binding || !binding) return !h.binding && !binding;
        return h.binding->matches(*binding);
    };
    auto h = std::find_if(st.holds.begin(), st.holds.end(), same);
    if (pressed) {
        double s = math::clamp(strength, 0.0, 1.0);
        // A repeated press refreshes the strength instead of adding a hold, so one release is
        // enough after many presses. A strength of 1.7 is stored as 1, and a hold of strength 0
        // still counts as pressed.
        if (h == st.holds.end()) st.holds.push_back({binding, device, s});
        else h->strength = s;
    } else if (h != st.holds.end()) {
        st.holds.erase(h);
    }
    stamp_change(st, was);
}

void Input::action_press(std::string_view action, double strength) {
    // Must come before set_hold, which creates the entry that would make the name look known.
    warn_unknown_action(action);
    set_hold(action, nullptr, SOURCE_PRESS, true, strength);
}

void Input::action_release(std::string_view action) { set_hold(action, nullptr, SOURCE_PRESS, false, 0); }

// When a binding leaves the map, the release of its key no longer matches anything and the action
// would stay pressed. This drops such holds once per map version; holds by code have no binding
// and stay.
void Input::prune_stale_holds() {
    const InputMap& map = InputMap::get();
    if (map.version() == map_version_) return;
    map_version_ = map.version();
    for (auto& entry : actions_) {
        // Named, not a structured binding: lambdas may not capture those before C++20 in clang 14.
        const auto& name = entry.first;
        auto& st = entry.second;
        bool was = st.pressed();
        std::erase_if(st.holds, [&](const Hold& h) { return h.binding && !map.action_has_event(name, *h.binding); });
        // A hold lost this way is stamped like any other change, so the action also reads as just
        // released.
        stamp_change(st, was);
    }
}

// Drops the holds that a pad's buttons and axes have on this device number. The kind is checked as
// well, because key and mouse events also carry a device number that may equal the pad's.
void Input::release_device(int device) {
    for (auto& [name, st] : actions_) {
        bool was = st.pressed();
        std::erase_if(st.holds, [&](const Hold& h) {
            if (!h.binding || h.device != device) return false;
            InputEventKind k = h.binding->kind();
            return k == InputEventKind::JOYPAD_BUTTON || k == InputEventKind::JOYPAD_MOTION;
        });
        stamp_change(st, was);
    }
}

// ---- devices ----

bool Input::is_key_pressed(Key key) const { return keys_.count(static_cast<int32_t>(key)) > 0; }

bool Input::is_physical_key_pressed(Key key) const { return physical_keys_.count(static_cast<int32_t>(key)) > 0; }

bool Input::is_mouse_button_pressed(int button) const {
    int m = MouseButton::mask(button);
    return m != 0 && (mouse_button_mask_ & m) != 0;
}

void Input::set_window_transform(Vector2 window_size, const Transform2D& window_to_viewport) {
    window_size_ = window_size;
    window_to_viewport_ = window_to_viewport;
}

bool Input::is_joy_button_pressed(int device, int button) const {
    auto it = joypads_.find(device);
    // The range check also keeps the shift below valid, since shifting by a negative count is
    // undefined.
    if (it == joypads_.end() || button < 0 || button >= JoyButton::MAX) return false;
    return (it->second.buttons >> button) & 1u;
}

double Input::get_joy_axis(int device, int axis) const {
    auto it = joypads_.find(device);
    if (it == joypads_.end() || axis < 0 || axis >= JoyAxis::MAX) return 0;
    return it->second.axes[static_cast<size_t>(axis)];
}

std::vector<int> Input::get_connected_joypads() const {
    std::vector<int> out;
    // Injected events can create an entry for a pad that never connected, so being in the map is
    // not enough.
    for (const auto& [id, pad] : joypads_)
        if (pad.connected) out.push_back(id);
    return out;
}

bool Input::is_joy_known(int device) const {
    auto it = joypads_.find(device);
    return it != joypads_.end() && it->second.connected;
}

std::string Input::get_joy_name(int device) const {
    auto it = joypads_.find(device);
    return it == joypads_.end() ? std::string() : it->second.name;
}

std::string Input::get_joy_guid(int device) const {
    auto it = joypads_.find(device);
    return it == joypads_.end() ? std::string() : it->second.guid;
}

void Input::joy_connection_changed(int device, bool connected, std::string name, std::string guid) {
    if (connected) {
        Joypad& pad = joypads_[device];
        // Starts from a fresh entry, so buttons and axes recorded under this number earlier do not
        // carry over.
        pad = Joypad{};
        pad.connected = true;
        pad.name = std::move(name);
        pad.guid = std::move(guid);
    } else {
        // Runs before the listeners, so one that polls an action already sees the pad's holds
        // gone.
        release_device(device);
        joypads_.erase(device);
        vibrations_.erase(device);
    }
    // A listener may add or remove listeners; run over a snapshot.
    auto listeners = joy_listeners_;
    // Because of the copy, a listener removed during this loop is still called for this change,
    // and one added waits for the next.
    for (auto& [id, fn] : listeners)
        if (fn) fn(device, connected);
}

int Input::add_joy_connection_listener(JoyConnectionListener fn) {
    int id = next_listener_id_++;
    joy_listeners_.emplace_back(id, std::move(fn));
    return id;
}

void Input::remove_joy_connection_listener(int id) {
    std::erase_if(joy_listeners_, [id](const auto& p) { return p.first == id; });
}

void Input::start_joy_vibration(int device, double weak, double strong, double duration) {
    // Out-of-range requests are clamped: weak 1.5 becomes 1, and a duration of -2 becomes 0. The
    // request is stored even when no hook is set, so the getters work without a device layer.
    Vibration v{math::clamp(weak, 0.0, 1.0), math::clamp(strong, 0.0, 1.0), std::max(duration, 0.0)};
    vibrations_[device] = v;
    if (vibration_hook_) vibration_hook_(device, v.weak, v.strong, v.duration);
}

void Input::stop_joy_vibration(int device) {
    vibrations_[device] = Vibration{};
    if (vibration_hook_) vibration_hook_(device, 0, 0, 0);
}

Vector2 Input::get_joy_vibration_strength(int device) const {
    auto it = vibrations_.find(device);
    return it == vibrations_.end() ? Vector2{} : Vector2{it->second.weak, it->second.strong};
}

double Input::get_joy_vibration_duration(int device) const {
    auto it = vibrations_.find(device);
    return it == vibrations_.end() ? 0.0 : it->second.duration;
}

void Input::set_vibration_hook(VibrationHook hook) { vibration_hook_ = std::move(hook); }

// ---- cursor ----

void Input::notify_cursor() {
    // The setters store their value first, so the listener can read the new state through the
    // getters.
    if (cursor_listener_) cursor_listener_();
}

void Input::set_mouse_mode(MouseMode mode) {
    mouse_mode_ = mode;
    notify_cursor();
}

void Input::set_default_cursor_shape(CursorShape shape) {
    if (shape == CursorShape::MAX) return;
    default_cursor_shape_ = shape;
    notify_cursor();
}

void Input::set_custom_mouse_cursor(std::string image_path, CursorShape shape, Vector2 hotspot) {
    // MAX is the size of cursors_, so using it as an index would run past the end.
    if (shape == CursorShape::MAX) return;
    cursors_[static_cast<size_t>(shape)] = CustomCursor{std::move(image_path), hotspot};
    notify_cursor();
}

const Input::CustomCursor& Input::get_custom_mouse_cursor(CursorShape shape) const {
    // Static, because the function returns a reference that must outlive the call.
    static const CustomCursor none;
    if (shape == CursorShape::MAX) return none;
    return cursors_[static_cast<size_t>(shape)];
}

void Input::set_cursor_listener(std::function<void()> fn) { cursor_listener_ = std::move(fn); }

// ---- queue ----

void Input::parse_input_event(InputEventPtr event) {
    if (!event) {
        log::error("Input: parse_input_event got a null event");
        return;
    }
    // Null was turned away above, so the loops in flush_events dereference queued events without a
    // check.
    queue_.push_back(std::move(event));
}

// Hands out the queue and pairs injected presses with releases. Example: one flush returns a press
// of "fire" and notes the name; the next flush, with nothing queued for it, returns a release of
// "fire" first and clears the debt.
std::vector<InputEventPtr> Input::flush_events() {
    std::vector<InputEventPtr> out;
    out.reserve(queue_.size() + pending_releases_.size());
    // Releases owed from the last flush come first: they belong to the earlier frame.
    for (const std::string& name : pending_releases_) {
        bool caller_released = false;
        // Only the first queued event of the same name decides. If it is a release, the caller has
        // paid the debt; if it is another press, the owed release goes in front, so the tree sees
        // release, then press.
        for (const InputEventPtr& e : queue_) {
            if (const auto* a = e->as<InputEventAction>(); a && a->action == name) {
                caller_released = !a->pressed;
                break;
            }
        }
        if (!caller_released) out.push_back(InputEventAction::make(name, false));
    }
    pending_releases_.clear();
    for (InputEventPtr& e : queue_) out.push_back(std::move(e));
    queue_.clear();

    // An action whose last event here is a press owes a release next time.
    std::vector<std::pair<std::string, bool>> last;  // action, pressed
    // Looks at out rather than at the queue alone, so the releases added above count too. An
    // action whose last event is such a release owes nothing more.
    for (const InputEventPtr& e : out) {
        const auto* a = e->as<InputEventAction>();
        if (!a) continue;
        // A plain list keeps the actions in the order they first appear, so the owed releases come
        // out in that order too.
        auto it = std::find_if(last.begin(), last.end(), [&](const auto& p) { return p.first == a->action; });
        if (it == last.end()) last.emplace_back(a->action, a->pressed);
        else it->second = a->pressed;
    }
    for (auto& [name, pressed] : last)
        if (pressed) pending_releases_.push_back(name);
    return out;
}

bool Input::attach_text_to_last_key(uint32_t unicode) {
    if (queue_.empty()) return false;
    // Only the newest event is looked at: if anything was queued after the key press, the text is
    // not attached. The event is changed in place, so this must happen before the flush.
    auto* k = queue_.back()->as<InputEventKey>();
    if (!k || !k->pressed || k->unicode != 0) return false;
    k->unicode = unicode;
    return true;
}

// ---- state from events ----

void Input::update_from_event(const InputEvent& event) {
    // Comes first so that holds of a replaced map are settled before this event adds or removes
    // its own.
    prune_stale_holds();

    switch (event.kind()) {
        case InputEventKind::KEY: {
            const auto& k = static_cast<const InputEventKey&>(event);
            auto set = [&](std::unordered_set<int32_t>& s, Key key) {
                // An event may carry only one of the two codes; without this test NONE itself
                // would be recorded as held.
                if (key == Key::NONE) return;
                if (k.pressed) s.insert(static_cast<int32_t>(key));
                else s.erase(static_cast<int32_t>(key));
            };
            set(keys_, k.keycode);
            set(physical_keys_, k.physical_keycode);
            break;
        }
        case InputEventKind::MOUSE_BUTTON: {
            const auto& mb = static_cast<const InputEventMouseButton&>(event);
            int m = MouseButton::mask(mb.button_index);
            // Wheel "buttons" never stay down.
            bool wheel = mb.button_index >= MouseButton::WHEEL_UP && mb.button_index <= MouseButton::WHEEL_RIGHT;
            // A wheel event takes the second branch and clears its bit, but it still goes on to
            // the bindings below, so it can trigger actions.
            if (mb.pressed && !wheel) mouse_button_mask_ |= m;
            else mouse_button_mask_ &= ~m;
            mouse_position_ = mb.global_position;
            break;
        }
        case InputEventKind::MOUSE_MOTION: {
            const auto& mm = static_cast<const InputEventMouseMotion&>(event);
            mouse_position_ = mm.global_position;
            // Motion carries the whole button mask and replaces ours, which also corrects a button
            // change that was not seen.
            mouse_button_mask_ = mm.button_mask;
            break;
        }
        case InputEventKind::JOYPAD_BUTTON: {
            const auto& jb = static_cast<const InputEventJoypadButton&>(event);
            // Events of a pad not (yet) reported as connected still count: injected
            // events in tests and replays need no device.
            if (jb.button_index >= 0 && jb.button_index < JoyButton::MAX) {
                uint32_t bit = 1u << jb.button_index;
                Joypad& pad = joypads_[jb.device()];
                if (jb.pressed) pad.buttons |= bit;
                else pad.buttons &= ~bit;
            }
            break;
        }
        case InputEventKind::JOYPAD_MOTION: {
            const auto& jm = static_cast<const InputEventJoypadMotion&>(event);
            if (jm.axis >= 0 && jm.axis < JoyAxis::MAX)
                joypads_[jm.device()].axes[static_cast<size_t>(jm.axis)] = jm.axis_value;
            break;
        }
        case InputEventKind::ACTION: {
            const auto& a = static_cast<const InputEventAction&>(event);
            // Names its action directly, so it skips the bindings. SOURCE_EVENT keeps this hold
            // apart from one made by action_press: each needs its own release.
            set_hold(a.action, nullptr, SOURCE_EVENT, a.pressed, a.strength);
            return;
        }
        default: return;  // touches and drags hold no action
    }

    // An echo repeats a press the state already holds.
    if (event.is_echo()) return;
    // The search does not stop at a match, because one key may be bound to several actions.
    for (const InputMap::Action& action : InputMap::get().actions()) {
        for (const InputEventPtr& binding : action.events) {
            if (binding->kind() != event.kind()) continue;  // bindings only match their own kind
            // No result leaves the holds as they are. A result that is not pressed removes the
            // hold of this binding on this device.
            auto m = event.action_match(*binding, action.deadzone);
            if (m) set_hold(action.name, binding, event.device(), m->pressed, m->strength);
        }
    }
}

}  // namespace engine
