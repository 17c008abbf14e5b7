#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/node.hpp"

namespace engine {
class Timer;
}

namespace game {

// Small services many scripts share: the leveled log, screenshots (F6) and frame captures
// (F7) into "screens" of the user data folder, date-time texts, position texts, sorting, focus
// wiring of menus, prompt icons in texts, the colour-switch table and the completion figure
// of a save.
//
// The static members need no instance; the log and the captures read Config when it exists.
class Helper : public engine::Node {
    VCLASS(Helper, engine::Node)
public:
    Helper();
    ~Helper() override;
    static void bind(engine::ClassBuilder<Helper>& b);
    // The registered singleton (Singletons): get() asserts it is there, try_get() may be null.
    static Helper& get();
    static Helper* try_get();

    void _ready() override;
    void _unhandled_input(const engine::InputEvent& event) override;

    // --- log
    // Prints "<frame>\t <text>" when the setting system/debuglevel is at least `log_level`
    // (1: worth seeing in every build, 2: progress and state, 3: whole-dictionary dumps).
    static void debug_output(std::string_view text = "no debug output received", int log_level = 2);
    // Prints a line whatever the level (the start-up banners).
    static void print(std::string_view text);
    // The log threshold now: the setting, or its default before Config exists.
    static int debug_level();

    // --- screenshots and frame captures
    int capture_count = 0;
    std::string capture_path;
    bool capture_active = false;
    // One capture step: each current camera's view is written two frames later as
    // capture_path + "_" + four-digit number + ".png" (the next free number when that name is
    // taken), and `screenshot_taken` follows each camera. With captures switched off nothing is
    // written and the signal comes one frame later.
    void get_screenshot();
    // The same as a task that gives the number of files written.
    engine::Task<int> capture_step();
    // The F6 and F7 keys, callable without a key event.
    void take_screenshot();
    void toggle_frame_capture();
    engine::Timer* get_screenshot_timer() const { return screenshot_timer_; }

    // --- texts, numbers and arrays
    // "YYYYMMDDhhmmss" of a date-time record ({"year", "month", ...}) or of now; with
    // separators "YYYYMMDDThh:mm:ss".
    static std::string get_datetime(const engine::Dictionary& new_dict = {}, bool _add_seperators = false);
    static double get_path_length(const engine::Array& path);
    // "(x, y)" (any number of parentheses around it) to a vector; a vector stays; else (0, 0).
    static engine::Vector2 get_vector2_from_string(const engine::Variant& value);
    static bool are_arrays_equal(const engine::Array& a, const engine::Array& b);
    // Sorts nodes in place by the squared distance of their global position to the point,
    // nearest first, and returns the same array.
    engine::Array sort_by_distance(engine::Array objects, engine::Vector2 reference_point);
    static std::vector<engine::Node*> sort_by_distance(std::vector<engine::Node*> objects,
                                                       engine::Vector2 reference_point);
    // Sorts rows in place by their element 0, ascending.
    static engine::Array sort_matrix(engine::Array objects);
    engine::Vector2 sort_ref_point;

    // --- menus
    // Links the focusable controls among `node`'s children (one level into children that are
    // not such controls) as a chain: vertical (bottom/top) or horizontal (right/left).
    static void set_focus_neighbours(engine::Node* node, bool vertical = true);
    // The direct focusable children as a grid filled row by row, no wrap-around.
    static void set_focus_neighbours_grid(engine::Node* node, int columns = 1);

    // Replaces "[action]" (any letter case) by its prompt icon, plus the mouse icon of the
    // twelve configurable actions on the keyboard device.
    static std::string parse_bbcode(const std::string& new_bbcode = "");
    // One line per entry, `depth` tabs in; nested dictionaries one tab deeper. Prints the
    // lines and gives them back joined by line breaks.
    static std::string print_pretty_dictionary(const engine::Dictionary& dict, int depth = 0);

    // --- colour switches [red, green, blue], each 0 or 1
    // No colour for a set outside the table.
    static std::optional<engine::Color> get_rainbow_color(const engine::Array& switches);
    // "black" for [0, 0, 0] and for any set outside the table.
    static std::string get_color_string(const engine::Array& switches);

    // The completion figure of a save dictionary (not capped; 0.0 for an empty one).
    static double get_save_percentage(const engine::Dictionary& save_data);

private:
    engine::Task<void> screenshot_sequence();
    std::string next_capture_file(const std::string& prefix);
    bool screenshots_enabled() const;
    void on_ScreenShotTimer_timeout();

    // Bound forms.
    void debug_output_bound(std::string text, int64_t level) const { debug_output(text, int(level)); }
    engine::Task<void> capture_step_void();
    engine::Variant get_rainbow_color_bound(engine::Array switches) const;
    std::string get_color_string_bound(engine::Array switches) const { return get_color_string(switches); }
    double get_save_percentage_bound(engine::Dictionary d) const { return get_save_percentage(d); }
    std::string get_datetime_bound(engine::Dictionary d, bool seps) const { return get_datetime(d, seps); }
    engine::Vector2 get_vector2_bound(engine::Variant v) const { return get_vector2_from_string(v); }
    std::string parse_bbcode_bound(std::string text) const { return parse_bbcode(text); }

    engine::Timer* screenshot_timer_ = nullptr;
};

}  // namespace game
