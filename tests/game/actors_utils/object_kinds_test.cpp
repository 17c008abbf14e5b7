/*
 * Checks, against the real game data, which strings count as an object kind and how a kind maps to
 * its scene path and back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/resource_loader.hpp"
#include "game/actors/objects/ObjectKinds.hpp"
#include "tests/support/game_data.hpp"

namespace {

TEST(ObjectKinds, OnlyAPlainNameOfAnExistingObjectSceneIsAKind) {
    engine::ResourceLoader::set_data_roots(game_data_roots());
    engine::ResourceLoader::clear_cache();
    EXPECT_TRUE(game::is_object_kind("DropPod"));
    EXPECT_EQ(game::object_scene_path("DropPod"), "actors/objects/DropPod");
    for (const char* bad : {"", "Nope", "../objects/DropPod", "utils/../DropPod", "/DropPod", "..", "Drop\\Pod"})
        EXPECT_FALSE(game::is_object_kind(bad)) << bad;

    // stored is a scene path and kind the name expected from it. An empty kind means refusal: a
    // missing scene, another folder, a path with "..", a leading slash or no name.
    struct Case {
        const char* stored;
        const char* kind;
    };
    for (const Case& c : {Case{"actors/objects/DropPod", "DropPod"}, Case{"actors/objects/Nope", ""},
                          Case{"scenes/World", ""}, Case{"actors/objects/../../scenes/World", ""},
                          Case{"/actors/objects/DropPod", ""}, Case{"actors/objects/", ""}})
        EXPECT_EQ(game::object_kind_of_path(c.stored), c.kind) << c.stored;
}

}  // namespace
