#pragma once
// Classes that stand in, in the tests' data only, for screens other parts of the game build:
// the skip indicator, a speaking character and the world manager with its protagonist.
#include "engine/canvas/node2d.hpp"
#include "engine/gui/control.hpp"
#include "engine/scene/class_db.hpp"

// Fills by 100 per second of calls while "ui_cancel" is held; true once at 99, then resets.
class StandInSkip : public engine::Control {
    VCLASS(StandInSkip, engine::Control)
public:
    static void bind(engine::ClassBuilder<StandInSkip>& b) { b.method("is_skip_active", &StandInSkip::is_skip_active); }
    bool is_skip_active() {
        fill += 100.0 * get_process_delta_time();
        if (fill >= 99) {
            fill = 0;
            return true;
        }
        return false;
    }
    double fill = 0;
};

class Talker : public engine::Node2D {
    VCLASS(Talker, engine::Node2D)
public:
    static void bind(engine::ClassBuilder<Talker>& b) { b.method("talk", &Talker::talk); }
    void talk() { ++talks; }
    int talks = 0;
};

// The running world's manager as far as the interface asks it: the world and its protagonist.
class StandInPlayer : public engine::Node2D {
    VCLASS(StandInPlayer, engine::Node2D)
public:
    static void bind(engine::ClassBuilder<StandInPlayer>& b) { b.field("playtime", &StandInPlayer::playtime); }
    double playtime = 0;
};
class StandInWorldManager : public engine::Node {
    VCLASS(StandInWorldManager, engine::Node)
public:
    static void bind(engine::ClassBuilder<StandInWorldManager>& b) {
        b.method("get_world", &StandInWorldManager::get_world);
        b.method("get_player", &StandInWorldManager::get_player);
    }
    engine::Node* get_world() const { return world.get(); }
    engine::Node* get_player() const { return player.get(); }
    engine::Handle<engine::Node> world, player;
};

inline constexpr const char* SKIP_STAND_IN = R"({"root": {"type": "StandInSkip", "name": "SkipIndicator"}})";
