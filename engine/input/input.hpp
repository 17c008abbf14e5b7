#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/transform2d.hpp"
#include "engine/core/vector2.hpp"
#include "engine/input/input_event.hpp"

namespace engine {

enum class MouseMode { VISIBLE, HIDDEN, CAPTURED, CONFINED };
enum class CursorShape { ARROW, IBEAM, POINTING_HAND, CROSS, WAIT, BUSY, DRAG, CAN_DROP, FORBIDDEN, MAX };

// The polling side of input: which actions, keys and buttons are held, the joypads, and
// the queue of events waiting for the scene tree. Main thread only.
//
// Frame bookkeeping: the main loop calls begin_frame() before it delivers a frame's events,
// begin_physics_tick() before each physics tick and begin_process() before the process step.
// "Just pressed" then means: since the start of this physics tick (asked during a tick) or
// this frame (asked during the process step). A press and release inside one step still
// reads as just pressed and just released, so a quick tap or a wheel notch is never lost.
class Input {
public:
    static Input& get();
    // Back to the start state: nothing held, no joypads, empty queue, counters at 0.
    // Listeners and device hooks stay.
    void reset();

    // --- frame bookkeeping (main loop) ---
    void begin_frame();
    void begin_physics_tick();
    void begin_process();
    uint64_t get_frame() const { return frame_; }
    uint64_t get_physics_tick() const { return tick_; }
    bool is_in_physics() const { return in_physics_; }

    // --- actions ---
    bool is_action_pressed(std::string_view action) const;
    bool is_action_just_pressed(std::string_view action) const;
    bool is_action_just_released(std::string_view action) const;
    double get_action_strength(std::string_view action) const;
    // Changes the state only: no event reaches the tree. The press holds until
    // action_release; holds by devices and by injected events are kept apart, so releasing
    // here never lets go of a key the player still holds.
    void action_press(std::string_view action, double strength = 1);
    void action_release(std::string_view action);

    // --- devices ---
    bool is_key_pressed(Key key) const;
    bool is_physical_key_pressed(Key key) const;
    bool is_mouse_button_pressed(int button) const;
    int get_mouse_button_mask() const { return mouse_button_mask_; }
    // Viewport coordinates of the pointer (the last mouse event the tree dispatched).
    Vector2 get_mouse_position() const { return mouse_position_; }
    // From window pixels to viewport coordinates; the render module sets it when the window
    // changes size. The device layer applies it to every pointer position it reports.
    void set_window_transform(Vector2 window_size, const Transform2D& window_to_viewport);
    Vector2 get_window_size() const { return window_size_; }
    const Transform2D& get_window_to_viewport() const { return window_to_viewport_; }

    bool is_joy_button_pressed(int device, int button) const;
    // 0 for an unknown device or axis.
    double get_joy_axis(int device, int axis) const;
    std::vector<int> get_connected_joypads() const;
    bool is_joy_known(int device) const;
    std::string get_joy_name(int device) const;
    std::string get_joy_guid(int device) const;

    // Device layer: a joypad came or went. Listeners run at once, in the order added.
    // A disconnect lets go of everything the pad held.
    void joy_connection_changed(int device, bool connected, std::string name = {}, std::string guid = {});
    using JoyConnectionListener = std::function<void(int device, bool connected)>;
    int add_joy_connection_listener(JoyConnectionListener fn);
    void remove_joy_connection_listener(int id);

    // Vibration, motors 0..1, duration in seconds (0: until stopped). The device hook (set by
    // the device layer) drives the motors; the last request per pad stays readable.
    void start_joy_vibration(int device, double weak, double strong, double duration = 0);
    void stop_joy_vibration(int device);
    Vector2 get_joy_vibration_strength(int device) const;  // (weak, strong)
    double get_joy_vibration_duration(int device) const;
    using VibrationHook = std::function<void(int device, double weak, double strong, double duration)>;
    void set_vibration_hook(VibrationHook hook);

    // --- mouse cursor requests (the render module shows them) ---
    void set_mouse_mode(MouseMode mode);
    MouseMode get_mouse_mode() const { return mouse_mode_; }
    void set_default_cursor_shape(CursorShape shape);
    CursorShape get_default_cursor_shape() const { return default_cursor_shape_; }
    // An image (resource path) for a cursor shape with its hot spot in image pixels;
    // an empty path returns the shape to the system cursor.
    void set_custom_mouse_cursor(std::string image_path, CursorShape shape = CursorShape::ARROW, Vector2 hotspot = {});
    struct CustomCursor {
        std::string image_path;
        Vector2 hotspot;
    };
    const CustomCursor& get_custom_mouse_cursor(CursorShape shape) const;
    // Called after every change of mode, shape or cursor image.
    void set_cursor_listener(std::function<void()> fn);

    // --- event queue ---
    // Queues an event for the tree's next dispatch (device events and injected ones alike).
    // A pressed action event is always followed by its release: when the caller has not
    // queued the release by the next flush, the flush adds it first.
    void parse_input_event(InputEventPtr event);
    // The queued events in order, taken out of the queue. The main loop calls it once per
    // frame and hands each event to the tree.
    std::vector<InputEventPtr> flush_events();
    size_t queued_event_count() const { return queue_.size(); }
    // Device layer: gives typed text to the last queued key press that has none yet (the
    // platform reports text separately from the key). False when there is no such press.
    bool attach_text_to_last_key(uint32_t unicode);

    // Updates the polling state from an event; the tree calls it for each event it
    // dispatches, before the nodes see it, so injected events count as real ones.
    void update_from_event(const InputEvent& event);

private:
    Input() = default;

    // Who holds an action: a binding of the map on one device, or code.
    struct Hold {
        InputEventPtr binding;  // null for holds by code
        int device = 0;         // for code: SOURCE_PRESS or SOURCE_EVENT
        double strength = 0;
    };
    static constexpr int SOURCE_PRESS = -100;  // action_press
    static constexpr int SOURCE_EVENT = -101;  // an action event
    struct ActionState {
        std::vector<Hold> holds;
        uint64_t pressed_frame = UINT64_MAX, pressed_tick = UINT64_MAX;
        uint64_t released_frame = UINT64_MAX, released_tick = UINT64_MAX;
        bool pressed() const { return !holds.empty(); }
    };
    struct Joypad {
        bool connected = false;
        std::string name;
        std::string guid;
        std::array<double, JoyAxis::MAX> axes{};
        uint32_t buttons = 0;
    };
    struct Vibration {
        double weak = 0, strong = 0, duration = 0;
    };

    void set_hold(std::string_view action, const InputEventPtr& binding, int device, bool pressed, double strength);
    void stamp_change(ActionState& st, bool was_pressed);
    void prune_stale_holds();
    void release_device(int device);
    const ActionState* state(std::string_view action) const;
    bool just(uint64_t frame_stamp, uint64_t tick_stamp) const;
    void warn_unknown_action(std::string_view action) const;
    void notify_cursor();

    uint64_t frame_ = 0;
    uint64_t tick_ = 0;
    bool in_physics_ = false;
    uint64_t map_version_ = 0;

    std::map<std::string, ActionState, std::less<>> actions_;
    std::unordered_set<int32_t> keys_;
    std::unordered_set<int32_t> physical_keys_;
    int mouse_button_mask_ = 0;
    Vector2 mouse_position_;
    Vector2 window_size_;
    Transform2D window_to_viewport_;
    std::map<int, Joypad> joypads_;
    std::map<int, Vibration> vibrations_;

    std::vector<std::pair<int, JoyConnectionListener>> joy_listeners_;
    int next_listener_id_ = 1;
    VibrationHook vibration_hook_;

    MouseMode mouse_mode_ = MouseMode::VISIBLE;
    CursorShape default_cursor_shape_ = CursorShape::ARROW;
    std::array<CustomCursor, static_cast<size_t>(CursorShape::MAX)> cursors_{};
    std::function<void()> cursor_listener_;

    std::vector<InputEventPtr> queue_;
    // Actions whose injected press was flushed without its release.
    std::vector<std::string> pending_releases_;
    mutable std::unordered_set<std::string> warned_actions_;
};

}  // namespace engine
