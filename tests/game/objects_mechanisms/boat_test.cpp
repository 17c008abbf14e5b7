/*
 * Checks how a boat moves and which bodies a jetty docks. The first test holds a direction in the
 * input, records the speed frame by frame, then lets go and follows the glide. The second calls
 * the jetty's entry handler directly, so no boat has to sail into it.
 */
#include <cmath>
#include <numbers>

#include "engine/input/input.hpp"
#include "game/actors/objects/Boat.hpp"
#include "tests/game/objects_mechanisms/mechanisms_fixture.hpp"

using engine::Vector2;

namespace {

class Boats : public MechanismsFixture {};

TEST_F(Boats, StrokesSwellBetweenRestAndEightyAndTheBoatGlidesToRest) {
    begin();
    auto* boat = place<game::Boat>("actors/objects/Boat", vessa->get_global_position() + Vector2(-150, -90));
    boat->set_physics_process(true);  // as with her aboard
    boat->set_collision_mask(0);      // open water: the room's walls and props are not in its way
    engine::Input::get().action_press("ui_right");
    double fastest = 0;
    std::vector<int> rests;  // ticks at which a stroke begins again
    // Four seconds hold about three strokes of 1.26 s each, enough to see the speed return to rest
    // more than once.
    for (int i = 0; i < 60 * 4; ++i) {
        step_frames(1);
        const double speed = boat->velocity.length();
        fastest = std::max(fastest, speed);
        EXPECT_LE(speed, 80.0 + 1e-9);
        // The first frame is left out because the boat starts at rest. One rest can add several
        // neighbouring ticks.
        if (speed < 1 && i > 0) rests.push_back(i);
    }
    EXPECT_GT(fastest, 79.0);
    ASSERT_GE(rests.size(), 2u);
    // The speed ebbs to rest once every 2 pi / 5 s.
    int first_of_next = 0;
    // A gap of more than 5 ticks separates two rests. Counting from rests[0] measures from the
    // start of one rest to the start of the next, about 75 ticks.
    for (size_t k = 1; k < rests.size(); ++k)
        if (rests[k] - rests[k - 1] > 5) {
            first_of_next = rests[k] - rests[0];
            break;
        }
    EXPECT_NEAR(first_of_next / 60.0, 2 * std::numbers::pi / 5, 0.1);

    engine::Input::get().action_release("ui_right");
    // This frame runs with the key already up, so v0 and the speed after it both belong to the
    // glide.
    step_frames(1);
    const double v0 = boat->velocity.length();
    step_frames(1);
    ASSERT_GT(v0, 0.0);
    EXPECT_NEAR(boat->velocity.length() / v0, 1 - 2.0 / 60, 0.02) << "it glides, slowing by delta x 2";
    // Losing a thirtieth per frame leaves even 80 px per second at about 0.003 after 300 frames.
    step_frames(60 * 5);
    EXPECT_LT(boat->velocity.length(), 0.1);
}

TEST_F(Boats, AJettyDocksOnlyBoats) {
    begin();
    const Vector2 here = vessa->get_global_position() + Vector2(-150, -90);
    auto* jetty = place<game::Jetty>("actors/objects/Jetty", here);
    auto* boat = place<game::Boat>("actors/objects/Boat", here + Vector2(60, 40));
    // The same scene and class as the boat, told apart by its name alone.
    auto* raft =
        place<game::Boat>("actors/objects/Boat", here + Vector2(-60, 40), [](game::Boat* b) { b->set_name("Raft"); });
    jetty->_on_Area2D_body_entered(raft);
    jetty->_on_Area2D_body_entered(boat);
    // Time for the docking to finish, since the boat must then stand exactly on the marker.
    step_frames(40);
    EXPECT_EQ(boat->get_global_position(), jetty->get_node_as<engine::Node2D>("BoatPosition")->get_global_position());
    EXPECT_EQ(raft->get_global_position(), here + Vector2(-60, 40));
}

}  // namespace
