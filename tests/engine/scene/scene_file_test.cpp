/*
 * Writes small JSON scenes into a temporary folder, loads them through PackedScene or
 * ResourceLoader and checks the nodes that come out. Loading compiles a file into a scene that is
 * cached by path, and instancing then builds nodes from it, so the tests look at both steps
 * separately. Files have to be written before the load that needs them, including those a scene
 * instances. The cache is shared by the whole process, so the fixture empties it before and after
 * each test.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/instance_placeholder.hpp"
#include "engine/scene/packed_scene.hpp"
#include "probe.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

namespace {

struct SceneFiles : SceneFixture {
    SceneFiles() {
        // Several tests write the same path, such as actors/objects/Stone, each into its own
        // folder. A scene left over from an earlier test would otherwise be returned in place of
        // the new file.
        ResourceLoader::clear_cache();
        ResourceLoader::set_data_roots({dir.path()});
    }
    // The body of a destructor runs before members and base classes are destroyed, so cached
    // scenes go while the folder and the engine still exist.
    ~SceneFiles() override { ResourceLoader::clear_cache(); }
    void write(const std::string& rel, const std::string& text) { dir.write(rel, text); }
    TempDir dir;
};

// The numbers here differ from those the tests put over them: the root's value 2 becomes 7 and the
// Sprite's 1.5 becomes 9, while the offset (3, 4) is left alone to show that untouched properties
// stay.
const char* kStone = R"({
  "root": {"type": "Probe", "name": "Stone", "props": {"value": 2, "offset": [3, 4]}, "groups": ["grabbables"],
    "children": [{"type": "Probe", "name": "Sprite", "props": {"value": 1.5}}]}
})";

}  // namespace

TEST_F(SceneFiles, InstancesWithOverridesConnectionsAndSourcePath) {
    write("actors/objects/Stone.json", kStone);
    // "props" on an instance apply to its root node, while "overrides" reach the nodes inside it
    // by their path.
    write("scenes/Room.json", R"({
      "root": {"type": "Probe", "name": "Room", "children": [
        {"instance": "actors/objects/Stone", "name": "Stone1", "props": {"value": 7},
         "overrides": {"Sprite": {"value": 9.0}}},
        {"type": "Probe", "name": "Listener"},
        {"type": "AnimationPlayer", "name": "Anim", "props": {"animations": {
           "idle": {"$type": "Animation", "length": 0.5, "tracks": [
             {"type": "method", "path": "Listener", "keys": [{"time": 0.25, "method": "ping", "args": []}]}]}}}}
      ]},
      "connections": [{"signal": "poked", "from": "Stone1", "to": "Listener", "method": "on_two", "binds": ["bound"]}]
    })");
    // Paths are relative to the data root and leave out the .json ending.
    auto scene = PackedScene::load("scenes/Room");
    ASSERT_TRUE(scene);
    auto room = scene->instance();
    ASSERT_TRUE(room);
    auto* stone = room->get_node_as<Probe>("Stone1");
    ASSERT_TRUE(stone);
    EXPECT_EQ(stone->value, 7.0) << "the instance's own property is overridden";
    EXPECT_EQ(stone->offset, Vector2(3, 4)) << "an array becomes a Vector2 for a Vector2 property";
    EXPECT_EQ(stone->get_node_as<Probe>("Sprite")->value, 9.0);
    EXPECT_EQ(stone->get_filename(), "actors/objects/Stone");
    // Ownership goes by the file a node is written in: Room's file lists Stone1, so the room owns
    // it, while Sprite comes from the Stone file and belongs to Stone1.
    EXPECT_EQ(stone->get_owner(), room.get());
    EXPECT_EQ(stone->get_node("Sprite")->get_owner(), stone) << "nested nodes belong to their instance";
    EXPECT_TRUE(stone->is_in_group("grabbables"));

    Node* added = root()->add_child(std::move(room));
    stone->emit_signal("poked", 1);
    // Ends the test on an empty journal, because back() on an empty vector is undefined.
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal().back(), "two Listener 1 bound") << "bound arguments follow the signal's";
    added->get_node_as<AnimationPlayer>("Anim")->play("idle");
    // Twenty ticks are about 0.33 s, which is past the key at 0.25 s and short of the animation's
    // end at 0.5 s, so the key is met once.
    eng.step_ticks(20);
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal().back(), "ping Listener");
    // The same path gives the same compiled scene.
    EXPECT_EQ(PackedScene::load("scenes/Room"), scene);
}

// A file with an error gives null and a log entry, not an exception. The cases cover broken JSON,
// missing parts, unknown types, wrong connection ends, wrong values and a scene that contains
// itself.
TEST_F(SceneFiles, BadFilesGiveClearErrors) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"unknown_type", R"({"root": {"type": "Wibble", "name": "X"}})", "unknown type Wibble"},
        {"no_type", R"({"root": {"name": "X"}})", "needs a \"type\" or an \"instance\""},
        {"malformed", R"({"root": {"type": "Probe", )", "not valid JSON"},
        {"no_root", R"({"nodes": []})", "needs a \"root\""},
        {"missing_child", R"({"root": {"type": "Probe", "name": "X"},
                              "connections": [{"signal": "poked", "from": "Nope", "to": ".", "method": "ping"}]})",
         "connection source not found: Nope"},
        {"missing_method", R"({"root": {"type": "Probe", "name": "X"},
                               "connections": [{"signal": "poked", "from": ".", "to": ".", "method": "pong"}]})",
         "has no method pong"},
        {"missing_instance", R"({"root": {"instance": "nowhere/Thing"}})", "instanced scene not found"},
        {"bad_value", R"({"root": {"type": "Probe", "props": {"offset": "left"}}})", "expects Vector2"},
        {"self_instance", R"({"root": {"instance": "bad/self_instance"}})", "instances itself"},
    };
    for (const Case& c : cases) {
        // The case name is also the file name and the text looked for in the log. self_instance
        // depends on this, since its JSON refers to the path bad/self_instance.
        write(std::string("bad/") + c.name + ".json", c.text);
        // A new capture for each case, so that a message from the case before cannot satisfy this
        // one.
        log::Capture cap;
        EXPECT_EQ(PackedScene::load(std::string("bad/") + c.name), nullptr) << c.name;
        EXPECT_TRUE(cap.contains(c.message)) << c.name << ": " << cap.text();
        EXPECT_TRUE(cap.contains(std::string("bad/") + c.name)) << "the message names the file";
    }
    // An unknown property only warns, naming the file and the node.
    write("warn/Extra.json", R"({"root": {"type": "Probe", "name": "N", "props": {"colour": 1}}})");
    log::Capture cap;
    EXPECT_NE(PackedScene::load("warn/Extra"), nullptr);
    EXPECT_TRUE(cap.contains("unknown property colour")) << cap.text();
}

TEST_F(SceneFiles, CheckedInstancingRefusesPathsOutsideTheObjectFolder) {
    write("actors/objects/Stone.json", kStone);
    // Really exists, so its refusal must come from the check on the path. A missing file would
    // give null as well and prove nothing.
    write("scenes/World.json", R"({"root": {"type": "Probe"}})");
    log::Capture cap;
    EXPECT_TRUE(instance_checked("actors/objects/Stone", "actors/objects/"));
    // The paths differ in how they leave the folder: another folder, a climb out behind a correct
    // beginning, an absolute path, and a subfolder, which is not accepted either.
    for (const char* bad : {"scenes/World", "actors/objects/../../scenes/World", "/etc/passwd", "actors/objects/sub/X"})
        EXPECT_FALSE(instance_checked(bad, "actors/objects/")) << bad;
    EXPECT_TRUE(cap.contains("Refused"));
}

TEST_F(SceneFiles, TypedValuesAndInlineResourcesAreSharedAcrossInstances) {
    // A key's value has no declared type to convert a list to, so the data names it with "$type".
    // A property such as Probe's offset can do with a bare list.
    write("x/Typed.json", R"({"root": {"type": "AnimationPlayer", "props": {"animations": {
        "a": {"$type": "Animation", "length": 2.0, "loop": true,
              "tracks": [{"type": "value", "path": ".:offset", "keys": [{"time": 0, "value": {"$type": "Vector2", "value": [1, 2]}}]}]}}}}})");
    auto scene = PackedScene::load("x/Typed");
    ASSERT_TRUE(scene);
    auto one = scene->instance_as<AnimationPlayer>();
    auto two = scene->instance_as<AnimationPlayer>();
    ASSERT_TRUE(one && two);
    auto anim = one->get_animation("a");
    ASSERT_TRUE(anim);
    // Compares pointers: both players hold the same Animation object, so a change made through one
    // would be seen by the other.
    EXPECT_EQ(anim, two->get_animation("a"));
    EXPECT_TRUE(anim->loop);
    EXPECT_EQ(anim->tracks[0].keys[0].value, Variant(Vector2(1, 2)));
    // Checked apart from the value, to make sure the wrapper became a real Vector2 and did not
    // stay a dictionary or a list.
    EXPECT_EQ(anim->tracks[0].keys[0].value.type(), Variant::Type::VECTOR2);
}

TEST_F(SceneFiles, SteppedLoadTakesOneStepPerDependencyThenBuildsTheScene) {
    write("actors/objects/Stone.json", kStone);
    write("actors/objects/Log.json", R"({"root": {"type": "Probe", "name": "Log"}})");
    write("scenes/Stepped.json", R"({"root": {"type": "Node", "children": [
        {"instance": "actors/objects/Stone"}, {"instance": "actors/objects/Log"}, {"instance": "actors/objects/Stone", "name": "S2"}]}})");
    auto load = ResourceLoader::load_stepped("scenes/Stepped");
    ASSERT_TRUE(load);
    // Two different dependencies and the scene itself make three; Stone is instanced twice but
    // counted once.
    EXPECT_EQ(load->get_stage_count(), 3);
    EXPECT_EQ(load->poll(), ResourceLoader::SteppedLoad::Status::RUNNING);
    // The first poll has loaded one dependency and nothing of the scene. The second takes the
    // other dependency and the third builds the scene, which alone reports DONE.
    EXPECT_TRUE(ResourceLoader::has_cached("actors/objects/Stone"));
    EXPECT_FALSE(ResourceLoader::has_cached("scenes/Stepped"));
    EXPECT_EQ(load->poll(), ResourceLoader::SteppedLoad::Status::RUNNING);
    EXPECT_EQ(load->poll(), ResourceLoader::SteppedLoad::Status::DONE);
    EXPECT_EQ(load->get_resource(), ResourceLoader::load("scenes/Stepped"));
    // A missing scene is reported at the start with null, so there is no load object to poll.
    EXPECT_EQ(ResourceLoader::load_stepped("scenes/Nowhere"), nullptr);
}

namespace {

// A drum kit: typed parameters that scene data can only write as lists.
class Kit : public Node {
    VCLASS(Kit, Node)
public:
    // Counts the Kits constructed in the whole process, so a test that reads it sets it to 0
    // first.
    static int& made() {
        static int n = 0;
        return n;
    }
    Kit() { ++made(); }
    static void bind(ClassBuilder<Kit>& b) {
        b.property("position", &Kit::get_position, &Kit::set_position);
        b.method("_set_toms", &Kit::_set_toms);
        b.method("frame", &Kit::frame);
        b.method("on_hit", &Kit::on_hit);
        b.signal("hit", {"strength"});
    }
    Vector2 get_position() const { return position; }
    void set_position(Vector2 p) { position = p; }
    void _set_toms(Vector2 v) { toms = v; }
    void frame(Rect2 r, Color c) {
        rect = r;
        color = c;
    }
    // The signal supplies the strength and the connection's bound argument supplies the position,
    // in that order. The position is stored in `toms`, the same field _set_toms writes.
    void on_hit(int64_t strength, Vector2 at) {
        last_strength = strength;
        toms = at;
    }
    Vector2 position, toms;
    Rect2 rect;
    Color color;
    int64_t last_strength = 0;
};
VREGISTER(Kit)

struct SceneData : SceneFiles {
    // Makes Kit's class information available before the first file that uses "Kit" as a type is
    // compiled.
    SceneData() { Kit::static_class_info(); }
};

}  // namespace

// Follows JSON lists into typed targets by three routes: a property override, the arguments of a
// method key and the bound arguments of a connection. In each case the declared type of the
// property or parameter decides what the list becomes.
TEST_F(SceneData, ListsBecomeTheTypesOfOverridesBindsAndMethodKeys) {
    write("actors/utils/Toms.json", R"({"root": {"type": "Kit", "name": "Toms", "props": {"position": [1, 1]}}})");
    write("actors/npcs/Drummer.json", R"({"root": {"type": "Kit", "name": "Drummer", "children": [
        {"instance": "actors/utils/Toms", "name": "Toms"}]}})");
    // The override reaches through two files: Stage instances Drummer, which itself instances
    // Toms. Toms' own position (1, 1) has to give way to (-70, 5).
    write("scenes/Stage.json", R"({"root": {"type": "Kit", "name": "Stage", "children": [
        {"instance": "actors/npcs/Drummer", "overrides": {"Toms": {"position": [-70, 5]}}},
        {"type": "AnimationPlayer", "name": "Anim", "props": {"animations": {
          "set": {"$type": "Animation", "length": 0.5, "tracks": [
            {"type": "method", "path": "Drummer/Toms", "keys": [
              {"time": 0.0, "method": "_set_toms", "args": [[-70, 0]]},
              {"time": 0.1, "method": "frame", "args": [[1, 2, 3, 4], "#ff0000"]}]}]}}}}]},
      "connections": [{"signal": "hit", "from": ".", "to": "Drummer", "method": "on_hit", "binds": [[3, 4]]}]})");
    // Stays open until the end of the test, so the last check covers both loading and the calls
    // made later by the animation and the signal.
    log::Capture cap;
    auto scene = PackedScene::load("scenes/Stage");
    ASSERT_TRUE(scene) << cap.text();
    Node* stage = root()->add_child(scene->instance());
    auto* toms = stage->get_node_as<Kit>("Drummer/Toms");
    ASSERT_TRUE(toms);
    EXPECT_EQ(toms->position, Vector2(-70, 5)) << "an override of a nested instance takes the property's type";
    stage->get_node_as<AnimationPlayer>("Anim")->play("set");
    // Twelve ticks are about 0.2 s, enough to pass both keys, at 0.0 s and 0.1 s.
    eng.step_ticks(12);
    EXPECT_EQ(toms->toms, Vector2(-70, 0)) << "a method key's list meets a Vector2 parameter";
    EXPECT_EQ(toms->rect, Rect2(1, 2, 3, 4));
    EXPECT_EQ(toms->color, Color(1, 0, 0, 1));
    // The signal carries 9 and the connection adds [3, 4], so on_hit receives the strength 9 and
    // the position (3, 4).
    stage->emit_signal("hit", 9);
    auto* drummer = stage->get_node_as<Kit>("Drummer");
    EXPECT_EQ(drummer->last_strength, 9);
    EXPECT_EQ(drummer->toms, Vector2(3, 4)) << "a bound list meets a Vector2 parameter";
    EXPECT_FALSE(cap.contains("should be")) << cap.text();
}

TEST_F(SceneData, ValuesThatFitNoParameterAreNamedNotZeroed) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
        // Tells two outcomes apart. A method key or bind that does not fit is logged and the scene
        // still loads; a bad property override, or one whose target does not exist, makes the load
        // fail.
        bool loads;
    };
    const Case cases[] = {
        {"key", R"({"root": {"type": "Kit", "name": "K", "children": [
            {"type": "AnimationPlayer", "name": "Anim", "props": {"animations": {
              "a": {"$type": "Animation", "tracks": [{"type": "method", "path": ".", "keys": [
                {"time": 0.5, "method": "_set_toms", "args": [[1, 2, 3]]}]}]}}}}]}})",
         "argument 1 should be a Vector2, got [1, 2, 3]", true},
        {"bind", R"({"root": {"type": "Kit", "name": "K"},
            "connections": [{"signal": "hit", "from": ".", "to": ".", "method": "on_hit", "binds": ["left"]}]})",
         "bound argument 1 of on_hit should be a Vector2, got left", true},
        {"override", R"({"root": {"type": "Node", "children": [
            {"instance": "x/Single", "overrides": {".": {"position": [1]}}}]}})",
         "property position expects Vector2, got Array ([1])", false},
        {"override_target", R"({"root": {"type": "Node", "children": [
            {"instance": "x/Single", "overrides": {"Nope": {"position": [1, 2]}}}]}})",
         "override target not found: Nope", false},
    };
    // Written before the loop, because the two override cases instance it and would otherwise fail
    // for want of the file.
    write("x/Single.json", R"({"root": {"type": "Kit", "name": "Single"}})");
    for (const Case& c : cases) {
        write(std::string("bad/") + c.name + ".json", c.text);
        log::Capture cap;
        EXPECT_EQ(PackedScene::load(std::string("bad/") + c.name) != nullptr, c.loads) << c.name << ": " << cap.text();
        EXPECT_TRUE(cap.contains(c.message)) << c.name << ": " << cap.text();
        EXPECT_TRUE(cap.contains(std::string("bad/") + c.name)) << "the message names the file";
    }
    // Code that calls with a value no conversion fits is told so, naming the method.
    Kit kit;
    log::Capture cap;
    // An integer cannot become a Vector2. No file is involved in a direct call, so the message
    // names the class and the method instead.
    kit.call("_set_toms", Array(VariantList{Variant(1)}));
    EXPECT_TRUE(cap.contains("Kit._set_toms: argument 1 should be a Vector2")) << cap.text();
}

TEST_F(SceneData, CompilingMakesNoTrialInstance) {
    // C is added by Band below an instance of another scene, and the second connection reaches B
    // by way of "A/../B". Both ends have to be found from the compiled data, without any live
    // nodes to ask.
    write("x/Band.json", R"({"root": {"type": "Kit", "name": "Band", "children": [
        {"type": "Kit", "name": "A"}, {"instance": "x/Single", "name": "B", "children": [{"type": "Kit", "name": "C"}]}]},
      "connections": [{"signal": "hit", "from": "A", "to": "B/C", "method": "on_hit"},
                      {"signal": "hit", "from": "B", "to": "A/../B", "method": "_set_toms"}]})");
    write("x/Single.json", R"({"root": {"type": "Kit", "name": "Single"}})");
    // Reset right before the load, so that a Kit built during compilation would be counted.
    Kit::made() = 0;
    auto scene = PackedScene::load("x/Band");
    ASSERT_TRUE(scene);
    EXPECT_EQ(Kit::made(), 0) << "connection ends are found on the compiled nodes";
    auto band = scene->instance();
    // Band, A, B from the Single file, and C: one construction for each node and no spare ones.
    EXPECT_EQ(Kit::made(), 4);
    EXPECT_TRUE(band->get_node("A")->is_connected("hit", band->get_node("B/C"), "on_hit"));
}

TEST_F(SceneData, LocalResourcesAreCopiedForEachInstance) {
    // The two animations differ only in the "local" flag, so any difference in how they are shared
    // comes from it.
    write("actors/objects/Waterfall.json",
          R"({"root": {"type": "AnimationPlayer", "name": "Waterfall", "props": {"animations": {
        "own": {"$type": "Animation", "local": true, "length": 1.0},
        "shared": {"$type": "Animation", "length": 1.0}}}}})");
    write("scenes/Falls.json", R"({"root": {"type": "Node", "children": [
        {"instance": "actors/objects/Waterfall", "name": "A"}, {"instance": "actors/objects/Waterfall", "name": "B"}]}})");
    auto scene = PackedScene::load("scenes/Falls");
    ASSERT_TRUE(scene);
    auto falls = scene->instance();
    auto* a = falls->get_node_as<AnimationPlayer>("A");
    auto* b = falls->get_node_as<AnimationPlayer>("B");
    // Written through A's copy; the checks below look for this 5.0 in B and in an instance made
    // later.
    a->get_animation("own")->length = 5.0;
    EXPECT_DOUBLE_EQ(b->get_animation("own")->length, 1.0) << "changing one instance's copy leaves the other's";
    EXPECT_NE(a->get_animation("own"), b->get_animation("own"));
    EXPECT_EQ(a->get_animation("shared"), b->get_animation("shared")) << "without the flag the resource is shared";
    // Waterfall was loaded as a dependency of Falls, so this makes a new instance from the cached
    // scene, where the length must still be 1.0.
    auto again = PackedScene::load("actors/objects/Waterfall")->instance_as<AnimationPlayer>();
    EXPECT_DOUBLE_EQ(again->get_animation("own")->length, 1.0) << "the cached scene keeps the original";

    // Makes a plain Resource, a type that offers no copy. Marking one as local has to fail the
    // load, because quietly sharing it would break the rule of one copy for each instance.
    ResourceFactory::add("Uncopyable",
                         [](const Dictionary&, std::string&) -> ResourcePtr { return std::make_shared<Resource>(); });
    write("bad/Local.json", R"({"root": {"type": "Kit", "name": "K", "props": {"position": [0, 0]},
        "groups": [], "children": [{"type": "AnimationPlayer", "props": {"animations": {
          "a": {"$type": "Uncopyable", "local": true}}}}]}})");
    log::Capture cap;
    EXPECT_EQ(PackedScene::load("bad/Local"), nullptr);
    EXPECT_TRUE(cap.contains("bad/Local")) << cap.text();
    EXPECT_TRUE(cap.contains("Uncopyable cannot be local")) << cap.text();
}

TEST_F(SceneData, APlaceholderBecomesItsSceneInPlace) {
    write("actors/objects/Cauldron.json", R"({"root": {"type": "Kit", "name": "Cauldron", "children": [
        {"type": "Probe", "name": "Lid"}]}})");
    // The placeholder sits at index 1 between two neighbours and carries properties, overrides and
    // a group, all of which have to be handed on to the real scene when it is made.
    write("scenes/Kitchen.json", R"({"root": {"type": "Node", "name": "Kitchen", "children": [
        {"type": "Probe", "name": "Before"},
        {"instance": "actors/objects/Cauldron", "name": "CauldronHole", "placeholder": true,
         "props": {"position": [40, -8]}, "overrides": {"Lid": {"value": 3}}, "groups": ["pots"]},
        {"type": "Probe", "name": "After"}]}})");
    Kit::made() = 0;
    auto kitchen = PackedScene::load("scenes/Kitchen");
    ASSERT_TRUE(kitchen);
    EXPECT_FALSE(ResourceLoader::has_cached("actors/objects/Cauldron")) << "the scene is not read at load";
    Node* room = root()->add_child(kitchen->instance());
    auto* ph = room->get_node_as<InstancePlaceholder>("CauldronHole");
    ASSERT_TRUE(ph);
    EXPECT_EQ(ph->get_instance_path(), "actors/objects/Cauldron");
    EXPECT_EQ(Kit::made(), 0);

    // Switched on only after the room has entered the tree, so Before and After leave no lines.
    // Kit writes none either, which leaves Lid as the only node in the journal.
    Probe::trace_lifecycle() = true;
    // Taken beforehand, because `ph` dangles once the replacement has been made and only the id
    // can still be looked up.
    ObjectID ph_id = ph->get_instance_id();
    // The returned object only serves to show success. The node is then looked up by name, which
    // proves that the new node took over the placeholder's name.
    Node* made = ph->call("replace_by_instance").to_object() ? room->get_node("CauldronHole") : nullptr;
    ASSERT_TRUE(made);
    EXPECT_EQ(ObjectDB::get(ph_id), nullptr) << "the placeholder is freed";
    EXPECT_EQ(made->get_index(), 1);
    EXPECT_EQ(made->get_filename(), "actors/objects/Cauldron");
    EXPECT_EQ(made->get_owner(), room);
    EXPECT_EQ(static_cast<Kit*>(made)->position, Vector2(40, -8));
    EXPECT_EQ(made->get_node_as<Probe>("Lid")->value, 3.0);
    EXPECT_TRUE(made->is_in_group("pots"));
    EXPECT_EQ(journal(), (std::vector<std::string>{"enter Lid", "ready Lid"})) << "it enters the tree and is ready";
    // Still three children: the new node took the placeholder's slot and was not added beside it.
    EXPECT_EQ(room->get_child_count(), 3);

    // Without a parent, or with a missing scene, nothing changes.
    log::Capture cap;
    // Lives on the stack and was never added to a node, so there is no place to put the scene,
    // although its path names a file that exists.
    InstancePlaceholder loose;
    loose.set_instance_path("actors/objects/Cauldron");
    EXPECT_EQ(loose.replace_by_instance(), nullptr);
    auto* lost = room->add_new<InstancePlaceholder>("Lost");
    lost->set_instance_path("actors/objects/Nowhere");
    EXPECT_EQ(lost->replace_by_instance(), nullptr);
    // The failed attempt left the placeholder itself in place, under the same name, so a later try
    // is still possible.
    EXPECT_EQ(room->get_node_or_null("Lost"), lost);
    EXPECT_TRUE(cap.contains("needs a parent")) << cap.text();
    EXPECT_TRUE(cap.contains("cannot make the scene actors/objects/Nowhere")) << cap.text();
}
