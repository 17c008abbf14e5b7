#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "probe.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct SceneFiles : SceneFixture {
    SceneFiles() {
        dir = fs::temp_directory_path() / ("vessa_scene_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        ResourceLoader::clear_cache();
        ResourceLoader::set_data_roots({dir.string()});
    }
    ~SceneFiles() override {
        ResourceLoader::clear_cache();
        fs::remove_all(dir);
    }
    void write(const std::string& rel, const std::string& text) {
        fs::path p = dir / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    fs::path dir;
};

const char* kStone = R"({
  "root": {"type": "Probe", "name": "Stone", "props": {"value": 2, "offset": [3, 4]}, "groups": ["grabbables"],
    "children": [{"type": "Probe", "name": "Sprite", "props": {"value": 1.5}}]}
})";

}  // namespace

TEST_F(SceneFiles, InstancesWithOverridesConnectionsAndSourcePath) {
    write("actors/objects/Stone.json", kStone);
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
    EXPECT_EQ(stone->get_owner(), room.get());
    EXPECT_EQ(stone->get_node("Sprite")->get_owner(), stone) << "nested nodes belong to their instance";
    EXPECT_TRUE(stone->is_in_group("grabbables"));

    Node* added = root()->add_child(std::move(room));
    stone->emit_signal("poked", 1);
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal().back(), "two Listener 1 bound") << "bound arguments follow the signal's";
    added->get_node_as<AnimationPlayer>("Anim")->play("idle");
    eng.step_ticks(20);
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal().back(), "ping Listener");
    // The same path gives the same compiled scene.
    EXPECT_EQ(PackedScene::load("scenes/Room"), scene);
}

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
        write(std::string("bad/") + c.name + ".json", c.text);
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
    write("scenes/World.json", R"({"root": {"type": "Probe"}})");
    log::Capture cap;
    EXPECT_TRUE(instance_checked("actors/objects/Stone", "actors/objects/"));
    for (const char* bad : {"scenes/World", "actors/objects/../../scenes/World", "/etc/passwd", "actors/objects/sub/X"})
        EXPECT_FALSE(instance_checked(bad, "actors/objects/")) << bad;
    EXPECT_TRUE(cap.contains("Refused"));
}

TEST_F(SceneFiles, TypedValuesAndInlineResourcesAreSharedAcrossInstances) {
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
    EXPECT_EQ(anim, two->get_animation("a"));
    EXPECT_TRUE(anim->loop);
    EXPECT_EQ(anim->tracks[0].keys[0].value, Variant(Vector2(1, 2)));
    EXPECT_EQ(anim->tracks[0].keys[0].value.type(), Variant::Type::VECTOR2);
}

TEST_F(SceneFiles, SteppedLoadTakesOneStepPerDependencyThenBuildsTheScene) {
    write("actors/objects/Stone.json", kStone);
    write("actors/objects/Log.json", R"({"root": {"type": "Probe", "name": "Log"}})");
    write("scenes/Stepped.json", R"({"root": {"type": "Node", "children": [
        {"instance": "actors/objects/Stone"}, {"instance": "actors/objects/Log"}, {"instance": "actors/objects/Stone", "name": "S2"}]}})");
    auto load = ResourceLoader::load_stepped("scenes/Stepped");
    ASSERT_TRUE(load);
    EXPECT_EQ(load->get_stage_count(), 3);
    EXPECT_EQ(load->poll(), ResourceLoader::SteppedLoad::Status::RUNNING);
    EXPECT_TRUE(ResourceLoader::has_cached("actors/objects/Stone"));
    EXPECT_FALSE(ResourceLoader::has_cached("scenes/Stepped"));
    EXPECT_EQ(load->poll(), ResourceLoader::SteppedLoad::Status::RUNNING);
    EXPECT_EQ(load->poll(), ResourceLoader::SteppedLoad::Status::DONE);
    EXPECT_EQ(load->get_resource(), ResourceLoader::load("scenes/Stepped"));
    EXPECT_EQ(ResourceLoader::load_stepped("scenes/Nowhere"), nullptr);
}
