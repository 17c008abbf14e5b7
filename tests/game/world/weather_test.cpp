/*
 * Drives the rain, thunder, darkness and light rays of a running world and checks what they show
 * after a known number of frames. A seeded world supplies one Rain node, whose weather_changed
 * signal is copied into a list that can be compared with the requested intensity. The weather is
 * changed directly through set_rain_intensity, by calling the timer handlers by hand, or through
 * the world's environment settings. Fades run in stepped time, so frames must pass before amounts,
 * volumes or alpha are read. begin() must come first, but after a scene file has been rewritten.
 */
#include <vector>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/rng.hpp"
#include "engine/render/particles2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "game/actors/effects/GodRay.hpp"
#include "game/actors/effects/Rain.hpp"
#include "game/actors/utils/Darkness.hpp"
#include "game/global/Effects.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/ROOM.hpp"
#include "game/scenes/WorldManager.hpp"
#include "tests/game/world/world_fixture.hpp"

namespace {

using engine::Vector2;
using game::Rain;

class WeatherTest : public WorldFixture {
protected:
    // Returns void because the ASSERT macros need that; a failed one leaves begin() itself, not
    // the calling test.
    void begin() {
        // Seeded before the world starts, so that random draws made during the start also follow a
        // fixed sequence.
        engine::rng::seed_all(7);
        ASSERT_NE(start_world(), nullptr);
        ASSERT_TRUE(settle());
        rain = dynamic_cast<Rain*>(world()->get_rain());
        ASSERT_NE(rain, nullptr);
        // Connected only after settle(), so changes records nothing from the world's start. The
        // first signal argument is the new intensity.
        rain->connect_fn("weather_changed", rain,
                         [this](const engine::Variant* a, int) { changes.push_back(int(a[0].to_int())); });
        step_frames(2);
    }
    // Counts 60 frames to the second and adds one, so that a fade ending exactly on the boundary
    // is over: 2.5 s gives 151 frames.
    void step_seconds(double s) { step_frames(int(s * 60) + 1); }
    game::Effects& fx() { return game::Effects::get(); }
    Rain* rain = nullptr;
    std::vector<int> changes;
};

TEST_F(WeatherTest, EachIntensityReachesItsAmountAndVolumeOverFiveSeconds) {
    begin();
    // The order matters: neighbouring cases differ, and the first differs from the NONE a fresh
    // world has, so no request is ignored as a repeat.
    struct Case {
        int intensity;
        int amount;
        double volume;
        bool emitting;
    } cases[] = {{Rain::LIGHT, 200, -20, true},
                 {Rain::STORM, 3000, -4, true},
                 {Rain::HEAVY, 800, -12, true},
                 {Rain::NONE, 1, -28, false}};
    for (const Case& c : cases) {
        rain->set_rain_intensity(c.intensity);
        // No frame has run since the request, so the signal has to be sent from within
        // set_rain_intensity.
        EXPECT_EQ(changes.back(), c.intensity);
        step_seconds(2.5);
        EXPECT_NE(rain->particles()->get_amount(), c.amount) << "still on its way after 2.5 s";
        // Together with the first wait this makes 151 + 157 = 308 frames, just past the 300 frames
        // of a five-second fade.
        step_seconds(2.6);
        EXPECT_EQ(rain->particles()->get_amount(), c.amount);
        EXPECT_DOUBLE_EQ(rain->audio()->get_volume_db(), c.volume);
        EXPECT_EQ(rain->particles()->is_emitting(), c.emitting);
    }
    // The last case left the rain at NONE, so the next request is a repeat and must not send the
    // signal again.
    const size_t before = changes.size();
    rain->set_rain_intensity(Rain::NONE);
    EXPECT_EQ(changes.size(), before) << "the same intensity changes nothing";
}

TEST_F(WeatherTest, TheCycleMovesOneStepAtATimeAndWaitsByTheWeather) {
    begin();
    auto run = [&] {
        std::vector<int> seen;
        // Writes the field directly to give both runs the same start without a signal or a fade.
        rain->rain_intensity = Rain::NONE;
        for (int i = 0; i < 200; ++i) {
            const int before = rain->rain_intensity;
            rain->_on_IntensityTimer_timeout();
            const int now = rain->rain_intensity;
            EXPECT_LE(std::abs(now - before), 1);
            // Relies on the intensities being ordered by strength, so that STORM falls under the
            // 30 s wait along with HEAVY, while NONE and LIGHT wait 90 s.
            EXPECT_EQ(rain->intensity_timer()->get_wait_time(), now >= Rain::HEAVY ? 30.0 : 90.0);
            seen.push_back(now);
        }
        return seen;
    };
    engine::rng::seed_all(11);
    const std::vector<int> first = run();
    EXPECT_NE(std::find(first.begin(), first.end(), Rain::STORM), first.end());
    int stays_none = 0, stays_storm = 0;
    // Starts at 1 because a stay needs a pair of neighbouring entries; the comparisons add 1 when
    // both ends match and 0 otherwise.
    for (size_t i = 1; i < first.size(); ++i) {
        stays_none += first[i - 1] == Rain::NONE && first[i] == Rain::NONE;
        stays_storm += first[i - 1] == Rain::STORM && first[i] == Rain::STORM;
    }
    EXPECT_GT(stays_none, 0) << "a downward step from NONE changes nothing";
    EXPECT_GT(stays_storm, 0) << "an upward step at STORM changes nothing";
    // Seeding again restarts the sequence; without it the second run would continue from where the
    // first 200 steps left the generator.
    engine::rng::seed_all(11);
    EXPECT_EQ(run(), first) << "a seeded generator gives the same weather";
}

TEST_F(WeatherTest, TheSoftPauseHoldsTheWeatherUnlessForced) {
    begin();
    fx().set_softpause(true);
    rain->set_rain_intensity(Rain::HEAVY);
    EXPECT_EQ(rain->rain_intensity, Rain::NONE);
    // Twenty calls, because a single one could leave the intensity at NONE by chance, through a
    // downward step.
    for (int i = 0; i < 20; ++i) rain->_on_IntensityTimer_timeout();
    EXPECT_EQ(rain->rain_intensity, Rain::NONE) << "the cycle is held too";
    // The second argument forces the change through while the soft pause is still on.
    rain->set_rain_intensity(Rain::STORM, true);
    EXPECT_EQ(rain->rain_intensity, Rain::STORM);
    auto* anim = rain->get_node_as<engine::AnimationPlayer>("AnimationPlayer");
    // The handler is called by hand, so the test need not wait for the timer. In a soft pause it
    // skips the animation but must keep the timer running, or thunder would not return afterwards.
    rain->_on_ThunderTimer_timeout();
    EXPECT_FALSE(anim->is_playing()) << "no thunder in a soft pause";
    EXPECT_FALSE(rain->thunder_timer()->is_stopped()) << "but its timer goes on";
    fx().set_softpause(false);
    rain->_on_ThunderTimer_timeout();
    EXPECT_EQ(anim->get_current_animation(), "thunder");
    // Read after the handler has run, so this is the wait chosen for the next thunder, between 10
    // and 30 s inclusive.
    const double wait = rain->thunder_timer()->get_wait_time();
    EXPECT_GE(wait, 10.0);
    EXPECT_LE(wait, 30.0);
}

TEST_F(WeatherTest, IndoorsTheRainHidesAndAStormWaitsOutside) {
    begin();
    rain->set_rain_intensity(Rain::STORM);
    step_seconds(5.1);
    EXPECT_FALSE(rain->thunder_timer()->is_paused());
    // The intensity stays at STORM; only the outdoor flag changes. Paused and stopped are
    // therefore different states of the thunder timer: paused indoors so that it can go on
    // outside, stopped once the storm is over.
    world()->set_environment(false);
    step_frames(2);
    EXPECT_FALSE(rain->particles()->is_visible());
    EXPECT_DOUBLE_EQ(rain->audio()->get_pitch_scale(), 0.2);
    EXPECT_EQ(fx().color_map, fx().gradientRain0) << "no grading indoors";
    EXPECT_TRUE(rain->thunder_timer()->is_paused());
    world()->set_environment(true);
    step_frames(2);
    EXPECT_TRUE(rain->particles()->is_visible());
    EXPECT_DOUBLE_EQ(rain->audio()->get_pitch_scale(), 1.0);
    EXPECT_FALSE(rain->thunder_timer()->is_paused());
    EXPECT_EQ(fx().color_map, fx().gradientRain2);
    rain->set_rain_intensity(Rain::HEAVY);
    step_seconds(5.1);
    EXPECT_TRUE(rain->thunder_timer()->is_stopped()) << "thunder ends with the storm";
}

TEST_F(WeatherTest, RoomWeatherHoldsOrReleasesTheCycle) {
    begin();
    // The second argument is the room's weather: "heavy" and "none" fix an intensity and pause the
    // cycle, while "regular" lets the cycle run again.
    world()->set_environment(true, "heavy");
    step_frames(2);
    EXPECT_EQ(rain->rain_intensity, Rain::HEAVY);
    EXPECT_TRUE(rain->intensity_timer()->is_paused());
    world()->set_environment(true, "none");
    step_frames(2);
    EXPECT_EQ(rain->rain_intensity, Rain::NONE);
    // Only two frames have passed, so the intensity is already NONE while the particles still
    // fade; emission ends with the fade.
    EXPECT_TRUE(rain->particles()->is_emitting()) << "fading out over 5 s";
    step_seconds(5.1);
    EXPECT_FALSE(rain->particles()->is_emitting());
    world()->set_environment(true, "regular");
    step_frames(2);
    EXPECT_FALSE(rain->intensity_timer()->is_paused());
    // Arriving in a soft pause: the cycle is held, the intensity kept.
    rain->set_rain_intensity(Rain::LIGHT);
    fx().set_softpause(true);
    world()->set_environment(true, "none");
    step_frames(2);
    EXPECT_TRUE(rain->intensity_timer()->is_paused());
    EXPECT_EQ(rain->rain_intensity, Rain::LIGHT);
}

TEST_F(WeatherTest, DarknessLightensAlongItsRampEitherWay) {
    begin();
    auto* dark = dynamic_cast<game::Darkness*>(world()->get_darkness());
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(dark->get_global_position(), Vector2(0, 0));
    EXPECT_FALSE(dark->is_visible());
    const engine::Color start(0.22f, 0.16f, 0.32f, 1.0f);
    EXPECT_EQ(dark->get_color(), start);
    // t is the player's way from y_min to y_max, clamped to 0..1 and smoothed as 3x² - 2x³. At
    // 3250 between 3100 and 3300, x is 0.75 and t is 1.6875 - 0.84375 = 0.84375. With the ends
    // swapped x is 0.25 and t is 0.15625.
    struct Case {
        double y_min, y_max, player_y, t;
    } cases[] = {
        // Inside the island (y 3072..3328), so that she stays in the room.
        {3100, 3300, 3090, 0.0},     {3100, 3300, 3100, 0.0}, {3100, 3300, 3200, 0.5},
        {3100, 3300, 3250, 0.84375}, {3100, 3300, 3310, 1.0}, {3300, 3100, 3310, 0.0},
        {3300, 3100, 3250, 0.15625}, {3300, 3100, 3090, 1.0},  // reversed: up lightens
    };
    for (const Case& c : cases) {
        player()->set_global_position({2700, c.player_y});
        dark->track_player(true, c.y_min, c.y_max);
        step_frames(1);
        // The ramp runs from the start colour to white: for t = 0.84375 red becomes 0.22 + 0.78 *
        // 0.84375 = 0.878.
        const engine::Color want = start.lerp(engine::Color(1, 1, 1, 1), float(c.t));
        EXPECT_NEAR(dark->get_color().r, want.r, 1e-4) << c.y_min << " " << c.player_y;
        EXPECT_NEAR(dark->get_color().b, want.b, 1e-4) << c.y_min << " " << c.player_y;
    }
    // No frame is stepped before the checks, so ending the tracking must restore the colour at
    // once.
    dark->track_player(false);
    EXPECT_EQ(dark->get_color(), start);
    EXPECT_FALSE(dark->is_processing());
}

TEST_F(WeatherTest, ADarkRoomShowsTheDarkness) {
    begin();
    const Vector2 core = map()->get_room_position("CR_Spirit") + Vector2(100, 100);
    // She is moved before the transition is requested, so that the room being entered is also the
    // one she stands in.
    player()->set_global_position(core);
    ASSERT_TRUE(world()->transition_to_room(core, game::Effects::TELEPORT));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(dynamic_cast<game::Darkness*>(world()->get_darkness())->is_visible());
    const Vector2 island = map()->get_room_position("ISL_Start") + Vector2(100, 100);
    player()->set_global_position(island);
    ASSERT_TRUE(world()->transition_to_room(island, game::Effects::TELEPORT));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(dynamic_cast<game::Darkness*>(world()->get_darkness())->is_visible());
}

TEST_F(WeatherTest, LightRaysOfARoomFollowTheRain) {
    // A ray in the island's scene, and one placed by code that no room owns.
    std::string text;
    ASSERT_EQ(engine::ResourceLoader::read_file("scenes/ISL_Start.json", text), engine::Error::OK);
    // Text search keeps the rest of the scene as it is. The first closing brace after the name
    // must belong to the Foreground object, or to its first child if it has a children list.
    const size_t at = text.find("\"name\": \"Foreground\"");
    ASSERT_NE(at, std::string::npos);
    const std::string ray_node = R"({"instance": "actors/effects/GodRay", "name": "Ray", "props": {"position": [100, 100]}})";
    // The ray goes first among the Foreground's children, or becomes its only child.
    const size_t end = text.find('}', at), kids = text.find("\"children\": [", at);
    // The searched text is 13 characters long, so kids + 13 is the place just behind the opening
    // bracket.
    if (kids != std::string::npos && kids < end) text.insert(kids + 13, ray_node + ", ");
    else text.insert(end, R"(, "children": [)" + ray_node + "]");
    write_data("scenes/ISL_Start.json", text);
    begin();
    // The ray is looked up under the world's Foreground, not the room's, because a room hands its
    // foreground objects over on entering.
    auto* ray = world()->Foreground()->get_node_as<game::GodRay>("Ray");
    ASSERT_NE(ray, nullptr);
    auto loose_scene = engine::PackedScene::load("actors/effects/GodRay");
    auto* loose = static_cast<game::GodRay*>(world()->Foreground()->add_child(loose_scene->instance()));
    step_frames(2);
    rain->set_rain_intensity(Rain::LIGHT);
    step_seconds(2.1);
    EXPECT_GT(ray->get_modulate().a, 0.5) << "faded in";
    EXPECT_EQ(loose->get_modulate().a, 0.0) << "no room owns it";
    rain->set_rain_intensity(Rain::HEAVY);
    // Half a second is enough to show a fade that wrongly starts at the change from LIGHT to
    // HEAVY.
    step_seconds(0.5);
    EXPECT_GT(ray->get_modulate().a, 0.5) << "stays from light to heavy";
    rain->set_rain_intensity(Rain::STORM);
    step_seconds(2.1);
    EXPECT_EQ(ray->get_modulate().a, 0.0) << "faded out in the storm";
}

}  // namespace
