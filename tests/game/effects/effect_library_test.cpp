// The effect base and the library of effects that play animations, set particles or switch a
// material: the activate contract of every effect scene, and each effect's own settings.
#include <cmath>

#include "effect_fixture.hpp"
#include "engine/core/math.hpp"
#include "engine/render/gradient.hpp"
#include "engine/render/particles2d.hpp"
#include "engine/render/shader_material.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/effects/Dust.hpp"
#include "game/actors/effects/FlatColor.hpp"
#include "game/actors/effects/ForegroundParticles.hpp"
#include "game/actors/effects/GlitchOverlay.hpp"
#include "game/actors/effects/Outline.hpp"
#include "game/actors/effects/Smoke.hpp"

// The fakes are registered here once; emitters_test.cpp uses the same classes without repeating
// it.
VREGISTER(FakeCamera)
VREGISTER(FakeGrabber)
VREGISTER(FakePlayer)
VREGISTER(FakeWorldManager)

namespace {

using engine::Vector2;
using game::EFFECT;

// Adds what effects need when they act on the object that carries them: an owner of the usual
// form, and a way to attach an effect with that owner set.
class EffectLibrary : public EffectFixture {
protected:
    // An owner the way object scenes look: a sprite with a child named "Sprite".
    engine::Sprite* make_owner() {
        auto* owner = world->add_new<engine::Sprite>("Owner");
        owner->add_new<engine::Sprite>("Sprite");
        return owner;
    }
    // Places an effect scene under `owner` as if the owner's scene had instanced it.
    engine::Node* place(const std::string& scene, engine::Node* owner) {
        // Unlike `instance`, this sets the owner and accepts any root type, which leaves the type
        // check to the caller.
        auto packed = engine::PackedScene::load(scene);
        if (!packed) {
            ADD_FAILURE() << scene << " does not load";
            return nullptr;
        }
        std::unique_ptr<engine::Node> node = packed->instance();
        // Must precede `add_child`: the effect looks for its target while it is being set up in
        // the tree, and needs the owner by then.
        node->set_owner(owner);
        return owner->add_child(std::move(node));
    }
};

// Which effects report effect_finished: the base after its "activate" animation, the overlay
// after either animation, the health cloud after its flight, no other. Every effect takes
// activate(true) and activate(false) alone, and the spawned ones remove themselves.
TEST_F(EffectLibrary, EveryEffectKeepsTheActivateContract) {
    // The counts are emissions of the finished signal within three seconds of one call, on an
    // instance that got no other call.
    struct Row {
        const char* scene;
        int finished_on_true;
        int finished_on_false;
        bool frees_itself;
    };
    const Row rows[] = {
        {"actors/effects/AbilityOverlay", 1, 1, false},
        {"actors/effects/BloodEmitter", 0, 0, false},
        {"actors/effects/Burst", 1, 0, false},
        {"actors/effects/Dust", 0, 0, false},
        {"actors/effects/HealthCloud", 1, 0, false},
        {"actors/effects/LineDissolve", 0, 0, false},
        {"actors/effects/Notes", 0, 0, false},
        {"actors/effects/Pigeons", 1, 0, false},
        {"actors/effects/SleepZ", 0, 0, false},
        {"actors/effects/Smoke", 1, 0, false},
        {"actors/effects/SpeedLines", 0, 0, false},
        {"actors/effects/Splash", 0, 0, true},
        {"actors/effects/Shockwave", 1, 0, true},
        {"actors/effects/Explosion", 1, 0, true},
        {"actors/effects/Waterbubbles", 1, 0, false},
        {"actors/effects/FlatColor", 0, 0, false},
        {"actors/effects/Outline", 0, 0, false},
        {"actors/effects/EffectEmitter", 0, 0, false},
        {"actors/effects/AirshipExplosions", 0, 0, false},
        {"actors/effects/ChunkEmitter", 0, 0, false},
        {"actors/effects/Earthquake", 0, 0, false},
        {"actors/effects/ShadowTrail", 0, 0, false},
        {"actors/effects/Trail", 0, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        // A new capture for each row, so an error in the log is blamed on the effect that wrote
        // it.
        engine::log::Capture log;
        auto* owner = make_owner();
        engine::Node* started = place(r.scene, owner);
        // A second instance that is only ever stopped keeps its signals apart from those of the
        // started one.
        engine::Node* stopped = place(r.scene, owner);
        ASSERT_TRUE(started && stopped);
        ASSERT_TRUE(dynamic_cast<EFFECT*>(started)) << "not an EFFECT";
        // Splash, Shockwave and Explosion free themselves during the run, after which the raw
        // `started` pointer must not be used. The handles tell whether the nodes still exist.
        engine::Handle<engine::Node> started_h(started), stopped_h(stopped);
        auto on_true = count(started, EFFECT::EFFECT_FINISHED);
        auto on_false = count(stopped, EFFECT::EFFECT_FINISHED);

        started->call("activate", true);
        stopped->call("activate", false);
        // One frame is too short for any of these animations or flights, so a report by now would
        // come from the call itself and not from the end of the effect.
        frames(1);
        EXPECT_EQ(*on_true, 0) << "reported before its animation ran";
        seconds(3);
        EXPECT_EQ(*on_true, r.finished_on_true);
        EXPECT_EQ(*on_false, r.finished_on_false);
        EXPECT_EQ(!started_h.is_valid(), r.frees_itself);
        EXPECT_TRUE(stopped_h.is_valid()) << "stopping must not free";

        // Stops the survivors after a full run. With the counter back at 0, the overlay must
        // report once more (1) while Burst stays silent (0), just as for an instance that was
        // never started.
        if (started_h.is_valid()) {
            *on_true = 0;
            started->call("activate", false);
            seconds(1);
            EXPECT_EQ(*on_true, r.finished_on_false);
        }
        EXPECT_FALSE(log.contains("the scene has no")) << log.text();
        EXPECT_FALSE(log.contains("ERROR")) << log.text();
        // The owner takes both instances with it. The removal is deferred, so one frame is needed
        // before the next row adds its own "Owner".
        owner->queue_free();
        frames(1);
    }
}

// The "playing" property goes through the same two animations as `activate`, and the finished
// signal follows the first alone.
TEST_F(EffectLibrary, PlayingStartsAndStopsLikeActivate) {
    auto* burst = instance<EFFECT>("actors/effects/Burst");
    auto finished = count(burst, EFFECT::EFFECT_FINISHED);
    burst->set("playing", true);
    EXPECT_TRUE(burst->get("playing").to_bool());
    EXPECT_EQ(burst->get_anim()->get_current_animation(), EFFECT::ANIM_ACTIVATE);
    seconds(1);
    EXPECT_EQ(*finished, 1);
    burst->set("playing", false);
    EXPECT_EQ(burst->get_anim()->get_current_animation(), EFFECT::ANIM_DEACTIVATE);
    seconds(1);
    // Still 1: the end of the deactivate animation is not reported.
    EXPECT_EQ(*finished, 1);
}

TEST_F(EffectLibrary, AutoplayStartsTheBaseEffectOnceSetUp) {
    auto packed = engine::PackedScene::load("actors/effects/Burst");
    auto node = packed->instance_as<EFFECT>();
    // Set while the node is outside the tree, because the flag is read on the way in.
    node->autoplay = true;
    // Connected before the node is added, so that an emission during set-up would be counted too.
    auto finished = count(node.get(), EFFECT::EFFECT_FINISHED);
    world->add_child(std::move(node));
    seconds(1);
    EXPECT_EQ(*finished, 1);
}

TEST_F(EffectLibrary, DeactivateOnAnEffectThatNeverStartedStillPlays) {
    auto* notes = instance<EFFECT>("actors/effects/Notes");
    // Stopping is not skipped for an effect that is already idle; the animation is current at
    // once, without a frame in between.
    notes->activate(false);
    EXPECT_EQ(notes->get_anim()->get_current_animation(), EFFECT::ANIM_DEACTIVATE);
}

// Width and height become the half-sizes of the emission box, and the particle count follows both
// without growing in step with the area.
TEST_F(EffectLibrary, DustSizesItsEmissionBoxAndParticleCount) {
    struct Case {
        int height, width, amount;
    };
    // Listed as height, width, amount. Doubling both sides from 8 to 16 takes the count from 8 to
    // 15, not to 32, and a side of 0 still gives one particle.
    const Case cases[] = {{8, 1, 3}, {8, 8, 8}, {16, 16, 15}, {40, 40, 35}, {0, 5, 1}, {0, 0, 1}, {3, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " x " + std::to_string(c.width));
        auto packed = engine::PackedScene::load("actors/effects/Dust");
        auto dust = packed->instance_as<game::Dust>();
        // The sizes go in before `add_child`, since the checks read the result of the set-up with
        // no frame stepped.
        dust->HEIGHT = c.height;
        dust->WIDTH = c.width;
        auto* added = world->add_child(std::move(dust));
        auto* p = added->get_node_as<engine::Particles2D>("Particles");
        EXPECT_EQ(p->get_amount(), c.amount);
        // The order turns around here: height 8 and width 1 give a box of (1, 8).
        EXPECT_EQ(p->emission_box_extents, Vector2(c.width, c.height));
    }
}

TEST_F(EffectLibrary, InfiniteDustTurnsEndlessOneFrameLater) {
    auto* dust = instance<EFFECT>("actors/effects/Dust");
    auto* p = dust->get_node_as<engine::Particles2D>("Particles");
    // The second true asks for endless dust. The call just makes the particles visible; emission
    // starts on the following frame, together with the end of one-shot mode.
    dust->call("activate", true, true);
    EXPECT_TRUE(p->is_visible());
    EXPECT_FALSE(p->is_emitting());
    EXPECT_TRUE(p->get_one_shot());
    frames(1);
    EXPECT_TRUE(p->is_emitting());
    EXPECT_FALSE(p->get_one_shot());
    // Endless dust does not run the activate animation.
    EXPECT_NE(dust->get_anim()->get_current_animation(), EFFECT::ANIM_ACTIVATE);
}

// Blood and splash turn their x axis along the direction; speed lines lay their particles along
// it. Blood sprays whichever state it is given.
TEST_F(EffectLibrary, DirectionEffectsTurnAlongTheirArgument) {
    // `direction` is a Variant so that a row can leave the argument out: nil means that `activate`
    // is called with the state alone.
    struct Case {
        const char* scene;
        bool state;
        engine::Variant direction;
        double rotation_degrees;  // of the node
        double particle_angle;    // of speed lines' particles
        bool plays_activate;
    };
    // Angles are atan2(y, x) in degrees: (0, 1) gives 90, and (0, -2) gives -90 whatever its
    // length. Speed lines keep the node at 0 and use the negated angle for the particles, so (-1,
    // -1), at -135, becomes 135. A zero vector counts as no turn, and a splash that is being
    // stopped ignores its direction.
    const Case cases[] = {
        {"actors/effects/BloodEmitter", true, Vector2(0, 1), 90, 0, true},
        {"actors/effects/BloodEmitter", false, Vector2(-1, 0), 180, 0, true},
        {"actors/effects/BloodEmitter", true, Vector2(0, 0), 0, 0, true},
        {"actors/effects/BloodEmitter", true, engine::Variant(), 0, 0, true},
        {"actors/effects/Splash", true, Vector2(0, -2), -90, 0, true},
        {"actors/effects/Splash", true, Vector2(), 0, 0, true},
        {"actors/effects/Splash", false, Vector2(0, 1), 0, 0, false},
        {"actors/effects/SpeedLines", true, Vector2(0, 1), 0, -90, true},
        {"actors/effects/SpeedLines", true, Vector2(-1, -1), 0, 135, true},
        {"actors/effects/SpeedLines", true, engine::Variant(), 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.direction.to_string());
        auto* e = instance<EFFECT>(c.scene);
        // Passing nil would test something else than the default of the parameter, hence the two
        // forms of the call.
        if (c.direction.is_nil()) e->call("activate", c.state);
        else e->call("activate", c.state, c.direction);
        EXPECT_NEAR(engine::math::rad2deg(e->get_rotation()), c.rotation_degrees, 1e-9);
        // The particle angle matters for speed lines alone; in the other rows `particle_angle` is
        // a filler that is not compared.
        if (auto* p = e->get_node_as<engine::Particles2D>("Particles");
            p && std::string(c.scene).ends_with("SpeedLines")) {
            EXPECT_NEAR(p->angle, c.particle_angle, 1e-9);
        }
        // Compares two bools, so a row with false also proves that the animation did not start. No
        // frame is stepped in this test, which keeps even the splashes alive.
        EXPECT_EQ(e->get_anim()->get_current_animation() == EFFECT::ANIM_ACTIVATE, c.plays_activate);
    }
}

TEST_F(EffectLibrary, LineDissolveUsesTheWidthAsHalfItsEmissionLine) {
    auto* e = instance<EFFECT>("actors/effects/LineDissolve");
    auto* p = e->get_node_as<engine::Particles2D>("Particles");
    e->call("activate", true, 140.0);
    EXPECT_TRUE(p->is_visible());
    EXPECT_TRUE(p->is_emitting());
    EXPECT_DOUBLE_EQ(p->emission_box_extents.x, 140.0);
    e->call("activate", true);
    // Without an argument the default of 10 applies again; the 140 of the call before is not kept.
    EXPECT_DOUBLE_EQ(p->emission_box_extents.x, 10.0);
}

// Both nodes come from one packed scene. The sizes are read after both were set up, so a setting
// written to something they share would show up as 2.0 on the small one.
TEST_F(EffectLibrary, TwoSmokesKeepTheirOwnSizes) {
    auto packed = engine::PackedScene::load("actors/effects/Smoke");
    auto small = packed->instance_as<game::Smoke>();
    auto big = packed->instance_as<game::Smoke>();
    small->size = 1.0;
    big->size = 2.0;
    auto* s = world->add_child(std::move(small));
    auto* b = world->add_child(std::move(big));
    EXPECT_DOUBLE_EQ(s->get_node_as<engine::Particles2D>("Particles")->scale_amount, 1.0);
    EXPECT_DOUBLE_EQ(b->get_node_as<engine::Particles2D>("Particles")->scale_amount, 2.0);
}

TEST_F(EffectLibrary, WaterbubblesTakeTheirOrbitVelocity) {
    auto* e = instance<EFFECT>("actors/effects/Waterbubbles");
    // Called by name, which also checks that the method is bound for scripts and scenes.
    e->call("set_orbit_velocity", -0.75);
    EXPECT_DOUBLE_EQ(e->get_node_as<engine::Particles2D>("Particles")->orbit_velocity, -0.75);
}

TEST_F(EffectLibrary, BurstTintsItsSprite) {
    auto* e = instance<EFFECT>("actors/effects/Burst");
    e->set("color", engine::Color(0.2f, 1, 0.4f, 1));
    EXPECT_EQ(e->get_node_as<engine::Sprite>("Sprite")->get_modulate(), engine::Color(0.2f, 1, 0.4f, 1));
}

TEST_F(EffectLibrary, BloodShowsItsDeathMarker) {
    auto* e = instance<EFFECT>("actors/effects/BloodEmitter");
    e->call("show_death");
    // The marker has an animation player of its own, separate from the one `get_anim` returns for
    // the effect.
    auto* marker_anim = e->get_node_as<engine::AnimationPlayer>("DeathMarker/AnimationPlayer");
    EXPECT_EQ(marker_anim->get_current_animation(), "blink");
}

TEST_F(EffectLibrary, PigeonsFlyWhenTheirTriggerFires) {
    auto* e = instance<EFFECT>("actors/effects/Pigeons");
    auto finished = count(e, EFFECT::EFFECT_FINISHED);
    // The handler gets by with two nil arguments, so the flight does not depend on who set it off.
    e->call("_trigger_pigeons", engine::Variant(), engine::Variant());
    seconds(2);
    EXPECT_EQ(*finished, 1);
}

// The butterflies fly from the cloud's screen position to the target, then stop emitting.
TEST_F(EffectLibrary, HealthCloudFliesToItsTargetThenReports) {
    // The offset is the target minus the cloud's position: with no target it is (20, 40) - (100,
    // 80) = (-80, -40), and for (300, 10) it is (200, -70).
    struct Case {
        engine::Variant target;
        Vector2 expected_offset;
    };
    const Case cases[] = {{engine::Variant(), Vector2(20, 40) - Vector2(100, 80)},
                          {Vector2(300, 10), Vector2(300, 10) - Vector2(100, 80)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.to_string());
        auto* cloud = instance<EFFECT>("actors/effects/HealthCloud");
        cloud->set_position({100, 80});
        auto* flies = cloud->get_node_as<engine::Particles2D>("Blooderflies");
        // The particles have a place of their own inside the cloud, so the expected end is this
        // start plus the offset and not the target itself.
        Vector2 start = flies->get_position();
        auto finished = count(cloud, EFFECT::EFFECT_FINISHED);
        if (c.target.is_nil()) cloud->activate(true);
        else cloud->activate(true, c.target);
        // The two halves bracket the end of the flight: not yet after 1.5 s, done after 3 s.
        seconds(1.5);
        EXPECT_EQ(*finished, 0) << "still flying";
        EXPECT_TRUE(flies->is_emitting());
        seconds(1.5);
        EXPECT_EQ(*finished, 1);
        EXPECT_TRUE(flies->get_position().is_equal_approx(start + c.expected_offset)) << str(flies->get_position());
        EXPECT_FALSE(flies->is_emitting());
        // Stopping after the flight must not report a second time.
        cloud->activate(false);
        seconds(3);
        EXPECT_EQ(*finished, 1);
        cloud->queue_free();
        frames(1);
    }
}

// The hit flash and the highlight put their own material on their target and take it off.
TEST_F(EffectLibrary, FlatColorAndOutlineSwitchTheTargetsMaterial) {
    auto* owner = make_owner();
    // Both effects share one owner, so each has to be switched off before the other is tried.
    auto* flat = static_cast<game::FlatColor*>(place("actors/effects/FlatColor", owner));
    auto* outline = static_cast<game::Outline*>(place("actors/effects/Outline", owner));
    ASSERT_EQ(flat->get_target(), owner);
    ASSERT_EQ(outline->get_target(), owner);

    const auto& flash = flat->get_flash_material();
    EXPECT_EQ(flash->get_shader(), "flat_color");
    EXPECT_EQ(flash->get_shader_param("modulate_color").to_color(), engine::Color(0.86f, 0, 0.38f, 1));
    EXPECT_DOUBLE_EQ(flash->get_shader_param("width").to_float(), 1.0);
    EXPECT_TRUE(flash->get_shader_param("active").to_bool());

    flat->activate(true);
    // Compares pointers: the owner carries the effect's own material object, not one that looks
    // the same.
    EXPECT_EQ(owner->get_material(), flash);
    flat->activate(false);
    EXPECT_EQ(owner->get_material(), nullptr);

    // Changed after set-up, and still the shader parameter below has the new value once the
    // outline is activated.
    outline->COLOR = engine::Color(0.1f, 0.2f, 0.3f, 1);
    outline->activate(true);
    EXPECT_EQ(owner->get_material(), outline->get_outline_material());
    EXPECT_EQ(owner->get_material()->get_shader(), "outline");
    EXPECT_EQ(owner->get_material()->get_shader_param("outline_color").to_color(), engine::Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_DOUBLE_EQ(owner->get_material()->get_shader_param("width").to_float(), 1.0);
    outline->activate(false);
    EXPECT_EQ(owner->get_material(), nullptr);

    // A blink lasts the effect's timer.
    flat->blink();
    EXPECT_EQ(owner->get_material(), flash);
    // Half a second, 30 ticks, is longer than the blink, after which the material is gone without
    // a call to `activate(false)`.
    seconds(0.5);
    EXPECT_EQ(owner->get_material(), nullptr);
    outline->blink();
    EXPECT_EQ(owner->get_material(), outline->get_outline_material());
    seconds(0.5);
    EXPECT_EQ(owner->get_material(), nullptr);
}

// Autoplay runs before set-up, so these two have no target yet when they start.
TEST_F(EffectLibrary, AutoplayedFlashAndOutlineShowNothingUntilActivatedAgain) {
    for (const char* scene : {"actors/effects/FlatColor", "actors/effects/Outline"}) {
        SCOPED_TRACE(scene);
        auto* owner = make_owner();
        auto packed = engine::PackedScene::load(scene);
        auto node = packed->instance_as<EFFECT>();
        node->autoplay = true;
        // Flag and owner are both in place before the node enters the tree, so the missing target
        // comes from the order of the steps and not from a missing owner.
        node->set_owner(owner);
        EFFECT* e = owner->add_child(std::move(node));
        EXPECT_EQ(owner->get_material(), nullptr);
        // By now the set-up has found the target, so the same call that showed nothing before
        // takes effect.
        e->activate(true);
        EXPECT_NE(owner->get_material(), nullptr);
    }
}

// Having no target is a normal state: each call must return quietly, with no material set and no
// line logged.
TEST_F(EffectLibrary, FlashAndOutlineWithoutATargetDoNothing) {
    // The flash under a plain node; the outline in an owner that has no "Sprite".
    auto* plain = world->add_new<engine::Node>("Plain");
    auto* flat = static_cast<game::FlatColor*>(place("actors/effects/FlatColor", plain));
    auto* bare_owner = world->add_new<engine::Sprite>("Bare");
    auto* outline = static_cast<game::Outline*>(place("actors/effects/Outline", bare_owner));
    // Opened after both effects were placed, so the count covers the calls below and not the
    // set-up.
    engine::log::Capture log;
    // The casts give the list one element type; "blink" goes by name, as it is not called through
    // the base type here.
    for (EFFECT* e : {static_cast<EFFECT*>(flat), static_cast<EFFECT*>(outline)}) {
        e->activate(true);
        e->call("blink");
        e->activate(false);
    }
    EXPECT_EQ(flat->get_target(), nullptr);
    EXPECT_EQ(outline->get_target(), nullptr);
    EXPECT_EQ(bare_owner->get_material(), nullptr);
    EXPECT_EQ(log.lines(), 0) << log.text();
}

TEST_F(EffectLibrary, ForegroundParticlesAndGlitchOverlay) {
    auto* fp = instance<game::ForegroundParticles>("actors/effects/ForegroundParticles");
    fp->set("particle_amount", 42);
    EXPECT_EQ(fp->get_amount(), 42);
    auto ramp = std::make_shared<engine::Gradient>();
    // A Variant holds resources by the base pointer type, so the gradient is wrapped as one first.
    fp->set("color_ramp", engine::Variant(engine::ResourcePtr(ramp)));
    EXPECT_EQ(fp->color_ramp, ramp);
    fp->set("color_ramp", engine::Variant());
    EXPECT_EQ(fp->color_ramp, ramp) << "assigning none keeps the ramp";

    auto packed = engine::PackedScene::load("actors/effects/GlitchOverlay");
    auto glitch = packed->instance_as<game::GlitchOverlay>();
    // The overlay is hidden in its scene and shows itself on entering the tree.
    EXPECT_FALSE(glitch->is_visible());
    EXPECT_TRUE(world->add_child(std::move(glitch))->is_visible());
}

}  // namespace
