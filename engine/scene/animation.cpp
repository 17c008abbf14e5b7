/*
 * Builds, edits and samples the tracks of an animation. from_fields() turns scene-file fields into
 * tracks through the same add and insert calls that other code can use, so either way the keys end
 * up sorted by time, which the binary search in value_at() relies on. Track and key numbers are
 * plain positions in the vectors. Methods that take a track number check it first and answer a bad
 * one with an empty result, a logged error or no action.
 */
#include "engine/scene/animation.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/easing.hpp"
#include "engine/scene/packed_scene.hpp"

namespace engine {

void Animation::track_set_enabled(int track, bool on) {
    if (!valid_track(track)) {
        log::error("Animation " + get_path() + ": no track " + std::to_string(track));
        return;
    }
    // A disabled track keeps its keys; the player passes over it both when it sets values and when
    // it fires keys.
    tracks[size_t(track)].enabled = on;
}

bool Animation::track_is_enabled(int track) const { return valid_track(track) && tracks[size_t(track)].enabled; }

int Animation::track_get_key_count(int track) const {
    return valid_track(track) ? int(tracks[size_t(track)].keys.size()) : 0;
}

Variant Animation::track_get_key_value(int track, int key) const {
    // A bad track or key number gives an empty Variant, which a key may also hold; compare with
    // track_get_key_count() to tell them apart.
    if (!valid_track(track) || key < 0 || key >= track_get_key_count(track)) return {};
    return tracks[size_t(track)].keys[size_t(key)].value;
}

void Animation::track_set_key_value(int track, int key, const Variant& value) {
    if (!valid_track(track) || key < 0 || key >= track_get_key_count(track)) {
        log::error("Animation: no key " + std::to_string(key) + " on track " + std::to_string(track));
        return;
    }
    // Only the value changes. The time stays, so the keys remain sorted.
    tracks[size_t(track)].keys[size_t(key)].value = value;
}

double Animation::track_get_key_time(int track, int key) const {
    if (!valid_track(track) || key < 0 || key >= track_get_key_count(track)) return 0;
    return tracks[size_t(track)].keys[size_t(key)].time;
}

int Animation::add_value_track(const std::string& path, UpdateMode update) {
    Track t;
    t.type = TrackType::VALUE;
    // The first colon splits the path: "Sprite:frame" gives node "Sprite" and property "frame",
    // while "A:pos:x" gives property "pos:x". Without a colon the whole text is the property, on
    // the root node ".".
    auto colon = path.find(':');
    t.node_path = colon == std::string::npos ? "." : path.substr(0, colon);
    t.property = colon == std::string::npos ? path : path.substr(colon + 1);
    t.update = update;
    tracks.push_back(std::move(t));
    return int(tracks.size()) - 1;
}

int Animation::add_method_track(const std::string& node_path) {
    Track t;
    t.type = TrackType::METHOD;
    t.node_path = node_path.empty() ? "." : node_path;
    tracks.push_back(std::move(t));
    return int(tracks.size()) - 1;
}

// Puts the key after those of equal time, so keys of one time keep their insertion order: a new
// key at 0.5 among 0, 0.5 and 1 lands at index 2. Key numbers from there on shift up by one.
static void insert_sorted(std::vector<Animation::Key>& keys, Animation::Key k) {
    auto it = std::upper_bound(keys.begin(), keys.end(), k.time,
                               [](double t, const Animation::Key& e) { return t < e.time; });
    keys.insert(it, std::move(k));
}

void Animation::track_insert_key(int track, double time, const Variant& value) {
    if (!valid_track(track)) return;
    Key k;
    k.time = time;
    k.value = value;
    insert_sorted(tracks[size_t(track)].keys, std::move(k));
}

void Animation::method_track_insert_key(int track, double time, const std::string& method, VariantList args) {
    if (!valid_track(track)) return;
    Key k;
    k.time = time;
    k.method = method;
    k.args = std::move(args);
    insert_sorted(tracks[size_t(track)].keys, std::move(k));
}

Variant Animation::value_at(const Track& t, double time) const {
    if (t.keys.empty()) return {};
    // Outside the keys the first or last value holds. These two returns also guarantee that the
    // search below finds a key with another before it, so both *it and *(it - 1) exist.
    if (time <= t.keys.front().time) return t.keys.front().value;
    if (time >= t.keys.back().time) return t.keys.back().value;
    auto it = std::upper_bound(t.keys.begin(), t.keys.end(), time, [](double x, const Key& k) { return x < k.time; });
    const Key& b = *it;
    const Key& a = *(it - 1);
    if (t.update == UpdateMode::DISCRETE || b.time <= a.time) return a.value;
    // The weight is the share of the gap already covered: between keys at 1.0 and 3.0, time 1.5
    // gives 0.5 / 2.0 = 0.25.
    return interpolate_variant(a.value, b.value, (time - a.time) / (b.time - a.time));
}

// Stops at the first broken entry, sets error and returns null, so a half-built animation never
// reaches the caller. Keys may come in any order, as the insert calls sort them.
std::shared_ptr<Animation> Animation::from_fields(const Dictionary& f, std::string& error) {
    auto anim = std::make_shared<Animation>();
    anim->length = f.get("length", 1.0).to_float();
    anim->loop = f.get("loop", false).to_bool();
    if (anim->length < 0) {
        error = "animation length is negative";
        return nullptr;
    }
    Array tracks = f.get("tracks", Array()).to_array();
    for (int64_t ti = 0; ti < tracks.size(); ++ti) {
        Dictionary tj = tracks[ti].to_dictionary();
        std::string type = tj.get("type", "value").to_string();
        std::string path = tj.get("path", ".").to_string();
        int index;
        if (type == "method") {
            index = anim->add_method_track(path);
        } else if (type == "value") {
            // The default path "." has no colon, so a value track that leaves out its path is
            // refused here.
            if (path.find(':') == std::string::npos) {
                error = "value track " + std::to_string(ti) + " needs a path of the form \"Node:property\"";
                return nullptr;
            }
            // Any update text other than "discrete" means continuous.
            index = anim->add_value_track(path, tj.get("update", "continuous").to_string() == "discrete"
                                                    ? UpdateMode::DISCRETE
                                                    : UpdateMode::CONTINUOUS);
        } else {
            error = "unknown track type " + type;
            return nullptr;
        }
        anim->tracks[size_t(index)].enabled = tj.get("enabled", true).to_bool();
        Array keys = tj.get("keys", Array()).to_array();
        for (const auto& kv : keys) {
            if (kv.type() == Variant::Type::ARRAY) {
                Array a = kv.to_array();
                // The short form is [time, value], or [time, method, args] on a method track,
                // where args may be left out: [0.5, "choose"] calls with no arguments.
                if (a.size() < 2 || !a[0].is_num()) {
                    error = "a key of track " + std::to_string(ti) + " needs [time, value]";
                    return nullptr;
                }
                if (type == "method") {
                    anim->method_track_insert_key(index, a[0].to_float(), a[1].to_string(),
                                                  a.size() > 2 ? a[2].to_array().items() : VariantList{});
                } else {
                    anim->track_insert_key(index, a[0].to_float(), a[1]);
                }
                continue;
            }
            Dictionary k = kv.to_dictionary();
            if (!k.has("time")) {
                error = "a key of track " + std::to_string(ti) + " has no time";
                return nullptr;
            }
            if (type == "method") {
                if (!k.has("method")) {
                    error = "a method key of track " + std::to_string(ti) + " has no method";
                    return nullptr;
                }
                anim->method_track_insert_key(index, k.get("time").to_float(), k.get("method").to_string(),
                                              k.get("args", Array()).to_array().items());
            } else {
                anim->track_insert_key(index, k.get("time").to_float(), k.get("value"));
            }
        }
    }
    return anim;
}

void Animation::register_factory() {
    // The lambda names ResourcePtr as its return type so that the shared_ptr<Animation> converts
    // to the base type. The name matches the "$type" of the scene-file form.
    ResourceFactory::add("Animation",
                         [](const Dictionary& f, std::string& err) -> ResourcePtr { return from_fields(f, err); });
}

}  // namespace engine
