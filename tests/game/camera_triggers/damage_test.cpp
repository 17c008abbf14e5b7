/*
 * Checks melee damage and item drops by running scene nodes through real physics frames. The
 * fixture writes two small actor scenes as data, and the damage tests place instances under one
 * stage node, arm boxes with enable() and read the outcome from the attacker's list of victims.
 * The drop tests extend that fixture with a foreground node that receives whatever is dropped, so
 * a drop is measured as growth of its child count. Frames have to be stepped after nodes are
 * placed, before boxes can find each other, while arming and drawing report their results at once.
 */
#include <algorithm>
#include <map>

#include "engine/canvas/node2d.hpp"
#include "engine/core/rng.hpp"
#include "game/actors/objects/DropArea.hpp"
#include "game/actors/objects/DropEmitter.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/Ingredients.hpp"
#include "game/actors/utils/Hitbox.hpp"
#include "game/actors/utils/Hurtbox.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/world/world_fixture.hpp"

using engine::Vector2;
using game::Hitbox;
using game::Hurtbox;

// An actor that attacks and can be hurt; records both ends of the damage chain.
class TestFighter : public engine::Node2D {
    VCLASS(TestFighter, engine::Node2D)
public:
    // The method names matter as strings: an owner lacking them gets a "no hit(" or "no get_hurt("
    // log line and its boxes stay inert. The defaults make all three get_hurt arguments optional.
    static void bind(engine::ClassBuilder<TestFighter>& b) {
        b.method("hit", &TestFighter::hit);
        b.method("get_hurt", &TestFighter::get_hurt, {int64_t(0), engine::Variant(), Vector2()});
    }
    void hit(engine::Node* target, engine::Node* hitbox) {
        // Repeated hits on one target are kept as repeated entries, so the size of the list counts
        // hits and not distinct victims.
        victims.push_back(target);
        (void)hitbox;
    }
    void get_hurt(int64_t damage, engine::Node* attacker, Vector2 direction) {
        (void)damage;
        (void)attacker;
        (void)direction;
        ++hurts;
    }
    std::vector<engine::Node*> victims;
    int hurts = 0;
};
VREGISTER(TestFighter)

namespace {

// The hit box sits on no layer and looks at mask 2, while the hurt box sits on layer 2 and looks
// at nothing, so detection runs one way, from hit box to hurt box. With both radii at 10, two
// fighters overlap when their centres are less than 20 apart: an offset of 5 is inside, 100 is
// outside.
constexpr const char* FIGHTER = R"({"root": {"type": "TestFighter", "name": "Fighter", "children": [
  {"type": "Hitbox", "name": "Hitbox", "props": {"collision_layer": 0, "collision_mask": 2}, "children": [
    {"type": "CollisionShape2D", "name": "Shape", "props": {"shape": {"$type": "CircleShape2D", "radius": 10}}}]},
  {"type": "Hurtbox", "name": "Hurtbox", "props": {"collision_layer": 2, "collision_mask": 0}, "children": [
    {"type": "CollisionShape2D", "name": "Shape", "props": {"shape": {"$type": "CircleShape2D", "radius": 10}}}]}]}})";
// The root is a plain Node2D, which offers neither hit nor get_hurt, so both boxes find an owner
// that cannot serve them.
constexpr const char* MUTE = R"({"root": {"type": "Node2D", "name": "Mute", "children": [
  {"type": "Hitbox", "name": "Hitbox"}, {"type": "Hurtbox", "name": "Hurtbox"}]}})";

class DamageTest : public WorldFixture {
protected:
    DamageTest() {
        // The scene refers to this class by its name as text, so its class info is requested
        // before any scene is loaded.
        TestFighter::static_class_info();
        write_data("tests/Fighter.json", FIGHTER);
        write_data("tests/Mute.json", MUTE);
        auto stage = std::make_unique<engine::Node2D>();
        stage->set_name("Stage");
        // The tree takes ownership of the stage; stage_ is a plain pointer that stays valid as
        // long as the node remains in the tree.
        stage_ = tree().get_root()->add_child(std::move(stage));
    }
    // Sets the position before the fighter enters the tree, so no physics frame sees it at the
    // origin first. The returned pointer is taken before ownership moves to the stage and must not
    // be deleted by the caller.
    TestFighter* fighter(Vector2 at) {
        auto node = engine::PackedScene::load("tests/Fighter")->instance();
        auto* f = static_cast<TestFighter*>(node.get());
        f->set_position(at);
        stage_->add_child(std::move(node));
        return f;
    }
    static Hitbox* hitbox(TestFighter* f) { return static_cast<Hitbox*>(f->get_node("Hitbox")); }
    static Hurtbox* hurtbox(TestFighter* f) { return static_cast<Hurtbox*>(f->get_node("Hurtbox")); }
    engine::Node2D* stage_ = nullptr;
};

TEST_F(DamageTest, ArmingHitsEveryActiveVictimInsideButNeverItsAttackerOrOwner) {
    TestFighter* attacker = fighter({0, 0});
    TestFighter* a = fighter({5, 0});
    TestFighter* b = fighter({-5, 0});
    TestFighter* off = fighter({0, 5});
    TestFighter* thrower = fighter({0, -5});
    hurtbox(off)->enable(false);
    // Crediting the hit to another fighter must spare that one as well. All four others stand 5 px
    // from the armed box, so only a and b are left: one is switched off and one is the credited
    // attacker.
    hitbox(attacker)->attacker = thrower;
    step_frames(3);
    EXPECT_TRUE(attacker->victims.empty()) << "a hit box starts disarmed";

    hitbox(attacker)->enable(true);
    // No frame is stepped after arming: enable() itself reports the overlaps that the three
    // earlier frames established.
    ASSERT_EQ(attacker->victims.size(), 2u);
    EXPECT_TRUE(std::count(attacker->victims.begin(), attacker->victims.end(), a) == 1 &&
                std::count(attacker->victims.begin(), attacker->victims.end(), b) == 1);
    step_frames(5);
    EXPECT_EQ(attacker->victims.size(), 2u) << "staying inside does not hit again";
    hurtbox(off)->enable(true);
    step_frames(3);
    EXPECT_EQ(attacker->victims.size(), 2u) << "switching a hurt box on inside an armed box is no entry";

    // Each arming counts as a new entry.
    hitbox(attacker)->enable(false);
    attacker->victims.clear();
    hitbox(attacker)->enable(true);
    // The list was emptied first, so the three hits all come from this arming: a, b and the
    // fighter whose hurt box was switched on in the meantime.
    EXPECT_EQ(attacker->victims.size(), 3u);
}

TEST_F(DamageTest, AnArmedBoxHitsEachVictimOncePerEntry) {
    TestFighter* attacker = fighter({0, 0});
    TestFighter* victim = fighter({100, 0});
    step_frames(2);
    hitbox(attacker)->enable(true);
    victim->set_position({5, 0});
    step_frames(5);
    // The box was armed while the victim was still 100 px away, so this hit comes from the
    // movement, and five frames inside add no second one.
    EXPECT_EQ(attacker->victims, std::vector<engine::Node*>{victim});
    victim->set_position({100, 0});
    step_frames(3);
    victim->set_position({5, 0});
    step_frames(3);
    EXPECT_EQ(attacker->victims.size(), 2u) << "leaving and coming back is a new entry";
    EXPECT_TRUE(victim->victims.empty()) << "the victim's own box is disarmed";
}

TEST_F(DamageTest, AnOwnerWithoutItsMethodIsNamedAndTheBoxStaysInert) {
    // The capture has to be open before the scene is instanced and added, because the messages are
    // logged during those steps.
    engine::log::Capture log;
    auto node = engine::PackedScene::load("tests/Mute")->instance();
    stage_->add_child(std::move(node));
    EXPECT_TRUE(log.contains("tests/Mute")) << log.text();
    EXPECT_TRUE(log.contains("no hit(")) << log.text();
    EXPECT_TRUE(log.contains("no get_hurt(")) << log.text();

    // Inert boxes take part in nothing: the mute actor's hurt box is no victim either.
    auto* mute = static_cast<engine::Node2D*>(stage_->get_node("Mute"));
    TestFighter* attacker = fighter({0, 0});
    mute->set_position({4, 0});
    step_frames(3);
    hitbox(attacker)->enable(true);
    EXPECT_TRUE(attacker->victims.empty());
}

// Adds a foreground for dropped nodes and an emitter at (40, 50), both children of the stage
// inherited from the damage fixture.
class DropTest : public DamageTest {
protected:
    DropTest() {
        // A fixed seed makes the random draws repeatable, so the statistical bounds below give the
        // same verdict on each run.
        engine::rng::seed_all(11);
        auto fg = std::make_unique<engine::Node2D>();
        fg->set_name("Foreground");
        foreground = stage_->add_child(std::move(fg));
        // Drops are added to the foreground known to the world manager, so it has to be set before
        // the first drop.
        game::WorldManager::get().set_foreground(foreground);
        auto em = std::make_unique<game::DropEmitter>();
        em->set_name("Emitter");
        emitter = stage_->add_child(std::move(em));
        emitter->set_position({40, 50});
    }
    // Reads the quest data, changes one key and writes the dictionary back, so other quest entries
    // survive. A save without quests starts from an empty dictionary.
    void set_rainbow(int r, int g, int b) {
        engine::Dictionary quests = game::Save::get().SAVEDATA.get("quests", engine::Dictionary()).to_dictionary();
        quests.set("rainbowcolor", engine::Array{int64_t(r), int64_t(g), int64_t(b)});
        game::Save::get().SAVEDATA.set("quests", quests);
    }
    // What `draws` draws drop, by scene name, counting ingredient pieces.
    std::map<std::string, int> tally(int draws) {
        std::map<std::string, int> seen;
        for (int i = 0; i < draws; ++i) {
            // New children are appended, so the indices from here up to the new count belong to
            // this draw. A draw yielding three ingredient pieces adds 3 to their tally, while an
            // empty draw adds 1 to "nothing"; the tallies can therefore sum to more than the
            // number of draws.
            const int before = foreground->get_child_count();
            emitter->drop();
            if (foreground->get_child_count() == before) ++seen["nothing"];
            for (int c = before; c < foreground->get_child_count(); ++c) {
                engine::Node* piece = foreground->get_child(c);
                ++seen[std::filesystem::path(piece->get_filename()).stem().string()];
            }
        }
        return seen;
    }
    engine::Node2D* foreground = nullptr;
    game::DropEmitter* emitter = nullptr;
};

TEST_F(DropTest, DefaultWeightsDropNothingTwoTimesInThreeAndOneToThreePieces) {
    const int draws = 900;
    std::map<int, int> piece_counts;
    int nothing = 0;
    for (int i = 0; i < draws; ++i) {
        const int before = foreground->get_child_count();
        EXPECT_EQ(emitter->drop({1, 0}), nullptr) << "ingredients are no carried objects";
        const int pieces = foreground->get_child_count() - before;
        if (pieces == 0) ++nothing;
        else ++piece_counts[pieces];
    }
    // With 900 draws the standard error of a 2/3 share is about 0.016, so 0.05 allows roughly
    // three of them.
    EXPECT_NEAR(nothing / double(draws), 2.0 / 3, 0.05);
    // Three distinct counts, together with the presence of 1, 2 and 3, rule out any other number
    // of pieces.
    EXPECT_EQ(piece_counts.size(), 3u);
    EXPECT_TRUE(piece_counts.count(1) && piece_counts.count(2) && piece_counts.count(3));

    // Pieces appear at the emitter, spread within 45 degrees of the direction.
    auto* piece = dynamic_cast<game::Ingredients*>(foreground->get_child(0));
    ASSERT_NE(piece, nullptr);
    // No frame has been stepped since the drop, so the piece has not moved yet.
    EXPECT_EQ(piece->get_global_position(), Vector2(40, 50));
    EXPECT_NEAR(piece->direction.length(), 1.0, 1e-9);
    // For a unit vector and a base direction of (1, 0), x is the cosine of the turn, so 45 degrees
    // sets a lower bound of about 0.707.
    EXPECT_GE(piece->direction.x, std::cos(3.14159265 / 4) - 1e-9);
}

TEST_F(DropTest, ColourSwitchesDoubleRareWeightsOrIngredientPieces) {
    engine::Dictionary pot;
    for (auto [k, w] :
         {std::pair{"nothing", 4}, {"Ingredients", 5}, {"StonesSoul", 3}, {"TitansEye", 1}, {"WitheredRose", 1}})
        pot.set(k, int64_t(w));
    emitter->drops = pot;
    const int draws = 2000;
    auto off = tally(draws);
    // The weights add up to 4 + 5 + 3 + 1 + 1 = 14, so the soul's share is 3/14, about 0.21.
    EXPECT_NEAR(off["StonesSoul"] / double(draws), 3.0 / 14, 0.03);
    set_rainbow(1, 0, 1);
    auto purple = tally(draws);
    // Doubling the three rare weights gives 4 + 5 + 6 + 2 + 2 = 19 and a share of 6/19, about
    // 0.32. The two tolerance bands do not overlap, so an undoubled table would fail here.
    EXPECT_NEAR(purple["StonesSoul"] / double(draws), 6.0 / 19, 0.03);

    set_rainbow(0, 0, 1);
    engine::Dictionary only;
    // As the sole entry, ingredients win each draw, and the usual 1, 2 or 3 pieces become 2, 4 or
    // 6.
    only.set("Ingredients", int64_t(1));
    emitter->drops = only;
    std::map<int, int> counts;
    for (int i = 0; i < 300; ++i) {
        const int before = foreground->get_child_count();
        emitter->drop();
        ++counts[foreground->get_child_count() - before];
    }
    EXPECT_EQ(counts.size(), 3u);
    EXPECT_TRUE(counts.count(2) && counts.count(4) && counts.count(6));
}

TEST_F(DropTest, ACarriedObjectIsDroppedAndReturnedAndBadTablesDropNothing) {
    engine::Dictionary soul;
    soul.set("StonesSoul", int64_t(1));
    emitter->drops = soul;
    engine::Node* got = emitter->drop({0, 2});
    auto* g = dynamic_cast<game::GRABBABLE*>(got);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->state, game::GRABBABLE::DROP);
    // The input (0, 2) comes out with length 1 and, unlike an ingredient's direction, without a
    // random turn.
    EXPECT_EQ(g->direction, Vector2(0, 1)) << "the unturned direction";

    engine::Dictionary zero;
    // The weights total zero, so there is nothing to choose from: the draw returns null and adds
    // no child.
    zero.set("nothing", int64_t(0));
    zero.set("StonesSoul", int64_t(0));
    emitter->drops = zero;
    const int before = foreground->get_child_count();
    EXPECT_EQ(emitter->drop(), nullptr);
    EXPECT_EQ(foreground->get_child_count(), before);

    engine::log::Capture log;
    engine::Dictionary missing;
    missing.set("NoSuchThing", int64_t(1));
    emitter->drops = missing;
    EXPECT_EQ(emitter->drop(), nullptr);
    EXPECT_TRUE(log.contains("NoSuchThing")) << log.text();
    emitter->drops = soul;
    EXPECT_NE(emitter->drop(), nullptr) << "the emitter still works";

    emitter->disabled = true;
    EXPECT_EQ(emitter->drop(), nullptr);
}

TEST_F(DropTest, TwoEmittersDrawingInOneTickDoNotRepeatEachOther) {
    auto second = std::make_unique<game::DropEmitter>();
    game::DropEmitter* other = stage_->add_child(std::move(second));
    engine::Dictionary coin;
    coin.set("nothing", int64_t(1));
    coin.set("StonesSoul", int64_t(1));
    emitter->drops = coin;
    other->drops = coin;
    int differ = 0;
    // A null result means "nothing" was drawn. Independent even draws should disagree in about 20
    // of 40 rounds, whereas two emitters repeating one sequence would never disagree.
    for (int i = 0; i < 40; ++i) differ += (emitter->drop() == nullptr) != (other->drop() == nullptr);
    EXPECT_GT(differ, 5);
}

TEST_F(DropTest, ADropAreaDropsOnePodPerBeatUntilASoftPause) {
    auto area = std::make_unique<game::DropArea>();
    // The polygon is in the area's own coordinates; with the area moved to (200, 200) it covers
    // 150 to 250 on both axes, the range checked for the pod below.
    area->set_polygon({{-50, -50}, {50, -50}, {50, 50}, {-50, 50}});
    game::DropArea* a = stage_->add_child(std::move(area));
    a->set_position({200, 200});
    EXPECT_TRUE(a->is_in_group("softpause"));
    EXPECT_FALSE(a->is_visible());
    auto& music = game::Music::get();
    a->drop_items(3);
    auto pods = [&] {
        int n = 0;
        for (int c = 0; c < foreground->get_child_count(); ++c)
            n += foreground->get_child(c)->get_filename() == game::DropArea::POD_SCENE;
        return n;
    };
    // A 100 x 100 square inside a 300 px circle: ten tries nearly always land (seeded).
    music.emit_signal(game::Music::SIGNAL_MUSIC_BEAT);
    EXPECT_EQ(pods(), 1);
    engine::Node* pod = foreground->get_child(foreground->get_child_count() - 1);
    const Vector2 p = static_cast<engine::Node2D*>(pod)->get_global_position();
    EXPECT_TRUE(p.x >= 150 && p.x <= 250 && p.y >= 150 && p.y <= 250) << p.x << "," << p.y;
    // Its fall ends with one draw of the area's weights, all of them carried objects, and the
    // pod goes: the object takes its place.
    const int before = foreground->get_child_count();
    step_frames(60);
    EXPECT_EQ(pods(), 0);
    ASSERT_EQ(foreground->get_child_count(), before);
    EXPECT_NE(dynamic_cast<game::GRABBABLE*>(foreground->get_child(before - 1)), nullptr);
    // Two of the three requested pods are still due here. The beat during the pause and the one
    // after it both yield none, so the pause discards the remainder and does not merely delay it.
    game::Effects::get().set_softpause(true);
    music.emit_signal(game::Music::SIGNAL_MUSIC_BEAT);
    game::Effects::get().set_softpause(false);
    music.emit_signal(game::Music::SIGNAL_MUSIC_BEAT);
    EXPECT_EQ(pods(), 0) << "a soft pause stops the rest for good";

    // A polygon beyond the 300 px reach never gets a pod.
    a->set_polygon({{400, 400}, {450, 400}, {450, 450}});
    // The nearest corner, (400, 400), lies about 566 px from the area's origin, so no try within
    // 300 px can land inside.
    a->drop_items(1);
    music.emit_signal(game::Music::SIGNAL_MUSIC_BEAT);
    EXPECT_EQ(pods(), 0);
}

}  // namespace
