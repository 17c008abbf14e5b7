#pragma once
#include <string>

#include "engine/core/variant.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace engine {
class Node;
}

// The player fixture with her screens (HUD and map) added, a counter of completed saves and
// helpers to place object scenes and to answer the screens a ceremony opens.
class PickupsFixture : public PlayerFixture {
protected:
    PickupsFixture();

    // Instances `scene` with the properties set before it enters the room at `at`.
    // Placed under `parent`, the fixture's room by default.
    engine::Node* place(const std::string& scene, engine::Vector2 at, const engine::Dictionary& props = {},
                        engine::Node* parent = nullptr);
    template <class T>
    T* place_as(const std::string& scene, engine::Vector2 at, const engine::Dictionary& props = {},
                engine::Node* parent = nullptr) {
        return dynamic_cast<T*>(place(scene, at, props, parent));
    }
    // A room as the game builds one, "<name>/Foreground", in the fixture's room: objects placed
    // in the foreground read `name` as their room's name.
    engine::Node* add_room(const std::string& name);
    // Steps until `object` is gone, closing each text overlay with "ui_cancel" and moving each
    // dialog on with "ui_accept". Counts the overlays and dialogs answered. False on time-out.
    bool run_until_freed(engine::Node* object, int limit = 3000);
    engine::Dictionary section(const std::string& name);
    bool achieved(const std::string& id);
    engine::Node* overlay();
    engine::Node* speech();

    // The saves completed once every write handed over has landed.
    int landed_saves();
    int saves = 0;
    int overlays = 0;
    int dialogs = 0;
    std::string last_overlay_text;
};
