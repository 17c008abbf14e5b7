/*
 * Log output, picture captures, text and sorting helpers, focus wiring of menus and the completion
 * figure of a save share one node. The F6 key and the F7 timer both end in capture_step, a
 * coroutine that grabs the views, waits two frames and then writes the files. All captures share
 * capture_path and capture_count, so both are set before a step is started. The log threshold, the
 * capture switch and the mouse prompts are read from Config at each use, so a changed setting
 * counts from the next call.
 */
#include "game/global/Helper.hpp"

#include <cmath>

#include "engine/core/fs.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/core/strings.hpp"
#include "engine/gui/control.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/signal_names.hpp"
#include "engine/scene/timer.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/PromptIconSource.hpp"
#include "game/global/ScreenCapture.hpp"
#include "game/global/Singletons.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using engine::Vector2;

namespace {

constexpr const char* MOUSE_LEFT_ICON = "global/UI/assets/keyboard_keys/mouse_left.png";
constexpr const char* MOUSE_RIGHT_ICON = "global/UI/assets/keyboard_keys/mouse_right.png";
constexpr const char* MOUSE_CENTER_ICON = "global/UI/assets/keyboard_keys/mouse_center.png";

// Frames between two frame-capture pictures: about 30 pictures a second.
constexpr double SCREENSHOT_PERIOD = 1.0 / 30.0;

struct ColorSwitch {
    int r, g, b;
    const char* html;  // null: white
    const char* name;
};
// All eight combinations of 0 and 1 are listed, so a lookup fails only for an array that does not
// hold three entries or for an entry that matches neither 0 nor 1. The "black" and "white" rows
// are the two ends: all switches off and all on.
constexpr ColorSwitch COLOR_SWITCHES[] = {
    {0, 0, 0, "0c0512", "black"},  {1, 0, 0, "ff0040", "red"},  {0, 1, 0, "0ac58d", "green"},
    {0, 0, 1, "503eff", "blue"},   {0, 1, 1, "07a8f1", "cyan"}, {1, 0, 1, "4c009f", "purple"},
    {1, 1, 0, "ff915b", "yellow"}, {1, 1, 1, nullptr, "white"},
};

// Gives a pointer into the static table, valid for the whole run, or null when nothing matches.
// Callers must test for null: get_rainbow_color turns it into no colour, get_color_string into
// "black".
const ColorSwitch* find_switch(const Array& switches) {
    if (switches.size() != 3) return nullptr;
    for (const ColorSwitch& c : COLOR_SWITCHES)
        if (switches[0] == c.r && switches[1] == c.g && switches[2] == c.b) return &c;
    return nullptr;
}

bool is_configurable_action(std::string_view action) {
    for (const auto& b : engine::InputMap::default_game_bindings())
        if (action == b.action) return true;
    return false;
}

// Reads the position through the property system, so any object that has a global_position can be
// sorted. Values without an object or without that property count as lying at (0, 0).
Vector2 global_position_of(const Variant& v) {
    engine::Object* obj = v.to_object();
    if (!obj || !obj->has_property("global_position")) return {};
    return obj->get("global_position").to_vector2();
}

}  // namespace

VREGISTER(Helper)

void Helper::bind(engine::ClassBuilder<Helper>& b) {
    // Scripts may leave out the arguments that have a default here. These defaults repeat the ones
    // in the C++ declaration of debug_output, so the two places have to be changed together.
    b.method("debug_output", &Helper::debug_output_bound, {Variant("no debug output received"), Variant(2)});
    b.method("get_screenshot", &Helper::get_screenshot);
    b.method("get_datetime", &Helper::get_datetime_bound, {Variant(Dictionary()), Variant(false)});
    b.method("get_vector2_from_string", &Helper::get_vector2_bound);
    // The cast picks the Array overload; sort_by_distance also has a static overload for node
    // vectors, and the bare name would be ambiguous.
    b.method("sort_by_distance", static_cast<Array (Helper::*)(Array, Vector2)>(&Helper::sort_by_distance));
    b.method("parse_bbcode", &Helper::parse_bbcode_bound, {Variant("")});
    b.method("get_rainbow_color", &Helper::get_rainbow_color_bound);
    b.method("get_color_string", &Helper::get_color_string_bound);
    b.method("get_save_percentage", &Helper::get_save_percentage_bound);
    b.field("capture_count", &Helper::capture_count);
    b.field("capture_path", &Helper::capture_path);
    b.field("capture_active", &Helper::capture_active);
    b.signal(names::SCREENSHOT_TAKEN);
}

Helper::Helper() {
    set_name(names::HELPER);
    auto timer = std::make_unique<engine::Timer>();
    timer->set_name("ScreenShotTimer");
    timer->set_wait_time(SCREENSHOT_PERIOD);
    // The node tree owns the timer from here on; screenshot_timer_ is a plain pointer that stays
    // usable as long as this child does.
    screenshot_timer_ = add_child(std::move(timer));
    screenshot_timer_->connect(engine::scene::signals::TIMEOUT, this, &Helper::on_ScreenShotTimer_timeout);
}

Helper::~Helper() { Singletons::remove(*this); }

Helper& Helper::get() {
    return Singletons::expect<Helper>(
        "Helper::get() before the singletons were added; use Helper::try_get() where it may be absent");
}

Helper* Helper::try_get() { return Singletons::find<Helper>(); }

// ---- log

int Helper::debug_level() {
    if (Config* config = Config::try_get())
        return config->get_int_setting(names::SYSTEM, "debuglevel", Config::default_debuglevel());
    return Config::default_debuglevel();
}

void Helper::debug_output(std::string_view text, int log_level) {
    // A message passes when its level is at or below the threshold: with a debuglevel of 1, level
    // 1 is printed and level 2 is dropped.
    if (debug_level() < log_level) return;
    engine::SceneTree* tree = engine::SceneTree::try_get();
    // Without a scene tree there is no frame to count, and the line is marked with frame 0.
    const uint64_t frame = tree ? tree->get_frame() : 0;
    std::string line = std::to_string(frame);
    line += "\t ";
    line += text;
    engine::log::info(line);
}

void Helper::print(std::string_view text) { engine::log::info(text); }

// ---- captures

bool Helper::screenshots_enabled() const {
    Config* config = Config::try_get();
    return config ? config->get_setting(names::SYSTEM, "screenshots", true).to_bool() : true;
}

void Helper::_ready() {
    if (screenshots_enabled()) engine::fs::make_dir_recursive(engine::fs::user_data_dir() + "/screens");
}

void Helper::_unhandled_input(const engine::InputEvent& event) {
    const auto* key = event.as<engine::InputEventKey>();
    // Echo events are dropped so that a held F7 does not start and stop the recording over and
    // over. Releases and presses with a command modifier are ignored too.
    if (!key || !key->pressed || key->echo || key->is_command()) return;
    if (key->keycode == engine::Key::F6) take_screenshot();
    else if (key->keycode == engine::Key::F7) toggle_frame_capture();
}

void Helper::take_screenshot() {
    // A running frame capture is ended first: its timer steps use the same path and counter, and
    // would go on writing under the screenshot's name.
    if (capture_active) {
        capture_active = false;
        screenshot_timer_->stop();
    }
    capture_count = 0;
    capture_path = engine::fs::user_data_dir() + "/screens/shot_" + get_datetime();
    start(screenshot_sequence());
}

engine::Task<void> Helper::screenshot_sequence() {
    // The hint depends on the number of files written, so it stays away when captures are switched
    // off, no view was found or every save failed.
    const int written = co_await capture_step();
    if (written > 0)
        if (UIInterface* ui = UIInterface::try_get()) ui->show_hint("SCREENSHOT TAKEN");
}

void Helper::toggle_frame_capture() {
    UIInterface* ui = UIInterface::try_get();
    if (capture_active) {
        capture_active = false;
        if (ui) ui->show_hint("REC stop");
        screenshot_timer_->stop();
        return;
    }
    capture_count = 0;
    // The path and the counter are set before the timer starts, so every timer step of one
    // recording shares one prefix and the pictures are told apart by their number.
    capture_active = true;
    if (ui) ui->show_hint("REC start");
    capture_path = engine::fs::user_data_dir() + "/screens/frame_" + get_datetime();
    screenshot_timer_->start();
}

void Helper::on_ScreenShotTimer_timeout() { get_screenshot(); }

// Starts the step and returns at once; the files are written in later frames. Code that needs the
// result should await capture_step or listen for screenshot_taken.
void Helper::get_screenshot() { start(capture_step_void()); }

engine::Task<void> Helper::capture_step_void() { co_await capture_step(); }

std::string Helper::next_capture_file(const std::string& prefix) {
    // Two pictures within one second share the date-time text: the later one takes the next
    // free number instead of replacing the earlier file.
    for (;;) {
        // The number skipped past stays in capture_count, so the next picture does not test the
        // taken names again. With a count of 0 and "_0000.png" present, the result ends in
        // "_0001.png".
        std::string file = prefix + "_" + engine::str::pad_zeros(capture_count, 4) + ".png";
        if (!engine::fs::file_exists(file)) return file;
        ++capture_count;
    }
}

engine::Task<int> Helper::capture_step() {
    if (!screenshots_enabled()) {
        // The one-frame wait gives a caller time to begin waiting for the signal after its call;
        // emitted at once, the signal would be gone before that.
        co_await engine::wait_frames(1);
        emit_signal(names::SCREENSHOT_TAKEN);
        co_return 0;
    }
    // Copied before the wait, because F6 or F7 can set a new capture_path during the two frames.
    // The views already taken still go under the name they were started with.
    const std::string prefix = capture_path;
    auto views = ScreenCapture::get().capture_current_views();
    if (views.empty()) co_return 0;
    co_await engine::wait_frames(2);
    int written = 0;
    for (auto& view : views) {
        if (view && !view->is_empty()) {
            // The folder is made again here because _ready makes it only if captures were switched
            // on at that time.
            engine::fs::make_dir_recursive(engine::str::get_base_dir(prefix));
            // The name is chosen right before saving, and nothing suspends between the choice and
            // the counter step. Overlapping steps of a recording therefore do not pick the same
            // file.
            const std::string file = next_capture_file(prefix);
            engine::Error err = view->save_png(file);
            if (err == engine::Error::OK) {
                ++written;
                ++capture_count;
            } else {
                debug_output("Screenshot could not be written: " + file + " (" + engine::error_name(err) + ")", 1);
            }
        }
        // Sent for each view, also for one that was empty or could not be saved, so the signal
        // alone does not prove that a file exists.
        emit_signal(names::SCREENSHOT_TAKEN);
    }
    co_return written;
}

// ---- texts, numbers, arrays

std::string Helper::get_datetime(const Dictionary& new_dict, bool _add_seperators) {
    Dictionary d = new_dict;
    // A record without a "year" is replaced as a whole by the current time; other missing fields
    // of a given record become 00.
    if (d.empty() || !d.has("year")) d = engine::os::get_datetime().to_dictionary();
    auto two = [&](const char* key) { return engine::str::pad_zeros(d.get(key, 0).to_int(), 2); };
    std::string text = std::to_string(d.get("year", 0).to_int()) + two("month") + two("day") + two("hour") +
                       two("minute") + two("second");
    // Each insert position allows for the characters added before it: "20240307090502" becomes
    // "20240307T090502", then "20240307T09:0502", then "20240307T09:05:02". A year of fewer than
    // four digits makes the text too short, and it stays without separators.
    if (_add_seperators && text.size() >= 14) {
        text.insert(8, "T");
        text.insert(11, ":");
        text.insert(14, ":");
    }
    return text;
}

// Adds up the straight pieces between neighbouring points: (0, 0), (3, 4), (3, 10) gives 5 + 6 =
// 11. A path of fewer than two points has length 0.
double Helper::get_path_length(const Array& path) {
    double length = 0;
    for (int64_t i = 1; i < path.size(); ++i) length += path[i - 1].to_vector2().distance_to(path[i].to_vector2());
    return length;
}

Vector2 Helper::get_vector2_from_string(const Variant& value) {
    if (value.type() == Variant::Type::VECTOR2) return value.to_vector2();
    if (!value.is_string()) return {};
    std::string_view text = value.as_string();
    while (!text.empty() && text.front() == '(') text.remove_prefix(1);
    while (!text.empty() && text.back() == ')') text.remove_suffix(1);
    const std::vector<std::string> parts = engine::str::split(text, ",");
    // A missing or unreadable part counts as 0, so "(3, 4.5)" gives (3, 4.5) and "7" gives (7, 0).
    // Parts after the second are ignored.
    auto number = [&](size_t i) {
        if (i >= parts.size()) return 0.0;
        return engine::str::parse_float(engine::str::strip_edges(parts[i])).value_or(0.0);
    };
    return {number(0), number(1)};
}

bool Helper::are_arrays_equal(const Array& a, const Array& b) {
    for (int64_t i = 0; i < a.size(); ++i)
        if (i >= b.size() || !(a[i] == b[i])) return false;
    return true;
}

Array Helper::sort_by_distance(Array objects, Vector2 reference_point) {
    // The comparison reads the reference point from this member, so it keeps the last point used
    // after the call. Squared distances give the same order as real ones without a square root.
    sort_ref_point = reference_point;
    objects.sort_custom([this](const Variant& a, const Variant& b) {
        return global_position_of(a).distance_squared_to(sort_ref_point) <
               global_position_of(b).distance_squared_to(sort_ref_point);
    });
    return objects;
}

// Works on its own copy of the vector and leaves sort_ref_point alone; callers have to use the
// returned list. The stable sort keeps nodes at equal distance in their given order.
std::vector<engine::Node*> Helper::sort_by_distance(std::vector<engine::Node*> objects, Vector2 reference_point) {
    std::stable_sort(objects.begin(), objects.end(), [&](engine::Node* a, engine::Node* b) {
        return global_position_of(Variant(a)).distance_squared_to(reference_point) <
               global_position_of(Variant(b)).distance_squared_to(reference_point);
    });
    return objects;
}

Array Helper::sort_matrix(Array objects) {
    objects.sort_custom([](const Variant& a, const Variant& b) { return a.to_array().get(0) < b.to_array().get(0); });
    return objects;
}

// ---- menus

namespace {

using engine::Control;

// A control that takes the focus both from the mouse and from keys or pads.
Control* focusable(engine::Node* n) {
    auto* c = dynamic_cast<Control*>(n);
    return c && c->get_focus_mode() == Control::FocusMode::ALL ? c : nullptr;
}

// Absolute while in the tree (menus are), else relative to the control that stores it.
std::string focus_path(const Control* from, const Control* to) {
    return to->is_inside_tree() ? to->get_path() : from->get_path_to(to);
}

void link(Control* from, Control::Neighbour side, const Control* to) {
    from->set_focus_neighbour(side, focus_path(from, to));
}

}  // namespace

void Helper::set_focus_neighbours(engine::Node* node, bool vertical) {
    if (!node) return;
    std::vector<Control*> items;
    for (engine::Node* child : node->get_children_list()) {
        if (Control* c = focusable(child)) {
            items.push_back(c);
            continue;
        }
        // A child that cannot take the focus itself, such as a row container, is searched one
        // level down. Its controls join the chain at the child's place, which keeps the order of
        // the tree.
        for (engine::Node* grandchild : child->get_children_list())
            if (Control* c = focusable(grandchild)) items.push_back(c);
    }
    // Each pair is linked in both directions. The outer sides of the first and last control are
    // not touched, and with fewer than two controls nothing is linked.
    for (size_t k = 0; k + 1 < items.size(); ++k) {
        link(items[k], vertical ? Control::FOCUS_BOTTOM : Control::FOCUS_RIGHT, items[k + 1]);
        link(items[k + 1], vertical ? Control::FOCUS_TOP : Control::FOCUS_LEFT, items[k]);
    }
}

void Helper::set_focus_neighbours_grid(engine::Node* node, int columns) {
    if (!node) return;
    // Keeps the remainder by columns below from dividing by zero; one column gives a plain
    // vertical chain.
    if (columns < 1) columns = 1;
    std::vector<Control*> items;
    for (engine::Node* child : node->get_children_list())
        if (Control* c = focusable(child)) items.push_back(c);
    const int n = int(items.size());
    // Each cell is named by up to four neighbours: its absolute path is made once.
    std::vector<std::string> paths(items.size());
    for (size_t k = 0; k < items.size(); ++k)
        if (items[k]->is_inside_tree()) paths[k] = items[k]->get_path();
    auto link_to = [&](Control* from, Control::Neighbour side, int k) {
        const Control* to = items[size_t(k)];
        from->set_focus_neighbour(side, to->is_inside_tree() ? paths[size_t(k)] : from->get_path_to(to));
    };
    // Five items in two columns make the rows 0 1, 2 3 and 4. Item 2 gets top 0, bottom 4 and
    // right 3; item 3 has no bottom because 3 is not below 5 - 2; item 4 has no right because it
    // is the last.
    for (int k = 0; k < n; ++k) {
        Control* item = items[size_t(k)];
        if (k >= columns) link_to(item, Control::FOCUS_TOP, k - columns);
        if (k < n - columns) link_to(item, Control::FOCUS_BOTTOM, k + columns);
        if (k % columns > 0) link_to(item, Control::FOCUS_LEFT, k - 1);
        if (k % columns < columns - 1 && k < n - 1) link_to(item, Control::FOCUS_RIGHT, k + 1);
    }
}

std::string Helper::parse_bbcode(const std::string& new_bbcode) {
    PromptIconSource* icons = PromptIconSource::try_get();
    if (!icons) return new_bbcode;
    const bool keys = icons->input_device() == "keys";
    Config* config = Config::try_get();
    std::string text = new_bbcode;
    if (text.find('[') == std::string::npos) return text;  // no prompt in it
    // The lower-case copy serves only to test cheaply whether a token occurs; the replacement is
    // done on the text itself, so the rest keeps its letter case.
    std::string lower = engine::str::to_lower(text);
    for (const std::string& action : engine::InputMap::get().get_actions()) {
        const std::string token = "[" + action + "]";
        if (lower.find(engine::str::to_lower(token)) == std::string::npos) continue;
        const char* mouse = nullptr;
        if (keys && config && is_configurable_action(action)) {
            // The stored number picks the picture: 1 is left, 2 is right, 3 to 5 share the centre
            // picture, and any other value adds none. An action stored with 2 shows its key
            // picture, a "|" and the right-button picture.
            switch (config->get_setting(names::MOUSE_INPUT, action, 0).to_int()) {
                case 1: mouse = MOUSE_LEFT_ICON; break;
                case 2: mouse = MOUSE_RIGHT_ICON; break;
                case 3:
                case 4:
                case 5: mouse = MOUSE_CENTER_ICON; break;
                default: break;
            }
        }
        std::string image = "[img=center]" + icons->get_input_action_icon_path(action) + "[/img]";
        if (mouse) image += std::string("|[img=center]") + mouse + "[/img]";
        text = engine::str::replacen(text, token, image);
        // Rebuilt after each replacement so that the test for the next action sees the text as it
        // is now.
        lower = engine::str::to_lower(text);
    }
    return text;
}

std::string Helper::print_pretty_dictionary(const Dictionary& dict, int depth) {
    std::string out;
    const std::string indent(size_t(depth > 0 ? depth : 0), '\t');
    for (const auto& [key, value] : dict) {
        std::string line;
        if (value.type() == Variant::Type::DICTIONARY) {
            line = indent + key.to_string() + ":";
            // The heading is printed before the recursion, so it stands above its entries in the
            // log as well as in the returned text: {"a": 1, "b": {"c": 2}} gives "a", tab, "1",
            // then "b:", then "c" one tab in.
            print(line);
            out += line + "\n";
            out += print_pretty_dictionary(value.to_dictionary(), depth + 1);
            continue;
        }
        line = indent + key.to_string() + "\t" + value.to_string();
        print(line);
        out += line + "\n";
    }
    return out;
}

// ---- colours and completion

std::optional<engine::Color> Helper::get_rainbow_color(const Array& switches) {
    const ColorSwitch* c = find_switch(switches);
    if (!c) return std::nullopt;
    return c->html ? engine::Color::html(c->html) : engine::Color(1, 1, 1, 1);
}

// Scripts get a null value where the C++ form gives an empty optional.
Variant Helper::get_rainbow_color_bound(Array switches) const {
    auto c = get_rainbow_color(switches);
    return c ? Variant(*c) : Variant();
}

std::string Helper::get_color_string(const Array& switches) {
    const ColorSwitch* c = find_switch(switches);
    return c ? c->name : "black";
}

// A weighted sum, not a share of a total: 40 rooms (10), 6 abilities (3), 3 petals (1.5),
// "dfs_upgraded" (1), monkey at 4 (1) and "dung_cleared" (0.5) give 17.0. Sections missing from
// the save count as empty.
double Helper::get_save_percentage(const Dictionary& save_data) {
    if (save_data.empty()) return 0.0;
    auto section = [&](const char* key) { return save_data.get(key, Dictionary()).to_dictionary(); };
    double total = 0.25 * double(section("rooms").size());
    for (const char* key : {"abilities", "recipes", "letters", "gifts", "eyeballs"})
        total += 0.5 * double(section(key).size());
    for (const auto& [key, value] : section("objects")) {
        const std::string k = key.to_string();
        if (engine::str::ends_with(k, "Petal") || engine::str::ends_with(k, "Pinata")) total += 0.5;
    }
    const Dictionary quests = section("quests");
    // These flags count by the presence of their key, whatever value is stored under it.
    for (const char* flag : {"dfs_activated", "dfs_upgraded", "conductor_defeated", "ending_reached",
                             "cat_slug_god_defeated", "red_color_active", "pot_of_gold_collected", "snail_race_won"})
        if (quests.has(flag)) total += 1.0;
    // An animal counts only at exactly 4, while wisp and ghost below count from 2 upwards.
    for (const char* animal : {"monkey", "elephant", "partridge", "hare"})
        if (quests.get(animal, 0) == 4) total += 1.0;
    if (quests.get("wisp", 0).to_float() >= 2) total += 1.0;
    if (quests.get("ghost", 0).to_float() >= 2) total += 1.0;
    for (const char* flag : {"dung_cleared", "dfs_construct_activated"})
        if (quests.has(flag)) total += 0.5;
    return total;
}

}  // namespace game
