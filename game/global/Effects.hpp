#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/core/color.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/gradient.hpp"

namespace engine {
class AnimationPlayer;
class Tween;
}  // namespace engine

namespace game {

class EffectsCache;
class EffectsEnvironment;

// The screen-effects singleton, a canvas layer drawn above the interface and built from the
// scene "global/Effects". It holds the story event bus, the soft pause, the screen transitions
// and the screen effects (borders, painted frame, flashes, colour adjustment and grading, glow,
// hit stop, splashes and shockwaves, teleport and elevator overlays) and the shader warm-up.
//
// Its work is done by the animations of its scene: an operation picks the animation, writes a
// few keys into it, waits for the end its player reports next (whichever animation that is)
// and reports the end by a signal. Callers follow one pattern: transition_in(), wait for
// `transition_in_finished`, change what lies behind the covered screen, transition_out().
//
// The singleton and everything in it process during the tree pause: the world pauses the tree
// before it asks for a covering.
//
// Overlapping calls share the players: a second transition on the same player replaces the
// running animation, and both waiting sequences then end with the second one, each emitting
// its own signal. A node or an animation the scene lacks is named once in the log; the
// sequence then waits one frame instead, so that a caller who waits for the signal still gets
// it after its call has returned.
class Effects : public engine::CanvasLayer {
    VCLASS(Effects, engine::CanvasLayer)
public:
    enum Transitions {
        REGULAR = 0,
        SLOW = 1,
        TELEPORT = 2,
        ELEVATOR_UP = 3,
        ELEVATOR_DOWN = 4,
        DANDELION_UP = 5,
        DANDELION_DOWN = 6,
        PIXEL = 7,
        GLOW = 8,
    };

    static constexpr const char* SCENE_PATH = "global/Effects";
    static constexpr int LAYER = 128;
    // Signals.
    static constexpr const char* EVENT_TRIGGERED = "event_triggered";
    static constexpr const char* EVENT_FINISHED = "event_finished";
    static constexpr const char* TRANSITION_IN_FINISHED = "transition_in_finished";
    static constexpr const char* TRANSITION_OUT_FINISHED = "transition_out_finished";
    // Members of this group provide set_softpause(on); the others are passed over.
    static constexpr const char* GROUP_SOFTPAUSE = "softpause";
    // Effect scenes spawned by drop_splash and drop_shockwave.
    static constexpr const char* SPLASH_SCENE = "actors/effects/Splash";
    static constexpr const char* SHOCKWAVE_SCENE = "actors/effects/Shockwave";
    static constexpr const char* GLOW_SAMPLE = "sounds/spirit_disappear.wav";
    static constexpr const char* HAIR_TEXTURE_PREFIX = "actors/player/assets/VessasHair_";
    // The colour grading reaches its target in this many seconds of game time.
    static constexpr double COLOR_MAP_SECONDS = 4.0;

    Effects();
    ~Effects() override;
    static void bind(engine::ClassBuilder<Effects>& b);
    // The registered singleton (Singletons): get() asserts it is there, try_get() may be null.
    static Effects& get();
    static Effects* try_get();
    // The singleton made from its scene; a bare one (every operation then only reports its
    // end one frame later) with a log line when the scene cannot be loaded.
    static std::unique_ptr<Effects> create();

    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;

    // --- story event bus (keeps no state)
    // Logs "event triggered: <name>" at level 2, then emits `event_triggered(name, args)`.
    // Returns once every listener has run up to its first wait.
    void trigger_event(const std::string& name, const engine::Variant& args = {});
    // Logs "event finished: <name>" at level 2, then emits `event_finished(name)`. Whoever
    // waits then resumes, whatever event it waited for; a finish nobody waits for is lost,
    // and debug builds log an error for it (a handler that finished before its first wait).
    void finish_event(const std::string& name);
    // Waits for the finish of the event `name`, passing over the finishes of other events:
    //     trigger_event("draw_monkey", this);
    //     co_await Effects::get().wait_event_finished("draw_monkey");
    // New story code waits this way; a plain wait for `event_finished` resumes at the next
    // finish of any event. Start waiting right after trigger_event, as for the plain wait.
    engine::Task<void> wait_event_finished(std::string name);
    // How many sequences wait for `name` by name now.
    int get_named_waits(const std::string& name) const;

    // --- soft pause
    bool softpause_active = false;
    // Stores the flag, then calls set_softpause(on) on every current member of "softpause",
    // in group order. Nothing is counted: every call is passed on, and the last one wins.
    void set_softpause(bool on);
    // Soft pause on, `time` seconds, soft pause off (whoever set it meanwhile).
    void micro_softpause(double time = 1.0);

    // --- transitions; each returns at its first wait and emits its signal at the end
    void transition_in(int kind = REGULAR);
    void transition_out(int kind = REGULAR);

    // --- screen effects
    void show_borders(bool show);
    // Does nothing at all while the setting display/disable_paint_effect is on.
    void show_painting(bool show);
    // A full-screen flash, `amount` times in a row (at least once).
    void flash_color(engine::Color color = engine::Color(1, 1, 1, 1), int amount = 1);
    // Stores [brightness, contrast, saturation] as current_adjustment and applies it by a
    // regular uncovering (which emits `transition_out_finished`).
    void change_adjustment(const engine::Array& adjustment = default_adjustment());
    // A short flash of the picture to the adjustment and back to current_adjustment.
    void flash_adjustment(const engine::Array& adjustment = default_adjustment());
    void set_glow(bool on);
    // change_adjustment([1, 1, 1]) and show_painting(false).
    void reset();
    void flash_pixels();
    // Grades toward a gradient: 0 and 1 gradientRain0, 2 gradientRain1, 3 gradientRain2; any
    // other id keeps the previous target (none at first: then nothing changes).
    void change_color_mapping(int id);
    // Hit stop: the time scale goes from 1 to `speed` in time x 0.25 s and, from time x 1.25 s
    // after the call, back to 1 in 0.3 s, all in game time (which the lowered scale slows). A
    // later call replaces the ramps of an earlier one: the last call wins.
    void micro_slowdown(double time = 1.0, double speed = 0.4);
    // A hit splash along `direction` at the global `position`, the last child of `parent`,
    // drawn behind it and activated; null when its scene cannot be made.
    engine::Node* drop_splash(engine::Vector2 direction, engine::Vector2 position, engine::Node* parent);
    // A shockwave at the global `position`, the last child of `parent`, at z index 10, activated.
    engine::Node* drop_shockwave(engine::Vector2 position, engine::Node* parent);
    // `from` in screen coordinates: the paper plane jumps there; the elevator overlay glides
    // there in 2 s while a fall plays, and jumps there otherwise.
    void set_teleport_positions(engine::Vector2 from);

    // --- state
    // [brightness, contrast, saturation] the picture returns to at every regular or slow
    // uncovering.
    engine::Array current_adjustment;
    std::shared_ptr<engine::Gradient> color_map;
    double color_map_lerp = 1.0;
    static engine::Array default_adjustment();

    // The colour-grading gradients, set from the scene.
    std::shared_ptr<engine::Gradient> gradientInitial, gradientRain0, gradientRain1, gradientRain2;

    // The game's time scale as a property, for the hit-stop tween.
    double get_time_scale() const;
    void set_time_scale(double scale);

    // Nodes of the scene (null when the scene lacks them).
    EffectsEnvironment* get_environment_node() const;
    EffectsCache* get_effects_cache() const;
    engine::AnimationPlayer* player_of(const std::string& node_path) const;

    static constexpr const char* ENVIRONMENT = "Environment";
    static constexpr const char* ENVIRONMENT_PLAYER = "Environment/AnimationPlayer";
    static constexpr const char* GLOW_PLAYER = "Environment/GlowPlayer";
    static constexpr const char* TELEPORT_NODE = "Teleport";
    static constexpr const char* PAPER_PLANE = "Teleport/PaperPlane";
    static constexpr const char* ELEVATOR = "Elevator";
    static constexpr const char* VESSA_DUMMY = "Elevator/VessaDummy";
    static constexpr const char* ELEVATOR_TWEEN = "Elevator/ElevatorTween";
    static constexpr const char* PIXEL_SHADER = "PixelShader";
    static constexpr const char* FLASH_COLOR = "FlashColor";
    static constexpr const char* BORDERS = "Borders";
    static constexpr const char* PAINTING = "Painting";
    static constexpr const char* SLOWDOWN = "Slowdown";
    static constexpr const char* EFFECTS_CACHE = "EffectsCache";

private:
    engine::Task<void> micro_softpause_sequence(double time);
    engine::Task<void> transition_in_sequence(int kind);
    engine::Task<void> transition_out_sequence(int kind);
    engine::Task<void> elevator_in(const char* in_anim, const char* fall_anim);
    engine::Task<void> elevator_out(const char* fall_anim, const char* out_anim);
    // Plays `anim` on the player of `node_path`; false (named once in the log) when either
    // is missing.
    bool play(const std::string& node_path, const std::string& anim, bool backwards = false);
    // Waits for the next end the player reports, or one frame when nothing was played.
    engine::Task<void> wait_end(const std::string& node_path, bool played);
    // Writes the three values of current_adjustment into key 0 of tracks 0, 1 and 2.
    void write_adjustment_keys(const std::string& node_path, const std::string& anim, int key,
                               const engine::Array& values);
    engine::Node* spawn_effect(const char* scene, engine::Vector2 position, engine::Node* parent);
    void report_missing(const std::string& what);

    // Bound forms.
    void trigger_event_bound(std::string name, engine::Variant args) { trigger_event(name, args); }
    void finish_event_bound(std::string name) { finish_event(name); }
    void transition_in_bound(int64_t kind) { transition_in(int(kind)); }
    void transition_out_bound(int64_t kind) { transition_out(int(kind)); }
    void flash_color_bound(engine::Color c, int64_t amount) { flash_color(c, int(amount)); }
    void change_color_mapping_bound(int64_t id) { change_color_mapping(int(id)); }
    engine::Array get_current_adjustment() const { return current_adjustment; }
    engine::Node* drop_splash_bound(engine::Vector2 d, engine::Vector2 p, engine::Node* parent) {
        return drop_splash(d, p, parent);
    }
    engine::Node* drop_shockwave_bound(engine::Vector2 p, engine::Node* parent) { return drop_shockwave(p, parent); }
    std::shared_ptr<engine::Gradient> get_gradient_initial() const { return gradientInitial; }
    void set_gradient_initial(std::shared_ptr<engine::Gradient> g) { gradientInitial = std::move(g); }
    std::shared_ptr<engine::Gradient> get_gradient_rain0() const { return gradientRain0; }
    void set_gradient_rain0(std::shared_ptr<engine::Gradient> g) { gradientRain0 = std::move(g); }
    std::shared_ptr<engine::Gradient> get_gradient_rain1() const { return gradientRain1; }
    void set_gradient_rain1(std::shared_ptr<engine::Gradient> g) { gradientRain1 = std::move(g); }
    std::shared_ptr<engine::Gradient> get_gradient_rain2() const { return gradientRain2; }
    void set_gradient_rain2(std::shared_ptr<engine::Gradient> g) { gradientRain2 = std::move(g); }

    // Counts a named wait for as long as the waiting coroutine lives, however it ends.
    struct NamedWait {
        NamedWait(Effects& bus, std::string event);
        ~NamedWait();
        NamedWait(const NamedWait&) = delete;
        NamedWait& operator=(const NamedWait&) = delete;
        engine::Handle<Effects> bus;
        std::string name;
    };

    std::set<std::string> reported_;
    std::map<std::string, int> named_waits_;
    int named_wait_total_ = 0;
};

}  // namespace game
