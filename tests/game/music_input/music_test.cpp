/*
 * Plays tracks through the real music singleton on a silent audio driver and checks its state, its
 * players and its beat. A track has an ambient layer and sometimes an intense one; each track
 * change brings in a new player while the old one fades out and frees itself. The tests call the
 * singleton, step the engine by frames or seconds, and then read the active player, the recorded
 * animations or the captured log. The track table from the manifest is the shared reference for
 * paths, tempo and the cache order. The last two tests cover the background thread that loads the
 * layers, including a shutdown while it may still be running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/strings.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "game/global/Autoload.hpp"
#include "game/global/Music.hpp"
#include "music_input_fixture.hpp"

using game::Music;
using game::MusicPlayer;

namespace {

// Holds the singleton under test and helpers that describe it in terms of track keys and animation
// names. The tree owns the node; music is a plain pointer, so a test that wants a fresh start
// frees the old node before it calls add_music() again.
class MusicTest : public MusicInputFixture {
protected:
    Music& add_music() {
        music = &game::add_singleton(*root(), std::make_unique<Music>());
        return *music;
    }

    // The track key whose ambient layer the active player holds; empty for none.
    std::string heard() const {
        // Looks the stream's path up in the track table, so the answer reflects what is really
        // loaded and not the name the singleton keeps. A path that belongs to no track gives "?",
        // which no expected value matches.
        MusicPlayer* p = music->get_active_musicplayer();
        if (!p || !p->get_stream_ambient()->get_stream()) return {};
        const std::string& path = p->get_stream_ambient()->get_stream()->get_path();
        for (const Music::TrackRecord& t : Music::track_list())
            if (t.ambient == path) return std::string(t.key);
        return "?";
    }
    std::string fade_of(MusicPlayer* p) const {
        // Asking for the player of "fade_in" is enough for both directions, because "fade_out"
        // runs on the same animation player. The one assigned last tells which way the volume is
        // heading.
        return p->get_animation_player_for("fade_in")->get_assigned_animation();
    }
    // A player whose fade-out has ended may still be a child while it waits for deletion, so
    // queued ones are left out of the count.
    int player_count() const {
        int n = 0;
        for (const auto& c : music->get_children())
            if (dynamic_cast<MusicPlayer*>(c.get()) && !c->is_queued_for_deletion()) ++n;
        return n;
    }
    // Records every animation the active player's animation players start.
    std::vector<std::string>& record_animations(MusicPlayer* p) {
        // One name per animation player is enough: the related animations, such as "speedup2" and
        // "intensity_down", run on the same players and are recorded too. The list belongs to the
        // fixture and keeps growing, so a test that records several players must clear it.
        for (const char* any : {"fade_in", "intensity_up", "speedup"})
            p->get_animation_player_for(any)->connect_fn(
                "animation_started", p,
                [this](const engine::Variant* args, int) { played.push_back(args[0].to_string()); });
        return played;
    }
    int count_beats(double s) {
        int beats = 0;
        uint64_t id =
            music->connect_fn(Music::SIGNAL_MUSIC_BEAT, nullptr, [&beats](const engine::Variant*, int) { ++beats; });
        seconds(s);
        // The callback holds a reference to the local counter, so it must be disconnected before
        // this function returns; a later beat would otherwise write to a variable that is gone.
        music->disconnect_id(Music::SIGNAL_MUSIC_BEAT, id);
        return beats;
    }

    Music* music = nullptr;
    std::vector<std::string> played;
};

}  // namespace

// Each row runs a sequence of calls from a fresh start, then checks the state, the track heard,
// its fade, the beat and how many new players were started.
TEST_F(MusicTest, OverwriteStateMachine) {
    // The expected values describe the state after the last call. The number of players counts
    // changes of the active player, so the one that the singleton creates for itself is not
    // included.
    struct Row {
        std::vector<std::string> ops;  // "play:<key>", "over:<key>", "stopover", "stop"
        std::string current, overwrite, buffer, heard, fade;
        int bpm;
        int new_players;
    };
    // In the row that ends with "stopover", ForestMain is player 1 and FRSTBoss player 2, the
    // repeated room entry starts none, and the return to ForestMain is player 3: a replaced track
    // comes back in a new player. In the last row Temple plays directly, which shows that the
    // unknown overwrite left no overwrite state behind.
    const Row rows[] = {
        {{"play:Farm", "play:Farm"}, "Farm", "", "", "Farm", "fade_in", 124, 1},
        {{"play:ForestMain", "over:FRSTBoss"}, "FRSTBoss", "FRSTBoss", "ForestMain", "FRSTBoss", "fade_in", 212, 2},
        // A room entry during the fight changes nothing audible.
        {{"play:ForestMain", "over:FRSTBoss", "play:ForestMain"},
         "FRSTBoss",
         "FRSTBoss",
         "ForestMain",
         "FRSTBoss",
         "fade_in",
         212,
         2},
        {{"play:ForestMain", "over:FRSTBoss", "play:ForestMain", "stopover"},
         "ForestMain",
         "",
         "",
         "ForestMain",
         "fade_in",
         92,
         3},
        // A second overwrite is only remembered; the room track is forgotten.
        {{"play:ForestMain", "over:FRSTBoss", "over:MNTBoss"},
         "FRSTBoss",
         "MNTBoss",
         "MNTBoss",
         "FRSTBoss",
         "fade_in",
         212,
         2},
        {{"play:ForestMain", "over:FRSTBoss", "over:MNTBoss", "stopover"},
         "MNTBoss",
         "",
         "",
         "MNTBoss",
         "fade_in",
         162,
         3},
        // A stop during the overwrite starts the room track and fades it out at once.
        {{"play:Islands1", "over:Hovership", "stop"}, "Islands1", "", "", "Islands1", "fade_out", 128, 3},
        {{"play:Islands1", "over:Hovership", "stop", "play:"}, "Islands1", "", "", "Islands1", "fade_in", 128, 3},
        {{"play:Islands1", "over:Hovership", "stop", "play:Islands1"},
         "Islands1",
         "",
         "",
         "Islands1",
         "fade_in",
         128,
         3},
        {{"over:SnailRace"}, "SnailRace", "SnailRace", "", "SnailRace", "fade_in", 120, 1},
        {{"over:SnailRace", "stopover"}, "SnailRace", "", "", "SnailRace", "fade_in", 120, 1},
        {{"play:Farm", "stop"}, "Farm", "", "", "Farm", "fade_out", 124, 1},
        {{"play:Farm", "over:"}, "Farm", "", "", "Farm", "fade_in", 124, 1},
        // Unknown keys change nothing, also as an overwrite.
        {{"play:Farm", "play:Nope"}, "Farm", "", "", "Farm", "fade_in", 124, 1},
        {{"play:Farm", "over:Nope", "play:Temple"}, "Temple", "", "", "Temple", "fade_in", 114, 2},
    };
    for (const Row& r : rows) {
        const std::string label = engine::str::join(r.ops, ", ");
        if (music) music->free();
        add_music();
        // Taken before the first call, so that the singleton's own first player serves as the
        // starting point and the first track counts as a change.
        MusicPlayer* last = music->get_active_musicplayer();
        int started = 0;
        for (const std::string& op : r.ops) {
            // Both prefixes are five characters long, so substr(5) leaves the bare key.
            if (engine::str::begins_with(op, "play:")) music->music_play(op.substr(5));
            else if (engine::str::begins_with(op, "over:")) music->music_play_overwrite(op.substr(5));
            else if (op == "stopover") music->music_stop_overwrite();
            else if (op == "stop") music->music_stop();
            // Comparing addresses works because a replaced player stays alive while it fades out,
            // far longer than the few frames of a row, so its address cannot be reused in between.
            if (music->get_active_musicplayer() != last) ++started;
            last = music->get_active_musicplayer();
            frames(1);
        }
        EXPECT_EQ(music->current_track_name, r.current) << label;
        EXPECT_EQ(music->overwrite_track_name, r.overwrite) << label;
        EXPECT_EQ(music->buffer_track_name, r.buffer) << label;
        EXPECT_EQ(heard(), r.heard) << label;
        EXPECT_EQ(fade_of(music->get_active_musicplayer()), r.fade) << label;
        // The period is in seconds: Farm at 124 beats per minute gives 60 / 124, about 0.484.
        EXPECT_DOUBLE_EQ(music->get_beat_period(), 60.0 / r.bpm) << label;
        EXPECT_EQ(started, r.new_players) << label;
    }
}

// The table is the music manifest that the asset generator reads too: one source for both.
TEST_F(MusicTest, TheTrackTableIsTheMusicManifest) {
    const std::vector<Music::TrackRecord>& tracks = Music::track_list();
    // The count and the two end keys together pin down the length and the order of the table. The
    // order matters because the cache test walks the list in step with the loaded streams.
    ASSERT_EQ(tracks.size(), 38u);
    EXPECT_EQ(tracks.front().key, "Intro");
    EXPECT_EQ(tracks.back().key, "Credits");
    struct Row {
        const char* key;
        const char* intense;
        double loop, bpm;
    };
    const Row rows[] = {
        {"Farm", "", 117.12, 124},
        {"FRSTBoss", "", 29, 212},
        {"ISLBoss", "", 18, 332},
        {"TheCore", "music/TheCore_Combat.ogg", 0, 72},
        {"ForestMain", "music/vessa_forest_01_intense_92_BPM_game_master_01.ogg", 94.33, 92},
    };
    for (const Row& r : rows) {
        const Music::TrackRecord* t = Music::find_track(r.key);
        ASSERT_NE(t, nullptr) << r.key;
        EXPECT_EQ(t->intense, r.intense) << r.key;
        EXPECT_DOUBLE_EQ(t->loop, r.loop) << r.key;
        EXPECT_DOUBLE_EQ(t->bpm, r.bpm) << r.key;
        EXPECT_TRUE(engine::ResourceLoader::exists(t->ambient)) << t->ambient;
    }
}

TEST_F(MusicTest, AFaultyManifestEntryIsNamedAndLeftOut) {
    struct Row {
        const char* entry;
        const char* message;
    };
    // Each entry has one fault and is otherwise valid, so the message can only come from that
    // fault. A bpm given as text is treated like a bpm of 0.
    const Row rows[] = {
        {R"({"bpm": 120, "loop": 0, "ambient": "music/a.ogg"})", "track 1 has no key"},
        {R"({"key": "Good", "bpm": 90, "loop": 0, "ambient": "music/b.ogg"})", "track 1 (Good) repeats an earlier key"},
        {R"({"key": "B", "bpm": 120, "loop": 0})", "track 1 (B) has no ambient layer"},
        {R"({"key": "B", "bpm": 0, "loop": 0, "ambient": "music/b.ogg"})", "track 1 (B) has no bpm above 0"},
        {R"({"key": "B", "bpm": "fast", "loop": 0, "ambient": "music/b.ogg"})", "track 1 (B) has no bpm above 0"},
        {R"({"key": "B", "bpm": 120, "loop": -1, "ambient": "music/b.ogg"})", "has no loop offset of 0 s or more"},
        {R"("B")", "track 1 is not an object"},
    };
    for (const Row& r : rows) {
        // The valid track stands at index 0 and the faulty entry at index 1, which is why the
        // messages speak of track 1. A bad entry must not cost its valid neighbour.
        const std::string text = std::string(R"({"music": [{"key": "Good", "bpm": 120, "loop": 1.5, "ambient": )") +
                                 R"("music/g.ogg", "intense": "music/h.ogg"}, )" + r.entry + "]}";
        // A new capture for each row keeps the messages of earlier rows from satisfying this
        // check.
        engine::log::Capture log;
        const std::vector<Music::TrackRecord> tracks = Music::parse_track_list(text, "music.json");
        ASSERT_EQ(tracks.size(), 1u) << r.entry;
        EXPECT_EQ(tracks[0].key, "Good");
        EXPECT_EQ(tracks[0].intense, "music/h.ogg");
        // In the row with the repeated key this tells the two apart: the first entry has a loop of
        // 1.5 and the repeat has 0, so the first one must win.
        EXPECT_DOUBLE_EQ(tracks[0].loop, 1.5);
        EXPECT_TRUE(log.contains("music.json: track 1") && log.contains(r.message)) << log.text();
    }
    // A root that is not an object, or one without a "music" list, gives an empty table and a log
    // message that names the file.
    engine::log::Capture log;
    EXPECT_TRUE(Music::parse_track_list("[1, 2]", "music.json").empty());
    EXPECT_TRUE(Music::parse_track_list("{}", "music.json").empty());
    EXPECT_TRUE(log.contains("music.json")) << log.text();
}

TEST_F(MusicTest, UnknownTrackIsReportedOnceInTheLogAndOnceAsAnErrorAndChangesNothing) {
    add_music();
    music->music_play("Farm");
    MusicPlayer* farm = music->get_active_musicplayer();
    // No frame runs between this reading and the last check, so the two times must be exactly
    // equal; restarting the beat would set the timer back to a full period.
    const double left = music->get_beat_timer()->get_time_left();
    const int errors = engine::log::error_count();
    engine::log::Capture log;
    EXPECT_EQ(music->music_play("Nope"), engine::Error::ERR_DOES_NOT_EXIST);
    // Splitting at a text that occurs n times gives n + 1 parts, so three parts mean that the
    // message appears exactly twice. Only one of the two counts as an error.
    EXPECT_EQ(engine::str::split(log.text(), "Track not found: Nope\n").size(), 3u) << log.text();
    EXPECT_EQ(engine::log::error_count(), errors + 1);
    EXPECT_EQ(music->get_active_musicplayer(), farm);
    EXPECT_EQ(music->current_track_name, "Farm");
    EXPECT_EQ(music->get_beat_timer()->get_time_left(), left);
}

TEST_F(MusicTest, SameTrackAgainFadesInWithoutRestartingLayersOrBeat) {
    add_music();
    music->music_play("Farm");
    MusicPlayer* farm = music->get_active_musicplayer();
    seconds(0.3);
    music->music_stop();
    frames(1);
    const double left = music->get_beat_timer()->get_time_left();
    const double position = farm->get_stream_ambient()->get_playback_position();
    // About 0.3 s have been played by now; the limit of 0.25 leaves some slack but still shows
    // that the layer kept running while it faded out.
    EXPECT_GT(position, 0.25);
    music->music_play("Farm");
    EXPECT_EQ(music->get_active_musicplayer(), farm);
    EXPECT_EQ(fade_of(farm), "fade_in");
    // Exact equality is right here because no frame has run since the reading. The fade direction
    // changes, while the player, its layers and the beat timer carry on.
    EXPECT_EQ(music->get_beat_timer()->get_time_left(), left);
    EXPECT_GE(farm->get_stream_ambient()->get_playback_position(), position);
}

// The beat counts real seconds from the start of the track: the tree pause and the time scale
// change nothing.
TEST_F(MusicTest, BeatPeriodsPerTrack) {
    struct Row {
        const char* key;  // empty: set_beat(bpm) alone
        double bpm;
        bool paused;
        double time_scale;
    };
    const Row rows[] = {
        {"Farm", 124, false, 1.0},  {"FRSTBoss", 212, false, 1.0}, {"ISLBoss", 332, false, 1.0},
        {"TheCore", 72, true, 1.0}, {"Credits", 100, false, 0.1},  {"", 120, false, 1.0},
        {"", 162, true, 0.0},
    };
    // The extra 0.1 s keeps the expected counts away from whole numbers. In exactly 10 s, 72, 120
    // and 162 beats per minute would end right on a beat, and rounding would decide whether it
    // counted.
    const double span = 10.1;
    add_music();
    for (const Row& r : rows) {
        if (*r.key) music->music_play(r.key);
        else music->set_beat(r.bpm);
        tree().set_pause(r.paused);
        eng->set_time_scale(r.time_scale);
        // At 162 beats per minute, 10.1 s hold 27.27 beats, so 27 are expected. One period is 22.2
        // ticks; a timer that rounded each period up to 23 ticks would reach only 26 in the 606
        // ticks, so the remainder has to carry over from beat to beat.
        EXPECT_EQ(count_beats(span), int(std::floor(span * r.bpm / 60.0))) << r.key << " " << r.bpm;
        // Both are set back before the next row, so that one row's pause or slow motion does not
        // leak into another.
        tree().set_pause(false);
        eng->set_time_scale(1.0);
    }
}

TEST_F(MusicTest, IntensityFollowsTheAlertedCharacters) {
    add_music();
    music->music_play("ForestMain");
    MusicPlayer* player = music->get_active_musicplayer();
    record_animations(player);
    engine::Node* a = root()->add_new<engine::Node>("A");
    engine::Node* b = root()->add_new<engine::Node>("B");
    auto intensity_plays = [&] {
        std::vector<std::string> out;
        for (const std::string& n : played)
            if (engine::str::begins_with(n, "intensity")) out.push_back(n);
        return out;
    };
    using V = std::vector<std::string>;

    // Raised while the fade-in still runs: the fade must still reach full level.
    music->music_change_intensity(Music::INTENSITY::UP, a);
    // Characters are kept as members of a group, so raising a twice still gives a size of 2.
    // Lowering a twice removes it once and must not cancel b, which is still alerted; the music
    // rises a single time and stays up.
    music->music_change_intensity(Music::INTENSITY::UP, b);
    music->music_change_intensity(Music::INTENSITY::UP, a);
    EXPECT_EQ(tree().get_group_size(Music::GROUP_ALERT_NPCS), 2);
    music->music_change_intensity(Music::INTENSITY::DOWN, a);
    music->music_change_intensity(Music::INTENSITY::DOWN, a);
    EXPECT_EQ(intensity_plays(), V{"intensity_up"});
    // Long enough for both the fade-in and the rise to finish. Two animations overlap here, and
    // neither may leave a layer below full level.
    seconds(2.5);
    EXPECT_DOUBLE_EQ(player->get_stream_ambient()->get_volume_db(), 0.0);
    EXPECT_DOUBLE_EQ(player->get_stream_intense()->get_volume_db(), 0.0);

    music->music_change_intensity(Music::INTENSITY::DOWN, b);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ(intensity_plays(), (V{"intensity_up", "intensity_down"}));
    seconds(3.5);
    EXPECT_DOUBLE_EQ(player->get_stream_intense()->get_volume_db(), MusicPlayer::LOWERED_DB);

    // A character freed while alerted leaves the group silently; the next call lowers.
    engine::Node* c = root()->add_new<engine::Node>("C");
    music->music_change_intensity(Music::INTENSITY::UP, c);
    c->free();
    EXPECT_EQ(tree().get_group_size(Music::GROUP_ALERT_NPCS), 0);
    // Freeing the node changes the group but calls nothing on the singleton, so the player keeps
    // its old intensity until the next request.
    EXPECT_EQ(player->musicintensity, Music::INTENSITY::UP);
    // A null character adds and removes nobody; the call only makes the singleton look at the
    // group again, which is now empty.
    music->music_change_intensity(Music::INTENSITY::DOWN, nullptr);
    EXPECT_EQ(player->musicintensity, Music::INTENSITY::DOWN);

    // The group outlives the track: a new player starts down and rises at the next call.
    music->music_change_intensity(Music::INTENSITY::UP, a);
    music->music_play("Mountain1");
    MusicPlayer* next = music->get_active_musicplayer();
    ASSERT_NE(next, player);
    EXPECT_EQ(next->musicintensity, Music::INTENSITY::DOWN);
    // Nobody new is alerted, but a is still in the group from before the track change, and that is
    // enough to raise the new player.
    music->music_change_intensity(Music::INTENSITY::UP, nullptr);
    EXPECT_EQ(next->musicintensity, Music::INTENSITY::UP);
}

TEST_F(MusicTest, SpeedChanges) {
    struct Row {
        std::vector<int> speeds;
        std::vector<std::string> animations;
    };
    // The animation depends on the previous speed as well as the new one: 1 from the start plays
    // "speedup", but 1 after 2 plays "speednormal". An unknown value such as 7 also plays
    // "speednormal", though the player stores the 7 as given.
    const Row rows[] = {
        {{2, 1}, {"speedup2", "speednormal"}},
        {{1}, {"speedup"}},
        {{1, 2, 0}, {"speedup", "speedup2", "speednormal"}},
        {{-1}, {"die"}},
        {{7}, {"speednormal"}},
    };
    for (const Row& r : rows) {
        if (music) music->free();
        add_music();
        music->music_play("Temple");
        MusicPlayer* p = music->get_active_musicplayer();
        record_animations(p);
        // Cleared after the track has started, because the list still holds what the previous
        // row's player recorded.
        played.clear();
        for (int s : r.speeds) {
            music->music_change_speed(s);
            frames(1);
        }
        EXPECT_EQ(played, r.animations) << r.speeds.size();
        EXPECT_EQ(p->speed, r.speeds.back());
    }
    // The dying-down ends silent, slow, and deaf to the alerted characters.
    MusicPlayer* p = music->get_active_musicplayer();
    music->music_change_speed(-1);
    // The dying-down has to be finished before the checks, since they look at its end state and
    // not at the way there.
    seconds(3.5);
    EXPECT_TRUE(p->is_stopped);
    EXPECT_LT(p->get_stream_ambient()->get_pitch_scale(), 0.5);
    EXPECT_DOUBLE_EQ(p->get_stream_ambient()->get_volume_db(), MusicPlayer::SILENT_DB);
    music->music_change_intensity(Music::INTENSITY::UP, root()->add_new<engine::Node>("Alerted"));
    // The node is newly alerted and would raise a running player; a stopped one must ignore it, or
    // the intense layer could return after the end.
    EXPECT_EQ(p->musicintensity, Music::INTENSITY::DOWN);
}

TEST_F(MusicTest, ReplacedPlayerFadesOutFromWhereItIsThenFreesItself) {
    add_music();
    EXPECT_EQ(player_count(), 1) << "the singleton's own first player";
    music->music_play("Farm");
    MusicPlayer* farm = music->get_active_musicplayer();
    seconds(0.5);
    const double level = farm->get_fade_volume_db();
    // Half a second in, the fade is still under way, so the level lies between silent and -10 dB.
    // Only from such a middle position would a jump at the start of the fade-out show.
    EXPECT_GT(level, MusicPlayer::SILENT_DB);
    EXPECT_LT(level, -10.0);
    music->music_play("Temple");
    frames(1);
    EXPECT_LE(farm->get_fade_volume_db(), level) << "no jump to full level before the fade-out";
    EXPECT_EQ(fade_of(farm), "fade_out");
    EXPECT_EQ(player_count(), 3) << "the first player and Farm's still fade out";
    // The player deletes itself during the wait, so the plain pointer must not be used afterwards.
    // The handle can still be asked whether its target exists.
    engine::Handle<MusicPlayer> old(farm);
    seconds(2.5);
    EXPECT_FALSE(old.is_valid());
    EXPECT_EQ(player_count(), 1);
    EXPECT_EQ(music->get_children().size(), 4u) << "Temple's player, the beat timer, the sample and fanfare players";
}

TEST_F(MusicTest, SamplesFanfareAndBusEffects) {
    add_music();
    engine::AudioStreamPlayer* sampler = music->get_sample_player();
    music->play_sample("sounds/map_marker.wav");
    ASSERT_TRUE(sampler->get_stream());
    // Keeping the pointer allows a comparison by identity: the second call has to return the same
    // stream object, not an equal one loaded again.
    engine::AudioStreamPtr marker = sampler->get_stream();
    EXPECT_EQ(marker->get_path(), "sounds/map_marker.wav");
    EXPECT_TRUE(sampler->is_playing());
    music->play_sample("sounds/map_marker.wav");
    EXPECT_EQ(sampler->get_stream(), marker) << "served from the resource cache";
    {
        engine::log::Capture log;
        music->play_sample("sounds/not_there.wav");
    }
    // A sample that cannot be loaded leaves the previous stream in place instead of clearing the
    // player.
    EXPECT_EQ(sampler->get_stream(), marker);

    music->play_fanfare();
    ASSERT_TRUE(music->get_fanfare_player()->get_stream());
    EXPECT_EQ(music->get_fanfare_player()->get_stream()->get_path(), Music::FANFARE_PATH);
    EXPECT_TRUE(music->get_fanfare_player()->is_playing());

    engine::AudioServer* audio = engine::AudioServer::try_get();
    ASSERT_TRUE(audio);
    music->fade_bus_in();
    EXPECT_TRUE(audio->is_bus_effect_enabled(Music::BUS_EFFECTS, 0));
    music->fade_bus_out();
    EXPECT_FALSE(audio->is_bus_effect_enabled(Music::BUS_EFFECTS, 0));

    // Everything is switched on first; otherwise effects that were already off would pass the
    // reset check without music_reset() doing anything.
    for (int bus : {0, 1, 2})
        for (int e = 0; e < audio->get_bus_effect_count(bus); ++e) audio->set_bus_effect_enabled(bus, e, true);
    music->music_reset();
    for (int bus : {0, 1})
        for (int e = 0; e < audio->get_bus_effect_count(bus); ++e)
            EXPECT_FALSE(audio->is_bus_effect_enabled(bus, e)) << bus << "/" << e;
    EXPECT_TRUE(audio->is_bus_effect_enabled(Music::BUS_EFFECTS, 0)) << "the effects bus is not the music's";
}

TEST_F(MusicTest, CacheThreadLoadsEveryLayerOnceThreeFramesAfterStart) {
    add_music();
    frames(2);
    EXPECT_FALSE(music->is_music_cache_running());
    frames(1);
    // The thread may finish before this line is reached, so either state proves that it started in
    // the third frame.
    EXPECT_TRUE(music->is_music_cache_running() || music->is_music_cache_done());
    engine::log::Capture log;
    // A watchdog, not a measurement: the loads run on their own thread.
    for (int i = 0; i < 3000 && !music->is_music_cache_done(); ++i) {
        // Frames keep running while the test waits. With at least 5 ms per round, 3000 rounds
        // allow 15 s or more before the test gives up.
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(music->is_music_cache_done());
    frames(1);
    EXPECT_TRUE(log.contains("... all music tracks cached"));

    std::vector<engine::AudioStreamPtr> cache = music->get_music_cache();
    // One stream per layer: 38 ambient layers and the 6 intense ones that the table has.
    ASSERT_EQ(cache.size(), 44u);
    size_t i = 0;
    for (const Music::TrackRecord& t : Music::track_list())
        for (std::string_view path : {t.ambient, t.intense}) {
            if (path.empty()) continue;
            // The cache follows the table, with a track's ambient layer before its intense one, so
            // a single running index is enough to match the two.
            EXPECT_EQ(cache[i++]->get_path(), path);
            EXPECT_TRUE(engine::ResourceLoader::has_cached(path)) << path;
        }
    // A later play gets the very streams the thread loaded.
    music->music_play("TheCore");
    engine::AudioStreamPtr intense = music->get_active_musicplayer()->get_stream_intense()->get_stream();
    ASSERT_TRUE(intense);
    EXPECT_NE(std::find(cache.begin(), cache.end(), intense), cache.end());
}

// The real start-up, then a quit one frame after the thread began: the shutdown stops and
// joins it before the singletons and the cache go (the sanitizer build checks the rest).
TEST_F(MusicTest, QuitFourFramesAfterStartJoinsTheCacheThread) {
    game::add_singletons(tree());
    music = Music::try_get();
    ASSERT_TRUE(music);
    // The thread starts in the third frame, so after four it may be in the middle of a load, which
    // is the hardest moment to shut down.
    frames(4);
    EXPECT_TRUE(music->is_music_cache_running() || music->is_music_cache_done());
    // Destroys the engine inside the test, so music must not be used after this line. The
    // fixture's destructor resets the same pointer again, which does nothing once it is empty.
    eng.reset();
    EXPECT_EQ(Music::try_get(), nullptr);
}
