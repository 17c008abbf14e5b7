#include <set>

#include "engine/input/input.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/world/world_fixture.hpp"
#include "tests/game/world/world_tables.hpp"
#include "tests/support/input_driver.hpp"

namespace {

using engine::Vector2;
using game::Effects;

class WorldScenario : public WorldFixture {
protected:
    void begin() {
        ASSERT_NE(start_world(), nullptr);
        ASSERT_TRUE(settle());
        Effects::get().connect_fn(Effects::TRANSITION_IN_FINISHED, &Effects::get(),
                                  [this](const engine::Variant*, int) { ++coverings; });
    }
    // Holds the direction actions of `dir` until `done` or the tick limit: through the keys of
    // the input map once `keys` is set, else as actions.
    bool walk(Vector2 dir, const std::function<bool()>& done, int limit = 600) {
        engine::Input& input = engine::Input::get();
        const char* actions[] = {dir.x < 0   ? "ui_left"
                                 : dir.x > 0 ? "ui_right"
                                             : nullptr,
                                 dir.y < 0   ? "ui_up"
                                 : dir.y > 0 ? "ui_down"
                                             : nullptr};
        auto hold = [&](bool on) {
            for (const char* a : actions) {
                if (!a) continue;
                if (keys) keys->action_key(a, on);
                else if (on) input.action_press(a);
                else input.action_release(a);
            }
        };
        hold(true);
        const bool ok = step_until(done, limit);
        hold(false);
        if (keys) step_frames(1);  // the release is delivered at the next frame
        return ok;
    }
    engine::Array limits_of(const std::string& room) const {
        game::ROOM* r = world()->get_room_in_tree(room);
        return r ? r->limits : engine::Array();
    }
    bool camera_in(const std::string& room) const {
        return !world()->is_transition_locked() && world()->Cam()->get_limits() == limits_of(room) &&
               world()->get_room_in_tree(room)->is_visible();
    }
    // The road's gates (the DFS gate on the greenhouse's east exit, the bone on the mountain
    // path) close their openings until the story opens them, and the road's own scenario walks
    // them; a walk about the rooms' openings takes them away first.
    void clear_gates() {
        engine::Node2D* fg = world()->Foreground();
        for (const char* name : {"DFSGate", "BoneGate"})
            if (engine::Node* gate = fg ? fg->find_node(name, true) : nullptr) gate->queue_free();
        step_frames(1);
    }
    int coverings = 0;
    InputDriver* keys = nullptr;
};

// The world walked by her, through the keys of the input map.
class HerWorldScenario : public WorldScenario {
protected:
    HerWorldScenario() {
        use_her();
        driver.deliver();
        keys = &driver;
    }
    void begin() {
        WorldScenario::begin();
        vessa = dynamic_cast<game::Vessa*>(player());
        ASSERT_NE(vessa, nullptr);
        ASSERT_TRUE(ready()) << "the spawn hands over";
    }
    // She stands and takes input (after a spawn or a teleport).
    bool ready() {
        return step_until([&] { return !vessa->inputlock && !vessa->softpause && vessa->state == game::PLAYER::IDLE; },
                          600);
    }
    InputDriver driver{*eng};
    game::Vessa* vessa = nullptr;
};

// The outward normal of the edge of `room` that the opening lies on.
Vector2 outward(const OpeningRow& o, bool from_a, game::MAP* m) {
    const std::string room = from_a ? o.a : o.b;
    const Vector2 local = from_a ? o.local_a : o.local_b;
    const engine::Rect2 r = m->get_room_map_rect(room);
    const Vector2 size = game::MAP::map_to_world(r.size);
    if (local.x == 0) return {-1, 0};
    if (local.x == size.x) return {1, 0};
    if (local.y == 0) return {0, -1};
    return {0, 1};
}

TEST_F(HerWorldScenario, EveryOpeningWalkedBothWaysChangesRoomOnce) {
    begin();
    for (const OpeningRow& o : opening_table()) {
        for (bool from_a : {true, false}) {
            const std::string from = from_a ? o.a : o.b, to = from_a ? o.b : o.a;
            SCOPED_TRACE(from + " -> " + to);
            const Vector2 dir = outward(o, from_a, map());
            // Stand 24 px inside the room, in front of the opening, with the room current.
            const Vector2 start = o.world - dir * 24.0;
            player()->set_global_position(start);
            ASSERT_TRUE(world()->transition_to_room(start, Effects::TELEPORT));
            ASSERT_TRUE(settle());
            clear_gates();
            ASSERT_TRUE(camera_in(from));
            ASSERT_TRUE(ready());
            const int before = coverings;
            ASSERT_TRUE(walk(dir, [&] { return camera_in(to); })) << "walked through to " << to;
            step_frames(30);
            EXPECT_EQ(coverings - before, 1);
            EXPECT_EQ(map()->get_room_name_from_position(player()->get_global_position()), to);
        }
    }
}

// After every transition of a long trip each loaded room is one of the 20 recent ones, lies
// within 2000 px of that transition's point, or borders the room entered.
TEST_F(WorldScenario, ALongTripStaysWithinTheMemoryBound) {
    begin();
    size_t most = 0;
    for (int lap = 0; lap < 2; ++lap) {
        for (const RoomRow& row : room_table()) {
            const Vector2 p = map()->get_room_position(row.name) + row.hub;
            player()->set_global_position(p);
            ASSERT_TRUE(world()->transition_to_room(p, Effects::TELEPORT)) << row.name;
            ASSERT_TRUE(settle()) << row.name;
            step_frames(2);
            std::vector<game::ROOM*> recent = world()->get_last_visited_rooms();
            std::set<std::string> neighbours;
            for (Vector2 q : map()->get_adjacent_room_positions(row.name))
                neighbours.insert(map()->get_room_name_from_position(q));
            const auto loaded = tree().get_nodes_in_group("rooms");
            most = std::max(most, loaded.size());
            for (engine::Node* n : loaded) {
                auto* room = static_cast<game::ROOM*>(n);
                const bool ok = std::find(recent.begin(), recent.end(), room) != recent.end() ||
                                room->get_position().distance_to(p) <= game::World::DISTANCE_TO_ACTIVE_ROOMS ||
                                neighbours.count(room->get_name());
                EXPECT_TRUE(ok) << room->get_name() << " still loaded after entering " << row.name;
            }
        }
    }
    EXPECT_LT(most, room_table().size()) << "the whole world was never loaded at once";
}

TEST_F(HerWorldScenario, WalkingInsideARoomNeverTransitions) {
    begin();
    const Vector2 from = player()->get_global_position();
    walk(
        {1, 0}, [] { return false; }, 60);
    walk(
        {0, -1}, [] { return false; }, 60);
    EXPECT_GT(player()->get_global_position().distance_to(from), 100) << "she walked";
    EXPECT_EQ(coverings, 0);
    EXPECT_TRUE(camera_in("ISL_Start"));
}

TEST_F(WorldScenario, TheDebugStartRunsARoomByItselfAlsoAfterADeath) {
    ASSERT_EQ(game::start_scene(tree(), "scenes/FRM_Silo"), engine::Error::OK);
    ASSERT_TRUE(step_until([this] { return world() && !world()->is_transition_locked() && player(); }, 300));
    ASSERT_TRUE(settle());
    const Vector2 expected = map()->get_room_position("FRM_Silo") + Vector2(212, 160);
    EXPECT_EQ(player()->get_global_position(), expected);
    EXPECT_TRUE(camera_in("FRM_Silo"));
    EXPECT_EQ(game::Save::get().TEMPDATA.get("spawn").to_bool(), false);
    // A death loads the world again: the start point is already a world point.
    tree().change_scene(game::WorldManager::WORLD_SCENE);
    ASSERT_TRUE(step_until([this] { return world() && player() && !world()->is_transition_locked(); }, 300));
    ASSERT_TRUE(settle());
    EXPECT_EQ(player()->get_global_position(), expected);
}

}  // namespace
