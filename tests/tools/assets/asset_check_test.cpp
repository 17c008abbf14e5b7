/*
 * Runs the asset checker and the asset generator on two kinds of input: the real build and source
 * folders, which must come out with no problems, and small folders in temporary directories,
 * damaged in a known way per case. The fixture writes the sources and generates images and sounds
 * from a manifest; a test then replaces a file, and run() calls one check on a new checker that
 * reads the folders as they are at that moment. The case tables pair each damage with a fragment
 * of the expected message, so rewording a message in the checker or the manifest parser means
 * changing the table too.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/input/key.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/node.hpp"
#include "game/GameTypes.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/assetcheck/asset_checker.hpp"
#include "tools/assetgen/generator.hpp"
#include "tools/assetgen/manifest.hpp"

namespace fs = std::filesystem;

namespace {

// An empty list gives an empty string, and each entry ends in a newline, so the result can be
// streamed straight after a heading.
std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "  " + l + "\n";
    return s;
}

// Stands in for the interface's text controls: a node with a "text" property.
class CaptionNode : public engine::Node {
    VCLASS(CaptionNode, engine::Node)
public:
    // Binding the field under the name "text" is what lets "props": {"text": ...} in a scene reach
    // it; unbound, the caption cases would run into the unknown property report instead of the
    // translation key check.
    static void bind(engine::ClassBuilder<CaptionNode>& b) { b.field("text", &CaptionNode::text); }
    std::string text;
};

}  // namespace

VREGISTER(CaptionNode)

// The gate for every asset change: what the build generated and what the folder holds.
TEST(AssetCheck, RealAssetsHaveNoProblems) {
    assetcheck::register_engine_types();
    // The real scenes name every kind of node: the engine's and the game's.
    engine::register_all_types();
    game::register_game_types();
    // Generated folder first, source folder second, the same order run() uses further down; both
    // are plain paths, so swapping them would still compile.
    assetcheck::AssetChecker checker(VESSA_BUILD_ASSET_DIR, VESSA_SOURCE_ASSET_DIR);
    std::vector<std::string> problems = checker.check_all();
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << join(problems);
}

// Prompts ask for an icon by the key's stored name and by button number; a name without its
// icon would show the unknown cap in place of the player's binding.
TEST(AssetCheck, PromptIconsCoverEveryKeyNameAndButton) {
    const std::string root = std::string(VESSA_BUILD_ASSET_DIR) + "/global/UI/assets/";
    std::vector<std::string> missing;
    for (engine::Key k : engine::all_named_keys()) {
        // Icon files are named in lower case, so a key stored as "Tab" is looked up as
        // key_tab.png. The cast matters because std::tolower is undefined for a negative char.
        std::string name = engine::key_to_name(k);
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (!fs::exists(root + "keyboard_keys/key_" + name + ".png")) missing.push_back("key_" + name);
    }
    // Required whatever all_named_keys() returns: the fallback cap and the mouse buttons among
    // them.
    for (const char* extra : {"key_return", "key_escape", "key_unknown", "mouse_left", "mouse_right", "mouse_center"})
        if (!fs::exists(root + "keyboard_keys/" + extra + ".png")) missing.push_back(extra);
    // Each of these sixteen names must exist for each of the four pad kinds, 64 files in all; a
    // gap is listed as pad and button, such as xbox/button_a.
    const char* buttons[] = {"button_a",      "button_b",      "button_x",      "button_y",
                             "shoulder_l",    "shoulder_r",    "trigger_l",     "trigger_r",
                             "stick_click_l", "stick_click_r", "button_select", "button_start",
                             "stick_dpad_n",  "stick_dpad_s",  "stick_dpad_w",  "stick_dpad_e"};
    for (const char* pad : {"xbox", "playstation", "steam", "switch"})
        for (const char* b : buttons)
            if (!fs::exists(root + pad + "_buttons/" + b + ".png")) missing.push_back(std::string(pad) + "/" + b);
    EXPECT_TRUE(missing.empty()) << join(missing);
}

TEST(AssetCheck, ManifestEntriesThatCannotBeGeneratedAreReported) {
    struct Case {
        const char* manifest;
        const char* expected;
    };
    // Only the first problem is compared with the fragment, so a new case should hold a single
    // fault, or one that is reported before the others. Plain strings are refused under "sprites"
    // although "sounds" accepts them, as the duplicate check below shows.
    const Case cases[] = {
        {R"({"sprites": [{"path": "a/b.png", "shape": "dodecahedron"}]})", "unknown shape"},
        {R"({"sprites": [{"path": "../b.png"}]})", "bad path"},
        {R"({"sprites": [{"path": "a/b.gif"}]})", "must end in .png or .jpg"},
        {R"({"sprites": [{"path": "a/b.png", "frame": [0, 4]}]})", "\"frame\""},
        {R"({"sprites": [{"path": "a/b.png", "hframes": 2.5}]})", "\"hframes\""},
        {R"({"sprites": ["a/b.png", "a/b.png"]})", "must be an object"},
        {R"({"sounds": [{"path": "s/x.wav", "duration": -1}]})", "\"duration\""},
        {R"({"music": [{"key": "X", "bpm": 120, "loop": 0}]})", "\"ambient\""},
        {R"({"music": [{"key": "X", "bpm": 1000, "ambient": "m/x.ogg"}]})", "\"bpm\""},
        {R"({"icons": {"buttons": ["button_a"], "pads": [{"kind": "xbox", "folder": "p", "labels": {}}]}})",
         "no label for button"},
        {R"({"textures": []})", "unknown section"},
        {R"([1, 2])", "not a JSON object"},
    };
    for (const Case& c : cases) {
        // The parser fills the manifest it is given, so each case gets a new one and cannot pass
        // on the problems of the case before.
        assetgen::Manifest m;
        assetgen::parse_manifest_text(c.manifest, "test.json", m);
        // ASSERT rather than EXPECT because the next line indexes problems[0]; a failure here ends
        // the test and leaves the later cases unrun.
        ASSERT_FALSE(m.problems.empty()) << c.manifest;
        EXPECT_NE(m.problems[0].find(c.expected), std::string::npos) << c.manifest << "\n" << join(m.problems);
        // A refused entry must leave no output behind, or the generator would be handed something
        // it cannot make.
        EXPECT_TRUE(m.outputs.empty()) << c.manifest;
    }
    // The same path in two manifests would have two workers write one file.
    TempDir dir;
    dir.write("a.json", R"({"sounds": ["sounds/x.wav"]})");
    dir.write("b.json", R"({"sounds": ["sounds/x.wav"]})");
    assetgen::Manifest m = assetgen::load_manifests(dir.path());
    // Two entries with one path give one problem and one output: the repeat is reported, and the
    // path is still planned just once.
    ASSERT_EQ(m.problems.size(), 1u) << join(m.problems);
    EXPECT_NE(m.problems[0].find("more than once"), std::string::npos);
    EXPECT_EQ(m.outputs.size(), 1u);
}

// A small asset folder, generated from a small manifest, damaged one way per case; each check
// must name the damaged file and what is wrong with it.
class BrokenAssets : public ::testing::Test {
protected:
    // Besides the call before each test, DamagedGeneratedFilesAreNamed calls this by hand to
    // repair its folder between cases, so it has to work on folders that are already filled. In
    // such a call a failed ASSERT leaves only SetUp, and the calling test carries on.
    void SetUp() override {
        assetcheck::register_engine_types();
        // The scene cases name this type only as a string in JSON, so its class info is requested
        // before a check has to look the name up.
        CaptionNode::static_class_info();
        // room.png is 13 by 13 because the room test places A at x 0 and B at x 13 on the map: the
        // two images then touch without a gap or an overlap.
        source.write("manifests/m.json", R"({
            "sprites": [{"path": "actors/objects/assets/Thing.png", "shape": "crate", "frame": [8, 8], "hframes": 3},
                        {"path": "global/UI/Map/assets/room.png", "shape": "box", "frame": [13, 13]}],
            "sounds": ["sounds/thing_drop.wav", "sounds/other_pickup.wav"],
            "music": [{"key": "Tiny", "bpm": 240, "loop": 1, "ambient": "music/tiny.ogg"}]})");
        // The entries depend on one another: shop 1 sells R, and R has a price under Printer.
        // Removing that price alone would break IntactFolderPasses, as the last row of the
        // parameter cases shows with Q.
        source.write("global/Parameters.json", R"({
            "ROOMS": {"A": {"music": "Tiny", "weather": "none", "ground": "wood", "darkness": false}},
            "NPCS": {"Thing": {"max_health": 2.0, "fraction": "forest"}},
            "SHOPS": {"Printer": {"R": 5}, "1": {"Recipes": {"R": 5}, "Ability": {}, "Gifts": {}}}})");
        // G_OK is the one key in the table; the passing scene at the end of SceneFaultsAreNamed
        // uses it as a known caption.
        source.write("translations/text.csv", "key,en,de\nG_OK,OK,OK\n");
        assetgen::Manifest m = assetgen::load_manifests(source.path() + "/manifests");
        ASSERT_TRUE(m.problems.empty()) << join(m.problems);
        assetgen::RunReport r = assetgen::generate_all(m.outputs, generated.path(), 2);
        ASSERT_TRUE(r.failures.empty()) << join(r.failures);
    }
    // The check is passed as a pointer to member and called on a temporary checker, so no checker
    // object outlives a call. That is why a case can rewrite a file and simply call run() again.
    std::vector<std::string> run(void (assetcheck::AssetChecker::*check)(std::vector<std::string>&) const) {
        std::vector<std::string> problems;
        (assetcheck::AssetChecker(generated.path(), source.path()).*check)(problems);
        return problems;
    }
    // Both fragments must occur in the same problem: one message naming Thing.png and another
    // saying "not generated" do not add up to a match. Further problems in the list are ignored.
    static bool mentions(const std::vector<std::string>& problems, const std::string& a, const std::string& b) {
        for (const auto& p : problems)
            if (p.find(a) != std::string::npos && p.find(b) != std::string::npos) return true;
        return false;
    }
    // A new fixture object is built for each test, so both folders start empty; source holds the
    // written inputs and generated what the generator makes of them.
    TempDir source, generated;
};

// This is the baseline for the damage tests: they accept additional problems, so only this one
// notices a check that complains about good input. The check runs a second time for the message
// only when the expectation fails.
TEST_F(BrokenAssets, IntactFolderPasses) {
    EXPECT_TRUE(run(&assetcheck::AssetChecker::check_generated).empty())
        << join(run(&assetcheck::AssetChecker::check_generated));
    EXPECT_TRUE(run(&assetcheck::AssetChecker::check_parameters).empty())
        << join(run(&assetcheck::AssetChecker::check_parameters));
    EXPECT_TRUE(run(&assetcheck::AssetChecker::check_translations).empty())
        << join(run(&assetcheck::AssetChecker::check_translations));
}

TEST_F(BrokenAssets, DamagedGeneratedFilesAreNamed) {
    struct Case {
        const char* file;
        const char* content;  // null: delete the file
        const char* expected;
    };
    // "RIFF....WAVE" is 12 bytes with both marks in their usual places and nothing after them, so
    // looking at the marks alone would not catch it.
    const Case cases[] = {
        {"actors/objects/assets/Thing.png", "not a png", "not a readable PNG"},
        {"actors/objects/assets/Thing.png", nullptr, "not generated"},
        {"sounds/thing_drop.wav", "RIFF....WAVE", "not a readable sound file"},
        {"music/tiny.ogg", nullptr, "not generated"},
    };
    for (const Case& c : cases) {
        // Repairs the damage of the previous case first; otherwise a file deleted there would
        // still be missing and its problem would show up in this case.
        SetUp();
        std::string path = generated.path() + "/" + c.file;
        if (c.content) generated.write(c.file, c.content);
        else fs::remove(path);
        auto problems = run(&assetcheck::AssetChecker::check_generated);
        EXPECT_TRUE(mentions(problems, c.file, c.expected)) << c.file << " / " << c.expected << "\n" << join(problems);
    }
    // Two sounds that came out the same: a copy over the other.
    SetUp();
    // The copy makes two files with identical content. The expectation below asks only for
    // "sounds/", since the message may name either of the pair.
    fs::copy_file(generated.path() + "/sounds/thing_drop.wav", generated.path() + "/sounds/other_pickup.wav",
                  fs::copy_options::overwrite_existing);
    EXPECT_TRUE(mentions(run(&assetcheck::AssetChecker::check_generated), "sounds/", "sounds exactly like"));
}

TEST_F(BrokenAssets, BadParameterFieldsAreNamed) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each text replaces the whole file, so most rows keep the other sections as empty objects to
    // get past the missing section report of the first row. The price 2.5 is refused where SetUp's
    // 5 passes, and darkness must be a boolean, not the number 1.
    const Case cases[] = {
        {R"({"ROOMS": {}, "NPCS": {}})", "no object \"SHOPS\""},
        {"{not json", "not a JSON object"},
        {R"({"ROOMS": {"A": {"music": "Nope"}}, "NPCS": {}, "SHOPS": {}})", "ROOMS.A: \"music\""},
        {R"({"ROOMS": {"A": {"ground": "lava"}}, "NPCS": {}, "SHOPS": {}})", "ROOMS.A: \"ground\""},
        {R"({"ROOMS": {"A": {"darkness": 1}}, "NPCS": {}, "SHOPS": {}})", "ROOMS.A: \"darkness\""},
        {R"({"ROOMS": {}, "NPCS": {"X": {"fraction": "pirates"}}, "SHOPS": {}})", "NPCS.X: \"fraction\""},
        {R"({"ROOMS": {}, "NPCS": {"X": {"max_health": "lots"}}, "SHOPS": {}})", "NPCS.X: \"max_health\""},
        {R"({"ROOMS": {}, "NPCS": {}, "SHOPS": {"1": {"Recipes": {}, "Gifts": {}}}})", "SHOPS.1: no \"Ability\""},
        {R"({"ROOMS": {}, "NPCS": {}, "SHOPS": {"Printer": {"R": 2.5}}})", "SHOPS.Printer.R: a price"},
        {R"({"ROOMS": {}, "NPCS": {}, "SHOPS": {"Printer": {}, "2": {"Recipes": {"Q": 3}, "Ability": {}, "Gifts": {}}}})",
         "sells Q, which has no Printer price"},
    };
    for (const Case& c : cases) {
        source.write("global/Parameters.json", c.text);
        auto problems = run(&assetcheck::AssetChecker::check_parameters);
        EXPECT_TRUE(mentions(problems, "global/Parameters.json", c.expected)) << c.expected << "\n" << join(problems);
    }
}

TEST_F(BrokenAssets, BadTranslationRowsAreNamed) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"key,en,de\nG_A,Yes\n", "line 2: 2 cells, the header has 3"},
        {"key,en,de\nG_A,Yes,Ja\nG_A,No,Nein\n", "line 3: key G_A again"},
        {"key,en,de\nG_A,,Ja\n", "G_A has no English text"},
        {"key,de\nG_A,Ja\n", "no \"en\" column"},
        {"key,en,xx\nG_A,Yes,Oui\n", "unknown locale column \"xx\""},
        {"id,en\nG_A,Yes\n", "first column must be \"key\""},
        {"key,en\nG_A,\"open\n", "line 2"},
    };
    for (const Case& c : cases) {
        source.write("translations/text.csv", c.text);
        auto problems = run(&assetcheck::AssetChecker::check_translations);
        EXPECT_TRUE(mentions(problems, "translations/text.csv", c.expected)) << c.expected << "\n" << join(problems);
    }
}

TEST_F(BrokenAssets, SceneFaultsAreNamed) {
    struct Case {
        const char* scene;
        const char* expected;
    };
    // The misspelt "timout" is deliberate: its target and method are valid, which leaves the
    // signal name as the only fault. In the value track, the part of the path before the colon is
    // the node and the part after it the property, so "Nobody:wait_time" is reported as track
    // Nobody.
    const Case cases[] = {
        {R"({"root": {"type": "NoSuchNode", "name": "R"}})", "unknown type NoSuchNode"},
        {R"({"root": {"type": "Node", "name": "R", "children": [{"type": "Timer", "name": "T"}]},
             "connections": [{"signal": "timeout", "from": "T", "to": ".", "method": "no_such_method"}]})",
         "no method no_such_method"},
        {R"({"root": {"type": "Node", "name": "R", "children": [{"type": "Timer", "name": "T"}]},
             "connections": [{"signal": "timout", "from": "T", "to": "T", "method": "start"}]})",
         "Timer has no signal \"timout\""},
        {R"({"root": {"type": "Node", "name": "R", "children": [{"instance": "actors/objects/Missing"}]}})",
         "actors/objects/Missing"},
        {R"({"root": {"type": "Node", "name": "R", "children": [{"type": "AnimationPlayer", "name": "A", "props": {
             "animations": {"go": {"$type": "Animation", "length": 1.0, "tracks": [
               {"type": "method", "path": ".", "keys": [{"time": 0.5, "method": "not_a_method", "args": []}]}]}}}}]}})",
         "has no method not_a_method"},
        {R"({"root": {"type": "Node", "name": "R", "children": [{"type": "AnimationPlayer", "name": "A", "props": {
             "animations": {"go": {"$type": "Animation", "length": 1.0, "tracks": [
               {"type": "value", "path": "Nobody:wait_time", "keys": [[0, 1.0]]}]}}}}]}})",
         "track Nobody: no node there"},
        {R"({"root": {"type": "Node", "name": "R", "props": {"no_such_prop": 1}}})", "unknown property no_such_prop"},
        {R"({"root": {"type": "CaptionNode", "name": "R", "props": {"text": "G_MISSING"}}})",
         "G_MISSING is not a key of the English table"},
    };
    for (const Case& c : cases) {
        // Every case writes to the same file name, so the previous fault disappears; with separate
        // names, the faults would pile up and the closing check for an empty list could not pass.
        source.write("scenes/Broken.json", c.scene);
        auto problems = run(&assetcheck::AssetChecker::check_scenes);
        // The fragment has no .json ending, which leaves open whether a message names the scene
        // with or without its extension.
        EXPECT_TRUE(mentions(problems, "scenes/Broken", c.expected)) << c.expected << "\n" << join(problems);
    }
    // Known keys, plain texts and a connection to a method that exists pass.
    source.write("scenes/Broken.json", R"({"root": {"type": "Node", "name": "R", "children": [
        {"type": "Timer", "name": "T"}, {"type": "CaptionNode", "name": "A", "props": {"text": "G_OK"}},
        {"type": "CaptionNode", "name": "B", "props": {"text": "Press start"}}]},
        "connections": [{"signal": "timeout", "from": "T", "to": "T", "method": "start"}]})");
    // The whole list must be empty here, stricter than the cases above: "Press start" must not be
    // taken for a missing key just because it is not in the table.
    auto problems = run(&assetcheck::AssetChecker::check_scenes);
    EXPECT_TRUE(problems.empty()) << join(problems);
}

// Two rooms side by side on the layout, A west of B; each floor reaches the shared edge at
// y 96-160. A damaged room has its opening walled on one side, or an opening into no room.
TEST_F(BrokenAssets, RoomOpeningsThatLeadNowhereAreNamed) {
    // A has its neighbour only to the east and B only to the west, so an opening on another edge
    // has no room to lead into.
    source.write("global/UI/Map/Map.json", R"({"root": {"type": "Node2D", "name": "Map", "children": [
        {"type": "Node2D", "name": "Rooms", "children": [
          {"type": "Sprite", "name": "A", "props": {"texture": "global/UI/Map/assets/room.png", "position": [0, 0]}},
          {"type": "Sprite", "name": "B", "props": {"texture": "global/UI/Map/assets/room.png", "position": [13, 0]}}]}]}})");
    // The outline is pasted into the scene as raw JSON, so it must be a complete array of points.
    // The node names around it form the path RoomControl/Navigation/Floor that the expected
    // messages quote.
    auto room = [&](const char* name, const char* outline) {
        source.write(std::string("scenes/") + name + ".json",
                     std::string(R"({"root": {"type": "Node2D", "name": ")") + name +
                         R"(", "children": [{"type": "Node2D", "name": "RoomControl", "children": [
                         {"type": "Node2D", "name": "Navigation", "children": [
                           {"type": "Node2D", "name": "Floor", "props": {"navpoly": {"outlines": [)" +
                         outline + "]}}}]}]}]}}");
    };
    // An opening is where the outline leaves the inner wall line and runs along the room's edge.
    // Here it steps from x 416 out to 424 between y 96 and 160, a gap of 64; b_west does the same
    // from x 8 out to 0, at the same heights.
    const char* a_east = "[[8,8],[416,8],[416,96],[424,96],[424,160],[416,160],[416,248],[8,248]]";
    const char* b_west = "[[0,96],[8,96],[8,8],[416,8],[416,248],[8,248],[8,160],[0,160]]";
    const char* closed = "[[8,8],[416,8],[416,248],[8,248]]";
    // Keeps the matching east opening and adds one in the north wall, where the outline rises from
    // y 8 to 0 between x 180 and 244.
    const char* a_east_north =
        "[[8,8],[180,8],[180,0],[244,0],[244,8],[416,8],[416,96],[424,96],[424,160],[416,160],"
        "[416,248],[8,248]]";
    struct Case {
        const char* a;
        const char* b;
        const char* expected;  // null: no problem
    };
    // In the second row only A is reported, because B has no opening of its own. In the third the
    // east side still matches B, so the north opening is the single fault.
    const Case cases[] = {
        {a_east, b_west, nullptr},
        {a_east, closed,
         "scenes/A (node RoomControl/Navigation/Floor): the opening at local y 96-160 on the east edge leads into B, "
         "which has a wall there"},
        {a_east_north, b_west,
         "scenes/A (node RoomControl/Navigation/Floor): the opening at local x 180-244 on the north edge leads "
         "nowhere"},
    };
    for (const Case& c : cases) {
        // Both rooms are written again for each case, so a shape from the row before never stays
        // in place.
        room("A", c.a);
        room("B", c.b);
        auto problems = run(&assetcheck::AssetChecker::check_rooms);
        // The null row has to leave the loop here, as the search further down would be given a
        // null pointer.
        if (!c.expected) {
            EXPECT_TRUE(problems.empty()) << join(problems);
            continue;
        }
        // Exactly one problem is allowed, so a fault reported once from each side of the shared
        // edge would fail; the check also guards the index below.
        ASSERT_EQ(problems.size(), 1u) << c.expected << "\n" << join(problems);
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << c.expected << "\n" << join(problems);
    }
}
