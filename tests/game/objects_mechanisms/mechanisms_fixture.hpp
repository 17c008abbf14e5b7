#pragma once
#include <functional>
#include <string>

#include "engine/scene/packed_scene.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/world/world_fixture.hpp"

namespace game {
class ROOM;
}

// A bee queen as the receivers see it: a carried object of type BEE, planted or not.
class TestBee : public game::GRABBABLE {
    VCLASS(TestBee, game::GRABBABLE)
public:
    static void bind(engine::ClassBuilder<TestBee>& b);
    bool is_planted = true;
};

// The world as the player meets it, with her own scene and her input through the input map.
class MechanismsFixture : public WorldFixture {
protected:
    MechanismsFixture();
    // Starts the world and waits until she stands, input unlocked.
    void begin();
    game::Vessa* vessa = nullptr;

    // An object scene in the world's foreground at `at` (global); `before` runs before it
    // enters the tree.
    template <class T>
    T* place(const std::string& scene, engine::Vector2 at, const std::function<void(T*)>& before = {}) {
        return dynamic_cast<T*>(place_node(scene, at, [&](engine::Node* n) {
            if (before) before(dynamic_cast<T*>(n));
        }));
    }
    engine::Node* place_node(const std::string& scene, engine::Vector2 at,
                             const std::function<void(engine::Node*)>& before);
    // As a room scene places it: ready under the room's Foreground, then handed to the world's.
    template <class T>
    T* place_in_room(const std::string& scene, game::ROOM* room, engine::Vector2 local,
                     const std::function<void(T*)>& before = {}) {
        return dynamic_cast<T*>(place_in_room_node(scene, room, local, [&](engine::Node* n) {
            if (before) before(dynamic_cast<T*>(n));
        }));
    }
    engine::Node* place_in_room_node(const std::string& scene, game::ROOM* room, engine::Vector2 local,
                                     const std::function<void(engine::Node*)>& before = {});
    game::ROOM* current_room() const;
    // Puts her in the room at `local` through a teleport transition and waits until it is over.
    bool move_to_room(const std::string& room, engine::Vector2 local);

    // The world's tap, and one frame more for the release to be seen.
    void tap(const std::string& action);
    // Holds a direction action for `frames` ticks.
    void hold(const std::string& action, int frames);
    engine::Dictionary savedata(const char* section) const;
};
