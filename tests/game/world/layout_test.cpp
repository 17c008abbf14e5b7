/*
 * Checks that the design tables, the map's room sprites, the room parameters and the room scenes
 * describe the same world, then tests the map's lookups on a small layout built by hand. The first
 * test walks the room table in scene order, turns each row into world pixels and compares the
 * other sources with it. Wall rectangles are reduced to the gaps they leave along the room's
 * edges, and those must equal the openings listed for that room. The lookup tests place sprites in
 * map pixels and ask for rooms by world point, by name and by adjacency.
 */
#include <algorithm>
#include <map>
#include <set>

#include "engine/nav/navigation_2d.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/physics/static_body_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "game/global/Config.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/ROOM.hpp"
#include "tests/game/world/world_fixture.hpp"
#include "tests/game/world/world_tables.hpp"

namespace {

using engine::Rect2;
using engine::Vector2;
using game::MAP;

// World pixels of one room cell. The same cell is 13 x 13 on the map, so map point (13, 26) is
// world point (424, 512).
constexpr double CELL_W = 424, CELL_H = 256;

// centre is measured along the edge, from its left or top end. Comparison is exact, so wall_gaps
// and gap_at must arrive at the very same doubles for a match.
struct Gap {
    char side;
    double centre;
    double width;
    bool operator<(const Gap& o) const { return std::tie(side, centre, width) < std::tie(o.side, o.centre, o.width); }
    bool operator==(const Gap& o) const { return side == o.side && centre == o.centre && width == o.width; }
};

// The openings of the wall strips along each edge of a w x h room: the stretches of the edge
// that no wall rectangle touching that edge covers.
std::set<Gap> wall_gaps(const std::vector<Rect2>& walls, double w, double h) {
    std::set<Gap> gaps;
    // Sweeps one edge from 0 to length over the sorted wall spans. On a 424 px edge with walls 0
    // to 180 and 244 to 424, at reaches 180, the next wall starts at 244, and a gap of width 64
    // centred on 212 is recorded.
    auto scan = [&](char side, double length, auto on_edge, auto span) {
        std::vector<std::pair<double, double>> covered;
        for (const Rect2& r : walls)
            if (on_edge(r)) covered.push_back(span(r));
        std::sort(covered.begin(), covered.end());
        double at = 0;
        for (auto [a, b] : covered) {
            if (a > at) gaps.insert({side, (at + a) / 2, a - at});
            // The maximum keeps a short span inside a longer one from pulling the sweep back and
            // inventing a gap.
            at = std::max(at, b);
        }
        // Catches the stretch after the last wall. An edge with no wall at all becomes one gap of
        // its full length.
        if (at < length) gaps.insert({side, (at + length) / 2, length - at});
    };
    // A side wall that starts in the corner also has y 0, so the longer side decides which edge a
    // piece belongs to. A square piece counts for no edge.
    scan(
        'N', w, [](const Rect2& r) { return r.position.y == 0 && r.size.x > r.size.y; },
        [](const Rect2& r) {
            return std::pair{r.position.x, r.position.x + r.size.x};
        });
    scan(
        'S', w, [h](const Rect2& r) { return r.position.y + r.size.y == h && r.size.x > r.size.y; },
        [](const Rect2& r) {
            return std::pair{r.position.x, r.position.x + r.size.x};
        });
    scan(
        'W', h, [](const Rect2& r) { return r.position.x == 0 && r.size.y > r.size.x; },
        [](const Rect2& r) {
            return std::pair{r.position.y, r.position.y + r.size.y};
        });
    scan(
        'E', h, [w](const Rect2& r) { return r.position.x + r.size.x == w && r.size.y > r.size.x; },
        [](const Rect2& r) {
            return std::pair{r.position.y, r.position.y + r.size.y};
        });
    return gaps;
}

// Turns an opening's point, local to a room of w x h, into the gap the walls should leave there. A
// point on no edge gives side '?', which wall_gaps cannot produce, so the comparison of the two
// sets fails.
Gap gap_at(Vector2 local, double w, double h) {
    if (local.x == 0) return {'W', local.y, 64};
    if (local.x == w) return {'E', local.y, 64};
    if (local.y == 0) return {'N', local.x, 64};
    if (local.y == h) return {'S', local.x, 64};
    return {'?', 0, 0};
}

class LayoutTest : public WorldFixture {
protected:
    LayoutTest() { ui->add_player_ui_entites(); }
};

TEST_F(LayoutTest, EveryRoomAgreesAcrossLayoutSceneParametersAndTheDesign) {
    MAP* m = map();
    ASSERT_NE(m, nullptr);
    engine::Node* rooms = m->get_rooms();
    ASSERT_NE(rooms, nullptr);
    const auto& table = room_table();
    // Stops here on a mismatch, because the loop pairs table row i with child i.
    ASSERT_EQ(rooms->get_child_count(), int(table.size()));
    EXPECT_EQ(m->number_of_rooms, 41) << "all rooms but Finale, DevRoom and Playground";
    const engine::Dictionary params = game::Config::get().PARAMETERS.get("ROOMS", engine::Dictionary()).to_dictionary();
    EXPECT_EQ(params.size(), int64_t(table.size()));

    for (size_t i = 0; i < table.size(); ++i) {
        const RoomRow& row = table[i];
        SCOPED_TRACE(row.name);
        const double w = row.size.x * CELL_W, h = row.size.y * CELL_H;
        const Vector2 top_left(row.map.x * CELL_W / 13, row.map.y * CELL_H / 13);

        // The layout: scene order, position and size, and the lookups on it.
        auto* sprite = dynamic_cast<engine::Sprite*>(rooms->get_child(int(i)));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->get_name(), row.name);
        EXPECT_EQ(m->get_room_map_rect(row.name), Rect2(row.map, row.size * 13.0));
        EXPECT_EQ(m->get_room_position(row.name), top_left);
        EXPECT_EQ(m->get_room_name_from_position(top_left), row.name);
        EXPECT_EQ(m->get_room_name_from_position(top_left + row.hub), row.name);
        std::set<std::string> adjacent;
        bool self = false;
        // The positions include the room itself, while the table lists only its neighbours, so the
        // room's own name is taken out and checked separately.
        for (Vector2 p : m->get_adjacent_room_positions(row.name)) {
            const std::string n = m->get_room_name_from_position(p);
            if (n == row.name) {
                self = true;
            } else {
                adjacent.insert(n);
            }
        }
        EXPECT_TRUE(self);
        EXPECT_EQ(adjacent, std::set<std::string>(row.adjacent.begin(), row.adjacent.end()));

        // The parameter row.
        ASSERT_TRUE(params.has(row.name));
        const engine::Dictionary p = params.get(row.name).to_dictionary();
        EXPECT_EQ(p.get("music").to_string(), row.music);
        EXPECT_EQ(p.get("weather").to_string(), row.weather);
        EXPECT_EQ(p.get("ground").to_string(), row.ground);
        EXPECT_EQ(p.get("darkness").to_bool(), row.darkness);

        // The scene: root, room area, navigation, start point, walls.
        auto scene = engine::PackedScene::load(std::string("scenes/") + row.name);
        ASSERT_NE(scene, nullptr);
        // The instance stays outside the tree and is owned by node, so the raw pointers taken from
        // it below last only for this round of the loop.
        std::unique_ptr<engine::Node> node = scene->instance();
        auto* room = dynamic_cast<game::ROOM*>(node.get());
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->get_name(), row.name);
        auto* area = room->get_node_as<engine::Area2D>(game::ROOM::ROOM_AREA);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->get_position(), Vector2(w / 2, h / 2));
        EXPECT_EQ(area->get_collision_mask(), (1u << 7) | (1u << 10) | (1u << 13));
        auto* shape = dynamic_cast<engine::CollisionShape2D*>(area->get_child(0));
        ASSERT_NE(shape, nullptr);
        auto rect = std::dynamic_pointer_cast<engine::RectangleShape2D>(shape->get_shape());
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->get_extents(), Vector2(w / 2, h / 2));
        engine::Node* nav = room->get_node_or_null(game::ROOM::NAVIGATION);
        ASSERT_TRUE(nav && nav->get_child_count() > 0);
        auto* poly = dynamic_cast<engine::NavigationPolygonInstance*>(nav->get_child(0));
        ASSERT_TRUE(poly && poly->get_navigation_polygon());
        EXPECT_GT(poly->get_navigation_polygon()->get_polygon_count(), 0);
        auto* start = room->get_node_as<engine::Node2D>(game::ROOM::START_POSITION);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->get_position(), row.hub);
        EXPECT_TRUE(Rect2(8, 8, w - 16, h - 16).has_point(row.hub)) << "the hub lies on the floor";
        for (const char* n : {"ParallaxBack", "ParallaxFront", "Background/Ground", "Foreground"})
            EXPECT_NE(room->get_node_or_null(n), nullptr) << n;

        auto* walls = room->get_node_as<engine::StaticBody2D>("Background/Walls");
        ASSERT_NE(walls, nullptr);
        EXPECT_EQ(walls->get_collision_layer(), 1u) << "walls are on layer 0 only";
        std::vector<Rect2> pieces;
        for (const auto& c : walls->get_children()) {
            auto* s = dynamic_cast<engine::CollisionShape2D*>(c.get());
            if (!s) continue;
            auto r = std::dynamic_pointer_cast<engine::RectangleShape2D>(s->get_shape());
            ASSERT_NE(r, nullptr);
            // A shape's position is its centre and its extents are half sizes: centre (212, 4)
            // with extents (212, 4) becomes a strip from (0, 0) of size 424 x 8.
            pieces.push_back(Rect2(s->get_position() - r->get_extents(), r->get_extents() * 2.0));
            const Rect2& piece = pieces.back();
            const bool outer = piece.position.x == 0 || piece.position.y == 0 ||
                               piece.position.x + piece.size.x == w || piece.position.y + piece.size.y == h;
            // Inner walls (an alcove, a nook) are the room's own; the outer ones are the layout's.
            if (outer) {
                EXPECT_TRUE(std::min(piece.size.x, piece.size.y) == 8) << "outer walls are 8 px thick";
            }
        }
        std::set<Gap> expected;
        // An opening is stored once, with a local point for each of its two rooms, and both must
        // land on the same world point. For rooms at (424, 512) and (848, 512), local (424, 128)
        // and (0, 128) both give (848, 640).
        for (const OpeningRow& o : opening_table()) {
            if (o.a == std::string(row.name)) {
                expected.insert(gap_at(o.local_a, w, h));
                EXPECT_EQ(top_left + o.local_a, o.world);
            }
            if (o.b == std::string(row.name)) {
                expected.insert(gap_at(o.local_b, w, h));
                EXPECT_EQ(top_left + o.local_b, o.world);
            }
        }
        // Inner walls are in pieces too, but they touch no edge and so do not affect the gaps.
        EXPECT_EQ(wall_gaps(pieces, w, h), expected) << "a 64 px gap at each opening, nothing else";
    }
}

// A layout of its own for the edge cases of the lookups.
class LookupTest : public WorldFixture {
protected:
    // Positions are in map pixels and a plain room is 13 on a side. rooms_ is taken before the
    // node is moved into the map, and the map joins the tree only when its rooms are in place.
    LookupTest() {
        auto m = std::make_unique<MAP>();
        auto rooms = std::make_unique<engine::Node2D>();
        rooms->set_name(MAP::ROOMS);
        rooms_ = rooms.get();
        m->add_child(std::move(rooms));
        add("A", {13, 26});
        add("Right", {26, 26});  // touches A on its right edge
        add("Below", {13, 39});  // touches A on its bottom edge
        add("Near1", {40, 26});  // 1 map px right of Right
        add("Near2", {55, 26});  // 2 map px right of Near1
        add("Over1", {100, 100}, {2, 2});
        add("Over2", {113, 113});  // later in scene order, inside Over1
        map_ = tree().get_root()->add_child(std::move(m));
    }
    // Centring is switched off so that the position is the room's top-left corner, which the
    // lookups depend on. The scale is the size in cells.
    engine::Sprite* add(const char* name, Vector2 at, Vector2 cells = {1, 1}) {
        auto s = std::make_unique<engine::Sprite>();
        s->set_name(name);
        s->set_texture(engine::Texture::load("global/UI/Map/assets/room.png"));
        s->set_centered(false);
        s->set_position(at);
        s->set_scale(cells);
        return rooms_->add_child(std::move(s));
    }
    static Vector2 world(Vector2 map_point) { return MAP::map_to_world(map_point); }
    engine::Node* rooms_ = nullptr;
    MAP* map_ = nullptr;
};

TEST_F(LookupTest, NamesAtPoints) {
    // A room owns its left and top edges but not its right and bottom ones, so a shared edge has
    // exactly one owner. Right covers x from 26 up to, but not including, 39.
    struct Case {
        Vector2 map_point;
        const char* room;
    } cases[] = {
        {{26, 30}, "Right"},                           // on the shared edge: the room to the right
        {{20, 39}, "Below"},                           // on the shared edge: the room below
        {{25.99, 38.99}, "A"},                         // just inside A's far corner
        {{13, 26}, "A"},                               // own top-left
        {{0, 0}, ""},                                  // in no room
        {{39, 30}, ""},                                // Right's right edge is outside it
        {{105, 105}, "Over1"}, {{115, 115}, "Over2"},  // the overlap belongs to the later sprite
    };
    for (const Case& c : cases)
        EXPECT_EQ(map_->get_room_name_from_position(world(c.map_point)), c.room)
            << c.map_point.x << "," << c.map_point.y;
}

TEST_F(LookupTest, PositionsNeighboursAndOffsets) {
    EXPECT_EQ(map_->get_room_position("A"), Vector2(424, 512));
    EXPECT_EQ(MAP::world_to_map({424, 512}), Vector2(13, 26));
    EXPECT_EQ(MAP::map_to_world({91, -195}), Vector2(2968, -3840));
    EXPECT_EQ(MAP::CORE_OFFSET, 4608.0);
    EXPECT_EQ(MAP::SKY_OFFSET, -4608.0);
    // The offsets exist in both units and must agree: 4608 is 18 cells of 256, which is 18 x 13 =
    // 234 on the map.
    EXPECT_EQ(MAP::map_to_world({0, MAP::CORE_OFFSET_MAP}).y, MAP::CORE_OFFSET);
    EXPECT_EQ(MAP::map_to_world({0, MAP::SKY_OFFSET_MAP}).y, MAP::SKY_OFFSET);

    auto names = [&](const char* room) {
        std::set<std::string> out;
        for (Vector2 p : map_->get_adjacent_room_positions(room)) out.insert(map_->get_room_name_from_position(p));
        return out;
    };
    EXPECT_EQ(names("A"), (std::set<std::string>{"A", "Right", "Below"}));
    // Below meets Right only at the corner (26, 39), and Near1 starts at 40 where Right ends at
    // 39. Both still count as adjacent.
    EXPECT_EQ(names("Right"), (std::set<std::string>{"A", "Right", "Below", "Near1"})) << "diagonal and 1 px apart";
    EXPECT_EQ(names("Near1"), (std::set<std::string>{"Right", "Near1"})) << "2 px apart is not adjacent";
    // Near1 spans x 40 to 53, so merely reaching into the band is not enough to be counted.
    EXPECT_EQ(map_->count_rooms(), 3) << "Near2, Over1 and Over2 lie in the band x 52..286";
}

TEST_F(LookupTest, AnUnknownRoomIsReportedNotGuessed) {
    engine::log::Capture log;
    // A zero vector is also the position of a room at the map's origin, so the log entry is what
    // tells an unknown room apart.
    EXPECT_EQ(map_->get_room_position("Nowhere"), Vector2());
    EXPECT_TRUE(map_->get_adjacent_room_positions("Nowhere").empty());
    EXPECT_TRUE(log.contains("Nowhere")) << log.text();
}

using LookupDeathTest = LookupTest;

TEST_F(LookupDeathTest, ACentredRoomSpriteStopsADebugBuild) {
    // The sprite is added outside EXPECT_DEATH, so it is the lookup that has to stop on it. The
    // lookup runs in a child process, which leaves this one alive to match "centred" in the error
    // output.
    add("Centred", {200, 200})->set_centered(true);
    EXPECT_DEATH(map_->get_room_name_from_position({0, 0}), "centred");
}

}  // namespace
