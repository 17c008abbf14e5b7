/*
 * Covers scenery that reacts to its placement, to her whereabouts or to game events: trees, roofs,
 * machines and waterfalls. Properties are handed over before a prop enters the room, and the tests
 * then read what it made of them from its child nodes, such as the sprite, the polygon, the
 * animation player or the particles. Instant changes are checked without stepping a frame, while
 * animated ones get 40 frames to finish. Log lines are captured where a placement asks for
 * something the prop can't show.
 */
#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/render/particles2d.hpp"
#include "engine/render/polygon2d.hpp"
#include "engine/render/shader_material.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/Machine.hpp"
#include "game/actors/objects/Roof.hpp"
#include "game/actors/objects/Tree.hpp"
#include "game/actors/objects/Waterfall.hpp"
#include "game/global/Music.hpp"
#include "tests/game/objects_pickups/pickups_fixture.hpp"

using engine::Vector2;

namespace {
class PropTest : public PickupsFixture {
protected:
    // An absent sprite or texture gives an empty path, so the comparison fails with a message
    // instead of the test crashing.
    static std::string texture_of(engine::Node* prop) {
        auto* s = prop->get_node_as<engine::Sprite>("Sprite");
        return s && s->get_texture() ? s->get_texture()->get_path() : std::string();
    }
    static double border(game::Roof* roof) { return roof->get_node_as<engine::Polygon2D>("Polygon2D")->get_invert_border(); }
};
}  // namespace

TEST_F(PropTest, APropKeepsItsLookWhenAPlacementAsksForAMissingFrameOrStyle) {
    struct Case {
        const char* what;
        engine::Dictionary props;
        const char* style;
        int64_t version;
        const char* texture;
        const char* logged;  // a piece of the log line, or empty
    };
    // A null style or a negative version leaves its key out altogether, so the prop keeps its own
    // default for it.
    auto props = [](const char* style, int64_t version) {
        engine::Dictionary d;
        if (style) d["style"] = std::string(style);
        if (version >= 0) d["version"] = version;
        return d;
    };
    const Case cases[] = {
        {"a frame of the sheet", props("dark", 2), "dark", 2, "actors/objects/assets/Tree_dark.png", ""},
        {"version beyond the frames", props(nullptr, 5), "regular", 0, "actors/objects/assets/Tree_regular.png",
         "prop version 5 is outside 0 to 4"},
        {"style without a file", props("light", -1), "regular", 0, "actors/objects/assets/Tree_regular.png",
         "no texture actors/objects/assets/Tree_light.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case keeps one case's log lines from satisfying or spoiling the
        // next.
        engine::log::Capture log;
        auto* tree = place_as<game::Tree>("actors/objects/Tree", {100, 100}, c.props);
        ASSERT_NE(tree, nullptr);
        // A case with an expected line must find it; a case without one demands that no logged
        // line mentions "Tree".
        EXPECT_TRUE(*c.logged ? log.contains(c.logged) : !log.contains("Tree")) << log.text();
        EXPECT_EQ(tree->style, c.style);
        EXPECT_EQ(tree->version, c.version);
        EXPECT_EQ(texture_of(tree), c.texture);
        const int frame = tree->get_node_as<engine::Sprite>("Sprite")->get_frame();
        // Versions count from 1 and frames from 0, so version 2 shows frame 1. Version 0 names no
        // frame, and there any of the four, 0 to 3, is accepted.
        if (c.version > 0) {
            EXPECT_EQ(frame, c.version - 1);
        } else {
            EXPECT_GE(frame, 0);
            EXPECT_LT(frame, 4);
        }
        // Freed at once, so that the next case's tree stands alone at the same place.
        tree->free();
    }
}

TEST_F(PropTest, RoofsOpenAndCloseByDoorAndByRoomChange) {
    auto* house = place_as<game::Roof>("actors/objects/Roof", {100, 100});
    auto* other = place_as<game::Roof>("actors/objects/Roof", {300, 100});
    ASSERT_TRUE(house && other);
    step_frames(2);
    // Through the house's door, inside: it opens (animated), every other roof closes at once.
    other->open(true);
    // The third argument names the roof whose door was used. Both roofs get the same call, and
    // each has to work out whether it is the one meant.
    for (game::Roof* r : {house, other}) r->set_environment(false, {}, house);
    EXPECT_EQ(border(other), game::Roof::BORDER_CLOSED);
    EXPECT_FALSE(other->is_open);
    step_frames(40);
    EXPECT_EQ(border(house), game::Roof::BORDER_SIZE);
    // Out through the door: the animated close ends where the instant one does.
    house->set_environment(true, {}, house);
    step_frames(40);
    // An animated value may end a rounding error away from its target, hence the tolerance that
    // the instant close doesn't need.
    EXPECT_NEAR(border(house), game::Roof::BORDER_CLOSED, 1e-9);
    EXPECT_FALSE(house->is_open);

    // A room change: open at once only while she is inside and stands in the interior.
    spawn({100, 110});
    // The interior is set by hand to x 70 to 130 and y 90 to 130, so (100, 110) lies inside and
    // (200, 110) outside.
    house->world_polygon = {{70, 90}, {130, 90}, {130, 130}, {70, 130}};
    struct Case {
        bool outside;
        Vector2 at;
        bool open;
    };
    for (const Case& c : {Case{false, {100, 110}, true}, Case{true, {100, 110}, false}, Case{false, {200, 110}, false}}) {
        vessa->set_global_position(c.at);
        // No roof is named this time, which marks a room change. With no frame stepped before the
        // checks, a roof that animated here would fail.
        house->set_environment(c.outside);
        EXPECT_EQ(house->is_open, c.open);
        EXPECT_EQ(border(house), c.open ? game::Roof::BORDER_SIZE : game::Roof::BORDER_CLOSED);
    }
}

TEST_F(PropTest, AHitTreeDropsWhatItHoldsBelowItsPlaceOnceOnly) {
    auto packed = engine::PackedScene::load("actors/objects/Tree");
    auto tree_node = packed->instance();
    auto* tree = static_cast<game::Tree*>(tree_node.get());
    for (Vector2 at : {Vector2(-6, -30), Vector2(8, -26)}) {
        auto stone = engine::PackedScene::load("actors/objects/StonesSoul")->instance();
        static_cast<engine::Node2D*>(stone.get())->set_position(at);
        // The stones become children before the tree enters the room, as they would in a placed
        // scene, so the tree finds them when it gets ready.
        tree->add_child(std::move(stone));
    }
    tree->set_position({200, 200});
    room()->add_child(std::move(tree_node));
    step_frames(2);
    std::vector<game::GRABBABLE*> held;
    for (const auto& c : tree->get_children())
        if (auto* g = dynamic_cast<game::GRABBABLE*>(c.get())) held.push_back(g);
    ASSERT_EQ(held.size(), 2u);
    // While the tree holds them, the stones can't be taken.
    for (game::GRABBABLE* g : held) EXPECT_FALSE(g->can_get_grabbed);
    tree->get_hurt(1);
    step_frames(1);
    // One hit releases one stone, the first child, which moves from the tree to the room.
    EXPECT_EQ(held[0]->get_parent(), room());
    EXPECT_EQ(held[0]->state, game::GRABBABLE::DROP);
    EXPECT_EQ(held[0]->direction, Vector2(0, 1));
    // The stone hung 30 px above the tree's origin at y 200, so it starts at 170 and is expected
    // 20 px lower, at 190, give or take 2.
    EXPECT_NEAR(held[0]->get_global_position().y, 200 - 30 + 20, 2);
    tree->get_hurt(1);
    step_frames(2);
    EXPECT_EQ(held[1]->get_parent(), room());
}

TEST_F(PropTest, AMachineStaysStillUntilTheQuestMachineRunsAndThenPulsesOnTheBeat) {
    auto* machine = place_as<game::Machine>("actors/objects/Machine", {100, 100});
    ASSERT_NE(machine, nullptr);
    step_frames(2);
    auto* anim = machine->get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    // This beat comes before the quest is done, so it must leave the machine still.
    game::Music::get().emit_signal(game::Music::SIGNAL_MUSIC_BEAT);
    EXPECT_FALSE(anim->is_playing());
    section("quests")["dfs_activated"] = true;
    // The quest machine starts its machines again; the beat is heard once all the same.
    machine->call("self_ready");
    machine->call("self_ready");
    int listeners = 0;
    // Counts the connections of the beat signal that lead to this machine. A second self_ready
    // that connected again would make it 2, and each beat would then be handled twice.
    for (const engine::ConnectionInfo& c : game::Music::get().get_connections())
        listeners += c.signal == game::Music::SIGNAL_MUSIC_BEAT && c.target == machine->get_instance_id();
    EXPECT_EQ(listeners, 1);
    game::Music::get().emit_signal(game::Music::SIGNAL_MUSIC_BEAT);
    EXPECT_TRUE(anim->is_playing());
    EXPECT_EQ(anim->get_current_animation(), "idle");
}

TEST_F(PropTest, AWaterfallHasItsOwnTintAndParticlesAsWideAsItIs) {
    engine::Dictionary wide;
    wide["scale"] = Vector2(2, 1.5);
    wide["watercolor"] = engine::Color(0.1, 0.2, 0.9, 1);
    auto* a = place_as<game::Waterfall>("actors/objects/Waterfall", {100, 100}, wide);
    auto* b = place_as<game::Waterfall>("actors/objects/Waterfall", {200, 100});
    ASSERT_TRUE(a && b);
    step_frames(1);
    // An empty variant is returned when the node has no shader material, so the comparisons fail
    // without dereferencing null.
    auto param = [](game::Waterfall* w, const char* name) {
        auto m = std::dynamic_pointer_cast<engine::ShaderMaterial>(w->get_material());
        return m ? m->get_shader_param(name) : engine::Variant();
    };
    // Placements share no material.
    EXPECT_EQ(param(a, "water_tint").to_color(), engine::Color(0.1, 0.2, 0.9, 1));
    // This waterfall was placed without a colour and must show its own default, not the tint given
    // to the first.
    EXPECT_EQ(param(b, "water_tint").to_color(), engine::Color(0.6, 0.5, 0.2, 1));
    EXPECT_EQ(a->get_modulate().a, 1.0);
    struct Case {
        game::Waterfall* fall;
        double particle_scale_x, half_width;
        int amount;
    };
    // The width is 140 px times the scale, with one particle per pixel: at scale 2 that makes 280
    // particles and a half width of 140. The particles' own x scale is the inverse, 0.5, so the
    // parent's stretching doesn't widen them.
    for (const Case& c : {Case{a, 0.5, 140, 280}, Case{b, 1, 70, 140}}) {
        auto* particles = c.fall->get_node_as<engine::Particles2D>(game::Waterfall::PARTICLES);
        ASSERT_NE(particles, nullptr);
        EXPECT_DOUBLE_EQ(particles->get_scale().x, c.particle_scale_x);
        EXPECT_DOUBLE_EQ(particles->emission_box_extents.x, c.half_width);
        EXPECT_EQ(particles->get_amount(), c.amount);
        EXPECT_EQ(param(c.fall, "scale").to_vector2(), c.fall->get_scale());
    }
    // A new texture is a new rectangle: the width is taken again.
    b->set_scale({3, 1});
    b->set_texture(engine::ResourceLoader::load_as<engine::Texture>("actors/objects/assets/WaterfallDrop.png"));
    // At scale 3 the same rule gives 3 * 140 = 420.
    EXPECT_EQ(b->get_node_as<engine::Particles2D>(game::Waterfall::PARTICLES)->get_amount(), 420);

    // Inside, the water fades; outside it comes back.
    auto* anim = a->get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    a->set_environment(false);
    step_frames(40);
    EXPECT_LT(a->get_modulate().a, 0.5);
    a->set_environment(true);
    step_frames(40);
    // The fade back has to end at exactly 1, with no trace of transparency left.
    EXPECT_DOUBLE_EQ(a->get_modulate().a, 1.0);
    EXPECT_EQ(anim->get_assigned_animation(), "fade");
}
