/*
 * Checks the game's assets and returns the faults it finds as lines of text instead of stopping at
 * the first. AssetChecker takes two folders: generated_ holds the pictures, sounds and fonts,
 * source_ the manifests, tables and scenes they are compared with. check_all runs six checks that
 * append to one list of problems and otherwise work alone, each reading its input from disk again.
 * An entry that cannot be used is as a rule reported and skipped, so that the entries after it are
 * still looked at. check_scenes also changes the engine's global data roots while it runs and puts
 * them back at its end.
 */
#include "tools/assetcheck/asset_checker.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <sndfile.h>
#include <nlohmann/json.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "engine/audio/audio_formats.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/class_db.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/text/csv_reader.hpp"
#include "engine/text/font_data.hpp"
#include "tools/assetgen/hash.hpp"
#include "tools/assetgen/manifest.hpp"
#include "tools/assetgen/music.hpp"
#include "tools/assetgen/sound.hpp"
#if VESSA_HAS_RENDER
#include "engine/render/render_formats.hpp"
#endif

namespace assetcheck {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::set<std::string> LOCALES = {"en", "de", "fr", "it", "es", "ru", "pt", "zh"};
// Footstep grounds: each has its sound, sounds/Vessa_footsteps_<ground>.wav.
const std::set<std::string> GROUNDS = {"dirt", "forest", "grass", "metal", "water", "wood"};
// check_parameters repeats this list by hand in its message, as it does for GROUNDS, so a change
// here has to be made there too.
const std::set<std::string> FRACTIONS = {"none", "forest", "mountain", "islands", "core", "soldiers"};
const char* FONTS[] = {"fonts/DejaVuSansMono.ttf", "fonts/wqy-microhei.ttc"};

bool read_text(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Joins several lambdas into one object with all their call operators, so std::visit picks the
// lambda whose parameter matches the type held. Without the using line, a call would be ambiguous
// between the bases.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// A PNG or JPEG at the asked size (0: any width), not empty; for an animation sheet, neighbouring
// frames of each row must differ or the animation would not be seen to run.
void check_png(const std::string& file, const std::string& path, int want_w, int want_h, int hframes, int vframes,
               bool animated, std::vector<std::string>& problems) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
    const bool jpeg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    if (!px) {
        problems.push_back(path + (jpeg ? ": not a readable JPEG" : ": not a readable PNG"));
        return;
    }
    // Copied so that stb_image's buffer can be freed at once and the returns below need no
    // cleanup.
    std::vector<unsigned char> pixels(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    if ((want_w > 0 && w != want_w) || h != want_h) {
        problems.push_back(path + ": " + std::to_string(w) + "x" + std::to_string(h) +
                           " pixels, the manifest asks for " +
                           (want_w > 0 ? std::to_string(want_w) : std::string("any")) + "x" + std::to_string(want_h));
        return;
    }
    bool any = false;
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. One pixel
    // that is not fully transparent is enough; a JPEG has no alpha and decodes as opaque.
    for (size_t i = 3; i < pixels.size() && !any; i += 4) any = pixels[i] != 0;
    if (!any) problems.push_back(path + ": fully transparent");
    if (!animated || hframes < 2) return;
    int fw = w / hframes, fh = h / vframes;
    // Compares each frame with the next in its row, never the last of a row with the first of the
    // following one. A 4 x 2 sheet gives the pairs 0-1, 1-2, 2-3, 4-5, 5-6 and 6-7, and the first
    // alike pair ends the check.
    for (int row = 0; row < vframes; ++row)
        for (int col = 0; col + 1 < hframes; ++col) {
            bool same = true;
            // Goes one pixel row at a time, since a frame is not contiguous in memory. In a sheet
            // 96 wide with frames of 24 x 32, row 1, column 1, y 2 starts at (34 * 96 + 24) * 4 =
            // byte 13152.
            for (int y = 0; y < fh && same; ++y)
                same = std::equal(pixels.begin() + (size_t(row * fh + y) * w + size_t(col * fw)) * 4,
                                  pixels.begin() + (size_t(row * fh + y) * w + size_t((col + 1) * fw)) * 4,
                                  pixels.begin() + (size_t(row * fh + y) * w + size_t((col + 1) * fw)) * 4);
            if (same) {
                problems.push_back(path + ": frames " + std::to_string(row * hframes + col) + " and " +
                                   std::to_string(row * hframes + col + 1) + " are alike");
                return;
            }
        }
}

// Reads a sound file; false (with a problem) when libsndfile cannot.
bool read_audio(const std::string& file, const std::string& path, SF_INFO& info, std::vector<float>& samples,
                std::vector<std::string>& problems) {
    info = {};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        problems.push_back(path + ": not a readable sound file");
        return false;
    }
    samples.assign(size_t(info.frames) * size_t(std::max(1, info.channels)), 0.0f);
    sf_count_t got = sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    // Fewer decoded frames than the header gives mean the data stops short. The caller then skips
    // its other tests, as the tail of `samples` still holds the zeros it was filled with.
    if (got != info.frames) {
        problems.push_back(path + ": ends early (" + std::to_string(got) + " of " + std::to_string(info.frames) +
                           " frames)");
        return false;
    }
    return true;
}

float peak(const std::vector<float>& s) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    return m;
}

// MENU_START2 and even OK have the form of a key; Start, 2ND and an empty text do not. Static, so
// the expression is compiled once and not for each node check_scenes visits.
const std::regex& translation_key_form() {
    static const std::regex re("^[A-Z][A-Z0-9_]*$");
    return re;
}

// English keys of every table under translations/ in the source folder.
std::set<std::string> english_keys(const std::string& source) {
    std::set<std::string> keys;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(source) / "translations", ec)) {
        if (e.path().extension() != ".csv") continue;
        std::string text;
        if (!read_text(e.path(), text)) continue;
        auto rows = engine::CsvReader::parse(text);
        if (rows.empty()) continue;
        auto& head = rows[0].fields;
        auto en = std::find(head.begin(), head.end(), "en");
        if (en == head.end()) continue;
        size_t col = size_t(en - head.begin());
        // A key whose English cell is empty is left out, so a scene using it is reported as if the
        // key did not exist. The width is tested before the cell is read; row 0 is the header.
        for (size_t i = 1; i < rows.size(); ++i)
            if (rows[i].fields.size() > col && !rows[i].fields[col].empty()) keys.insert(rows[i].fields[0]);
    }
    return keys;
}

void walk(engine::Node* n, const std::function<void(engine::Node*)>& fn) {
    fn(n);
    for (const auto& c : n->get_children()) walk(c.get(), fn);
}

}  // namespace

// No check calls this itself, so the program has to do it. The render formats join in only where
// VESSA_HAS_RENDER is set.
void register_engine_types() {
    engine::register_scene_types();
    engine::register_audio_formats();
    engine::register_text_formats();
#if VESSA_HAS_RENDER
    engine::register_render_formats();
#endif
}

AssetChecker::AssetChecker(std::string generated_dir, std::string source_dir)
    : generated_(std::move(generated_dir)), source_(std::move(source_dir)) {}

void AssetChecker::check_generated(std::vector<std::string>& problems) const {
    assetgen::Manifest m = assetgen::load_manifests(source_ + "/manifests");
    for (const std::string& p : m.problems) problems.push_back("manifest " + p);
    if (m.outputs.empty()) problems.push_back(source_ + "/manifests: no outputs listed");
    std::map<uint64_t, std::string> sounds_by_hash;
    for (const assetgen::Output& o : m.outputs) {
        std::string file = generated_ + "/" + o.path;
        if (!fs::is_regular_file(file)) {
            problems.push_back(o.path + ": listed in " + o.manifest + " but not generated");
            continue;
        }
        // Each kind of output has its own lambda, and a new kind of spec without one here does not
        // compile. A return inside a lambda ends the test of that output only; the loop goes on.
        std::visit(
            Overload{
                [&](const assetgen::SpriteSpec& s) {
                    check_png(file, o.path, s.frame_w * s.hframes, s.frame_h * s.vframes, s.hframes, s.vframes,
                              !s.distinct, problems);
                },
                [&](const assetgen::IconSpec& s) { check_png(file, o.path, 0, s.height, 1, 1, false, problems); },
                [&](const assetgen::SoundSpec&) {
                    SF_INFO info;
                    std::vector<float> s;
                    if (!read_audio(file, o.path, info, s, problems)) return;
                    if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV)
                        problems.push_back(o.path + ": not a WAV file");
                    if (info.samplerate != assetgen::SOUND_RATE || info.channels != 1)
                        problems.push_back(o.path + ": not 44.1 kHz mono");
                    if (peak(s) < 0.05f) problems.push_back(o.path + ": silent");
                    uint64_t h = 1469598103934665603ull;
                    // Samples are cut to 16-bit steps before they are mixed in, so 0.5 counts as
                    // 16383, and differences smaller than a step can vanish. Multiplying after
                    // each XOR makes the order of the samples matter.
                    for (float v : s) h = (h ^ uint64_t(int64_t(v * 32767.0f))) * 1099511628211ull;
                    // emplace keeps the entry already there, so three equal files give two
                    // problems, both naming the first.
                    auto [it, fresh] = sounds_by_hash.emplace(h, o.path);
                    if (!fresh) problems.push_back(o.path + ": sounds exactly like " + it->second);
                },
                [&](const assetgen::MusicLayerSpec& spec) {
                    SF_INFO info;
                    std::vector<float> s;
                    if (!read_audio(file, o.path, info, s, problems)) return;
                    if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_OGG)
                        problems.push_back(o.path + ": not an Ogg file");
                    auto layout = assetgen::music_layout(spec);
                    if (size_t(info.frames) != layout.total())
                        problems.push_back(o.path + ": " + std::to_string(info.frames) + " frames, its layout has " +
                                           std::to_string(layout.total()));
                    if (peak(s) < 0.05f) problems.push_back(o.path + ": silent");
                },
            },
            o.spec);
    }
}

void AssetChecker::check_parameters(std::vector<std::string>& problems) const {
    const std::string name = "global/Parameters.json";
    std::string text;
    if (!read_text(fs::path(source_) / name, text)) {
        problems.push_back(name + ": missing");
        return;
    }
    // The false turns off exceptions: broken JSON comes back as a discarded value, which is tested
    // next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problems.push_back(name + ": not a JSON object");
        return;
    }
    // All three sections are tested before giving up, so one run names every missing one. The
    // loops below go through them as objects and rely on this.
    bool sections = true;
    for (const char* section : {"ROOMS", "NPCS", "SHOPS"})
        if (!doc.contains(section) || !doc[section].is_object()) {
            problems.push_back(name + ": no object \"" + section + "\"");
            sections = false;
        }
    if (!sections) return;

    // Track keys come from the music manifest, which lists every key the music player knows.
    std::set<std::string> tracks;
    assetgen::Manifest m = assetgen::load_manifests(source_ + "/manifests");
    for (const auto& o : m.outputs)
        if (auto* s = std::get_if<assetgen::MusicLayerSpec>(&o.spec)) tracks.insert(s->key);

    // Each field is optional and tested only when present, and fields with other names pass
    // unnoticed. The type is tested before get, which throws on a value of another type.
    for (auto it = doc["ROOMS"].begin(); it != doc["ROOMS"].end(); ++it) {
        std::string where = name + ": ROOMS." + it.key();
        const json& r = it.value();
        if (!r.is_object()) {
            problems.push_back(where + ": must be an object");
            continue;
        }
        if (r.contains("music") && (!r["music"].is_string() || !tracks.count(r["music"].get<std::string>())))
            problems.push_back(where + ": \"music\" must be a track key");
        if (r.contains("weather") && !r["weather"].is_string())
            problems.push_back(where + ": \"weather\" must be a text");
        if (r.contains("ground") && (!r["ground"].is_string() || !GROUNDS.count(r["ground"].get<std::string>())))
            problems.push_back(where + ": \"ground\" must be one of dirt, forest, grass, metal, water, wood");
        if (r.contains("darkness") && !r["darkness"].is_boolean())
            problems.push_back(where + ": \"darkness\" must be true or false");
    }
    for (auto it = doc["NPCS"].begin(); it != doc["NPCS"].end(); ++it) {
        std::string where = name + ": NPCS." + it.key();
        const json& n = it.value();
        if (!n.is_object()) {
            problems.push_back(where + ": must be an object");
            continue;
        }
        if (n.contains("max_health") && (!n["max_health"].is_number() || n["max_health"].get<double>() <= 0))
            problems.push_back(where + ": \"max_health\" must be a number above 0");
        if (n.contains("fraction") &&
            (!n["fraction"].is_string() || !FRACTIONS.count(n["fraction"].get<std::string>())))
            problems.push_back(where + ": \"fraction\" must be one of none, forest, mountain, islands, core, soldiers");
    }
    // Takes an object of names and prices and tests each price: 0 and 3 pass; -1, 2.5 and 2.0 do
    // not, because the parser stores 2.0 as a floating-point number.
    auto prices = [&](const json& d, const std::string& where) {
        if (!d.is_object()) {
            problems.push_back(where + ": must be an object of prices");
            return;
        }
        for (auto it = d.begin(); it != d.end(); ++it)
            if (!it.value().is_number_integer() || it.value().get<int64_t>() < 0)
                problems.push_back(where + "." + it.key() + ": a price is a whole number of ingredients");
    };
    const json& shops = doc["SHOPS"];
    for (auto it = shops.begin(); it != shops.end(); ++it) {
        std::string where = name + ": SHOPS." + it.key();
        if (it.key() == "Printer") {
            prices(it.value(), where);
            continue;
        }
        if (!it.value().is_object()) {
            problems.push_back(where + ": must be an object");
            continue;
        }
        for (const char* part : {"Recipes", "Ability", "Gifts"}) {
            if (!it.value().contains(part)) problems.push_back(where + ": no \"" + part + "\"");
            else prices(it.value()[part], where + "." + part);
        }
    }
    // Every recipe a merchant sells can be printed once learnt.
    if (shops.contains("Printer") && shops["Printer"].is_object())
        for (auto it = shops.begin(); it != shops.end(); ++it)
            if (it.value().is_object() && it.value().contains("Recipes") && it.value()["Recipes"].is_object())
                for (auto r = it.value()["Recipes"].begin(); r != it.value()["Recipes"].end(); ++r)
                    if (!shops["Printer"].contains(r.key()))
                        problems.push_back(name + ": SHOPS." + it.key() + " sells " + r.key() +
                                           ", which has no Printer price");
}

void AssetChecker::check_translations(std::vector<std::string>& problems) const {
    fs::path dir = fs::path(source_) / "translations";
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".csv") files.push_back(e.path());
    if (files.empty()) problems.push_back("translations: no tables");
    // Directory order is unspecified. Sorting makes the reports come in the same order each run
    // and settles which of two tables is blamed for a repeated key.
    std::sort(files.begin(), files.end());
    // Shared by all tables: a key may appear once across the whole folder, and the later row is
    // the one reported.
    std::set<std::string> all_keys;
    for (const auto& f : files) {
        std::string name = "translations/" + f.filename().string();
        std::string text;
        if (!read_text(f, text)) {
            problems.push_back(name + ": cannot read");
            continue;
        }
        std::vector<std::string> csv_problems;
        auto rows = engine::CsvReader::parse(text, &csv_problems);
        for (const auto& p : csv_problems) problems.push_back(name + ": " + p);
        if (rows.empty()) {
            problems.push_back(name + ": empty");
            continue;
        }
        const auto& head = rows[0].fields;
        // head.size() stands for not found. An empty header also ends at the test for it below, so
        // the rows are read only when there is a key column and an English one.
        size_t en = head.size();
        if (head.empty() || head[0] != "key") problems.push_back(name + ": the first column must be \"key\"");
        for (size_t c = 1; c < head.size(); ++c) {
            if (!LOCALES.count(head[c])) problems.push_back(name + ": unknown locale column \"" + head[c] + "\"");
            if (head[c] == "en") en = c;
        }
        if (en == head.size()) {
            problems.push_back(name + ": no \"en\" column");
            continue;
        }
        for (size_t i = 1; i < rows.size(); ++i) {
            const auto& r = rows[i];
            std::string where = name + ": line " + std::to_string(r.line);
            // Rows of the wrong width are dropped before their cells are read, which keeps
            // fields[0] and fields[en] within bounds. Under a header key,en,de a row with two
            // cells is reported, and its key is not recorded.
            if (r.fields.size() != head.size()) {
                problems.push_back(where + ": " + std::to_string(r.fields.size()) + " cells, the header has " +
                                   std::to_string(head.size()));
                continue;
            }
            if (r.fields[0].empty()) problems.push_back(where + ": no key");
            else if (!all_keys.insert(r.fields[0]).second)
                problems.push_back(where + ": key " + r.fields[0] + " again");
            if (r.fields[en].empty()) problems.push_back(where + ": " + r.fields[0] + " has no English text");
        }
    }
}

void AssetChecker::check_fonts(std::vector<std::string>& problems) const {
    for (const char* f : FONTS) {
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(generated_) / f) || fs::file_size(fs::path(generated_) / f, ec) < 1024)
            problems.push_back(std::string(f) + ": missing");
    }
}

// Lists scenes by their path from the source folder without the extension, the form check_scenes
// hands to PackedScene::compile: scenes/Intro.json becomes scenes/Intro.
std::vector<std::string> AssetChecker::scene_paths() const {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path root(source_);
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        std::string rel = fs::relative(it->path(), root).generic_string();
        // Every other .json under the source folder is taken for a scene, so a new data file has
        // to be excluded here or check_scenes will try to compile it. The rfind at position 0
        // tests for a prefix.
        if (rel.rfind("manifests/", 0) == 0 || rel == "global/Parameters.json") continue;
        out.push_back(rel.substr(0, rel.size() - 5));
    }
    std::sort(out.begin(), out.end());
    return out;
}

void AssetChecker::check_scenes(std::vector<std::string>& problems) const {
    // The data roots belong to the whole process, so the caller's are kept for the end. The
    // checker's two folders must be set before the exists calls below, which look resources up
    // through them.
    std::vector<std::string> roots = engine::ResourceLoader::get_data_roots();
    engine::ResourceLoader::set_data_roots({generated_, source_});
    std::set<std::string> keys = english_keys(source_);
    for (const std::string& path : scene_paths()) {
        std::string text;
        if (!read_text(fs::path(source_) / (path + ".json"), text)) {
            problems.push_back(path + ": cannot read");
            continue;
        }
        std::vector<std::string> errors, warnings;
        auto scene = engine::PackedScene::compile(path, text, errors, warnings);
        for (const auto& e : errors) problems.push_back(e);
        for (const auto& w : warnings) problems.push_back(w);
        if (!scene) continue;
        for (const auto& ref : scene->get_references())
            if (ref.kind == engine::PackedScene::Reference::RESOURCE && !engine::ResourceLoader::exists(ref.what) &&
                !engine::ResourceLoader::exists(ref.what + ".json"))
                problems.push_back(ref.where + ": names a missing resource " + ref.what);
        std::unique_ptr<engine::Node> root = scene->instance();
        if (!root) {
            problems.push_back(path + ": does not instance");
            continue;
        }
        walk(root.get(), [&](engine::Node* n) {
            std::string where = path + " (node " + std::string(root->get_path_to(n)) + ")";
            // Only text shaped like a key is looked up: MENU_START must be in the English table,
            // while Start is left alone. Classes without a readable text property are passed over.
            if (const engine::PropertyInfo* p = n->get_class_info()->find_property("text"); p && p->getter) {
                engine::Variant v = p->getter(n);
                if (v.is_string() && std::regex_match(v.as_string(), translation_key_form()) &&
                    !keys.count(v.as_string()))
                    problems.push_back(where + ": text " + v.as_string() + " is not a key of the English table");
            }
            auto* player = dynamic_cast<engine::AnimationPlayer*>(n);
            if (!player) return;
            // Track paths are resolved from the player's root node, not from the player. When that
            // root is missing, base is null and each track is reported.
            engine::Node* base = player->get_node_or_null(player->get_root_path());
            for (const std::string& anim_name : player->get_animation_list()) {
                auto anim = player->get_animation(anim_name);
                for (const auto& t : anim->tracks) {
                    std::string at = where + " animation " + anim_name + " track " + t.node_path;
                    engine::Node* target = base ? base->get_node_or_null(t.node_path) : nullptr;
                    if (!target) {
                        problems.push_back(at + ": no node there");
                        continue;
                    }
                    if (t.type == engine::Animation::TrackType::METHOD) {
                        for (const auto& k : t.keys)
                            if (!target->has_method(k.method))
                                problems.push_back(at + ": " + target->get_class() + " has no method " + k.method);
                    } else {
                        // A track may drive one part of a property: position:x is looked up as
                        // position. Without a colon, find gives npos and substr keeps the whole
                        // name.
                        std::string prop = t.property.substr(0, t.property.find(':'));
                        const engine::PropertyInfo* p = target->get_class_info()->find_property(prop);
                        if (!p || !p->setter)
                            problems.push_back(at + ": " + target->get_class() + " has no property " + prop);
                    }
                }
            }
        });
    }
    // A return added above this line would leave the whole process with the checker's folders as
    // its roots.
    engine::ResourceLoader::set_data_roots(roots);
}

namespace {

// A room of the layout, in world pixels.
struct LayoutRoom {
    std::string name;
    double x = 0, y = 0, w = 0, h = 0;
    // Left and top edges belong to the room, right and bottom ones do not, so a point on the
    // border of two adjoining rooms is in just one of them.
    bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// A stretch of a room's edge that its floor reaches, in world pixels: along x (horizontal
// edge at `at` = y) or along y.
struct Opening {
    bool horizontal = false;
    double at = 0, from = 0, to = 0;
    double side = 0;  // the outward direction: -1 or +1
};

// Depth first, the node itself before its children, and the first match wins when names repeat.
// The pointer leads into the document passed in, which must outlive it; null when there is no
// match.
const json* find_node(const json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (auto c = node.find("children"); c != node.end() && c->is_array())
        for (const json& child : *c)
            if (const json* hit = find_node(child, name)) return hit;
    return nullptr;
}

bool read_json(const fs::path& p, json& out) {
    std::string text;
    if (!read_text(p, text)) return false;
    out = json::parse(text, nullptr, false);
    return !out.is_discarded();
}

// The first floor outline of a room scene and the name of the node holding it; false when the
// scene has no navigation polygon in its place.
bool floor_outline(const json& scene, std::vector<std::pair<double, double>>& outline, std::string& node) {
    // Points are appended to `outline`, so the caller passes an empty vector.
    if (!scene.is_object() || !scene.contains("root")) return false;
    const json* nav = find_node(scene["root"], "Navigation");
    if (!nav || !nav->contains("children") || (*nav)["children"].empty()) return false;
    // Only the first child of Navigation counts; openings drawn in a second polygon are not seen.
    const json& first = (*nav)["children"][0];
    node = "RoomControl/Navigation/" + first.value("name", "");
    const json* outlines = nullptr;
    // Each step down props, navpoly and outlines needs the one before; a gap anywhere leaves
    // outlines null.
    if (auto props = first.find("props"); props != first.end())
        if (auto np = props->find("navpoly"); np != props->end())
            if (auto o = np->find("outlines"); o != np->end() && o->is_array() && !o->empty()) outlines = &(*o)[0];
    if (!outlines) return false;
    for (const json& pt : *outlines)
        if (pt.is_array() && pt.size() == 2 && pt[0].is_number() && pt[1].is_number())
            outline.emplace_back(pt[0].get<double>(), pt[1].get<double>());
    return outline.size() >= 3;
}

std::vector<Opening> openings_of(const LayoutRoom& r, const std::vector<std::pair<double, double>>& outline) {
    std::vector<Opening> out;
    // Goes round the polygon side by side, the modulo joining the last point to the first. A side
    // is an opening when both its ends lie on the same room edge. With a room of 424 x 256 at
    // (848, 256), the side from (160, 0) to (264, 0) becomes at 256, from 1008, to 1112, side -1.
    for (size_t i = 0; i < outline.size(); ++i) {
        auto [ax, ay] = outline[i];
        auto [bx, by] = outline[(i + 1) % outline.size()];
        // The outline is in the room's own pixels, hence the comparison with 0 and r.h; adding r.x
        // and r.y moves the result to world pixels. The match is exact, so a floor that stops half
        // a pixel short counts as a wall.
        for (double edge : {0.0, r.h})
            if (ay == edge && by == edge && ax != bx)
                out.push_back(
                    {true, r.y + edge, r.x + std::min(ax, bx), r.x + std::max(ax, bx), edge == 0 ? -1.0 : 1.0});
        for (double edge : {0.0, r.w})
            if (ax == edge && bx == edge && ay != by)
                out.push_back(
                    {false, r.x + edge, r.y + std::min(ay, by), r.y + std::max(ay, by), edge == 0 ? -1.0 : 1.0});
    }
    return out;
}

}  // namespace

// Works in three passes: room rectangles from the map, openings from each room's floor, then each
// opening against the room beyond it. The openings have to be collected before the last pass,
// because it looks at both sides of a border.
void AssetChecker::check_rooms(std::vector<std::string>& problems) const {
    const std::string map_path = "global/UI/Map/Map";
    json map;
    if (!read_json(fs::path(source_) / (map_path + ".json"), map)) return;  // check_scenes reports it
    const json* rooms_node = map.is_object() && map.contains("root") ? find_node(map["root"], "Rooms") : nullptr;
    if (!rooms_node) {
        problems.push_back(map_path + ": no node Rooms, so no layout to check the rooms' openings against");
        return;
    }
    // Map pixels to world pixels: a 13 x 13 cell of the map is a 424 x 256 room unit.
    const double SX = 424.0 / 13.0, SY = 256.0 / 13.0;
    std::vector<LayoutRoom> layout;
    for (const json& sprite : rooms_node->value("children", json::array())) {
        const json props = sprite.value("props", json::object());
        const std::string texture = props.value("texture", "");
        int w = 0, h = 0, n = 0;
        // stbi_info reads the size without decoding the picture. The file is in the generated
        // folder, so the assets must be built before this check.
        if (texture.empty() || !stbi_info((fs::path(generated_) / texture).string().c_str(), &w, &h, &n)) {
            problems.push_back(map_path + " (node Rooms/" + sprite.value("name", "") +
                               "): no picture to size the room by");
            continue;
        }
        json pos = props.value("position", json::array({0, 0})), scale = props.value("scale", json::array({1, 1}));
        LayoutRoom r;
        r.name = sprite.value("name", "");
        r.x = pos[0].get<double>() * SX;
        r.y = pos[1].get<double>() * SY;
        // At scale 1 a picture 26 map pixels wide gives a room 26 * 424 / 13 = 848 world pixels
        // wide.
        r.w = w * scale[0].get<double>() * SX;
        r.h = h * scale[1].get<double>() * SY;
        // Whole pixels, as the layout's cells are.
        for (double* v : {&r.x, &r.y, &r.w, &r.h}) *v = std::round(*v);
        layout.push_back(r);
    }
    std::map<std::string, std::vector<Opening>> openings;
    std::map<std::string, std::string> where;
    for (const LayoutRoom& r : layout) {
        const std::string path = "scenes/" + r.name;
        json scene;
        if (!read_json(fs::path(source_) / (path + ".json"), scene)) continue;  // reported elsewhere
        std::vector<std::pair<double, double>> outline;
        std::string node;
        if (!floor_outline(scene, outline, node)) {
            problems.push_back(path + ": no floor polygon under RoomControl/Navigation");
            continue;
        }
        openings[r.name] = openings_of(r, outline);
        where[r.name] = path + " (node " + node + ")";
    }
    for (const LayoutRoom& r : layout) {
        for (const Opening& o : openings[r.name]) {
            // Looks two pixels beyond the middle of the opening. For a north opening from 1008 to
            // 1112 at 256, the point is (1060, 254).
            const double mid = (o.from + o.to) / 2;
            const double px = o.horizontal ? mid : o.at + o.side * 2, py = o.horizontal ? o.at + o.side * 2 : mid;
            std::ostringstream at;
            // The message gives the range in the room's own pixels, as its scene file has them:
            // 1008-1112 in a room at x 848 reads 160-264.
            at << where[r.name] << ": the opening at local " << (o.horizontal ? "x " : "y ")
               << (o.from - (o.horizontal ? r.x : r.y)) << "-" << (o.to - (o.horizontal ? r.x : r.y)) << " on the "
               << (o.horizontal ? (o.side < 0 ? "north" : "south") : (o.side < 0 ? "west" : "east")) << " edge";
            const LayoutRoom* next = nullptr;
            for (const LayoutRoom& other : layout)
                if (&other != &r && other.contains(px, py)) next = &other;
            if (!next) {
                problems.push_back(at.str() + " leads nowhere: no room of the layout lies beyond it");
                continue;
            }
            auto it = openings.find(next->name);
            if (it == openings.end()) continue;  // that room's own scene is reported
            // A match is an opening on the same line that faces the other way and shares some
            // length with this one. 1008-1112 and 1060-1200 share 52 pixels; ranges that only
            // touch at an end share 0 and do not match.
            bool matched = false;
            for (const Opening& p : it->second)
                if (p.horizontal == o.horizontal && p.at == o.at && p.side == -o.side &&
                    std::min(p.to, o.to) - std::max(p.from, o.from) > 0)
                    matched = true;
            if (!matched) problems.push_back(at.str() + " leads into " + next->name + ", which has a wall there");
        }
    }
}

// An empty result means that no check found a fault. The order of the calls only sets the order of
// the report.
std::vector<std::string> AssetChecker::check_all() const {
    std::vector<std::string> problems;
    check_generated(problems);
    check_parameters(problems);
    check_translations(problems);
    check_fonts(problems);
    check_scenes(problems);
    check_rooms(problems);
    return problems;
}

}  // namespace assetcheck
