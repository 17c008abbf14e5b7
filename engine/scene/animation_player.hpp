#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/animation.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// Plays animations on the nodes below its root node (its parent by default).
//
// Finishing: a non-looping animation emits "animation_finished(name)" once when it reaches its
// end (its start when played backwards), after the keys at the end have run, even if one of
// them started another animation. A queued follow-up then starts and "animation_changed(old,
// new)" is emitted. stop(), or being replaced by play(), emits nothing; looping animations never
// finish. Method keys fire once each as playback crosses them, in key order, however many a
// single step crosses; seek() applies the value tracks but fires no method key.
class AnimationPlayer : public Node {
    VCLASS(AnimationPlayer, Node)
public:
    enum class ProcessMode { PHYSICS = 0, IDLE = 1, MANUAL = 2 };
    // Whole passes of a looping animation one step fires the keys of (see advance()).
    static constexpr int MAX_PASSES_PER_STEP = 64;

    AnimationPlayer();
    static void bind(ClassBuilder<AnimationPlayer>& b);

    void add_animation(const std::string& name, std::shared_ptr<Animation> anim);
    void remove_animation(const std::string& name);
    bool has_animation(const std::string& name) const;
    std::shared_ptr<Animation> get_animation(const std::string& name) const;
    std::vector<std::string> get_animation_list() const;
    // Scene-file form: {"name": {"$type": "Animation", ...}, ...}
    void set_animations(const Dictionary& anims);
    Dictionary get_animations() const;

    // An empty name resumes the assigned animation. Playing the animation that is already
    // playing, or that was stopped in place, goes on from where it is; a non-looping one that
    // stands at its end (it finished) starts again from the start, its keys there firing again.
    void play(const std::string& name = "", double custom_speed = 1.0, bool from_end = false);
    void play_backwards(const std::string& name = "") { play(name, -1.0, true); }
    void queue(const std::string& name);
    void clear_queue() { queue_.clear(); }
    // reset = false stops in place: play() afterwards resumes from that position.
    void stop(bool reset = true);
    void seek(double seconds, bool update = false);
    void advance(double delta);

    bool is_playing() const { return playing_; }
    std::string get_current_animation() const { return playing_ ? assigned_ : std::string(); }
    void set_current_animation(const std::string& name);
    const std::string& get_assigned_animation() const { return assigned_; }
    double get_current_animation_position() const { return position_; }
    double get_current_animation_length() const;
    double get_speed_scale() const { return speed_scale_; }
    void set_speed_scale(double s) { speed_scale_ = s; }
    const std::string& get_autoplay() const { return autoplay_; }
    void set_autoplay(const std::string& a) { autoplay_ = a; }
    const std::string& get_root_path() const { return root_path_; }
    void set_root_path(const std::string& p) { root_path_ = p; }
    ProcessMode get_player_process_mode() const { return mode_; }
    void set_player_process_mode(ProcessMode m) {
        mode_ = m;
        sync_needed();
    }
    // Plays on wall time, whatever the time scale (the skip meter, the credits).
    bool is_ignoring_time_scale() const { return ignore_time_scale_; }
    void set_ignore_time_scale(bool v) { ignore_time_scale_ = v; }

    void _ready() override;
    void _process(double delta) override;
    void _physics_process(double delta) override;

private:
    // Only a playing player takes part in a pass, in the one its mode names.
    void sync_needed();
    void start(const std::string& name, double from);
    // Fires method keys and discrete value keys crossed between `from` and `to` (in the
    // direction of play), `include_from` taking a key exactly at `from` too.
    void fire_between(const Animation& a, double from, double to, bool include_from);
    void apply_continuous(const Animation& a, double time);
    void apply_all(const Animation& a, double time);
    Node* track_target(const Animation::Track& t) const;
    // The animation named `assigned_`, looked up once per change of the name or the list:
    // every playing player asks for it every tick.
    const std::shared_ptr<Animation>& assigned_animation();

    std::vector<std::pair<std::string, std::shared_ptr<Animation>>> animations_;
    std::deque<std::string> queue_;
    std::string assigned_;
    std::shared_ptr<Animation> assigned_anim_;
    bool assigned_known_ = false;
    std::string autoplay_;
    std::string root_path_ = "..";
    double position_ = 0;
    double speed_ = 1.0;
    double speed_scale_ = 1.0;
    bool playing_ = false;
    bool ignore_time_scale_ = false;
    // True until the first advance after play(): keys at the start position fire then.
    bool fresh_ = false;
    // Counts play() calls, so an advance can tell that a key started another animation.
    uint64_t play_serial_ = 0;
    ProcessMode mode_ = ProcessMode::IDLE;
};

}  // namespace engine
