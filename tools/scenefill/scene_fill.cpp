/*
 * Parses a scene into an ordered JSON tree, walks it from "root" rewriting collision nodes in
 * place, and prints the tree back as text. The file function wraps the text function with a read
 * and an atomic write, and a shared Result carries counts, the changed flag and any error between
 * them.
 */
#include "tools/scenefill/scene_fill.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/color.hpp"
#include "engine/core/fs.hpp"

namespace scenefill {

namespace {

using Json = nlohmann::ordered_json;

// `count` points to the Result member that a row adds to, so one loop serves both kinds.
struct Kind {
    const char* plain;
    const char* painted;
    int Result::*count;
};
constexpr Kind KINDS[] = {
    {"CollisionPolygon2D", "draw_collision_polygon", &Result::polygons},
    {"CollisionShape2D", "draw_collision_shape", &Result::shapes},
};

void visit(Json& node, const Options& options, Result& r) {
    if (!node.is_object()) return;
    if (node.contains("type") && node["type"].is_string()) {
        // A copy, so the tests below still see the type as read after node["type"] is rewritten.
        const std::string type = node["type"].get<std::string>();
        for (const Kind& k : KINDS) {
            bool touched = false;
            if (!options.remove && (type == k.plain || type == k.painted)) {
                if (type == k.plain) {
                    node["type"] = k.painted;
                    touched = true;
                }
                if (!options.color.empty()) {
                    // A missing "props" is created here as null, which the next line turns into an
                    // object.
                    Json& props = node["props"];
                    if (!props.is_object()) props = Json::object();
                    // Comparing first keeps a repeated run with the same colour from counting as a
                    // change.
                    if (!props.contains("color") || props["color"] != options.color) {
                        props["color"] = options.color;
                        touched = true;
                    }
                }
            } else if (options.remove && type == k.painted) {
                node["type"] = k.plain;
                if (node.contains("props") && node["props"].is_object()) {
                    node["props"].erase("color");
                    if (node["props"].empty()) node.erase("props");
                }
                touched = true;
            }
            if (touched) {
                // Counts a node once even if both its type and its colour changed.
                ++(r.*k.count);
                r.changed = true;
            }
        }
    }
    // Children are visited whatever the type of their parent, so collision nodes are found at any
    // depth.
    if (node.contains("children") && node["children"].is_array())
        for (Json& child : node["children"]) visit(child, options, r);
}

}  // namespace

Result fill_scene_text(const std::string& text, const Options& options, std::string& out) {
    Result r;
    if (!options.color.empty() && !engine::Color::parse(options.color)) {
        r.error = "not a colour: \"" + options.color + "\"";
        return r;
    }
    // With exceptions turned off, bad input gives a discarded value instead of a throw.
    Json scene = Json::parse(text, nullptr, false);
    if (scene.is_discarded()) {
        r.error = "not JSON";
        return r;
    }
    if (!scene.is_object() || !scene.contains("root") || !scene["root"].is_object()) {
        r.error = "not a scene file (no \"root\" node)";
        return r;
    }
    visit(scene["root"], options, r);
    // The layout the scene files are kept in: one-space indent, a final newline.
    out = scene.dump(1) + "\n";
    return r;
}

Result fill_scene_file(const std::string& path, const Options& options, bool dry_run) {
    std::string text;
    if (engine::fs::read_file(path, text) != engine::Error::OK) {
        Result r;
        r.error = "cannot read the file";
        return r;
    }
    std::string out;
    Result r = fill_scene_text(text, options, out);
    // An unchanged scene is not written, so a file laid out differently from the dump keeps its
    // own formatting.
    if (!r.error.empty() || !r.changed || dry_run) return r;
    if (engine::Error err = engine::fs::write_file_atomic(path, out); err != engine::Error::OK)
        r.error = std::string("cannot write the file (") + engine::error_name(err) + ")";
    return r;
}

}  // namespace scenefill
