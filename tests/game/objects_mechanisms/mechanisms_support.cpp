/*
 * Starts the game world for the object tests and puts object scenes into it. begin() has to run
 * before anything that uses `vessa`, because it fills that pointer once the world has settled.
 * Both ways of placing a node build it from its scene, let the caller adjust it before it enters
 * the tree, and leave it under the world's foreground. The tree owns what is placed, so the
 * returned pointers are only borrowed and die with the node.
 */
#include <filesystem>

#include "engine/core/resource_loader.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/circle_shape_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/objects_mechanisms/mechanisms_fixture.hpp"

using engine::Vector2;

VREGISTER(TestBee)

void TestBee::bind(engine::ClassBuilder<TestBee>& b) { b.field("is_planted", &TestBee::is_planted); }

MechanismsFixture::MechanismsFixture() {
    TestBee::static_class_info();
    std::filesystem::remove(data_dir + "/actors/player/Vessa.json");
    // Cleared after the file is removed, so that a scene cached by an earlier test is not used in
    // its place.
    engine::ResourceLoader::clear_cache();
}

void MechanismsFixture::begin() {
    ASSERT_NE(start_world(), nullptr);
    ASSERT_TRUE(settle());
    vessa = dynamic_cast<game::Vessa*>(player());
    ASSERT_NE(vessa, nullptr);
    ASSERT_TRUE(
        step_until([&] { return !vessa->inputlock && !vessa->softpause && vessa->state == game::PLAYER::IDLE; }, 900));
}

engine::Node* MechanismsFixture::place_node(const std::string& scene, Vector2 at,
                                            const std::function<void(engine::Node*)>& before) {
    auto packed = engine::PackedScene::load(scene);
    EXPECT_NE(packed, nullptr) << scene;
    if (!packed) return nullptr;
    auto node = packed->instance();
    engine::Node* n = node.get();
    if (before) before(n);
    game::WorldManager::get().get_foreground()->add_child(std::move(node));
    // A global position depends on the parent, so it can only be set once the node is in the tree.
    if (auto* n2 = dynamic_cast<engine::Node2D*>(n)) n2->set_global_position(at);
    return n;
}

engine::Node* MechanismsFixture::place_in_room_node(const std::string& scene, game::ROOM* room, Vector2 local,
                                                    const std::function<void(engine::Node*)>& before) {
    auto packed = engine::PackedScene::load(scene);
    EXPECT_TRUE(packed && room) << scene;
    if (!packed || !room) return nullptr;
    auto holder = std::make_unique<engine::Node2D>();
    holder->set_name("Foreground");
    engine::Node2D* fg = room->add_child(std::move(holder));
    auto node = packed->instance();
    auto* n = dynamic_cast<engine::Node2D*>(node.get());
    n->set_position(local);
    if (before) before(n);
    fg->add_child(std::move(node));
    n->reparent(game::WorldManager::get().get_foreground(), true);
    // The node has already moved to the world's foreground by now; freed earlier, the holder would
    // have taken its child with it.
    fg->free();
    return n;
}

game::ROOM* MechanismsFixture::current_room() const {
    return world()->get_room_in_tree(player()->get_global_position());
}

bool MechanismsFixture::move_to_room(const std::string& room, Vector2 local) {
    const Vector2 target = map()->get_room_position(room) + local;
    player()->set_global_position(target);
    world()->transition_to_room(target, game::Effects::TELEPORT);
    if (!settle()) return false;
    // Set a second time so that she stands exactly on the target whatever the transition did to
    // her position.
    player()->set_global_position(target);
    step_frames(2);
    return current_room() && current_room()->get_name() == room;
}

void MechanismsFixture::tap(const std::string& action) {
    WorldFixture::tap(action);
    step_frames(1);
}

// Calls the base tap directly, so the extra frame of this class's own tap is not added.
void MechanismsFixture::hold(const std::string& action, int frames) { WorldFixture::tap(action, frames); }

engine::Dictionary MechanismsFixture::savedata(const char* section) const {
    return game::Save::get().SAVEDATA.get(section, engine::Dictionary()).to_dictionary();
}
