/*
 * Tests the player nodes in a running scene tree. Each test adds players under the root, steps the
 * engine in frames of 1/60 s and compares positions, signals and bus levels with hand-worked
 * values. The engine's steps advance the mixer here, so six frames are 0.1 s of sound and no real
 * time passes. The tests cover finishing and stopping, leaving the tree, loading from scene files,
 * pausing, and following a moving parent.
 */
#include <gtest/gtest.h>

#include "audio_test_util.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/audio/audio_stream_player_2d.hpp"
#include "engine/canvas/node2d.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"

using namespace engine;
using namespace audio_test;

namespace {

constexpr int RATE = 48000;
constexpr double FRAME = 1.0 / 60.0;

// Unlike the fixture for the mixer tests, this one gets its server from the engine's audio
// start-up, so that stepping the engine drives playback.
struct Players : ::testing::Test {
    Players() {
        ResourceLoader::clear_cache();
        ResourceLoader::set_data_roots({dir.path()});
        server = start_audio(eng, {AudioServer::DriverKind::NONE, RATE, 512});
    }
    ~Players() override {
        // Shut down first, while the members that the players and the server depend on still
        // exist.
        eng.shutdown();
        ResourceLoader::clear_cache();
        ResourceLoader::set_data_roots({});
    }
    Node* root() { return eng.tree().get_root(); }
    template <class T = AudioStreamPlayer>
    T* player(const char* name, double seconds, Node* parent = nullptr) {
        // The tree owns the new player. The returned pointer is good until the node is freed or
        // its tree is gone.
        T* p = (parent ? parent : root())->add_new<T>(name);
        p->set_stream(tone(375.0, RATE, int(RATE * seconds)));
        return p;
    }
    void frames(int n) {
        // One step is 48000 / 60 = 800 output frames.
        for (int i = 0; i < n; ++i) eng.step(FRAME);
    }
    float master_peak() const { return server->get_bus_levels(0).peak[0]; }

    TempDir dir;
    Engine eng;
    AudioServer* server = nullptr;
};

TEST_F(Players, FinishedIsEmittedOnceAndNeverAfterStop) {
    auto* a = player("A", 0.25);
    auto* b = player("B", 0.25);
    int finished_a = 0, finished_b = 0;
    a->connect_fn("finished", nullptr, [&](const Variant*, int) { ++finished_a; });
    b->connect_fn("finished", nullptr, [&](const Variant*, int) { ++finished_b; });
    a->play();
    b->play();
    EXPECT_TRUE(a->is_playing());
    frames(6);  // 0.1 s
    EXPECT_NEAR(a->get_playback_position(), 0.1, 0.02);
    b->stop();
    EXPECT_FALSE(b->is_playing());
    // Half a second, twice the length of the sound, so a second or late report would be counted.
    frames(30);
    EXPECT_EQ(finished_a, 1);
    EXPECT_EQ(finished_b, 0);
    EXPECT_FALSE(a->is_playing());
    EXPECT_EQ(a->get_playback_position(), 0.0);

    // A handler that plays again gets a second, separate finish.
    a->connect_fn("finished", nullptr, [&](const Variant*, int) {
        // Connected after the counting handler, so it sees the count already raised. The second
        // finish reads 2 and plays again; the third reads 3 and ends the chain.
        if (finished_a == 2) a->play();
    });
    // Starts 0.05 s before the end. With the full 0.25 s replay that makes 0.3 s, which fits in
    // the 30 frames below.
    a->play(0.2);
    frames(30);
    EXPECT_EQ(finished_a, 3);
    EXPECT_EQ(server->get_playback_count(), 0);
}

TEST_F(Players, TheTreeStopsAndFreesPlayersCleanly) {
    auto* p = player("Loop", 0.5);
    // A looping sound does not end by itself, so silence later on must come from the tree.
    p->get_stream()->set_loop(true);
    p->play();
    frames(3);
    // Removal hands the node to the caller. Keeping it in `detached` keeps `p` valid until it is
    // added again.
    auto detached = root()->remove_child(p);
    EXPECT_FALSE(p->is_playing()) << "leaving the tree stops the sound";
    root()->add_child(std::move(detached));
    p->play();
    frames(3);
    p->free();  // freed while playing: no report may reach the dead node
    frames(10);
    EXPECT_EQ(server->get_playback_count(), 0);
    EXPECT_EQ(master_peak(), 0.0f);

    log::Capture cap;
    AudioStreamPlayer loose;
    loose.set_stream(tone(375.0, RATE, RATE));
    // A player outside the tree refuses to play and logs the reason.
    loose.play();
    EXPECT_FALSE(loose.is_playing());
    EXPECT_TRUE(cap.contains("needs the player to be in the tree"));
}

TEST_F(Players, SceneFilesSetTheStreamByPathTheBusByNameAndAutoplay) {
    ASSERT_TRUE(write_wav(dir.file("beep.wav"), RATE, 1, sine(375.0, RATE, RATE, 1.0f)));
    std::filesystem::create_directories(dir.file("scenes"));
    write_bytes(dir.file("scenes/Beeper.json"), R"({"root": {"type": "AudioStreamPlayer", "name": "Beeper",
        "props": {"stream": "beep.wav", "bus": "Effects", "volume_db": -6, "autoplay": true}}})");
    auto scene = PackedScene::load("scenes/Beeper");
    ASSERT_NE(scene, nullptr);
    auto* p = root()->add_child(scene->instance_as<AudioStreamPlayer>());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->is_playing());
    // The same object, not an equal one: the path in the scene goes through the loader's cache.
    EXPECT_EQ(p->get_stream(), ResourceLoader::load("beep.wav"));
    frames(4);
    // Bus 2 is Effects, and -6 dB is a gain of 0.501.
    EXPECT_NEAR(server->get_bus_levels(2).peak[0], 0.5f, 0.02f);

    log::Capture cap;
    // An unknown bus name is logged and the sound moves to the master bus, still at the player's
    // own -6 dB.
    p->set_bus("Nowhere");
    frames(2);
    EXPECT_TRUE(cap.contains("no bus named \"Nowhere\""));
    EXPECT_EQ(server->get_bus_levels(2).peak[0], 0.0f);
    EXPECT_NEAR(master_peak(), 0.5f, 0.02f);
    EXPECT_NE(p->set_stream_path("missing.wav"), Error::OK);
    EXPECT_EQ(p->get_stream(), ResourceLoader::load("beep.wav")) << "a failed load keeps the stream";
}

TEST_F(Players, APausedTreeHoldsStopModePlayersAndTheTimeScaleDoesNotTouchAudio) {
    auto* held = player("Held", 3.0);
    Node* ui = root()->add_new<Node>("UI");
    // `Menu` takes over this mode from its parent and plays on through the pause, while `Held` has
    // the default and stops.
    ui->set_pause_mode(PauseMode::PROCESS);
    auto* menu = player("Menu", 3.0, ui);
    held->play();
    menu->play();
    frames(6);
    // Taken before the pause; the held player has to match its value exactly later on.
    double held_at = held->get_playback_position(), menu_at = menu->get_playback_position();

    eng.tree().set_pause(true);
    frames(30);
    EXPECT_DOUBLE_EQ(held->get_playback_position(), held_at);
    EXPECT_TRUE(held->is_playing());
    EXPECT_FALSE(held->get_stream_paused()) << "the tree's pause is not the game's stream_paused";
    EXPECT_NEAR(menu->get_playback_position(), menu_at + 0.5, 0.02);

    // Set while the tree is paused, so that both holds overlap and lifting one shows whether the
    // other still counts.
    held->set_stream_paused(true);
    eng.tree().set_pause(false);
    frames(6);
    EXPECT_DOUBLE_EQ(held->get_playback_position(), held_at) << "stream_paused outlasts the tree's pause";
    held->set_stream_paused(false);
    frames(6);
    EXPECT_NEAR(held->get_playback_position(), held_at + 0.1, 0.02);

    // Slow motion: game time runs at a quarter, sound at the real rate.
    eng.set_time_scale(0.25);
    double before = held->get_playback_position();
    frames(30);
    // 30 frames are 0.5 s of sound. Had the time scale applied, the position would have moved by
    // 0.125 s.
    EXPECT_NEAR(held->get_playback_position(), before + 0.5, 0.02);
}

TEST_F(Players, PositionalPlayersFollowTheirParentAndTheListener) {
    auto* m = root()->add_new<engine::Node2D>("Mover");
    m->set_position({0, 1000});
    auto* p = player<AudioStreamPlayer2D>("Growl", 3.0, m);
    p->set_max_distance(2000);
    EXPECT_EQ(p->get("global_position"), Variant(Vector2(0, 1000)));
    p->play();
    frames(4);
    // 1 - 1000 / 2000 = 0.5 with the default exponent. At 1500 below it is 0.25, and with the
    // listener on the same spot it is 1.
    EXPECT_NEAR(master_peak(), 0.5f, 0.02f);
    m->set_position({0, 1500});
    frames(4);
    EXPECT_NEAR(master_peak(), 0.25f, 0.02f);
    server->set_listener_position({0, 1500});
    frames(4);
    EXPECT_NEAR(master_peak(), 1.0f, 0.02f);
    p->set_attenuation(2.0);
    m->set_position({0, 500});
    frames(4);
    EXPECT_NEAR(master_peak(), 0.25f, 0.02f);  // (1 - 1000/2000)^2
}

TEST_F(Players, PositionalPlayersTurnAndScaleWithTheirParent) {
    server->set_listener_position({0, 0});
    auto* m = root()->add_new<engine::Node2D>("Mover");
    auto* p = player<AudioStreamPlayer2D>("Growl", 3.0, m);
    // Relative to the parent. At 500 of 2000 the gain is 0.75.
    p->set_position({0, 500});
    p->set_max_distance(2000);
    p->play();
    frames(4);
    EXPECT_NEAR(master_peak(), 0.75f, 0.02f);
    // Scaled twice: the offset doubles. Turned half round: it points up, still 1000 away.
    m->set_scale({2, 2});
    frames(4);
    EXPECT_NEAR(master_peak(), 0.5f, 0.02f);
    m->set_rotation(3.141592653589793);
    frames(4);
    // Half a turn takes (0, 1000) to (0, -1000). The tolerance absorbs the rounding in the sine
    // and cosine.
    EXPECT_NEAR(p->get_global_position().x, 0.0, 1e-9);
    EXPECT_NEAR(p->get_global_position().y, -1000.0, 1e-9);
    EXPECT_NEAR(master_peak(), 0.5f, 0.02f);
    // A plain Node between cuts the chain, as for every 2D node.
    Node* plain = root()->add_new<Node>("Plain");
    auto* q = player<AudioStreamPlayer2D>("Far", 3.0, plain);
    q->set_position({100, 0});
    EXPECT_EQ(q->get_global_position(), Vector2(100, 0));
}

}  // namespace
