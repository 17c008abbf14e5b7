#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/resource.hpp"
#include "engine/core/variant.hpp"

namespace engine {

// A named animation: value tracks (through the target's setters) and method-call tracks.
//
// Scene-file form: {"$type": "Animation", "length": 1.0, "loop": false, "tracks": [
//   {"type": "value", "path": "Sprite:frame", "update": "discrete"|"continuous",
//    "keys": [{"time": 0, "value": 0}, [0.1, 1], ...]},
//   {"type": "method", "path": ".", "keys": [{"time": 0.5, "method": "choose", "args": []}]}]}
// Track paths are node paths relative to the player's root node, then ":property".
class Animation : public Resource {
public:
    enum class TrackType { VALUE, METHOD };
    enum class UpdateMode { CONTINUOUS = 0, DISCRETE = 1 };

    struct Key {
        double time = 0;
        Variant value;       // value tracks
        std::string method;  // method tracks
        VariantList args;    // method tracks
    };
    struct Track {
        TrackType type = TrackType::VALUE;
        std::string node_path;
        std::string property;  // value tracks: the property path after the first ':'
        UpdateMode update = UpdateMode::CONTINUOUS;
        bool enabled = true;
        std::vector<Key> keys;  // sorted by time
    };

    const char* resource_kind() const override { return "Animation"; }
    std::shared_ptr<Resource> duplicate() const override { return std::make_shared<Animation>(*this); }

    double length = 1.0;
    bool loop = false;
    std::vector<Track> tracks;

    int get_track_count() const { return int(tracks.size()); }
    void track_set_enabled(int track, bool on);
    bool track_is_enabled(int track) const;
    int track_get_key_count(int track) const;
    Variant track_get_key_value(int track, int key) const;
    void track_set_key_value(int track, int key, const Variant& value);
    double track_get_key_time(int track, int key) const;
    int add_value_track(const std::string& path, UpdateMode update = UpdateMode::CONTINUOUS);
    int add_method_track(const std::string& node_path);
    void track_insert_key(int track, double time, const Variant& value);
    void method_track_insert_key(int track, double time, const std::string& method, VariantList args = {});

    // The value of a value track at time t (discrete: the last key at or before t).
    Variant value_at(const Track& t, double time) const;

    // Builds an animation from scene-file fields; sets `error` and returns null when broken.
    static std::shared_ptr<Animation> from_fields(const Dictionary& fields, std::string& error);
    static void register_factory();

private:
    bool valid_track(int track) const { return track >= 0 && track < int(tracks.size()); }
};

}  // namespace engine
