/*
 * Paints the collision nodes of a scene file so that they draw themselves, then takes the paint
 * off again, and checks both directions on one small room held as text. The tests call the text
 * version of the tool for the exact output, compile and instance a painted room in a real engine,
 * and run the file version on a temporary folder to see what ends up on disk. Results are looked
 * up by child indices through `node_at`, so the order of the children in `ROOM` is part of what
 * the tests rely on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/physics_types.hpp"
#include "engine/render/render_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/scenes/draw_collision_polygon.hpp"
#include "game/scenes/draw_collision_shape.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/scenefill/scene_fill.hpp"

using Json = nlohmann::ordered_json;

namespace {

// A room in the layout scene files are kept in: walls on a static body, a trigger area with a
// shape, an instanced prop with a shape of its own below it, and a float written as 1.0.
const std::string ROOM = Json::parse(R"({"root": {"type": "Node2D", "name": "FRST_Test", "props": {"scale": [1.0, 1]},
  "children": [
    {"type": "StaticBody2D", "name": "Walls", "children": [
      {"type": "CollisionPolygon2D", "name": "Outline", "props": {"polygon": [[0, 0], [40, 0], [40, 30]]}},
      {"type": "CollisionShape2D", "name": "Pillar", "props": {"shape": {"$type": "CircleShape2D", "radius": 4.5}}}]},
    {"type": "Area2D", "name": "Exit", "groups": ["triggers"], "children": [
      {"type": "CollisionShape2D", "name": "Shape", "props": {"position": [10, 20],
        "shape": {"$type": "RectangleShape2D", "extents": [8, 8]}}}]},
    {"type": "StaticBody2D", "name": "Crate", "children": [
      {"type": "CollisionShape2D", "name": "Shape", "props": {"shape": {"$type": "RectangleShape2D", "extents": [3, 3]}}}]},
    {"type": "Sprite", "name": "CollisionShape2D"}]},
 "connections": [{"signal": "body_entered", "from": "Exit", "to": ".", "method": "on_exit"}]})")
                             .dump(1) +
                         "\n";

// Follows child indices down from the root and returns a copy: {} is the root itself and {1, 0} is
// the first child of "Exit". A wrong path does not fail here: indexing a non-const Json creates
// nulls on the way, so the comparison after it sees null.
Json node_at(const std::string& text, std::vector<int> path) {
    Json n = Json::parse(text)["root"];
    // The assignment takes its right side by value, so the child is copied before the parent that
    // holds it is released.
    for (int i : path) n = n["children"][i];
    return n;
}

}  // namespace

TEST(SceneFill, PaintsEveryCollisionNodeAndTakesTheMarksOffAgain) {
    std::string painted;
    // The first option is the direction: false paints, true takes the paint off.
    scenefill::Result r = scenefill::fill_scene_text(ROOM, {false, "#ff000080"}, painted);
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.polygons, 1);
    // The circle in "Walls" and the rectangles in "Exit" and "Crate". The sprite that is merely
    // named "CollisionShape2D" must not be counted, since the type decides.
    EXPECT_EQ(r.shapes, 3);

    // One painted node: where it sits below the root and the type it must have been given.
    struct Case {
        std::vector<int> path;
        const char* type;
    } cases[] = {
        {{0, 0}, "draw_collision_polygon"},
        {{0, 1}, "draw_collision_shape"},
        {{1, 0}, "draw_collision_shape"},
        {{2, 0}, "draw_collision_shape"},
    };
    for (const Case& c : cases) {
        Json n = node_at(painted, c.path);
        EXPECT_EQ(n["type"], c.type) << n.dump();
        EXPECT_EQ(n["props"]["color"], "#ff000080") << n.dump();
    }
    // What is not a collision node stays as it was, the node named like one included.
    EXPECT_EQ(node_at(painted, {3}), node_at(ROOM, {3}));
    EXPECT_EQ(node_at(painted, {1, 0})["props"]["extents"], node_at(ROOM, {1, 0})["props"]["extents"]);
    EXPECT_EQ(Json::parse(painted)["connections"], Json::parse(ROOM)["connections"]);

    // Painting again in the same colour changes nothing; another colour recolours.
    std::string again;
    // The output is filled in even when nothing changed, so a caller can use it without looking at
    // `changed` first.
    r = scenefill::fill_scene_text(painted, {false, "#ff000080"}, again);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(again, painted);
    r = scenefill::fill_scene_text(painted, {false, "#00ff00"}, again);
    // Nodes painted earlier are found and counted again, 1 polygon and 3 shapes, although their
    // type is no longer a collision type.
    EXPECT_EQ(r.polygons + r.shapes, 4);
    EXPECT_EQ(node_at(again, {0, 0})["props"]["color"], "#00ff00");

    // Off again: the very same text, float spelling, key order and final newline included.
    std::string plain;
    r = scenefill::fill_scene_text(again, {true, ""}, plain);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.polygons + r.shapes, 4);
    // Compared as text on purpose: as parsed numbers 1.0 and 1 are equal, so a Json comparison
    // would miss a changed spelling in "scale".
    EXPECT_EQ(plain, ROOM);
}

// Checks that the new type names are real ones: the scene compiles without complaint and the
// painted nodes still end up with their shapes.
TEST(SceneFill, PaintedSceneLoadsAndStillCollides) {
    // The scene names its types as strings, so the engine's types and both drawing classes are
    // made known before it is compiled.
    engine::register_physics_types();
    engine::register_render_types();
    game::draw_collision_polygon::static_class_info();
    game::draw_collision_shape::static_class_info();
    std::string painted;
    ASSERT_EQ(scenefill::fill_scene_text(ROOM, {false, "#0000ff"}, painted).error, "");
    std::vector<std::string> errors, warnings;
    // The room script's handler is not part of the fixture: only the nodes matter here.
    Json scene = Json::parse(painted);
    scene["connections"] = Json::array();
    auto packed = engine::PackedScene::compile("scenes/FRST_Test", scene.dump(), errors, warnings);
    // This has to stop the test, as `packed` is used next. The message is evaluated on failure
    // alone, so `front()` is not reached on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    engine::Engine eng;
    engine::Node* room = eng.tree().get_root()->add_child(packed->instance());
    auto* outline = room->get_node_as<game::draw_collision_polygon>("Walls/Outline");
    auto* pillar = room->get_node_as<game::draw_collision_shape>("Walls/Pillar");
    ASSERT_TRUE(outline && pillar);
    // Six digits carry no alpha and give an opaque colour: "#0000ff" becomes (0, 0, 1, 1).
    EXPECT_EQ(outline->get_color(), engine::Color(0, 0, 1, 1));
    EXPECT_TRUE(outline->get_shape());
    EXPECT_TRUE(pillar->get_shape());
}

// Each bad input must give an error with the expected words in it and leave the bytes on disk as
// they were. The last part tells a dry run from a real one.
TEST(SceneFill, BadInputIsReportedAndTheFileLeftAsItWas) {
    TempDir tmp;
    const std::filesystem::path dir = tmp.path();
    // `error` is a part of the message, not the whole of it. The rows fail at successive stages:
    // text that does not parse, Json without a root, Json whose top level is an array, and a good
    // scene with a bad colour.
    struct Case {
        const char* name;
        std::string text;
        scenefill::Options options;
        const char* error;
    } cases[] = {
        {"broken", R"({"root": {"type": )", {false, ""}, "not JSON"},
        {"no_root", R"({"nodes": []})", {false, ""}, "not a scene file"},
        {"array", R"([{"root": {}}])", {false, ""}, "not a scene file"},
        {"bad_colour", ROOM, {false, "#zz0000"}, "not a colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / (std::string(c.name) + ".json")).string();
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the tool opens the file.
        std::ofstream(path) << c.text;
        const scenefill::Result r = scenefill::fill_scene_file(path, c.options);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        std::stringstream now;
        now << std::ifstream(path).rdbuf();
        EXPECT_EQ(now.str(), c.text);
    }
    EXPECT_NE(scenefill::fill_scene_file((dir / "missing.json").string(), {}).error, "");

    // A good file: a dry run writes nothing, a real run writes the painted scene.
    const std::string path = (dir / "room.json").string();
    std::ofstream(path) << ROOM;
    // The third argument asks for a dry run: the result reports the change while the file keeps
    // its old text.
    EXPECT_TRUE(scenefill::fill_scene_file(path, {}, true).changed);
    std::stringstream now;
    now << std::ifstream(path).rdbuf();
    EXPECT_EQ(now.str(), ROOM);
    EXPECT_EQ(scenefill::fill_scene_file(path, {}).polygons, 1);
    // Empties the buffer first; otherwise the painted scene would be appended to the earlier one
    // and would not parse.
    now.str("");
    now << std::ifstream(path).rdbuf();
    EXPECT_EQ(node_at(now.str(), {0, 0})["type"], "draw_collision_polygon");
    // The default options name no colour, so the node changes its type but gets no "color" key.
    EXPECT_FALSE(node_at(now.str(), {0, 0})["props"].contains("color"));
}
