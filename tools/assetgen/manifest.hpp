#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tools/assetgen/image.hpp"

namespace assetgen {

// A picture or a sheet of frames (hframes columns by vframes rows, each frame_w x frame_h).
// "animation" sheets show one thing moving from frame to frame; "distinct" sheets hold a
// different thing per frame (an icon strip, variants of a prop).
struct SpriteSpec {
    std::string shape = "blob";
    int frame_w = 16, frame_h = 16;
    int hframes = 1, vframes = 1;
    std::optional<Rgba> color;  // unset: a hue chosen from the path
    std::string label;          // drawn on frames large enough for it
    bool distinct = false;
    std::vector<std::string> labels;  // per frame of a distinct sheet
};

// A prompt icon: a key cap, a mouse button or a joypad button.
struct IconSpec {
    enum class Kind { Key, Mouse, PadButton };
    Kind kind = Kind::Key;
    std::string text;  // what the icon shows: key name, "@cross" style symbol, or a short label
    std::string pad;   // device kind of a pad icon ("xbox", ...)
    int height = 16;
    std::string button;  // icon name of a pad button ("button_a", "trigger_l", "stick_dpad_n", ...)
};

struct SoundSpec {
    std::string kind;     // empty: chosen from the name
    double duration = 0;  // seconds; 0: chosen by the kind
    bool loop = false;    // the end joins the start (engine or machine hums)
};

// One layer file of a music track. The whole track's numbers travel with each layer so that
// ambient and intense layers come out the same length and on the same grid.
struct MusicLayerSpec {
    std::string key;         // track key
    std::string layer;       // "ambient" or "intense"
    double bpm = 120;        // tempo of the beat signal the game derives from the track
    double music_bpm = 120;  // tempo the music is played at (half the signal for some bosses)
    double loop_offset = 0;  // seconds; playback jumps here from the end
};

struct Output {
    std::string path;  // resource path inside the asset folder
    std::string manifest;
    std::variant<SpriteSpec, IconSpec, SoundSpec, MusicLayerSpec> spec;
};

struct Manifest {
    std::vector<Output> outputs;        // in manifest order
    std::vector<std::string> problems;  // "file: entry: what"; a bad entry is left out
};

// Reads every "*.json" of `dir` (an OS path), in file-name order.
Manifest load_manifests(const std::string& dir);
// One manifest from its text; `name` labels its problems.
void parse_manifest_text(const std::string& text, const std::string& name, Manifest& into);

}  // namespace assetgen
