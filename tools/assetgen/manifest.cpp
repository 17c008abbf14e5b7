/*
 * Turns a folder of JSON manifests into one checked list of outputs, each a path with the spec to
 * draw or play it. load_manifests feeds the files in name order to parse_manifest_text, which
 * hands each section to its reader; the readers fill a spec and pass it to add, the one place
 * where outputs are appended. Nothing here stops at the first mistake: problems collect in the
 * same Manifest, so one run can report many. A caller must therefore check `problems` before using
 * `outputs`, which may hold the good entries of a bad file.
 */
#include "tools/assetgen/manifest.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace assetgen {

namespace {

using nlohmann::json;

// Reads fields without exceptions: a field of the wrong type is a problem, never a throw.
struct Reader {
    // Both references belong to the caller and must outlive the Reader. `where` is changed by the
    // section readers as they go, so that a problem names the entry being read.
    const std::string& file;
    Manifest& m;
    std::string where;

    // Gives lines such as `art.json: sprites[3] ui/a.png: "frame" must be ...`, so `where` has to
    // be set before a field is read.
    void problem(const std::string& what) { m.problems.push_back(file + ": " + where + ": " + what); }

    // The field readers share one rule: a missing key gives the default silently, while a wrong
    // type records a problem and also gives the default. The value alone does not show a failure,
    // so callers compare the number of problems before and after.
    std::string str(const json& o, const char* key, const std::string& def = {}) {
        auto it = o.find(key);
        if (it == o.end()) return def;
        if (!it->is_string()) {
            problem(std::string("\"") + key + "\" must be a text");
            return def;
        }
        return it->get<std::string>();
    }
    double num(const json& o, const char* key, double def) {
        auto it = o.find(key);
        if (it == o.end()) return def;
        if (!it->is_number()) {
            problem(std::string("\"") + key + "\" must be a number");
            return def;
        }
        return it->get<double>();
    }
    // Reads through num, so 4.0 is accepted as 4 and 4.5 is refused. The default goes through the
    // same range check and must lie within lo to hi, or a missing key would be reported.
    int count(const json& o, const char* key, int def, int lo, int hi) {
        double v = num(o, key, def);
        if (v != std::floor(v) || v < lo || v > hi) {
            problem(std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
                    std::to_string(hi));
            return def;
        }
        // The cast is exact, since fractions and values outside the range have already been turned
        // away.
        return int(v);
    }
    bool flag(const json& o, const char* key, bool def) {
        auto it = o.find(key);
        if (it == o.end()) return def;
        // Only JSON true and false pass; 0, 1 and "true" are problems.
        if (!it->is_boolean()) {
            problem(std::string("\"") + key + "\" must be true or false");
            return def;
        }
        return it->get<bool>();
    }
    // A missing list is an empty one. A single element of the wrong type drops the whole list, so
    // no caller works with half of it.
    std::vector<std::string> strings(const json& o, const char* key) {
        std::vector<std::string> out;
        auto it = o.find(key);
        if (it == o.end()) return out;
        if (!it->is_array()) {
            problem(std::string("\"") + key + "\" must be a list of texts");
            return out;
        }
        for (const json& v : *it) {
            if (!v.is_string()) {
                problem(std::string("\"") + key + "\" must be a list of texts");
                return {};
            }
            out.push_back(v.get<std::string>());
        }
        return out;
    }
};

// Resource paths are relative, use '/', and never climb out of the asset folder.
bool valid_resource_path(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
    std::stringstream ss(p);
    std::string seg;
    // Compares whole segments: "a/../b.png" and "a//b.png" are refused, while a name that merely
    // contains dots, such as "a..b.png", is allowed.
    while (std::getline(ss, seg, '/'))
        if (seg.empty() || seg == "." || seg == "..") return false;
    return true;
}

bool ends_with(const std::string& s, const std::string& suffix) {
    // The size test comes first, as the subtraction would wrap around for a text shorter than the
    // suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Changes A to Z only; other bytes stay as they are.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The common gate for all four readers: a path that is unsafe in form or has the wrong ending
// becomes a problem and no output. The ending is compared with exact case, so ".PNG" does not pass
// for ".png". The manifest's name is stored with the output, so later messages can say where it
// came from.
void add(Reader& r, std::string path, decltype(Output::spec) spec, const char* ext, const char* other_ext = nullptr) {
    if (!valid_resource_path(path)) {
        r.problem("bad path \"" + path + "\"");
        return;
    }
    if (!ends_with(path, ext) && !(other_ext && ends_with(path, other_ext))) {
        r.problem("path \"" + path + "\" must end in " + ext + (other_ext ? std::string(" or ") + other_ext : ""));
        return;
    }
    r.m.outputs.push_back({std::move(path), r.file, std::move(spec)});
}

// The shape names a sprite entry may use. A name missing here is refused while reading, before any
// drawing is tried.
const std::set<std::string> SHAPES = {
    "blob",  "circle", "box",   "crate", "diamond",      "triangle",     "humanoid", "quadruped", "bird",
    "tree",  "door",   "pot",   "gem",   "star",         "ring",         "cross",    "arrow",     "tile",
    "panel", "bar",    "flame", "drop",  "cursor_arrow", "cursor_cross", "leaf",     "eye",       "text"};

// Reads each entry on its own: a bad one is reported and skipped, and the rest are still checked.
void read_sprites(const json& list, Reader& r) {
    if (!list.is_array()) {
        r.where = "sprites";
        r.problem("must be a list");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        r.where = "sprites[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            r.problem("must be an object");
            continue;
        }
        std::string path = r.str(e, "path");
        r.where += " " + path;
        // Counted after the path was read. A path of the wrong type needs no count, because it
        // arrives in add as an empty text and is refused there.
        size_t before = r.m.problems.size();
        SpriteSpec s;
        s.shape = r.str(e, "shape", s.shape);
        if (!SHAPES.count(s.shape)) {
            r.problem("unknown shape \"" + s.shape + "\"");
            continue;
        }
        auto size = e.find("frame");
        if (size != e.end()) {
            // The order of these tests matters: the list must have two elements before they are
            // indexed, and both must be integers before get<int>() is called on them.
            if (!size->is_array() || size->size() != 2 || !(*size)[0].is_number_integer() ||
                !(*size)[1].is_number_integer() || (*size)[0].get<int>() < 1 || (*size)[1].get<int>() < 1 ||
                (*size)[0].get<int>() > 1024 || (*size)[1].get<int>() > 1024) {
                r.problem("\"frame\" must be [width, height] in pixels, 1 to 1024");
                continue;
            }
            s.frame_w = (*size)[0].get<int>();
            s.frame_h = (*size)[1].get<int>();
        }
        // An entry without these fields is a single frame, one by one.
        s.hframes = r.count(e, "hframes", 1, 1, 64);
        s.vframes = r.count(e, "vframes", 1, 1, 64);
        std::string color = r.str(e, "color");
        if (!color.empty()) {
            Rgba c;
            if (parse_hex_color(color, c)) s.color = c;
            else r.problem("\"color\" must be #rrggbb");
        }
        s.label = r.str(e, "label");
        s.distinct = r.flag(e, "distinct", false);
        s.labels = r.strings(e, "labels");
        if (r.m.problems.size() != before) continue;  // a half-read entry is left out
        // Photographs and painted stills (the intro's slides) are JPEG files, opaque.
        add(r, path, s, ".png", ".jpg");
    }
}

// The keyboard folder holds one cap per key name, by the lower-cased name; the pad folders
// one picture per button icon name.
void read_icons(const json& o, Reader& r) {
    r.where = "icons";
    if (!o.is_object()) {
        r.problem("must be an object");
        return;
    }
    if (auto kb = o.find("keyboard"); kb != o.end() && kb->is_object()) {
        r.where = "icons.keyboard";
        std::string folder = r.str(*kb, "folder");
        int height = r.count(*kb, "height", 16, 8, 64);
        // With the folder "ui/keys", the key "PageUp" gives "ui/keys/key_pageup.png". Only the
        // file name is lowered: the spec keeps "PageUp", which cap_text needs for its exact match.
        for (const std::string& key : r.strings(*kb, "keys")) {
            IconSpec s{IconSpec::Kind::Key, key, {}, height, {}};
            add(r, folder + "/key_" + lower(key) + ".png", s, ".png");
        }
        // Caps that no binding names but the prompts ask for: return, escape, unknown.
        if (auto extra = kb->find("extra"); extra != kb->end() && extra->is_object()) {
            // Here the JSON key is the whole file name without its ending, with no "key_" put
            // before it, and the value is what the cap shows.
            for (auto it = extra->begin(); it != extra->end(); ++it) {
                if (!it.value().is_string()) {
                    r.problem("\"extra\" maps a file name to the text on its cap");
                    continue;
                }
                IconSpec s{IconSpec::Kind::Key, it.value().get<std::string>(), {}, height, {}};
                add(r, folder + "/" + it.key() + ".png", s, ".png");
            }
        }
        if (auto mouse = kb->find("mouse"); mouse != kb->end() && mouse->is_object()) {
            for (auto it = mouse->begin(); it != mouse->end(); ++it) {
                if (!it.value().is_string()) {
                    r.problem("\"mouse\" maps a file name to the button it shows");
                    continue;
                }
                // The text selects the lit part; mouse_icon knows "left", "right" and "center".
                IconSpec s{IconSpec::Kind::Mouse, it.value().get<std::string>(), {}, height, {}};
                add(r, folder + "/" + it.key() + ".png", s, ".png");
            }
        }
    }
    // Set back after the keyboard part, or problems with "buttons" and "pads" would be reported
    // under "icons.keyboard".
    r.where = "icons";
    // One list of buttons serves all pads, so the pad folders hold the same file names and differ
    // in look alone.
    std::vector<std::string> buttons = r.strings(o, "buttons");
    auto pads = o.find("pads");
    if (pads == o.end()) return;
    if (!pads->is_array()) {
        r.problem("\"pads\" must be a list");
        return;
    }
    for (size_t i = 0; i < pads->size(); ++i) {
        const json& p = (*pads)[i];
        r.where = "icons.pads[" + std::to_string(i) + "]";
        if (!p.is_object()) {
            r.problem("must be an object");
            continue;
        }
        std::string kind = r.str(p, "kind");
        std::string folder = r.str(p, "folder");
        int height = r.count(p, "height", 16, 8, 64);
        auto labels = p.find("labels");
        // Without these three there is no folder to write to or nothing to show, so the pad is
        // reported once instead of once per button.
        if (kind.empty() || folder.empty() || labels == p.end() || !labels->is_object()) {
            r.problem("a pad needs \"kind\", \"folder\" and \"labels\"");
            continue;
        }
        for (const std::string& b : buttons) {
            // Each pad has to label each listed button. A gap is reported by name and the loop
            // goes on, so all gaps of a pad show up in one run.
            auto l = labels->find(b);
            if (l == labels->end() || !l->is_string()) {
                r.problem("no label for button \"" + b + "\"");
                continue;
            }
            // The label goes in as the text, where a leading '@' makes pad_button draw a symbol;
            // `b` serves as both the button's name and the file name.
            IconSpec s{IconSpec::Kind::PadButton, l->get<std::string>(), kind, height, b};
            add(r, folder + "/" + b + ".png", s, ".png");
        }
    }
}

// An entry is either a bare path or an object with details.
void read_sounds(const json& list, Reader& r) {
    if (!list.is_array()) {
        r.where = "sounds";
        r.problem("must be a list");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        r.where = "sounds[" + std::to_string(i) + "]";
        SoundSpec s;
        std::string path;
        // Taken before the path is read, so a path of the wrong type also makes the entry drop out
        // below.
        size_t before = r.m.problems.size();
        if (e.is_string()) {
            // The short form leaves the spec at its defaults, so the path is all that is given.
            path = e.get<std::string>();
        } else if (e.is_object()) {
            path = r.str(e, "path");
            r.where += " " + path;
            s.kind = r.str(e, "kind");
            s.duration = r.num(e, "duration", 0);
            s.loop = r.flag(e, "loop", false);
            if (s.duration < 0 || s.duration > 30) {
                r.problem("\"duration\" must be from 0 to 30 seconds");
                continue;
            }
        } else {
            r.problem("must be a path or an object");
            continue;
        }
        if (r.m.problems.size() != before) continue;
        add(r, path, s, ".wav");
    }
}

// One track gives one or two outputs, its "ambient" layer and, if named, its "intense" layer, both
// from the same tempo and loop values.
void read_music(const json& list, Reader& r) {
    if (!list.is_array()) {
        r.where = "music";
        r.problem("must be a list");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        r.where = "music[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            r.problem("must be an object");
            continue;
        }
        MusicLayerSpec s;
        size_t before = r.m.problems.size();
        s.key = r.str(e, "key");
        r.where += " " + s.key;
        s.bpm = r.num(e, "bpm", 0);
        // The music tempo follows "bpm" when it is not given. As its range is narrower, a track at
        // 300 needs its own "music_bpm", for example 150, while one at 120 does not.
        s.music_bpm = r.num(e, "music_bpm", s.bpm);
        s.loop_offset = r.num(e, "loop", 0);
        // A missing "bpm" reads as 0 and is caught by the same range test.
        if (s.key.empty() || s.bpm < 20 || s.bpm > 400 || s.music_bpm < 40 || s.music_bpm > 240) {
            r.problem("a track needs a \"key\", a \"bpm\" from 20 to 400 and a music tempo from 40 to 240");
            continue;
        }
        if (s.loop_offset < 0 || s.loop_offset > 600) {
            r.problem("\"loop\" must be from 0 to 600 seconds");
            continue;
        }
        std::string ambient = r.str(e, "ambient");
        std::string intense = r.str(e, "intense");
        if (ambient.empty()) {
            r.problem("a track needs its \"ambient\" layer");
            continue;
        }
        if (r.m.problems.size() != before) continue;
        // The spec is copied into each add call, so changing `layer` afterwards for the second
        // output does not touch the first.
        s.layer = "ambient";
        add(r, ambient, s, ".ogg");
        if (!intense.empty()) {
            s.layer = "intense";
            add(r, intense, s, ".ogg");
        }
    }
}

}  // namespace

// Appends to `into` and can be called for several texts in turn. It does not look for paths listed
// twice; load_manifests does that once all are read.
void parse_manifest_text(const std::string& text, const std::string& name, Manifest& into) {
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value,
    // which the test below reports.
    json doc = json::parse(text, nullptr, false);
    Reader r{name, into, "file"};
    if (doc.is_discarded() || !doc.is_object()) {
        r.problem("not a JSON object");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& section = it.key();
        if (section == "sprites") read_sprites(it.value(), r);
        else if (section == "icons") read_icons(it.value(), r);
        else if (section == "sounds") read_sounds(it.value(), r);
        else if (section == "music") read_music(it.value(), r);
        else if (section.rfind("_", 0) != 0) {  // "_comment" and the like are for readers
            r.where = section;
            r.problem("unknown section");
        }
    }
}

// Reads the ".json" files directly in `dir`, not those in folders below it. A folder that cannot
// be read is itself a problem, so it is not mistaken for an empty one.
Manifest load_manifests(const std::string& dir) {
    Manifest m;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) {
        m.problems.push_back(dir + ": cannot read the manifest folder");
        return m;
    }
    // A directory is listed in no fixed order. Sorting keeps the order of outputs and problems the
    // same between runs, and settles which of two equal paths counts as the first.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Catches a file that could not be opened. An empty file gets past this and is reported by
        // the parser as not a JSON object.
        if (!in) {
            m.problems.push_back(f.filename().string() + ": cannot read");
            continue;
        }
        parse_manifest_text(ss.str(), f.filename().string(), m);
    }
    // One file, one recipe: two entries for the same path would race in the workers.
    std::set<std::string> seen;
    std::vector<Output> unique;
    for (Output& o : m.outputs) {
        // The first entry for a path stays and later ones are reported under their own manifest's
        // name, even when both are in the same file.
        if (!seen.insert(o.path).second) {
            m.problems.push_back(o.manifest + ": \"" + o.path + "\" is listed more than once");
            continue;
        }
        // Moved only after the path was copied into `seen`, since the moved-from entry must not be
        // read again.
        unique.push_back(std::move(o));
    }
    m.outputs = std::move(unique);
    return m;
}

}  // namespace assetgen
