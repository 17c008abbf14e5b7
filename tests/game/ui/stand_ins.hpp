#pragma once
// Classes that stand in, in the tests' data only, for screens other parts of the game build:
// the skip indicator and a speaking character.
#include "engine/gui/control.hpp"
#include "engine/render/node2d.hpp"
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

class Talker : public engine::render::Node2D {
    VCLASS(Talker, engine::render::Node2D)
public:
    static void bind(engine::ClassBuilder<Talker>& b) { b.method("talk", &Talker::talk); }
    void talk() { ++talks; }
    int talks = 0;
};

inline constexpr const char* SKIP_STAND_IN = R"({"root": {"type": "StandInSkip", "name": "SkipIndicator"}})";
