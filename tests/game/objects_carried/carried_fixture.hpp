#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/kinematic_body_2d.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "tests/game/world/world_fixture.hpp"

// A carrier as a carried object sees it: the carrier operations objects call, counted. A
// kinematic body on the player's layer, so that leashes and walls can move it.
class TestCarrier : public engine::KinematicBody2D {
    VCLASS(TestCarrier, engine::KinematicBody2D)
public:
    static void bind(engine::ClassBuilder<TestCarrier>& b);
    TestCarrier();
    // Lets go of `held` (when set) the way the protagonist's hand does: into the carrier's
    // parent, then get_dropped along the facing.
    void drop(engine::Vector2 d);
    void aim() { ++aims; }
    void throw_() { ++throws; }
    void idle() { ++idles; }
    bool heal(int64_t amount);
    bool refresh_light();
    void boost_speed(double b) { boosts.push_back(b); }
    // Picks the object up as the hand does: get_grabbed(self), then under the carrier.
    void hold(game::GRABBABLE* object);

    game::GRABBABLE* held = nullptr;
    engine::Vector2 facing{1, 0};
    int64_t state = 2;  // PLAYER::IDLE
    int health = 2, max_health = 4;
    bool light_full = false;
    int drops = 0, aims = 0, throws = 0, idles = 0, refreshes = 0;
    std::vector<int> heals;
    std::vector<double> boosts;
};

// The protagonist as the items she uses see her: a PLAYER with the carrier operations, counted.
class TestPlayer : public game::PLAYER {
    VCLASS(TestPlayer, game::PLAYER)
public:
    static void bind(engine::ClassBuilder<TestPlayer>& b);
    void drop(engine::Vector2) { ++drops; }
    void throw_() { ++throws; }
    void aim() { ++aims; }
    void idle() { ++idles; }
    bool heal(int64_t amount) {
        heals.push_back(int(amount));
        return !full_health;
    }
    bool refresh_light() { return !full_light; }
    void boost_speed(double b) { boosts.push_back(b); }
    bool full_health = false, full_light = false;
    int drops = 0, throws = 0, aims = 0, idles = 0;
    std::vector<int> heals;
    std::vector<double> boosts;
};

// A dog on a leash: a body that records the cord's end.
class TestDog : public engine::KinematicBody2D {
    VCLASS(TestDog, engine::KinematicBody2D)
public:
    static void bind(engine::ClassBuilder<TestDog>& b);
    void set_leash(engine::Node* l) { leash = l; }
    void set_leash_point(engine::Vector2 p) { point = p, ++points; }
    engine::Node* leash = nullptr;
    engine::Vector2 point;
    int points = 0;
};

// A character as thrown objects see it: a body on the characters' layer with a hurt box that
// counts its hurts.
class TestVictim : public engine::KinematicBody2D {
    VCLASS(TestVictim, engine::KinematicBody2D)
public:
    static void bind(engine::ClassBuilder<TestVictim>& b);
    void get_hurt(double damage, engine::Node* attacker, engine::Vector2 direction);
    struct Hurt {
        double damage;
        engine::Node* attacker;
        engine::Vector2 direction;
    };
    std::vector<Hurt> hurts;
};

// The world fixture with the running world (its foreground) and helpers for carried objects.
class CarriedFixture : public WorldFixture {
protected:
    CarriedFixture();
    // Starts the world and waits for it to settle; the foreground is then there.
    engine::Node2D* foreground();
    // Instances `actors/objects/<kind>` (or any scene path) without adding it.
    std::unique_ptr<game::GRABBABLE> make(const std::string& kind);
    // Instances and adds it under `parent` (the foreground by default) at `at`.
    game::GRABBABLE* place(const std::string& kind, engine::Vector2 at, engine::Node* parent = nullptr);
    template <class T>
    T* place_as(const std::string& kind, engine::Vector2 at, engine::Node* parent = nullptr) {
        return dynamic_cast<T*>(place(kind, at, parent));
    }
    // A static wall box on layer bit `bit` (walls: 0), centred at `c`, half size `e`, turned by
    // `rotation` radians.
    engine::Node* wall(engine::Vector2 c, engine::Vector2 e, int bit = 0, double rotation = 0);
    TestCarrier* carrier(engine::Vector2 at);
    // A character stand-in with a 6 px body and hurt box on the characters' layer.
    TestVictim* victim(engine::Vector2 at);
    // A protagonist stand-in at `at` holding `object` as her hand does.
    TestPlayer* player_holding(game::GRABBABLE* object, engine::Vector2 at);
    void ticks(int n) { step_frames(n); }

private:
    engine::Node2D* foreground_ = nullptr;
};
