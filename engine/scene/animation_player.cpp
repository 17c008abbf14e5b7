/*
 * Moves a clock through the assigned animation and writes the results to nodes. play() and start()
 * set the state, then advance() does the work for each step: it moves the position, sets
 * continuous values and fires the method and discrete keys that were crossed. Keys and signal
 * handlers can call back into the player, replace the animation or free the player itself. Code
 * that runs after them therefore checks ObjectDB and play_serial_ before it touches members or
 * goes on with the step.
 */
#include "engine/scene/animation_player.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/signal_names.hpp"
#include "engine/scene/variant_coerce.hpp"

namespace engine {

VREGISTER(AnimationPlayer)

void AnimationPlayer::bind(ClassBuilder<AnimationPlayer>& b) {
    b.property("animations", &AnimationPlayer::get_animations, &AnimationPlayer::set_animations);
    b.property("autoplay", &AnimationPlayer::get_autoplay, &AnimationPlayer::set_autoplay);
    b.property("root_node", &AnimationPlayer::get_root_path, &AnimationPlayer::set_root_path);
    b.property("playback_speed", &AnimationPlayer::get_speed_scale, &AnimationPlayer::set_speed_scale);
    b.property("playback_process_mode", &AnimationPlayer::get_player_process_mode,
               &AnimationPlayer::set_player_process_mode);
    b.property("ignore_time_scale", &AnimationPlayer::is_ignoring_time_scale, &AnimationPlayer::set_ignore_time_scale);
    b.property("current_animation", &AnimationPlayer::get_current_animation, &AnimationPlayer::set_current_animation);
    // The lists repeat the default arguments of the C++ declarations, because a member function
    // pointer carries none. Keep the two in step.
    b.method("play", &AnimationPlayer::play, {std::string(), 1.0, false});
    b.method("play_backwards", &AnimationPlayer::play_backwards, {std::string()});
    b.method("queue", &AnimationPlayer::queue);
    b.method("stop", &AnimationPlayer::stop, {true});
    b.method("seek", &AnimationPlayer::seek, {false});
    b.method("is_playing", &AnimationPlayer::is_playing);
    b.method("has_animation", &AnimationPlayer::has_animation);
    b.signal(scene::signals::ANIMATION_FINISHED, {"anim_name"});
    b.signal(scene::signals::ANIMATION_CHANGED, {"old_name", "new_name"});
    b.signal(scene::signals::ANIMATION_STARTED, {"anim_name"});
}

// Nothing plays yet, so this switches both process passes off.
AnimationPlayer::AnimationPlayer() {
    set_name("AnimationPlayer");
    sync_needed();
}

// Must run after every change of playing_ or mode_. In MANUAL mode both flags are false, and the
// clock moves only when someone calls advance().
void AnimationPlayer::sync_needed() {
    set_process_needed(playing_ && mode_ == ProcessMode::IDLE);
    set_physics_process_needed(playing_ && mode_ == ProcessMode::PHYSICS);
}

void AnimationPlayer::add_animation(const std::string& name, std::shared_ptr<Animation> anim) {
    if (!anim) return;
    // Makes the next advance() look the name up again, so replacing the animation that is playing
    // takes effect there, at the current position.
    assigned_known_ = false;
    for (auto& [n, a] : animations_)
        if (n == name) {
            a = std::move(anim);
            return;
        }
    animations_.emplace_back(name, std::move(anim));
}

void AnimationPlayer::remove_animation(const std::string& name) {
    std::erase_if(animations_, [&](const auto& p) { return p.first == name; });
    assigned_known_ = false;
    // Drops the cached pointer too, so the cache does not keep a removed animation alive. If it
    // was playing, the next advance() finds nothing and stops without a signal.
    assigned_anim_.reset();
}

bool AnimationPlayer::has_animation(const std::string& name) const { return get_animation(name) != nullptr; }

std::shared_ptr<Animation> AnimationPlayer::get_animation(const std::string& name) const {
    for (const auto& [n, a] : animations_)
        if (n == name) return a;
    return nullptr;
}

// A failed lookup is cached as well, which is why the flag is separate from the pointer. The
// reference is to the member itself and changes with it, so copy the pointer before running code
// that may replace the animation.
const std::shared_ptr<Animation>& AnimationPlayer::assigned_animation() {
    if (!assigned_known_) {
        assigned_anim_ = get_animation(assigned_);
        assigned_known_ = true;
    }
    return assigned_anim_;
}

std::vector<std::string> AnimationPlayer::get_animation_list() const {
    std::vector<std::string> out;
    for (const auto& [n, a] : animations_) out.push_back(n);
    return out;
}

// Adds to the list or replaces by name; animations not named in the dictionary stay. A wrong entry
// is logged and skipped, and the rest still load.
void AnimationPlayer::set_animations(const Dictionary& anims) {
    for (const auto& [k, v] : anims) {
        auto a = v.to_resource_as<Animation>();
        if (!a) {
            log::error("AnimationPlayer " + get_name() + ": \"" + k.to_string() + "\" is not an animation");
            continue;
        }
        add_animation(k.to_string(), a);
    }
}

Dictionary AnimationPlayer::get_animations() const {
    Dictionary d;
    for (const auto& [n, a] : animations_) d.set(n, Variant(ResourcePtr(a)));
    return d;
}

double AnimationPlayer::get_current_animation_length() const {
    auto a = get_animation(assigned_);
    return a ? a->length : 0.0;
}

void AnimationPlayer::set_current_animation(const std::string& name) {
    // stop() with its default argument also rewinds and empties the queue.
    if (name.empty()) stop();
    else play(name);
}

void AnimationPlayer::play(const std::string& name_in, double custom_speed, bool from_end) {
    std::string name = name_in.empty() ? assigned_ : name_in;
    auto a = get_animation(name);
    // An unknown name returns before any state changes, so whatever is playing goes on.
    if (!a) {
        log::error("AnimationPlayer " + get_path() + ": animation not found: " + name);
        return;
    }
    // Set before the resume branch, so resuming can change speed or direction. The serial also
    // rises on a resume, and a looping advance() that is under way then drops the rest of its
    // step.
    speed_ = custom_speed;
    ++play_serial_;
    // A non-looping animation standing at its end in the direction of play has nothing left
    // to play: it starts again, and its keys fire again.
    const bool at_end = !a->loop && (custom_speed >= 0 ? position_ >= a->length : position_ <= 0);
    // Stopped in place at 0.4 of 1.0, the same name goes on from 0.4 without a started signal.
    // After a stop with reset the position is 0, so it falls through to start().
    if (name == assigned_ && (playing_ || position_ > 0) && !from_end && !at_end) {
        // Already playing or stopped in place: go on.
        playing_ = true;
        sync_needed();
        return;
    }
    // Playing backwards from position 0 has nowhere to go, so it starts from the full length
    // instead.
    start(name, from_end || (at_end && custom_speed < 0) ? a->length : 0.0);
}

void AnimationPlayer::start(const std::string& name, double from) {
    assigned_ = name;
    assigned_known_ = false;
    position_ = from;
    playing_ = true;
    sync_needed();
    fresh_ = true;
    // Emitted last, once all state is set: a handler may call play() again or free the player, and
    // nothing here runs after it.
    emit_signal(scene::signals::ANIMATION_STARTED, name);
}

void AnimationPlayer::queue(const std::string& name) {
    // While something plays, the name waits until a non-looping animation finishes in advance().
    // The same name may wait more than once.
    if (!playing_) play(name);
    else queue_.push_back(name);
}

void AnimationPlayer::stop(bool reset) {
    playing_ = false;
    sync_needed();
    // Without reset both the position and the queue are kept.
    if (reset) {
        position_ = 0;
        queue_.clear();
    }
}

void AnimationPlayer::seek(double seconds, bool update) {
    auto a = get_animation(assigned_);
    if (!a) return;
    // std::clamp needs a length of at least 0, which from_fields() ensures for loaded animations.
    position_ = std::clamp(seconds, 0.0, a->length);
    // The next advance() then leaves out a key exactly at the new position and fires only those
    // beyond it.
    fresh_ = false;
    if (update) apply_all(*a, position_);
}

// Looks the node up anew on each call, so no pointer is kept to a node that may since have been
// freed. Null if the root or the node is missing.
Node* AnimationPlayer::track_target(const Animation::Track& t) const {
    Node* root = get_node_or_null(root_path_);
    if (!root) return nullptr;
    return root->get_node_or_null(t.node_path);
}

void AnimationPlayer::apply_continuous(const Animation& a, double time) {
    for (const auto& t : a.tracks) {
        if (!t.enabled || t.type != Animation::TrackType::VALUE || t.update != Animation::UpdateMode::CONTINUOUS ||
            t.keys.empty())
            continue;
        if (Node* n = track_target(t)) {
            Variant v = a.value_at(t, time);
            n->set_indexed(t.property, coerce_for_property(n, t.property, v));
        }
    }
}

// Unlike apply_continuous(), this also sets discrete tracks, so a seek shows the right value at
// once and not only after the next key is crossed.
void AnimationPlayer::apply_all(const Animation& a, double time) {
    for (const auto& t : a.tracks) {
        if (!t.enabled || t.type != Animation::TrackType::VALUE || t.keys.empty()) continue;
        if (Node* n = track_target(t))
            n->set_indexed(t.property, coerce_for_property(n, t.property, a.value_at(t, time)));
    }
}

void AnimationPlayer::fire_between(const Animation& a, double from, double to, bool include_from) {
    const bool forward = to >= from;
    // Read now, because a key may free this player and its members can't be touched afterwards.
    const ObjectID self = get_instance_id();
    struct Hit {
        double time;
        size_t track;
        size_t key;
    };
    std::vector<Hit> hits;
    for (size_t ti = 0; ti < a.tracks.size(); ++ti) {
        const auto& t = a.tracks[ti];
        if (!t.enabled) continue;
        if (t.type == Animation::TrackType::VALUE && t.update != Animation::UpdateMode::DISCRETE) continue;
        for (size_t ki = 0; ki < t.keys.size(); ++ki) {
            double kt = t.keys[ki].time;
            // The end counts and the start normally doesn't, so steps that meet share no key: with
            // steps 0 to 0.5 and 0.5 to 1, a key at 0.5 fires in the first only.
            bool in = forward ? ((include_from ? kt >= from : kt > from) && kt <= to)
                              : ((include_from ? kt <= from : kt < from) && kt >= to);
            if (in) hits.push_back({kt, ti, ki});
        }
    }
    // Merges the keys of all tracks into one time order, latest first when going backwards. The
    // sort is stable, so keys of equal time run in track order, then key order.
    std::stable_sort(hits.begin(), hits.end(),
                     [forward](const Hit& x, const Hit& y) { return forward ? x.time < y.time : x.time > y.time; });
    // The animation may be replaced by a key; hold it while its keys run.
    for (const Hit& h : hits) {
        const auto& t = a.tracks[h.track];
        const auto& k = t.keys[h.key];
        Node* n = track_target(t);
        if (!n) {
            log::error("AnimationPlayer " + get_path() + ": track target not found: " + t.node_path);
            continue;
        }
        if (t.type == Animation::TrackType::METHOD) {
            n->callv(k.method, k.args);
        } else {
            n->set_indexed(t.property, coerce_for_property(n, t.property, k.value));
        }
        if (!ObjectDB::get(self)) return;
    }
}

void AnimationPlayer::advance(double delta) {
    if (!playing_) return;
    const std::shared_ptr<Animation>& assigned = assigned_animation();
    if (!assigned) {
        playing_ = false;
        sync_needed();
        return;
    }
    // Held while its keys run: a key may replace the animation. One with no tracks (a resting
    // object's idle loop) runs no keys, and only its clock moves.
    const std::shared_ptr<Animation> held = assigned->tracks.empty() ? nullptr : assigned;
    const Animation* anim = assigned.get();
    const ObjectID self = get_instance_id();
    // Copied because a key may assign another animation, and the finished signal must name the one
    // that ended.
    const std::string name = assigned_;
    const uint64_t serial = play_serial_;
    double step = delta * speed_ * speed_scale_;
    double from = position_;
    double to = from + step;
    const double len = anim->length;
    bool include_from = fresh_;
    // Cleared before keys run, so a play() made by a key can set it again for its own first step.
    fresh_ = false;
    bool finished = false;
    // Taking away a length of 0 would never end the loop below, so such an animation takes the
    // non-looping path.
    if (anim->loop && len > 0) {
        // Wrap as often as the step needs, firing each pass's keys once. A loop far shorter
        // than a frame would wrap without end: past MAX_PASSES_PER_STEP passes the rest of the
        // step is skipped to its place in the loop, firing nothing more.
        int passes = 0;
        if (step >= 0) {
            while (to >= len) {
                if (++passes > MAX_PASSES_PER_STEP) {
                    // With length 0.5, a step to 40.2 uses up 32 in 64 passes; the 8.2 left
                    // becomes 0.2.
                    to = std::fmod(to, len);
                    break;
                }
                // With length 1.0, a step of 0.3 from 0.9 gives 1.2: the keys in (0.9, 1.0] fire
                // here, then those in [0, 0.2] after the loop.
                fire_between(*anim, from, len, include_from);
                if (!ObjectDB::get(self) || play_serial_ != serial) return;
                to -= len;
                from = 0;
                include_from = true;
            }
        } else {
            while (to < 0) {
                if (++passes > MAX_PASSES_PER_STEP) {
                    to = std::fmod(to, len) + len;
                    // An exact multiple of the length leaves a remainder of 0, and adding len
                    // gives len itself; this keeps the position below len.
                    if (to >= len) to = 0;
                    break;
                }
                fire_between(*anim, from, 0, include_from);
                if (!ObjectDB::get(self) || play_serial_ != serial) return;
                to += len;
                from = len;
                include_from = true;
            }
        }
        if (passes > MAX_PASSES_PER_STEP) {
            // Only the pass the step ends in fires its keys.
            from = step >= 0 ? 0 : len;
            include_from = true;
        }
        // Stored before these keys run, so a seek() made by one of them holds, and
        // apply_continuous() below uses its position.
        position_ = to;
        fire_between(*anim, from, to, include_from);
        if (!ObjectDB::get(self) || play_serial_ != serial) return;
        apply_continuous(*anim, position_);
        return;
    }
    // Cuts the step off at the end: from 0.9 of 1.0, a step of 0.3 stops at 1.0 and finishes.
    if (step >= 0 && to >= len) {
        to = len;
        finished = true;
    } else if (step < 0 && to <= 0) {
        to = 0;
        finished = true;
    }
    position_ = to;
    // Values go first here, so a method key sees the properties as they stand at the new position.
    // The looping branch fires its keys first.
    apply_continuous(*anim, position_);
    fire_between(*anim, from, to, include_from);
    if (!ObjectDB::get(self)) return;
    if (!finished) return;
    // A key that called play() has taken over playing_, so it is left alone, but the end is still
    // announced.
    const bool replaced = play_serial_ != serial;
    if (!replaced) {
        playing_ = false;
        sync_needed();
    }
    emit_signal(scene::signals::ANIMATION_FINISHED, name);
    // If a key or a finished handler started something, the queue waits for that to finish.
    if (!ObjectDB::get(self) || replaced || playing_) return;
    if (!queue_.empty()) {
        std::string next = queue_.front();
        // Taken out before the signal, since a handler may change the queue.
        queue_.pop_front();
        emit_signal(scene::signals::ANIMATION_CHANGED, name, next);
        if (!ObjectDB::get(self)) return;
        // Otherwise a speed given to the last play(), such as -1, would carry over. speed_scale_
        // still applies.
        speed_ = 1.0;
        start(next, 0);
    }
}

void AnimationPlayer::_ready() {
    // Checked first because play() would log an error for an unknown name.
    if (!autoplay_.empty() && has_animation(autoplay_)) play(autoplay_);
}

void AnimationPlayer::_process(double delta) {
    if (mode_ == ProcessMode::IDLE) advance(ignore_time_scale_ ? Engine::unscaled_delta(delta, false) : delta);
}

void AnimationPlayer::_physics_process(double delta) {
    // Each mode matches at most one of the two callbacks, so a frame with both passes does not
    // move the clock twice.
    if (mode_ == ProcessMode::PHYSICS) advance(ignore_time_scale_ ? Engine::unscaled_delta(delta, true) : delta);
}

}  // namespace engine
