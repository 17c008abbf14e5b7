#pragma once
#include <string>

// Turns the collision nodes of a scene file into their painted forms and back:
// "CollisionPolygon2D" <-> "draw_collision_polygon", "CollisionShape2D" <-> "draw_collision_shape".
// The painted forms collide exactly as the plain ones and also draw their area filled in their
// "color", so the walls of a room can be seen in the running game.
//
// Everything else in the file stays as it was: key order, other nodes, numbers written as ints
// or floats. Nodes made from another scene ("instance") are left alone; their own children in
// this file are visited.
namespace scenefill {

struct Options {
    // Take the marks off (painted forms back to plain ones, their "color" dropped).
    bool remove = false;
    // A colour text ("#ff000080", as scene files write colours) for every painted node; empty
    // leaves the colours of painted nodes as they are and new ones at the default white.
    std::string color;
};

struct Result {
    int polygons = 0;  // nodes whose type or colour changed, by kind
    int shapes = 0;
    bool changed = false;
    std::string error;  // non-empty: nothing was written
};

// Rewrites the text of one scene file into `out` (untouched on error).
Result fill_scene_text(const std::string& text, const Options& options, std::string& out);

// The same on a file, written back in place (atomically) when something changed and not
// `dry_run`.
Result fill_scene_file(const std::string& path, const Options& options, bool dry_run = false);

}  // namespace scenefill
